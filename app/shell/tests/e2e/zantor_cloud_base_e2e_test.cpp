// The real program's start with a cloud base address on this machine: refused with its
// exit code and message, unless the development setting lets it through.

#include "testing/program_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Upper bound for each wait on the program's exit; waitForFinished returns as soon as the process
// ends, so a passing run does not take the full 60 s.
constexpr int kCloudBaseGenerousMs = 60000;

class ZantorCloudBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/zantor");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    testing_support::prepareProgramHome(home);
  }
  void TearDown() override {
    // Still running here means a test gave up early, for example on a timed-out wait; the process
    // is ended before its home folder is removed.
    if (zantor.state() != QProcess::NotRunning) {
      zantor.kill();
      zantor.waitForFinished();
    }
  }
  // A failed assertion in here returns only from this helper; the test body goes on, and its own
  // waitForFinished then fails because no process runs.
  void start(bool allowLocal) {
    QProcessEnvironment env = testing_support::programEnvironment(home);
    env.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("http://localhost:8080"));
    env.insert(QStringLiteral("ZANTOR_FIRST_FRAME_EXIT"), QStringLiteral("1"));
    // When false the variable is not added at all, rather than set to 0.
    if (allowLocal) {
      env.insert(QStringLiteral("ZANTOR_CLOUD_ALLOW_LOCAL_BASE"), QStringLiteral("1"));
    }
    zantor.setProcessEnvironment(env);
    zantor.setWorkingDirectory(home.path());
    zantor.start(program, {});
    ASSERT_TRUE(zantor.waitForStarted());
  }

  QTemporaryDir home;
  QString program;
  QProcess zantor;
};

TEST_F(ZantorCloudBase, ALocalBaseEndsTheProgramWith78AndSaysWhy) {
  start(false);
  ASSERT_TRUE(zantor.waitForFinished(kCloudBaseGenerousMs));
  EXPECT_EQ(zantor.exitCode(), 78);
  // Read after the exit, so the whole message is there; standard output is kept apart by
  // QProcess's default channel mode.
  const QString err = QString::fromUtf8(zantor.readAllStandardError());
  EXPECT_TRUE(
      err.contains(QStringLiteral("[ZANTOR] API_BASE 指向本机（http://localhost:8080）：发布包会把全部账号 / "
                                  "OMI 请求打到用户自己的电脑")))
      << err.toStdString();
}

TEST_F(ZantorCloudBase, TheDevelopmentSettingLetsTheProgramReachItsWindow) {
  start(true);
  // The window is shown only after the start-up's base check has passed.
  ASSERT_TRUE(zantor.waitForFinished(kCloudBaseGenerousMs));
  const QString err = QString::fromUtf8(zantor.readAllStandardError());
  EXPECT_EQ(zantor.exitCode(), 0) << err.toStdString();
  // Exit code 0 alone would not show that a window was reached; this line does.
  EXPECT_TRUE(err.contains(QLatin1String("[ZANTOR] first frame after "))) << err.toStdString();
}

}  // namespace
