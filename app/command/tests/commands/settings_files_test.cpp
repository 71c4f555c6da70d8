/*
 * Checks how long a settings change may wait for its reply and what the settings code writes to
 * disk. The timeout is a table over JSON objects. The file tests share a fixture that points
 * TMPDIR at a folder of their own, and they also work on process-wide state: the request id
 * counter, the stored properties and the working directory.
 */
#include "command/cmd_settings_files.h"

#include "link/globals.h"
#include "link/json_func.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

ordered_json keys(int count) {
  ordered_json m = ordered_json::object();
  for (int i = 0; i < count; ++i) {
    m["key" + std::to_string(i)] = i;
  }
  return m;
}

struct TimeoutCase {
  const char *label;
  ordered_json settings;
  int expected;
};

TEST(SetPropertyReplyTimeout, Table) {
  // With 21 keys the count alone would give 21 * 200 = 4200 ms, so the expected 30000 shows that
  // isIpv4Dhcp outranks the count. The plain rows fit 200 ms per key with a floor of 3000: 15 keys
  // just reach it, 16 give 3200.
  ordered_json many = keys(20);
  many["isIpv4Dhcp"] = true;
  const TimeoutCase cases[] = {
      {"one key", keys(1), 3000},
      {"fifteen keys", keys(15), 3000},
      {"sixteen keys", keys(16), 3200},
      {"bluetooth before hotspot details", ordered_json{{"btSwitch", 1}, {"APBand", 2}}, 15000},
      {"hotspot details", ordered_json{{"APPassword", "x"}}, 15000},
      {"wifi switch wins over everything", many, 30000},
      {"hotspot switch", ordered_json{{"APSwitch", 1}, {"btSwitch", 1}}, 30000},
      {"empty", ordered_json::object(), 3000},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sdk_func::setPropertyReplyTimeoutMs(c.settings), c.expected) << c.label;
  }
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    _oldTmp = qEnvironmentVariable("TMPDIR");
    qputenv("TMPDIR", _dir.path().toUtf8());
  }
  void TearDown() override {
    // A variable that was unset reads as empty, so it is removed again rather than left behind as
    // an empty value.
    if (_oldTmp.isEmpty()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", _oldTmp.toUtf8());
    }
  }
  // Created before SetUp redirects TMPDIR and deleted with the fixture, after TearDown has put the
  // old value back.
  QTemporaryDir _dir;
  QString _oldTmp;
};

TEST_F(TempFolderTest, TmpFileIsInTheTemporaryFolder) {
  EXPECT_EQ(sdk_func::getTmpFile(QStringLiteral("x.json")), QDir::tempPath() + QStringLiteral("/x.json"));
}

TEST_F(TempFolderTest, SettingTempFileMasksPasswordsAndTakesOneRequestId) {
  json_func::setRquestId(41);
  const ordered_json settings{{"setAvailableWifiSsid", "home"},
                              {"setAvailableWifiPwd", "s3cret-wifi"},
                              {"APPassword", "s3cret-ap"},
                              {"unit", 1}};
  ASSERT_TRUE(sdk_func::addSettingTempFile(settings));
  // The file carries the id that was current, 41, and the counter moves on by one.
  EXPECT_EQ(json_func::rquestId(), 42);

  QFile file(sdk_func::getTmpFile(QStringLiteral("setProperty.json")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // Searches the raw text, so a password under any key would be found; both test passwords share
  // this prefix.
  EXPECT_FALSE(text.contains("s3cret")) << text.constData();
  const ordered_json body = ordered_json::parse(text.toStdString());
  EXPECT_EQ(body["cmd"], "setProperty");
  EXPECT_EQ(body["rquestId"], 41);
  EXPECT_EQ(body["data"]["setAvailableWifiSsid"], "home");
  EXPECT_EQ(body["data"]["setAvailableWifiPwd"], "<redacted>");
  EXPECT_EQ(body["data"]["APPassword"], "<redacted>");
  EXPECT_EQ(body["data"]["unit"], 1);
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(TempFolderTest, SaveAllPropertyWritesBareNameRelativeToWorkingDirectory) {
  globals::allProperty = ordered_json{{"b", 2}, {"a", 1.0}};
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(_dir.path()));
  const bool saved = sdk_func::saveAllProperty(QString(), QStringLiteral("settings.zntu"));
  // Goes back before the result is asserted, since a failed assertion leaves the test and would
  // keep the process in a folder about to be deleted.
  QDir::setCurrent(old);
  ASSERT_TRUE(saved);
  QFile file(_dir.filePath(QStringLiteral("settings.zntu")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The output is compact, keeps insertion order (b before a) and writes 1.0 with its decimal.
  EXPECT_EQ(file.readAll(), QByteArray("{\"b\":2,\"a\":1.0}"));

  ASSERT_TRUE(sdk_func::saveAllProperty(_dir.path(), QStringLiteral("again.zntu")));
  EXPECT_TRUE(QFileInfo::exists(_dir.filePath(QStringLiteral("again.zntu"))));
  EXPECT_THROW(sdk_func::saveAllProperty(_dir.filePath(QStringLiteral("missing")), QStringLiteral("x")),
               std::runtime_error);
  // The global outlives this test, so later ones should find it empty.
  globals::allProperty = ordered_json::object();
}

}  // namespace
