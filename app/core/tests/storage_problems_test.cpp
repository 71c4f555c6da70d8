// The program's files that hold the user's data are the user's alone, and the first
// setting that cannot be stored in a run reaches the window's notice once, with the
// application log's own failure named in it.
#include "core/storage_problems.h"
#include "core/qsettings_preferences.h"
#include "core/sdk_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

unsigned fileMode(const QString &path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

void makeFileWithMode(const QString &path, unsigned mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ::chmod(QFile::encodeName(path).constData(), mode);
}

class StorageProblems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::resetStorageProblems();
    sdk_func::setConsoleSink(nullptr);
  }
  void TearDown() override {
    core::resetStorageProblems();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  QTemporaryDir dir;
};

// New or kept from an earlier run readable by others: after a write the file is 0600.
TEST_F(StorageProblems, ThePreferencesAndTheLogAreWrittenForTheUserAlone) {
  const struct {
    const char *name;
    bool existing;
  } cases[] = {{"new", false}, {"kept 0644", true}};
  for (const auto &c : cases) {
    QTemporaryDir folder;
    const QString preferences = folder.filePath("preferences.ini");
    const QString log = folder.filePath("logs.txt");
    if (c.existing) {
      makeFileWithMode(preferences, 0644);
      makeFileWithMode(log, 0644);
    }
    core::QSettingsPreferences store(preferences);
    store.setString("account", "someone@example.com");
    sdk_func::setLogDirectory(folder.path());
    EXPECT_TRUE(sdk_func::info("an entry").failure.isEmpty()) << c.name;
    EXPECT_EQ(fileMode(preferences), 0600u) << c.name;
    EXPECT_EQ(fileMode(log), 0600u) << c.name;
  }
}

// A store under a plain file cannot be written: the handler hears of the first failure
// once, with the folder and the log's failure noted before it; later ones stay quiet.
TEST_F(StorageProblems, TheFirstSettingThatCannotBeStoredIsSaidOnceWithTheLogsFailure) {
  const QString blocker = dir.filePath("not-a-folder");
  makeFileWithMode(blocker, 0644);
  QList<core::StorageProblem> said;
  core::setStorageProblemHandler([&said](const core::StorageProblem &p) { said << p; });
  sdk_func::setLogDirectory(blocker + "/logs");
  EXPECT_FALSE(sdk_func::info("lost").failure.isEmpty());
  core::QSettingsPreferences store(blocker + "/config/preferences.ini");
  EXPECT_THROW(store.setBool("first", true), core::PreferencesError);
  EXPECT_THROW(store.setBool("second", true), core::PreferencesError);
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].settingsFolder, blocker + "/config");
  EXPECT_EQ(said[0].logFolder, blocker + "/logs");
}

// Noted before the window could say it (early in the start-up): said when the handler
// comes; a run whose settings are stored says nothing.
TEST_F(StorageProblems, AFailureBeforeTheHandlerIsSaidWhenItComes) {
  QList<core::StorageProblem> said;
  core::QSettingsPreferences good(dir.filePath("preferences.ini"));
  good.setBool("stored", true);
  core::setStorageProblemHandler([&said](const core::StorageProblem &p) { said << p; });
  EXPECT_TRUE(said.isEmpty());
  core::resetStorageProblems();
  core::noteSettingNotStored("/nowhere");
  core::setStorageProblemHandler([&said](const core::StorageProblem &p) { said << p; });
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].settingsFolder, "/nowhere");
  EXPECT_TRUE(said[0].logFolder.isEmpty());
}

}  // namespace
