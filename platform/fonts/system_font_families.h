#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The font families installed on the computer, as the operating system lists them.
// enumerate() runs the listing without blocking the event loop and calls onName once
// for each name line it printed, in order. A listing that cannot run, or that ends
// with a non-zero exit code, reports nothing.
class SystemFontFamilySource {
 public:
  virtual ~SystemFontFamilySource() = default;
  virtual QCoro::Task<> enumerate(std::function<void(const QString &)> onName) = 0;
};

// A listing done by an external program whose standard output (UTF-8) holds one entry
// per line (LF, CR LF or CR). Each line goes through pickName; a line it maps to
// nothing is not reported. When the program cannot be started, failureMessage + the
// error is logged at error level.
class ProcessFontFamilySource : public SystemFontFamilySource {
 public:
  using LinePicker = std::function<std::optional<QString>(const QString &line)>;

  ProcessFontFamilySource(QString program, QStringList arguments, QString failureMessage,
                          LinePicker pickName = {});

  QCoro::Task<> enumerate(std::function<void(const QString &)> onName) override;

  const QString &program() const { return _program; }
  const QStringList &arguments() const { return _arguments; }

 private:
  QString _program;
  QStringList _arguments;
  QString _failureMessage;
  LinePicker _pickName;
};

// Splits program output into lines: LF, CR LF and a lone CR each end a line; a final
// line without an ending counts too.
QStringList splitOutputLines(const QString &text);

// The Windows listing: PowerShell with the PresentationCore assembly, printing each
// family under its simplified-Chinese name, else its US-English name, else its source.
QString windowsFontListingScript();
std::unique_ptr<ProcessFontFamilySource> windowsFontFamilySource(
    const QString &program = QStringLiteral("powershell"));

// The fontconfig listing (Linux): fc-list prints, per face, each family name with its
// language; the face is reported under its "zh-cn" name, else its "en" name, else the
// first one, the same choice as the Windows listing.
QStringList fontconfigListingArguments();
std::optional<QString> pickFontconfigFamily(const QString &line);
std::unique_ptr<ProcessFontFamilySource> fontconfigFontFamilySource(
    const QString &program = QStringLiteral("fc-list"));

// The listing of the platform the application runs on.
std::unique_ptr<SystemFontFamilySource> makeSystemFontFamilySource();

}  // namespace platform
