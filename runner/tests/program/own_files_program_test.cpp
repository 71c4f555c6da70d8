// The real program and the files it calls its own: the label a second start names from
// another folder, the recent files across restarts, a setting that cannot be stored,
// and the modes of what it writes under the home.
#include "runner/build_info.h"
#include "runner/command_line_usage.h"
#include "testing/program_environment.h"
#include "testing/source_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#if defined(ZANTOR_HAVE_APP)

namespace {

constexpr char kRecentKey[] = "labeleditor_recent_files";

// A running zantor in a home of its own: its output read as it comes, never by the
// clock; each wait ends with what it waits for, the program's end or after a minute.
class OwnFilesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/zantor");
    testing_support::prepareProgramHome(home);
    env = testing_support::programEnvironment(home);
  }
  void TearDown() override {
    for (QProcess *process : {&first, &second}) {
      if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(60000)) {
          process->kill();
          process->waitForFinished();
        }
      }
    }
  }

  void startFirst(const QString &folder, const QStringList &arguments = {}) {
    output.clear();
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(folder);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, arguments);
    ASSERT_TRUE(first.waitForStarted());
  }
  bool readUntil(const QByteArray &text) {
    QDeadlineTimer deadline(60000);
    while (!output.contains(text) && first.state() == QProcess::Running && !deadline.hasExpired()) {
      first.waitForReadyRead(int(deadline.remainingTime()));
      output += first.readAll();
    }
    output += first.readAll();
    return output.contains(text);
  }
  // Ends the first program as the desktop's session does, and gives its output.
  void endFirst() {
    first.terminate();
    if (!first.waitForFinished(60000)) {
      first.kill();
      first.waitForFinished();
    }
    output += first.readAll();
  }

  QString folder(const QString &name) const {
    const QString path = home.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  // A good label under the given name; `variant` makes its bytes differ.
  QString label(const QString &at, const QString &name, int variant = 0) const {
    const QString fixture =
        testing_support::sourceDir() +
        QStringLiteral("/app/label_editor/tests/print_transport/fixtures/label_document.znte");
    QFile source(fixture);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    bytes.append(QByteArray(variant, ' '));
    const QString path = at + QLatin1Char('/') + name;
    QFile target(path);
    EXPECT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(bytes);
    return path;
  }

  QString preferencesFile() const {
    return home.filePath(
        QStringLiteral("config/%1/%2/preferences.ini")
            .arg(QString::fromUtf8(runner::kCompanyName), QString::fromUtf8(runner::kApplicationName)));
  }
  QStringList storedRecent() const {
    QSettings settings(preferencesFile(), QSettings::IniFormat);
    const std::string text = settings.value(QLatin1String(kRecentKey)).toString().toStdString();
    const auto list = nlohmann::json::parse(text, nullptr, false);
    QStringList paths;
    if (list.is_array())
      for (const auto &item : list)
        paths << QString::fromStdString(item.get<std::string>());
    return paths;
  }
  void storeRecent(const QStringList &paths) {
    nlohmann::json list = nlohmann::json::array();
    for (const QString &path : paths)
      list.push_back(path.toStdString());
    QDir().mkpath(QFileInfo(preferencesFile()).absolutePath());
    QSettings settings(preferencesFile(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kRecentKey), QString::fromStdString(list.dump()));
  }
  // Waits until the running program has stored a recent list that begins with `path`.
  bool recentBeginsWith(const QString &path) {
    // The store replaces its file on every write: the folder's change wakes the wait
    // (the program's output too, and a second at most, for a change the watcher missed).
    QFileSystemWatcher watcher({QFileInfo(preferencesFile()).absolutePath()});
    QDeadlineTimer deadline(60000);
    while ((storedRecent().isEmpty() || storedRecent().first() != path) &&
           first.state() == QProcess::Running && !deadline.hasExpired()) {
      QEventLoop loop;
      QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
      QObject::connect(&first, &QProcess::readyRead, &loop, &QEventLoop::quit);
      QObject::connect(&first, &QProcess::finished, &loop, &QEventLoop::quit);
      QTimer::singleShot(int(qMin<qint64>(deadline.remainingTime(), 1000)), &loop, &QEventLoop::quit);
      loop.exec();
      output += first.readAll();
    }
    return !storedRecent().isEmpty() && storedRecent().first() == path;
  }

  QTemporaryDir home;
  QString program;
  QProcessEnvironment env;
  QProcess first;
  QProcess second;
  QByteArray output;
};

// Started first from a folder of labels, then again from another folder with a relative
// name: the running program is handed the file named in the second start's folder, not
// the one of the same name in its own.
TEST_F(OwnFilesProgram, ASecondStartFromAnotherFolderHandsOnTheFileItNamed) {
  const QString labels = folder(QStringLiteral("labels"));
  const QString other = folder(QStringLiteral("other"));
  label(labels, QStringLiteral("Seventh.znte"), 0);
  const QString named = label(other, QStringLiteral("Seventh.znte"), 7);
  startFirst(labels);
  ASSERT_TRUE(readUntil("[SingleInstance] first instance")) << output.toStdString();
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(other);
  second.start(program, {QStringLiteral("Seventh.znte")});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(readUntil(("onSecondWindow: " + named).toUtf8())) << output.toStdString();
  // The label opens: the recent list takes its full path.
  EXPECT_TRUE(recentBeginsWith(named)) << storedRecent().join(' ').toStdString() << output.toStdString();
}

// The recent list survives restarts: a start that opens a label puts it in front of the
// stored list instead of storing a list of one.
TEST_F(OwnFilesProgram, TheRecentFilesComeBackAfterARestart) {
  const QString labels = folder(QStringLiteral("labels"));
  const QString a = label(labels, QStringLiteral("A.znte"));
  const QString b = label(labels, QStringLiteral("B.znte"));
  const QString c = label(labels, QStringLiteral("C.znte"));
  storeRecent({b, a});
  startFirst(home.path(), {c});
  ASSERT_TRUE(recentBeginsWith(c)) << output.toStdString();
  endFirst();
  EXPECT_EQ(storedRecent(), (QStringList{c, b, a}));
  // And once more, with a file named relative to the start folder.
  startFirst(labels, {QStringLiteral("A.znte")});
  ASSERT_TRUE(recentBeginsWith(a)) << storedRecent().join(' ').toStdString() << output.toStdString();
  endFirst();
  EXPECT_EQ(storedRecent(), (QStringList{a, c, b}));
}

// The configuration folder cannot be made (its base is a file) and neither can the
// log's: the first setting that cannot be stored is said once in the window, naming
// both folders, while the console keeps its line per failed log entry.
TEST_F(OwnFilesProgram, ASettingThatCannotBeStoredIsSaidOnceNamingTheFolders) {
  const QString blocker = home.filePath(QStringLiteral("not-a-folder"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker);
  env.insert(QStringLiteral("ZANTOR_LOG_DIR"), blocker + QStringLiteral("/logs"));
  const QString a = label(folder(QStringLiteral("labels")), QStringLiteral("A.znte"));
  startFirst(home.path(), {a});
  // The open stores the recent list, which cannot be stored.
  ASSERT_TRUE(readUntil("[storage] said in the window: ")) << output.toStdString();
  ASSERT_TRUE(readUntil("cannot be written either")) << output.toStdString();
  endFirst();
  const QString text = QString::fromUtf8(output);
  EXPECT_EQ(text.count(QStringLiteral("[storage] said in the window: ")), 1) << output.toStdString();
  const QString said = text.section(QStringLiteral("[storage] said in the window: "), 1).section('\n', 0, 0);
  EXPECT_TRUE(said.contains(QStringLiteral("Settings cannot be kept: the folder ") + blocker))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("The application log cannot be written either: ") + blocker +
                            QStringLiteral("/logs")))
      << said.toStdString();
  EXPECT_GT(text.count(QStringLiteral("Failed to write to log file: ")), 1) << output.toStdString();
}

// What the program writes under the home that holds the user's data (the preferences
// with the account and recent paths, the application log, the error log) is the user's
// alone, also when a file of an earlier run was readable by others.
TEST_F(OwnFilesProgram, TheFilesHoldingTheUsersDataAreTheUsersAlone) {
  env.insert(QStringLiteral("ZANTOR_CLOUD_BASE_URL"), QStringLiteral("http://localhost:8080"));
  env.insert(QStringLiteral("ZANTOR_CLOUD_ALLOW_LOCAL_BASE"), QStringLiteral("1"));  // an error-log entry
  const QString labels = folder(QStringLiteral("labels"));
  const QString a = label(labels, QStringLiteral("A.znte"));
  const QString b = label(labels, QStringLiteral("B.znte"));
  storeRecent({b});
  ::chmod(QFile::encodeName(preferencesFile()).constData(), 0644);
  startFirst(home.path(), {a});
  ASSERT_TRUE(recentBeginsWith(a)) << output.toStdString();
  endFirst();
  const QString files[] = {preferencesFile(), home.filePath(QStringLiteral("logs.txt")),
                           home.filePath(QStringLiteral("state/zantor/Error.log"))};
  for (const QString &path : files) {
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path.toStdString();
  }
}

// An option the program does not know is said with the usage on standard error and
// ends it with 2 before any window; a label beside it is not opened.
TEST_F(OwnFilesProgram, AnUnknownOptionIsRefusedWithTheUsage) {
  env.insert(QStringLiteral("ZANTOR_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  const struct {
    QStringList arguments;
    const char *option;
  } cases[] = {
      {{QStringLiteral("--bogus")}, "--bogus"},
      {{QStringLiteral("label.znte"), QStringLiteral("-x")}, "-x"},
  };
  for (const auto &c : cases) {
    QProcess zantor;
    zantor.setProcessEnvironment(env);
    zantor.start(program, c.arguments);
    ASSERT_TRUE(zantor.waitForFinished(60000));
    EXPECT_EQ(zantor.exitCode(), runner::kExitUsage) << c.option;
    const QByteArray errors = zantor.readAllStandardError();
    EXPECT_TRUE(errors.startsWith(QByteArray("zantor: unknown option '") + c.option + "'\n" +
                                  runner::commandLineUsage()))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains("first frame")) << errors.toStdString();
  }
}

}  // namespace

#endif
