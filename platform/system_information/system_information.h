#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>

#include <memory>

namespace platform {

// What the operating system says about itself: its product name and the name of its
// release.
struct DeviceInformation {
  QString productName;
  QString displayVersion;
};

// Why the description could not be read; it crosses from the worker thread to the
// future's reader with its message.
class SystemInformationError : public QException {
 public:
  explicit SystemInformationError(const QString &message) : _what(message.toUtf8()) {}
  void raise() const override { throw *this; }
  SystemInformationError *clone() const override { return new SystemInformationError(*this); }
  const char *what() const noexcept override { return _what.constData(); }

 private:
  QByteArray _what;
};

// The operating system's own description. Reading it may be slow; it runs on a worker
// thread and the caller decides how long to wait.
class SystemInformation {
 public:
  virtual ~SystemInformation() = default;
  // Finishes with the information, or with a SystemInformationError.
  virtual QFuture<DeviceInformation> read() = 0;
};

// Linux: the "PRETTY_NAME" and "VERSION" entries of os-release.
class OsReleaseSystemInformation : public SystemInformation {
 public:
  explicit OsReleaseSystemInformation(QString path = QStringLiteral("/etc/os-release"));
  QFuture<DeviceInformation> read() override;

  // The entries of one os-release text (KEY=value lines, values optionally quoted).
  static DeviceInformation parse(const QByteArray &text);

 private:
  QString _path;
};

std::unique_ptr<SystemInformation> createSystemInformation();

}  // namespace platform
