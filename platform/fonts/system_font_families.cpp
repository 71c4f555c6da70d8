/*
 * Lists font families by running an external program and reading its output once it has ended. The
 * factory functions pair a program and its arguments with an optional picker that turns a line
 * into a name. enumerate() awaits the process, splits the output into lines, passes them through
 * the picker and hands the names to the callback. Repeated names are not merged, so a family that
 * the program prints on several lines is reported several times.
 */
#include "platform/fonts/system_font_families.h"

#include "core/logger.h"

#include <QObject>
#include <QProcess>

#include <coroutine>
#include <utility>

namespace platform {

namespace system_font_process {

// Resumes a coroutine once the process has ended or could not be started. The
// connections are queued, so the coroutine never resumes (and destroys the process)
// inside one of the process's own signals.
class FontProcessEnd {
 public:
  FontProcessEnd(QProcess &process, QString program, QStringList arguments)
      : _process(process), _program(std::move(program)), _arguments(std::move(arguments)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    // Both connections hold a copy of the resume function, so the flag sits behind a shared
    // pointer: the first call resumes the coroutine and a later one returns. Resuming the same
    // handle twice would be undefined behaviour.
    auto resumed = std::make_shared<bool>(false);
    auto resume = [handle, resumed] {
      if (*resumed)
        return;
      *resumed = true;
      handle.resume();
    };
    // The process is the receiver as well as the sender, so destroying it drops a queued call that
    // is still waiting, which would otherwise run on a coroutine frame that is gone.
    QObject::connect(&_process, &QProcess::finished, &_process, resume, Qt::QueuedConnection);
    QObject::connect(
        &_process, &QProcess::errorOccurred, &_process,
        [resume](QProcess::ProcessError error) {
          // A failed start is the one error that no finished signal follows. A crash also ends in
          // finished, and a read or write error does not mean that the process has ended.
          if (error == QProcess::FailedToStart)
            resume();
        },
        Qt::QueuedConnection);
    // Started only after both connections exist, because a failed start can be signalled from
    // inside start() itself.
    _process.start(_program, _arguments, QIODevice::ReadOnly);
  }
  void await_resume() const noexcept {}

 private:
  // Not owned: the process lives in the frame of the awaiting coroutine, which outlasts this
  // awaiter.
  QProcess &_process;
  QString _program;
  QStringList _arguments;
};

}  // namespace system_font_process

ProcessFontFamilySource::ProcessFontFamilySource(QString program, QStringList arguments,
                                                 QString failureMessage, LinePicker pickName)
    : _program(std::move(program)),
      _arguments(std::move(arguments)),
      _failureMessage(std::move(failureMessage)),
      _pickName(std::move(pickName)) {}

QCoro::Task<> ProcessFontFamilySource::enumerate(std::function<void(const QString &)> onName) {
  // Copies: the source may go away while the program runs.
  const QString failureMessage = _failureMessage;
  const LinePicker pickName = _pickName;
  QProcess process;
  // Keeps warnings on standard error out of the output that is read as names.
  process.setProcessChannelMode(QProcess::SeparateChannels);
  // A program that tries to read its input gets end of file at once instead of waiting for ever.
  process.setStandardInputFile(QProcess::nullDevice());
  // The awaiter takes its own copies of the program and arguments, so no member of the source is
  // read once the coroutine has suspended.
  co_await system_font_process::FontProcessEnd(process, _program, _arguments);
  if (process.error() == QProcess::FailedToStart) {
    Logger::error(failureMessage + process.errorString());
    co_return;
  }
  // Whatever was printed before a crash or a non-zero exit is dropped without a log line, so a
  // partial list is not reported.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    co_return;
  const QString output = QString::fromUtf8(process.readAllStandardOutput());
  for (const QString &line : splitOutputLines(output)) {
    // Without a picker each line is reported as it stands, empty ones included. Calling an empty
    // std::function would throw.
    if (!pickName) {
      onName(line);
      continue;
    }
    if (const std::optional<QString> name = pickName(line))
      onName(*name);
  }
}

QStringList splitOutputLines(const QString &text) {
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      lines.append(current);
      current.clear();
      // Takes CR LF as one ending: "a\r\nb" gives "a" and "b", where two separate endings would
      // put an empty line between them. "a\n\nb" does keep its empty middle line.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else {
      current.append(c);
    }
  }
  // Text that ends in a line break adds no empty last line: "a\n" gives just "a".
  if (!current.isEmpty())
    lines.append(current);
  return lines;
}

QString windowsFontListingScript() {
  // The output encoding is set first because enumerate() decodes the output as UTF-8. $name is
  // cleared on each turn, or a family with neither language name would be printed under the name
  // of the family before it.
  static const char *const kLines[] = {
      "[Console]::OutputEncoding = [System.Text.Encoding]::UTF8",
      "Add-Type -AssemblyName PresentationCore",
      "$zl = [System.Windows.Markup.XmlLanguage]::GetLanguage('zh-cn')",
      "$el = [System.Windows.Markup.XmlLanguage]::GetLanguage('en-us')",
      "foreach ($f in [System.Windows.Media.Fonts]::SystemFontFamilies) {",
      "  $name = $null",
      "  if ($f.FamilyNames.ContainsKey($zl)) { $name = $f.FamilyNames[$zl] }",
      "  elseif ($f.FamilyNames.ContainsKey($el)) { $name = $f.FamilyNames[$el] }",
      "  if (-not $name) { $name = $f.Source }",
      "  if ($name) { Write-Output $name }",
      "}",
  };
  QString script;
  for (const char *line : kLines)
    script += QString::fromUtf8(line) + QLatin1Char('\n');
  return script;
}

std::unique_ptr<ProcessFontFamilySource> windowsFontFamilySource(const QString &program) {
  // -NoProfile keeps a user's profile script from printing into the list, and -NonInteractive
  // keeps the shell from prompting. No picker is passed, since the script has already chosen the
  // name.
  return std::make_unique<ProcessFontFamilySource>(
      program,
      QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
                  windowsFontListingScript()},
      QStringLiteral("[SystemFontService._enumerateWindows] 枚举 Windows 系统字体失败: "));
}

// One face per line: "lang=family" pairs, each ended by a tab. Family names may hold
// commas and blanks but no tab or line break.
QStringList fontconfigListingArguments() {
  // The format walks family and familylang in step, so a face with two names gives a line such as
  // "en=Name A", tab, "zh-cn=Name B", tab. The doubled backslashes leave \t and \n for fc-list to
  // expand.
  return {QStringLiteral("--format"),
          QStringLiteral("%{[]family,familylang{%{familylang}=%{family}\\t}}\\n")};
}

std::optional<QString> pickFontconfigFamily(const QString &line) {
  std::optional<QString> first;
  std::optional<QString> english;
  // A "zh-cn" name wins wherever it stands in the line, so it returns at once, while the others
  // are only remembered. "fr=A", tab, "en=B" gives B, and "fr=A", tab, "de=C" gives A.
  for (const QString &pair : line.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
    // Splits at the first equals sign, so "en=A=B" keeps the name "A=B". A part without one is
    // taken as a name of no known language.
    const qsizetype at = pair.indexOf(QLatin1Char('='));
    const QString lang = at < 0 ? QString() : pair.left(at).trimmed().toLower();
    const QString family = at < 0 ? pair : pair.mid(at + 1);
    if (family.trimmed().isEmpty())
      continue;
    if (lang == QLatin1String("zh-cn"))
      return family;
    if (!english && lang == QLatin1String("en"))
      english = family;
    if (!first)
      first = family;
  }
  // Still empty when no part held a usable name; enumerate() then skips the line.
  return english ? english : first;
}

std::unique_ptr<ProcessFontFamilySource> fontconfigFontFamilySource(const QString &program) {
  return std::make_unique<ProcessFontFamilySource>(
      program, fontconfigListingArguments(),
      QStringLiteral("[SystemFontService._enumerateFontconfig] 枚举 fontconfig 系统字体失败: "),
      pickFontconfigFamily);
}

std::unique_ptr<SystemFontFamilySource> makeSystemFontFamilySource() {
#ifdef Q_OS_WIN
  return windowsFontFamilySource();
#else
  return fontconfigFontFamilySource();
#endif
}

}  // namespace platform
