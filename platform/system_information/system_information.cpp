/*
 * Reads an os-release file on a thread-pool thread and picks two entries out of its text. read()
 * starts the work and hands the bytes to parse(), which passes each wanted value through
 * osReleaseValue(); a file that doesn't open reaches the caller as an exception stored in the
 * future.
 */
#include "platform/system_information/system_information.h"

#include <QFile>
#include <QList>
#include <QtConcurrent/QtConcurrentRun>

namespace platform {

namespace {

// One value of an os-release line: quotes removed, backslash escapes resolved.
QString osReleaseValue(const QByteArray &raw) {
  QByteArray value = raw.trimmed();
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  QByteArray plain;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      ++i;
    }
    plain += value[i];
  }
  return QString::fromUtf8(plain);
}

}  // namespace

OsReleaseSystemInformation::OsReleaseSystemInformation(QString path) : _path(std::move(path)) {}

DeviceInformation OsReleaseSystemInformation::parse(const QByteArray &text) {
  DeviceInformation information;
  for (const QByteArray &line : text.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('#')) {
      continue;
    }
    const qsizetype equals = trimmed.indexOf('=');
    // Skips lines without '=' (-1) and lines with an empty key (0).
    if (equals <= 0) {
      continue;
    }
    const QByteArray key = trimmed.left(equals);
    if (key == "PRETTY_NAME") {
      information.productName = osReleaseValue(trimmed.mid(equals + 1));
    } else if (key == "VERSION") {
      information.displayVersion = osReleaseValue(trimmed.mid(equals + 1));
    }
  }
  return information;
}

QFuture<DeviceInformation> OsReleaseSystemInformation::read() {
  // The path is copied into the lambda, so the task doesn't depend on this object staying alive.
  return QtConcurrent::run([path = _path] {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      throw SystemInformationError(QStringLiteral("cannot read ") + path + QStringLiteral(": ") +
                                   file.errorString());
    }
    // os-release is a few hundred bytes; a larger file is not one.
    return parse(file.read(64 * 1024));
  });
}

std::unique_ptr<SystemInformation> createSystemInformation() {
  return std::make_unique<OsReleaseSystemInformation>();
}

}  // namespace platform
