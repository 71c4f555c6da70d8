#include "testing/program_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real program, offscreen, in a home of its own, ended at its first frame.
class ZantorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/zantor");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    testing_support::prepareProgramHome(home);
  }

  QProcessEnvironment environment() const { return testing_support::programEnvironment(home); }

  // Runs zantor until its first frame; gives its exit code and standard error.
  int run(QByteArray &errors) {
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZANTOR_FIRST_FRAME_EXIT"), QStringLiteral("1"));
    QProcess zantor;
    zantor.setProcessEnvironment(env);
    zantor.setWorkingDirectory(home.path());
    zantor.start(program, {});
    EXPECT_TRUE(zantor.waitForFinished(60000));
    errors = zantor.readAllStandardError();
    return zantor.exitStatus() == QProcess::NormalExit ? zantor.exitCode() : -1;
  }

  QTemporaryDir home;
  QString program;
};

TEST_F(ZantorProgram, RunsOnWithoutTheUpdateLibraryAndReachesItsFirstFrame) {
  QByteArray errors;
  EXPECT_EQ(run(errors), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains("[WinSparkle] WinSparkle.dll not loadable; app version left as is.\n"));
  EXPECT_TRUE(errors.contains("[WinSparkle] WinSparkle.dll not loadable; skip default enable.\n"));
  EXPECT_TRUE(
      errors.contains("[WinSparkle] WinSparkle.dll not loadable; unsaved-document guard not installed.\n"));
  EXPECT_TRUE(errors.contains("[ZANTOR] first frame after "));
}

TEST_F(ZantorProgram, StoredAutomaticCheckChoiceSkipsTheFirstRunStep) {
  {
    QSettings settings(home.filePath(QStringLiteral("config/Zantor Electronics Co., Ltd./ZANTOR.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("WinSparkle/CheckForUpdates"), 0);
  }
  QByteArray errors;
  EXPECT_EQ(run(errors), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains("app version left as is."));
  EXPECT_FALSE(errors.contains("skip default enable.")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("unsaved-document guard not installed."));
}

#if defined(ZANTOR_HAVE_APP)
// Two real programs: the second start hands its document to the first and ends with 0.
TEST_F(ZantorProgram, SecondStartHandsItsArgumentsToTheFirstAndEnds) {
  QProcess first;
  first.setProcessEnvironment(environment());
  first.setWorkingDirectory(home.path());
  first.setProcessChannelMode(QProcess::MergedChannels);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  // Read as it comes, never by the clock: each wait ends with output or the exit.
  QByteArray output;
  auto readUntil = [&first, &output](const QByteArray &text) {
    while (!output.contains(text) && first.state() == QProcess::Running) {
      first.waitForReadyRead(-1);
      output += first.readAll();
    }
    output += first.readAll();
    return output.contains(text);
  };
  ASSERT_TRUE(readUntil("[SingleInstance] first instance")) << output.toStdString();

  QProcess second;
  second.setProcessEnvironment(environment());
  second.setWorkingDirectory(home.path());
  const QString document = home.filePath(QStringLiteral("标签.znte"));
  second.start(program, {document});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

  // The first instance logs what it received.
  EXPECT_TRUE(readUntil("onSecondWindow")) << output.toStdString();
  EXPECT_TRUE(output.contains(document.toUtf8())) << output.toStdString();
  first.kill();
  first.waitForFinished();
}
#endif

}  // namespace
