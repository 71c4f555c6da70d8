// The global error hooks in the assembled program: the runner's application object,
// the application's real start-up, then a throwing paint and a throwing task nobody
// awaits (tools/error_hooks_probe.cpp).

#include "testing/program_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Carries one finished probe run back to a test. Both streams are decoded as UTF-8, and the exit
// code starts at -1 so that a result nobody filled in cannot pass for success.
struct ProbeRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// GoogleTest builds a new fixture for each test, so each one gets its own home and log. The checks
// for exactly one entry depend on that.
class ErrorHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running.
    ASSERT_TRUE(home.isValid());
    probe = QCoreApplication::applicationDirPath() + QStringLiteral("/error_hooks_probe");
    ASSERT_TRUE(QFile::exists(probe)) << probe.toStdString();
    testing_support::prepareProgramHome(home);
  }

  // Blocks until the probe ends. A timeout is recorded as a failure but does not stop the call,
  // which still returns the output read so far.
  ProbeRun run(const QStringList &arguments, const QString &logDir = {}) {
    QProcessEnvironment env = testing_support::programEnvironment(home);
    if (!logDir.isEmpty())
      env.insert(QStringLiteral("ZANTOR_LOG_DIR"), logDir);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.path());
    process.start(probe, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ProbeRun result;
    // An exit code means something only after a normal exit, so a crash becomes -1 and fails the
    // tests' check for 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }

  QString log() const {
    QFile file(home.filePath(QStringLiteral("logs.txt")));
    // The file is read without text mode, so its "\r\n" line ends survive for the tests to match.
    // If it cannot be opened, the result is empty and no entries are found.
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  // The ERROR entries of the log: each from its header to the next header.
  QStringList errorEntries() const {
    const QString text = log();
    QStringList entries;
    // With the multiline option "^" matches at every line start. "[2024-01-02 10:11:12.345][ERROR]
    // " is a header and captures "ERROR"; a line without such a start stays in the entry above it.
    const QRegularExpression header(QStringLiteral("^\\[[0-9-]+ [0-9:.]+\\]\\[(\\w+)\\] "),
                                    QRegularExpression::MultilineOption);
    auto it = header.globalMatch(text);
    // Collected before cutting, because an entry ends where the next header of any level begins.
    // With headers at 0 (INFO), 80 (ERROR) and 200 (INFO), the one entry is 120 characters from
    // 80; a last entry runs to the end of the text.
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
      matches << it.next();
    for (int i = 0; i < matches.size(); ++i) {
      if (matches[i].captured(1) != QStringLiteral("ERROR"))
        continue;
      const qsizetype end = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
      entries << text.mid(matches[i].capturedStart(), end - matches[i].capturedStart());
    }
    return entries;
  }

  QStringList entriesStarting(const QString &tag) const {
    QStringList found;
    for (const QString &entry : errorEntries()) {
      // Drops the text through the first "] ", which is the end of the header, since "][" has no
      // space. The tag must come right after it; one quoted further on does not count.
      if (entry.section(QStringLiteral("] "), 1).startsWith(tag))
        found << entry;
    }
    return found;
  }

  // Removed with the fixture, which is why failing checks print the log.
  QTemporaryDir home;
  QString probe;
};

TEST_F(ErrorHooks, PaintErrorIsPresentedLoggedOnceAndTheProgramRunsOn) {
  // The variable hides the method of the same name even in its own initializer, hence "this->".
  const ProbeRun run = this->run({});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("still running")));
  // The default presentation on the console, with the event and the receiver class named
  // (the class Qt knows: the probe's widget declares no meta-object of its own).
  EXPECT_TRUE(run.err.contains(QStringLiteral("Exception caught while delivering an event")))
      << run.err.toStdString();
  EXPECT_TRUE(
      run.err.contains(QStringLiteral("paint failed on purpose (while delivering Paint to QWidget)")));

  const QStringList framework = entriesStarting(QStringLiteral("[FrameworkError] "));
  // Must be fatal: first() below needs a non-empty list.
  ASSERT_EQ(framework.size(), 1) << log().toStdString();
  EXPECT_TRUE(framework.first().contains(
      QStringLiteral("[FrameworkError] paint failed on purpose (while delivering Paint to QWidget)")));
  // The line end right after the message shows that this field leaves out the delivery context,
  // which the entry's first line has.
  EXPECT_TRUE(framework.first().contains(QStringLiteral("  Error   : paint failed on purpose\r\n")));
  // C++ exceptions carry no stack trace: none is made up.
  EXPECT_FALSE(framework.first().contains(QStringLiteral("StackTrace:")));
}

TEST_F(ErrorHooks, DetachedTaskErrorIsLoggedOnceThenHandedToTheEarlierHandler) {
  const ProbeRun run = this->run({QStringLiteral("--async-only")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList async = entriesStarting(QStringLiteral("[UnhandledAsyncError] "));
  ASSERT_EQ(async.size(), 1) << log().toStdString();
  EXPECT_TRUE(async.first().contains(
      QStringLiteral("[UnhandledAsyncError] probe: detached task failed on purpose\r\n")));
  EXPECT_TRUE(async.first().contains(QStringLiteral("  Error   : probe: detached task failed on purpose")));
  EXPECT_FALSE(async.first().contains(QStringLiteral("StackTrace:")));
  // The handler in place before the start-up still sees the error, after the write.
  EXPECT_TRUE(run.out.contains(QStringLiteral("previous handler: probe: detached task failed on purpose\n")));
  // The log read after the exit cannot show which came first, so the probe's own output has to
  // tell.
  EXPECT_TRUE(run.out.contains(QStringLiteral("written before: yes\n"))) << run.out.toStdString();
  // Counts the bare prefix, so a second call with another message would fail too.
  EXPECT_EQ(run.out.count(QStringLiteral("previous handler: ")), 1);
  EXPECT_TRUE(run.out.contains(QStringLiteral("still running")));
}

TEST_F(ErrorHooks, ThrowingEarlierFrameworkHookGetsOneConsoleLineAndTheEntryIsStillWritten) {
  const ProbeRun run = this->run({QStringLiteral("--throwing-framework-hook")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Counts the message without its lead-in, so a second report in other words would also be
  // caught.
  EXPECT_EQ(run.err.count(QStringLiteral(": the earlier hook broke\n")), 1) << run.err.toStdString();
  EXPECT_TRUE(
      run.err.contains(QStringLiteral("Presenting the framework error failed: the earlier hook broke\n")));
  EXPECT_EQ(entriesStarting(QStringLiteral("[FrameworkError] ")).size(), 1) << log().toStdString();
}

TEST_F(ErrorHooks, UnwritableLogFolderGivesOneConsoleLineAndNoHookThrows) {
  // A folder below a plain file can never be made.
  QFile blocker(home.filePath(QStringLiteral("blocker")));
  // A plain file in the path stops even root, whom a read-only folder would not.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const ProbeRun run =
      this->run({QStringLiteral("--async-only")}, blocker.fileName() + QStringLiteral("/logs"));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("still running")));
  EXPECT_EQ(run.err.count(QStringLiteral("Global error logging failed: ")), 1) << run.err.toStdString();
  // The failed write must not keep the error from the earlier handler.
  EXPECT_TRUE(run.out.contains(QStringLiteral("previous handler: probe: detached task failed on purpose")));
  EXPECT_FALSE(QFile::exists(blocker.fileName() + QStringLiteral("/logs/logs.txt")));
}

}  // namespace
