/*
 * Checks the error log: the form of its entries, the size at which the file is started afresh,
 * where a failed write is reported, and that the issue report includes the right file. The fixture
 * points the log into a temporary folder and fixes the clock, so whole entries can be compared.
 * The report test stands outside the fixture, because it needs the path the program chooses by
 * itself. It therefore changes the environment and working folder of the process and puts them
 * back before its first check of the result.
 */
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/uncaught_errors.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The error log in a fresh working directory, at a fixed local time.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp also skips the test body, so nothing is written to a path that
    // doesn't exist.
    ASSERT_TRUE(dir.isValid());
    sdk_func::setErrorLogPath(dir.filePath("Error.log"));
  }
  // Drops the path while the folder still exists; dir is deleted only afterwards, with the other
  // members.
  void TearDown() override { sdk_func::setErrorLogPath({}); }

  // A missing file and an empty one both give an empty array.
  QByteArray content() const {
    QFile file(globals::errorLogFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // resize() brings the file to its length without the test having to write the bytes. ASSERT
  // leaves only this function, which has to return void for it.
  void makeLogOfSize(qint64 size) {
    QFile file(globals::errorLogFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
  }

  QTemporaryDir dir;
  // Built from a local time, so the expected text is the same in whatever time zone the test runs.
  core::ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890)).toMSecsSinceEpoch()};
  core::ScopedClock scoped{clock};
};

TEST_F(ErrorLogTest, EntriesAreAppendedInTheirFixedForm) {
  globals::errorLogs("first failure");
  // The clock goes from 7.890 to 8.890 seconds. The entries say 07 and 08, so the fraction is cut
  // off, not rounded.
  clock.advance(1000);
  globals::errorLogs("zweiter Fehler: 打印机");
  EXPECT_EQ(QString::fromUtf8(content()),
            QStringLiteral("[ERROR][2026-03-04 05:06:07]first failure\n"
                           "[ERROR][2026-03-04 05:06:08]zweiter Fehler: 打印机\n"));
  EXPECT_EQ(globals::errorLogFilePath(), dir.filePath("Error.log"));
}

struct RestartCase {
  qint64 existingBytes;
  bool restarted;
};

void PrintTo(const RestartCase &c, std::ostream *os) {
  *os << c.existingBytes << " bytes";
}

// The fixture isn't itself parameterized; WithParamInterface adds GetParam() to it.
class ErrorLogRestartTest : public ErrorLogTest, public ::testing::WithParamInterface<RestartCase> {};

// The size counts as it is before the new entry. At 20971519 bytes, one below 20 * 1024 * 1024,
// the 30-byte entry is still appended and takes the file over the limit; from 20971520 on the old
// content goes and the file holds just the new entry.
TEST_P(ErrorLogRestartTest, TheLimitOf20MiBStartsTheFileAfresh) {
  makeLogOfSize(GetParam().existingBytes);
  globals::errorLogs("m");
  const QByteArray entry = "[ERROR][2026-03-04 05:06:07]m\n";
  const QByteArray all = content();
  if (GetParam().restarted) {
    EXPECT_EQ(all, entry);
  } else {
    EXPECT_EQ(all.size(), GetParam().existingBytes + entry.size());
    EXPECT_TRUE(all.endsWith(entry));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ErrorLogRestartTest,
                         ::testing::Values(RestartCase{0, false}, RestartCase{20971519, false},
                                           RestartCase{20971520, true}, RestartCase{20971521, true}));

TEST_F(ErrorLogTest, AFailureGoesToTheUncaughtErrorHandlerNotToTheCaller) {
  QStringList reported;
  // The handler refers to the local list, so the previous one has to be back in place before the
  // test ends; that happens ahead of the first check that could leave early.
  auto previous =
      global_error_logging::setUncaughtErrorHandler([&](const QString &text) { reported << text; });
  // The error log's folder is a plain file: nothing can be created inside it.
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A path below a plain file can't be opened by any user, whereas a folder without write
  // permission wouldn't stop root.
  sdk_func::setErrorLogPath(blocker.fileName() + "/Error.log");
  EXPECT_NO_THROW(globals::errorLogs("lost"));
  global_error_logging::setUncaughtErrorHandler(previous);
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].startsWith("globals::errorLogs: cannot open")) << reported[0].toStdString();
}

// The issue report carries the error log this program wrote, not a file of that name
// in the folder it was started from (a menu start runs in the home folder).
TEST(ErrorLogReport, TheReportsSnapshotHoldsTheErrorLogTheProgramWrote) {
  // Three separate folders for the state home, the working folder and the SDK log, so that a file
  // found in the wrong one can be told apart.
  QTemporaryDir state;
  QTemporaryDir start;
  QTemporaryDir logs;
  QFile unrelated(start.filePath("Error.log"));
  ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
  unrelated.write("someone else's file\n");
  unrelated.close();
  const QByteArray savedState = qgetenv("XDG_STATE_HOME");
  const QString savedCwd = QDir::currentPath();
  qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
  QDir::setCurrent(start.path());
  sdk_func::setLogDirectory(logs.path());
  globals::errorLogs("probe failure");
  const std::optional<QString> snapshot = sdk_func::createLogSnapshotForReport();
  // Everything is put back before the ASSERT below, which would otherwise leave later tests in a
  // folder about to be deleted.
  QDir::setCurrent(savedCwd);
  qputenv("XDG_STATE_HOME", savedState);
  sdk_func::setLogDirectory({});
  ASSERT_TRUE(snapshot.has_value());
  QFile file(*snapshot);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The snapshot lies outside the test's control once made, so it's removed as soon as it's read,
  // ahead of checks that may fail.
  file.remove();
  // No fixed clock is set here, so only the start of the entry and its end are compared, not the
  // time between them.
  EXPECT_TRUE(text.contains("===== Error.log =====\r\n[ERROR][")) << text.toStdString();
  EXPECT_TRUE(text.contains("]probe failure\n")) << text.toStdString();
  EXPECT_FALSE(text.contains("someone else's file")) << text.toStdString();
}

}  // namespace
