/*
 * Tests how font family names are collected from the output of a listing program. The first tests
 * feed fixed text to the line splitter and to the function that picks one name per face. The
 * fixture tests run child processes, several of them shell scripts written to a temporary folder,
 * and check the reported names and the captured log. The last test needs fontconfig with Inter and
 * Noto Sans installed.
 */
#include "platform/fonts/system_font_families.h"

#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace system_font_families_test {

struct LineCase {
  const char *name;
  QString text;
  QStringList lines;
};

TEST(FontListingOutput, LinesEndAtLfCrLfOrCr) {
  // A line end closes a line and doesn't open another, so "Foo\nBar\n" gives two lines, while
  // "\r\n\r\n" is two ends with one empty line between them.
  const LineCase cases[] = {
      {"lf", "Foo\nBar\n", {"Foo", "Bar"}},
      {"crlf with a blank line", "Foo\r\n\r\nBar\r\n", {"Foo", "", "Bar"}},
      {"lone cr", "Foo\rBar", {"Foo", "Bar"}},
      {"mixed, last line unended", "A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"nothing", "", {}},
  };
  for (const LineCase &c : cases)
    EXPECT_EQ(platform::splitOutputLines(c.text), c.lines) << c.name;
}

struct PickCase {
  const char *name;
  QString line;
  std::optional<QString> family;
};

TEST(FontListingOutput, AFaceIsNamedInSimplifiedChineseElseEnglishElseFirst) {
  // Each entry is language=name followed by a tab. In the first case zh-cn wins although it comes
  // last; of two en entries the earlier is taken.
  const PickCase cases[] = {
      {"chinese wins", QStringLiteral("ja=ゴシック\ten=Gothic\tzh-cn=黑体\t"), QStringLiteral("黑体")},
      {"english before later names", "en=DejaVu Sans\ten=DejaVu Sans Condensed\t",
       QStringLiteral("DejaVu Sans")},
      {"english over a first other", "de=Schrift\ten=Script\t", QStringLiteral("Script")},
      {"first when neither", "ja=ゴシック\tde=Schrift\t", QStringLiteral("ゴシック")},
      {"commas and blanks stay in the name", "en=Fira, Mono Book\t", QStringLiteral("Fira, Mono Book")},
      {"language case does not matter", "ZH-CN=宋体\ten=Song\t", QStringLiteral("宋体")},
      {"an empty line names nothing", "", std::nullopt},
  };
  for (const PickCase &c : cases)
    EXPECT_EQ(platform::pickFontconfigFamily(c.line), c.family) << c.name;
}

// A stand-in listing program: a shell script in a temporary folder.
class FontListingProgram : public ::testing::Test {
 protected:
  QString script(const QByteArray &body) {
    const QString path = dir.filePath(QStringLiteral("list-fonts.sh"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  }

  QStringList run(platform::SystemFontFamilySource &source) {
    QStringList names;
    // The callback fills a local list, so events are run until the task is done; take() then
    // rethrows whatever the task threw.
    RunningTask<void> task(source.enumerate([&names](const QString &name) { names.append(name); }));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 20000));
    task.take();
    return names;
  }

  QTemporaryDir dir;
  LogCapture log;
};

TEST_F(FontListingProgram, EveryPrintedLineIsReportedInOrder) {
  // The raw string leaves \r and \n for the shell's printf to turn into bytes. The blank line, the
  // spaces around Bar and the unended last line must all survive.
  platform::ProcessFontFamilySource source(script(R"(printf 'Foo\r\n\r\n  Bar \r\n微软雅黑\rBaz')"), {},
                                           QStringLiteral("failed: "));
  EXPECT_EQ(run(source), (QStringList{"Foo", "", "  Bar ", QStringLiteral("微软雅黑"), "Baz"}));
  EXPECT_TRUE(log.empty()) << log.text().toStdString();
}

TEST_F(FontListingProgram, ANonZeroExitReportsAndLogsNothing) {
  // Foo is printed before the exit, yet nothing may be reported, so names have to be held back
  // until the exit code is known.
  platform::ProcessFontFamilySource source(script("echo Foo\nexit 1"), {}, QStringLiteral("failed: "));
  EXPECT_TRUE(run(source).isEmpty());
  EXPECT_TRUE(log.empty()) << log.text().toStdString();
}

TEST_F(FontListingProgram, AProgramThatCannotStartIsLoggedWithItsError) {
  const QString missing = dir.filePath(QStringLiteral("no-such-program"));
  // Passing the missing program explicitly tests the Windows source without PowerShell.
  const auto windows = platform::windowsFontFamilySource(missing);
  EXPECT_TRUE(run(*windows).isEmpty());
  EXPECT_TRUE(
      log.contains(QStringLiteral("[SystemFontService._enumerateWindows] 枚举 Windows 系统字体失败: ")))
      << log.text().toStdString();
  const auto fontconfig = platform::fontconfigFontFamilySource(missing);
  EXPECT_TRUE(run(*fontconfig).isEmpty());
  EXPECT_TRUE(
      log.contains(QStringLiteral("[SystemFontService._enumerateFontconfig] 枚举 fontconfig 系统字体失败: ")))
      << log.text().toStdString();
}

TEST_F(FontListingProgram, TheFontconfigListingPicksOneNamePerFace) {
  // Two faces as fc-list prints them with the listing's format.
  platform::ProcessFontFamilySource source(
      script(R"(printf 'en=Noto Sans CJK SC\tzh-cn=思源黑体\t\nen=Inter\ten=Inter Medium\t\n')"), {},
      QStringLiteral("failed: "), platform::pickFontconfigFamily);
  // The first face has both languages and gives its Chinese name; the second has two English names
  // and gives the earlier.
  EXPECT_EQ(run(source), (QStringList{QStringLiteral("思源黑体"), "Inter"}));
}

TEST(WindowsFontListing, RunsPowerShellWithTheElevenLineScript) {
  const auto source = platform::windowsFontFamilySource();
  EXPECT_EQ(source->program(), "powershell");
  ASSERT_EQ(source->arguments().size(), 4);
  EXPECT_EQ(source->arguments().mid(0, 3), (QStringList{"-NoProfile", "-NonInteractive", "-Command"}));
  const QString script = source->arguments().at(3);
  EXPECT_TRUE(script.endsWith(QLatin1Char('\n')));
  // The final newline is cut off first, or split() would add an empty twelfth element.
  const QStringList lines = script.chopped(1).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines.at(0), "[Console]::OutputEncoding = [System.Text.Encoding]::UTF8");
  EXPECT_EQ(lines.at(2), "$zl = [System.Windows.Markup.XmlLanguage]::GetLanguage('zh-cn')");
  EXPECT_EQ(lines.at(6), "  if ($f.FamilyNames.ContainsKey($zl)) { $name = $f.FamilyNames[$zl] }");
  EXPECT_EQ(lines.at(9), "  if ($name) { Write-Output $name }");
  EXPECT_EQ(lines.at(10), "}");
}

TEST_F(FontListingProgram, TheRealFontconfigListsTheInstalledFamilies) {
  const auto source = platform::fontconfigFontFamilySource();
  const QStringList names = run(*source);
  EXPECT_TRUE(names.contains(QStringLiteral("Inter"))) << names.join(", ").toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Noto Sans"))) << names.join(", ").toStdString();
  // A tab or '=' in a name would mean that a raw listing line got through without being reduced to
  // one name.
  for (const QString &name : names)
    EXPECT_FALSE(name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('='))) << name.toStdString();
}

}  // namespace system_font_families_test
