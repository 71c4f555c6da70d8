// The program's own files are named in core/app_folders.cpp alone: a source elsewhere
// that asks the platform for a folder of its own, reads the current folder, or names
// one of the program's files by a bare name fails here, so the next writer or reader
// cannot take a path of its own (the error log's reader once took the start folder
// while its writer took the state folder, and issue reports lost the error log).
#include "testing/source_code.h"
#include "testing/source_dir.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The one place, and the one site that rightly reads the current folder: the user's
// command-line arguments, named against the folder the user started the program from.
const QMap<QString, QString> kOwnFilesExempt{
    {QStringLiteral("app/core/app_folders.h"), QStringLiteral("names the program's own folders and files")},
    {QStringLiteral("app/core/app_folders.cpp"), QStringLiteral("the same")},
    {QStringLiteral("runner/command_line.cpp"),
     QStringLiteral("the user's arguments are named against the start folder")},
};

// The ways a source can take a path of its own for one of the program's files.
const QRegularExpression &ownPathPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(\bQStandardPaths\s*::\s*writableLocation\b)"  // a platform folder of its own
                     R"(|\bQDir\s*::\s*current(?:Path)?\s*\()"        // the start folder
                     R"(|\bget_?cwd\s*\()"                            // the same, the C way
                     R"(|\bQDir\s*\(\s*\)\s*\.\s*(?:absoluteFilePath|filePath)\s*\()"   // relative to it
                     R"re(|"[^"\n]*\b(?:logs\.txt|Error\.log|preferences\.ini)")re"));  // a bare name
  return pattern;
}

QStringList findingsIn(const QString &relative, const QString &source) {
  QStringList found;
  const QString code = testing_support::withoutComments(source);
  for (auto it = ownPathPattern().globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    const int line = int(code.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
    found << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(m.captured().trimmed());
  }
  return found;
}

TEST(OwnFilesGuard, TheProgramsOwnFilesAreNamedInTheOnePlaceAlone) {
  const QString root = testing_support::sourceDir();
  QStringList found;
  int scanned = 0;
  for (const char *top : {"app", "runner", "platform"}) {
    QDirIterator it(root + QLatin1Char('/') + QLatin1String(top),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString relative = path.mid(root.size() + 1);
      // Tests and benches make their own folders; what they check is the program.
      if (relative.contains(QLatin1String("/tests/")) || relative.contains(QLatin1String("/bench/")) ||
          kOwnFilesExempt.contains(relative))
        continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
      found << findingsIn(relative, QString::fromUtf8(file.readAll()));
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 500) << "the walk found the sources";
  EXPECT_TRUE(found.isEmpty()) << "take the path from core/app_folders.h:\n"
                               << found.join(QLatin1Char('\n')).toStdString();
}

// The scanner itself: each way of taking a path of its own is found, in code only.
TEST(OwnFilesGuard, FindsEachWayOfTakingAPathOfItsOwn) {
  const struct {
    const char *code;
    bool found;
  } cases[] = {
      {"QDir::current().filePath(QStringLiteral(\"x\"));", true},
      {"const QString at = QDir::currentPath();", true},
      {"QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);", true},
      {"QFile log(QStringLiteral(\"logs.txt\"));", true},
      {"QFile e(dir + \"/Error.log\");", true},
      {"QSettings s(\"preferences.ini\", QSettings::IniFormat);", true},
      {"QDir().absoluteFilePath(name);", true},
      {"::getcwd(buffer, sizeof buffer);", true},
      {"// the error log \"Error.log\" in the state folder", false},
      {"QDir().mkpath(folder);", false},
      {"core::errorLogFile();", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(!findingsIn(QStringLiteral("x.cpp"), QString::fromUtf8(c.code)).isEmpty(), c.found) << c.code;
  }
}

}  // namespace
