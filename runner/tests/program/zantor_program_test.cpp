#include "runner/build_info.h"
#include "runner/command_line_usage.h"
#include "runner/window_placement.h"
#include "testing/bench_timing.h"
#include "testing/program_environment.h"
#include "testing/source_dir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Phone starts whose first frame is timed, each beside the reference work.
constexpr int kPhoneStarts = 3;

// Every entry in and below a folder, with its size and modification time, and the
// folder's own time: any file the program made, changed or removed there shows.
QStringList folderState(const QString &folder) {
  QStringList entries{QStringLiteral(". ") +
                      QString::number(QFileInfo(folder).lastModified().toMSecsSinceEpoch())};
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    entries << QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(' ') +
                   QString::number(info.size()) + QLatin1Char(' ') +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
  }
  entries.sort();
  return entries;
}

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
  int run(QByteArray &errors, const QProcessEnvironment &extra = {}, const QString &startFolder = {},
          const QStringList &arguments = {}) {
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
    zantor.setWorkingDirectory(startFolder.isEmpty() ? home.path() : startFolder);
    zantor.start(program, arguments);
    EXPECT_TRUE(zantor.waitForFinished(60000));
    errors = zantor.readAllStandardError();
    return zantor.exitStatus() == QProcess::NormalExit ? zantor.exitCode() : -1;
  }

  // The application log (ZANTOR_LOG_DIR is the home), its long entries joined again (the
  // log cuts them at 120 characters and goes on indented by the 32 of the entry's prefix).
  QByteArray applicationLog() const {
    QFile file(home.filePath(QStringLiteral("logs.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n" + QByteArray(32, ' '), "")
                                          : QByteArray();
  }
  QString stateFolder() const { return home.filePath(QStringLiteral("state/zantor")); }
  QString errorLog() const {
    QFile file(stateFolder() + QStringLiteral("/Error.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // A folder of labels, as a file manager opens them from.
  QString labelFolder() const {
    const QString folder = home.filePath(QStringLiteral("labels"));
    QDir().mkpath(folder);
    const QString fixture =
        testing_support::sourceDir() +
        QStringLiteral("/app/label_editor/tests/print_transport/fixtures/label_document.znte");
    for (const QString &name : {QStringLiteral("a.znte"), QStringLiteral("b.znte")}) {
      QFile::copy(fixture, folder + QLatin1Char('/') + name);
    }
    return folder;
  }

  QTemporaryDir home;
  QString program;
  bool unsetBus = false;
};

#if defined(ZANTOR_HAVE_APP)
// Started from a folder it may not write to, the start-up's error-log entry (the
// allowed local cloud base writes one) lands in the user's state folder, which is the
// user's alone; the start folder is left as it was.
TEST_F(ZantorProgram, StartedFromAReadOnlyFolderItWritesNothingThere) {
  const QString folder = home.filePath(QStringLiteral("read-only"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QStringList before = folderState(folder);
  QProcessEnvironment local;
  local.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("http://localhost:8080"));
  local.insert(QStringLiteral("ZANTOR_CLOUD_ALLOW_LOCAL_BASE"), QStringLiteral("1"));
  QByteArray errors;
  EXPECT_EQ(run(errors, local, folder), 0) << errors.toStdString();
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(folderState(folder), before);
  EXPECT_TRUE(errorLog().contains(QStringLiteral("[API_BASE] cloudAllowLocalBase is set")))
      << errorLog().toStdString();
  EXPECT_EQ(QFileInfo(stateFolder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther),
            QFileDevice::Permissions())
      << "the state folder is the user's alone";
  EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Error.log"))));
}

// Opened from a folder of labels (a file manager starts the program there, and hands
// a second label to the running one): the folder is left as it was, and a start
// without a fault writes no error-log entry for the update check this build lacks.
TEST_F(ZantorProgram, OpenedFromAFolderOfLabelsItWritesNothingThere) {
  const QString folder = labelFolder();
  const QStringList before = folderState(folder);
  QProcess first;
  first.setProcessEnvironment(environment());
  first.setWorkingDirectory(folder);
  first.setProcessChannelMode(QProcess::MergedChannels);
  first.start(program, {QStringLiteral("a.znte")});
  ASSERT_TRUE(first.waitForStarted());
  QByteArray output;
  // Read as it comes; a line that never comes ends the wait with the program's end or
  // after a minute.
  QDeadlineTimer deadline(60000);
  auto readUntil = [&first, &output, &deadline](const QByteArray &text) {
    while (!output.contains(text) && first.state() == QProcess::Running && !deadline.hasExpired()) {
      first.waitForReadyRead(int(deadline.remainingTime()));
      output += first.readAll();
    }
    output += first.readAll();
    return output.contains(text);
  };
  EXPECT_TRUE(readUntil("[autoUpdater] no update check in this build")) << output.toStdString();
  QProcess second;
  second.setProcessEnvironment(environment());
  second.setWorkingDirectory(folder);
  second.start(program, {QStringLiteral("b.znte")});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(readUntil("onSecondWindow")) << output.toStdString();
  first.terminate();
  if (!first.waitForFinished(60000)) {
    first.kill();
    first.waitForFinished();
  }
  EXPECT_EQ(folderState(folder), before) << output.toStdString();
  EXPECT_FALSE(errorLog().contains(QStringLiteral("autoUpdater"))) << errorLog().toStdString();
}
#endif

TEST_F(ZantorProgram, RunsOnWithoutTheUpdateLibraryAndReachesItsFirstFrame) {
  QByteArray errors;
  EXPECT_EQ(run(errors), 0) << errors.toStdString();
  // A build without the library is not failing: nothing on the console at every start;
  // said once, in this system's terms, in the application log.
  EXPECT_EQ(errors.count("[WinSparkle]"), 0) << errors.toStdString();
  EXPECT_EQ(applicationLog().count("[WinSparkle]"), 1) << applicationLog().toStdString();
  EXPECT_TRUE(applicationLog().contains(
      "[WinSparkle] no loadable update library (WinSparkle.dll) in the program's "
      "folder: this build has no update check; app version left as is, skip default "
      "enable, unsaved-document guard not installed.\r\n"))
      << applicationLog().toStdString();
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
  EXPECT_TRUE(applicationLog().contains("app version left as is, unsaved-document guard not installed.\r\n"))
      << applicationLog().toStdString();
  EXPECT_FALSE(applicationLog().contains("skip default enable")) << applicationLog().toStdString();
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

// Answered without a window system: with none that works, each prints and ends with 0,
// whatever other arguments are given.
TEST_F(ZantorProgram, VersionAndHelpArePrintedWithoutAWindow) {
  const struct {
    QStringList arguments;
    QByteArray output;
  } cases[] = {
      {{QStringLiteral("--version")}, QByteArray("ZANTOR ") + runner::kBuildVersion + "\n"},
      {{QStringLiteral("--help")}, runner::commandLineUsage()},
      {{QStringLiteral("label.znte"), QStringLiteral("-h")}, runner::commandLineUsage()},
  };
  QProcessEnvironment env = environment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
  for (const auto &c : cases) {
    QProcess zantor;
    zantor.setProcessEnvironment(env);
    zantor.start(program, c.arguments);
    ASSERT_TRUE(zantor.waitForFinished(60000));
    EXPECT_EQ(zantor.exitCode(), 0) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(zantor.readAllStandardOutput(), c.output) << c.arguments.join(' ').toStdString();
  }
  // The usage names the label argument and both options.
  const QString usage = QString::fromUtf8(runner::commandLineUsage());
  for (const char *item : {"LABEL.znte", "--help", "--version"}) {
    EXPECT_TRUE(usage.contains(QLatin1String(item))) << item;
  }
}

// The desktop entry installed with the program names it and its icon, and the icon is
// the one the program carries.
TEST_F(ZantorProgram, DesktopEntryAndIconBelongTogether) {
  const QString resources = testing_support::sourceDir() + QStringLiteral("/runner/resources/");
  QSettings entry(resources + QStringLiteral("zantor.desktop"), QSettings::IniFormat);
  entry.beginGroup(QStringLiteral("Desktop Entry"));
  EXPECT_EQ(entry.value(QStringLiteral("Type")).toString(), "Application");
  EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), "ZANTOR");
  // The program opens one label per start: %f has the desktop start it once per label
  // (each then opens in a tab of the running program); %F would hand it all at once.
  EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), "zantor %f");
  EXPECT_FALSE(entry.value(QStringLiteral("Keywords")).toString().isEmpty());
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
  const QRect expected = runner::mainWindowGeometry(runner::kWindowOrigin, runner::kPhoneWindowSize);
  // A few starts, each against the reference work timed right after it.
  const testing_support::WaitRounds starts = testing_support::waitRounds(kPhoneStarts, [&] {
    errors.clear();
    EXPECT_EQ(run(errors, phone), 0) << errors.toStdString();
    // The services end with the process without reaching for timers that can no longer run.
    EXPECT_FALSE(errors.contains("Timers can only be used")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        QStringLiteral("[ZANTOR] window %1 x %2\n").arg(expected.width()).arg(expected.height()).toUtf8()))
        << errors.toStdString();
    const int at = errors.indexOf("[ZANTOR] first frame after ");
    EXPECT_GE(at, 0) << errors.toStdString();
    return at < 0 ? 0.0 : errors.mid(at + 27).split(' ').first().toDouble();
  });
  ASSERT_FALSE(HasFailure());
  // A wait in wall time: each start judged against the reference work of its round (a
  // bound standing for 1 s).
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "ZantorProgram: phone start to first frame against the reference work", starts, 1000));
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
