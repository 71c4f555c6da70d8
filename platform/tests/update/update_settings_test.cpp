#include "platform/update/update_settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using platform::update::QSettingsUpdateSettings;
using Read = platform::update::UpdateSettings::Read;

struct StoredCase {
  const char *name;
  const char *key;  // nullptr: write nothing
  QVariant value;
  Read expected;
};

void PrintTo(const StoredCase &c, std::ostream *os) {
  *os << c.name;
}

class UpdateSettingsRead : public ::testing::TestWithParam<StoredCase> {};

TEST_P(UpdateSettingsRead, AnyStoredValueCountsAsTheUsersChoice) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("ZANTOR.ini"));
  if (GetParam().key) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QString::fromUtf8(GetParam().key), GetParam().value);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
  }
  EXPECT_EQ(QSettingsUpdateSettings(file).readCheckForUpdates(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UpdateSettingsRead,
    ::testing::Values(StoredCase{"NoFile", nullptr, {}, Read::NotFound},
                      StoredCase{"OtherValueOnly", "WinSparkle/LastCheckTime", 5, Read::NotFound},
                      StoredCase{"SameNameOutsideTheGroup", "CheckForUpdates", 1, Read::NotFound},
                      StoredCase{"UserTurnedOff", "WinSparkle/CheckForUpdates", 0, Read::Found},
                      StoredCase{"On", "WinSparkle/CheckForUpdates", 1, Read::Found},
                      StoredCase{"Text", "WinSparkle/CheckForUpdates", QStringLiteral("x"), Read::Found}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UpdateSettings, UnreadableSettingsAreAFailedRead) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads any file";
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("ZANTOR.ini"));
  {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("WinSparkle/CheckForUpdates"), 0);
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
  EXPECT_EQ(QSettingsUpdateSettings(file).readCheckForUpdates(), Read::Failed);
}

}  // namespace
