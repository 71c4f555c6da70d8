#include "runner/build_info.h"
#include "runner/window_placement.h"
#include "testing/bench_timing.h"
#include "testing/program_environment.h"
#include "testing/source_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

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
  int run(QByteArray &errors, const QProcessEnvironment &extra = {}) {
    QProcessEnvironment env = environment();
    for (const QString &name : extra.keys()) {
      env.insert(name, extra.value(name));
    }
    env.insert(QStringLiteral("ZANTOR_FIRST_FRAME_EXIT"), QStringLiteral("1"));
    if (unsetBus) {
      env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }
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
  bool unsetBus = false;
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

TEST_F(ZantorProgram, SaysTheTokenStoreFallsBackWithoutASessionBus) {
  unsetBus = true;
  QByteArray errors;
  EXPECT_EQ(run(errors), 0) << errors.toStdString();
  EXPECT_TRUE(
      errors.contains("[plugins] secure_storage: no Secret Service on the session bus; the token store uses "
                      "its fallback file"))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains("secure_storage not available here"));
}

// Under testing/with-keyring: the desktop's keyring is there.
class ZantorProgramKeyring : public ZantorProgram {};

TEST_F(ZantorProgramKeyring, SaysTheSecretServiceIsPresent) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    GTEST_SKIP() << "needs testing/with-keyring (no session bus)";
  }
  QByteArray errors;
  EXPECT_EQ(run(errors), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains("[plugins] secure_storage: Secret Service present")) << errors.toStdString();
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

TEST_F(ZantorProgram, ACloudBaseOnThisMachineEndsTheProgramWith78AndSaysWhy) {
  QProcessEnvironment local;
  local.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("http://localhost:8080"));
  QByteArray errors;
  EXPECT_EQ(run(errors, local), 78);
  EXPECT_TRUE(QString::fromUtf8(errors).contains(
      QStringLiteral("[ZANTOR] API_BASE 指向本机（http://localhost:8080）：发布包会把全部账号 / OMI "
                     "请求打到用户自己的电脑")))
      << errors.toStdString();
  EXPECT_FALSE(errors.contains("[ZANTOR] first frame after "));
}

TEST_F(ZantorProgram, TheLocalCloudDevelopmentSettingLetsTheProgramReachItsWindow) {
  QProcessEnvironment local;
  local.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("http://localhost:8080"));
  local.insert(QStringLiteral("ZANTOR_CLOUD_ALLOW_LOCAL_BASE"), QStringLiteral("1"));
  QByteArray errors;
  EXPECT_EQ(run(errors, local), 0) << errors.toStdString();
  EXPECT_TRUE(errors.contains("[ZANTOR] first frame after ")) << errors.toStdString();
}

TEST_F(ZantorProgram, VersionIsPrintedWithoutAWindow) {
  QProcessEnvironment env = environment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
  QProcess zantor;
  zantor.setProcessEnvironment(env);
  zantor.start(program, {QStringLiteral("--version")});
  ASSERT_TRUE(zantor.waitForFinished(60000));
  EXPECT_EQ(zantor.exitCode(), 0);
  EXPECT_EQ(zantor.readAllStandardOutput(), QByteArray("ZANTOR ") + runner::kBuildVersion + "\n");
}

// The desktop entry installed with the program names it and its icon, and the icon is
// the one the program carries.
TEST_F(ZantorProgram, DesktopEntryAndIconBelongTogether) {
  const QString resources = testing_support::sourceDir() + QStringLiteral("/runner/resources/");
  QSettings entry(resources + QStringLiteral("zantor.desktop"), QSettings::IniFormat);
  entry.beginGroup(QStringLiteral("Desktop Entry"));
  EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), "Application");
  EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), "ZANTOR");
  EXPECT_TRUE(entry.value(QStringLiteral("Exec")).toString().startsWith(QStringLiteral("zantor")));
  EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), "zantor");
  QFile shipped(resources + QStringLiteral("zantor.svg"));
  QFile embedded(QStringLiteral(":/zantor/zantor.svg"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
  EXPECT_EQ(shipped.readAll(), embedded.readAll());
}

#if defined(ZANTOR_HAVE_APP)
// The phone layout in the same program: a phone's window, and as quick to its first
// frame as a phone start should be.
TEST_F(ZantorProgram, PhoneLayoutOpensAPhoneWindowAndReachesItsFirstFrameWithinASecond) {
  QProcessEnvironment phone;
  phone.insert(QStringLiteral("ZANTOR_LAYOUT"), QStringLiteral("phone"));
  QByteArray errors;
  // The start's floor: the reference work, once before the start and once after it.
  testing_support::ReferenceWorkTurns reference;
  reference.take();
  ASSERT_EQ(run(errors, phone), 0) << errors.toStdString();
  reference.take();
  // The services end with the process without reaching for timers that can no longer run.
  EXPECT_FALSE(errors.contains("Timers can only be used")) << errors.toStdString();
  const QRect expected = runner::mainWindowGeometry(runner::kWindowOrigin, runner::kPhoneWindowSize);
  EXPECT_TRUE(errors.contains(
      QStringLiteral("[ZANTOR] window %1 x %2\n").arg(expected.width()).arg(expected.height()).toUtf8()))
      << errors.toStdString();
  const int at = errors.indexOf("[ZANTOR] first frame after ");
  ASSERT_GE(at, 0) << errors.toStdString();
  const qint64 ms = errors.mid(at + 27).split(' ').first().toLongLong();
  // A wait in wall time: judged against the reference work timed beside it (a bound
  // standing for 1 s), by scripts/bench on a calm machine.
  testing_support::reportSpeedBound(testing_support::waitBound(
      "ZantorProgram: phone start to first frame against the reference work", double(ms), reference, 1000));
  EXPECT_FALSE(errors.contains("unknown layout")) << errors.toStdString();
}

TEST_F(ZantorProgram, AnUnknownLayoutIsReportedAndTheDesktopWindowOpens) {
  QProcessEnvironment tablet;
  tablet.insert(QStringLiteral("ZANTOR_LAYOUT"), QStringLiteral("tablet"));
  QByteArray errors;
  ASSERT_EQ(run(errors, tablet), 0) << errors.toStdString();
  EXPECT_TRUE(
      errors.contains("[ZANTOR] unknown layout \"tablet\" (desktop or phone): the desktop layout is used"))
      << errors.toStdString();
  const QRect expected = runner::mainWindowGeometry(runner::kWindowOrigin, runner::kWindowSize);
  EXPECT_TRUE(errors.contains(
      QStringLiteral("[ZANTOR] window %1 x %2\n").arg(expected.width()).arg(expected.height()).toUtf8()))
      << errors.toStdString();
}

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
