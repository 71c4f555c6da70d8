/*
 * Checks the exact text that Logger and sdk_func write to logs.txt and to the console, and what
 * becomes of a failed write. The fixture points the log at a temporary directory, the console at a
 * temporary stream and the time at a fixed ManualClock, so whole files can be compared. Directory
 * and console sink are process-wide, so each test sets them up and TearDown resets them. Failures
 * are provoked with a log directory placed below a plain file.
 */
#include "core/logger.h"

#include "core/manual_clock.h"
#include "core/sdk_log.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAt = QStringLiteral("[2025-03-01 08:15:02.047]");

class LoggerTest : public ::testing::Test {
 protected:
  // The start time is built as local time, so the stamp in kAt fits in every time zone if the log
  // formats local time too.
  LoggerTest()
      : clock(QDateTime(QDate(2025, 3, 1), QTime(8, 15, 2, 47)).toMSecsSinceEpoch()), scoped(clock) {}
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sdk_func::setLogDirectory(dir.path());
    console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    sdk_func::setConsoleSink(console);
  }
  void TearDown() override {
    // The sink has to let go of the stream before it is closed, or a later log line would write to
    // a closed file.
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
    std::fclose(console);
  }
  // The file after its byte-order mark.
  QString logText() const {
    // A missing file gives a null string, which equals the empty text expected when a debug
    // message is dropped.
    QFile f(dir.filePath("logs.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().mid(3)) : QString();
  }
  QString consoleText() {
    std::fflush(console);
    std::rewind(console);
    std::string printed(8192, '\0');
    // C allows writing straight after reading only if the read met the end of the file. Asking for
    // 8192 bytes does so for shorter output, which lets a test log again after looking at the
    // console.
    printed.resize(std::fread(printed.data(), 1, printed.size(), console));
    return QString::fromStdString(printed);
  }

  QTemporaryDir dir;
  core::ManualClock clock;
  // Declared after clock, so it is built on a live clock and destroyed before that clock.
  core::ScopedClock scoped;
  std::FILE *console = nullptr;
};

struct LoggerCase {
  const char *name;
  // Kept as a callable so that logging happens in the test body, once SetUp has redirected the
  // output, and not when the suite is registered.
  std::function<void()> log;
  QString expected;  // the whole file after the byte-order mark
};

void PrintTo(const LoggerCase &c, std::ostream *os) {
  *os << c.name;
}

class LoggerEntry : public LoggerTest, public ::testing::WithParamInterface<LoggerCase> {};

TEST_P(LoggerEntry, HandsTheMessageOnUnchanged) {
  GetParam().log();
  EXPECT_EQ(logText(), GetParam().expected);
}

// Line breaks in a message come out as CRLF, and a blank line closes each entry. The Error and
// StackTrace parts appear only when given, stack lines are indented by four spaces, and the entry
// with an error text ends in one more line break.
INSTANTIATE_TEST_SUITE_P(
    Logger, LoggerEntry,
    ::testing::Values(
        LoggerCase{"Info", [] { Logger::info("[A.b] text"); }, kAt + "[INFO] [A.b] text\r\n\r\n"},
        LoggerCase{"Warning", [] { Logger::warning("w"); }, kAt + "[WARNING] w\r\n\r\n"},
        LoggerCase{"DebugIsDropped", [] { Logger::debug("d"); }, QString()},
        LoggerCase{"LineBreaksKept", [] { Logger::info("a\nb"); }, kAt + "[INFO] a\r\nb\r\n\r\n"},
        LoggerCase{"ErrorMessageAlone", [] { Logger::error("only"); }, kAt + "[ERROR] only\r\n\r\n"},
        LoggerCase{"ErrorWithError", [] { Logger::error("m", QStringLiteral("boom")); },
                   kAt + "[ERROR] m\r\n  Error   : boom\r\n\r\n\r\n"},
        LoggerCase{"ErrorWithOnlyStack",
                   [] { Logger::error("m", std::nullopt, QStringLiteral("#0 f\n#1 g")); },
                   kAt + "[ERROR] m\r\n  StackTrace:\r\n    #0 f\r\n    #1 g\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoggerTest, InfoServesAsALogCallback) {
  // A default argument is not part of a function pointer's type, so a second parameter on info
  // would break this use even if it had a default.
  const std::function<void(QString)> log = &Logger::info;
  log(QStringLiteral("from a callback"));
  EXPECT_EQ(logText(), kAt + "[INFO] from a callback\r\n\r\n");
}

TEST_F(LoggerTest, ErrorPrintsItsBannerOnTheConsole) {
  Logger::error("m", QStringLiteral("boom"));
  const QString printed = consoleText();
  EXPECT_TRUE(
      printed.contains("XXXXXXXXXXXXXXXXXXXX  ERROR  XXXXXXXXXXXXXXXXXXXX\nMessage: m\nException: boom\n"));
}

TEST_F(LoggerTest, FailedWritesNeverReachTheCaller) {
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // blocker is a plain file, so no directory can exist below it and every write fails.
  sdk_func::setLogDirectory(dir.filePath("blocker/sub"));
  EXPECT_NO_THROW(Logger::info("lost"));
  EXPECT_NO_THROW(Logger::error("lost", QStringLiteral("e")));
}

// The sink of the global error hooks prints nothing itself and hands a failed write
// back, so that its caller reports it once.
TEST_F(LoggerTest, UnhandledErrorSinkHandsItsFailureBackSilently) {
  EXPECT_TRUE(sdk_func::logUnhandledError("fine").failure.isEmpty());
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  sdk_func::setLogDirectory(dir.filePath("blocker/sub"));
  const sdk_func::LogWritten written = sdk_func::logUnhandledError("lost", QStringLiteral("e"));
  EXPECT_FALSE(written.failure.isEmpty());
  EXPECT_TRUE(consoleText().isEmpty());
  // info hands its failure back as well but also prints a notice. The console was still empty just
  // before, so the notice comes from this call.
  EXPECT_FALSE(sdk_func::info("lost too").failure.isEmpty());
  EXPECT_TRUE(consoleText().contains("Failed to write to log file: "));
}

}  // namespace
