/*
 * Checks how core::AppConfig forms environment variable names and chooses between environment,
 * user file and defaults file. The layer tests share a fixture that puts settings files and log
 * into a temporary folder, and they build a new configuration after each change to a file or
 * variable. Log text is read back to check the reasons given for ignored settings.
 */
#include "core/app_config.h"

#include "core/sdk_log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char *key;
  const char *env;
};

// GoogleTest finds this by argument-dependent lookup and shows the key for a parameter instead of
// its raw bytes.
void PrintTo(const NameCase &c, std::ostream *os) {
  *os << c.key;
}

class EnvironmentName : public ::testing::TestWithParam<NameCase> {};

// The cases cover capitals and dots: in "cloud.baseUrl" both the dot and the capital U lead to an
// underscore, giving CLOUD_BASE_URL after the prefix.
TEST_P(EnvironmentName, IsUpperSnakeCaseWithPrefix) {
  EXPECT_EQ(core::AppConfig::environmentName(GetParam().key), QString::fromLatin1(GetParam().env));
}

INSTANTIATE_TEST_SUITE_P(AppConfig, EnvironmentName,
                         ::testing::Values(NameCase{"aesChannelKey", "ZANTOR_AES_CHANNEL_KEY"},
                                           NameCase{"ossAccessKeyId", "ZANTOR_OSS_ACCESS_KEY_ID"},
                                           NameCase{"ossAccessKeySecret", "ZANTOR_OSS_ACCESS_KEY_SECRET"},
                                           NameCase{"configEncryptSecret", "ZANTOR_CONFIG_ENCRYPT_SECRET"},
                                           NameCase{"cloud.baseUrl", "ZANTOR_CLOUD_BASE_URL"}));

class AppConfigLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sdk_func::setLogDirectory(dir.filePath("log"));
    sdk_func::setConsoleSink(nullptr);
    userFile = dir.filePath("user.json");
    defaultsFile = dir.filePath("defaults.json");
    // Readable by others on purpose: secrets from the defaults file are still expected to be
    // accepted, unlike those from a shared user file.
    write(defaultsFile, R"({"testSetting":"from defaults","testSecret":"default secret","count":3})",
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  }
  void TearDown() override {
    // Environment variables, log folder and console sink belong to the whole process and would
    // otherwise leak into later tests.
    qunsetenv("ZANTOR_TEST_SETTING");
    qunsetenv("ZANTOR_TEST_SECRET");
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  // A failed ASSERT in this helper marks the test as failed but returns only from the helper, so
  // the test body goes on.
  void write(const QString &path, const QByteArray &text, QFileDevice::Permissions perms) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(perms));
  }
  core::AppConfig config() const {
    return core::AppConfig({.userFile = userFile, .defaultsFile = defaultsFile});
  }
  QString logText() const {
    QFile f(sdk_func::getLogFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir;
  QString userFile;
  QString defaultsFile;
  const QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // Built from kPrivate, which must therefore be declared above it: members are initialized in
  // declaration order.
  const QFileDevice::Permissions kShared = kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther;
};

TEST_F(AppConfigLayers, EnvironmentThenUserFileThenDefaults) {
  EXPECT_EQ(config().value("testSetting"), QString("from defaults"));
  // The JSON number 3 is expected back as text.
  EXPECT_EQ(config().value("count"), QString("3"));
  EXPECT_FALSE(config().value("unknown").has_value());
  write(userFile, R"({"testSetting":"from user"})", kShared);
  EXPECT_EQ(config().value("testSetting"), QString("from user"));
  qputenv("ZANTOR_TEST_SETTING", "from env");
  EXPECT_EQ(config().value("testSetting"), QString("from env"));
  EXPECT_EQ(core::AppConfig({.userFile = userFile, .defaultsFile = defaultsFile, .useEnvironment = false})
                .value("testSetting"),
            QString("from user"));
}

TEST_F(AppConfigLayers, SecretsComeFromAPrivateUserFileOnly) {
  write(userFile, R"({"testSecret":"user secret value"})", kShared);
  // The shared user file is passed over for the secret, so the default shows through; the log must
  // give the reason without the value.
  EXPECT_EQ(config().secret("testSecret"), QString("default secret"));
  const QString log = logText();
  EXPECT_TRUE(log.contains("can be read by others")) << log.toStdString();
  EXPECT_FALSE(log.contains("user secret value"));

  write(userFile, R"({"testSecret":"user secret value"})", kPrivate);
  EXPECT_EQ(config().secret("testSecret"), QString("user secret value"));
  qputenv("ZANTOR_TEST_SECRET", "env secret");
  EXPECT_EQ(config().secret("testSecret"), QString("env secret"));
}

TEST_F(AppConfigLayers, BrokenUserFileIsIgnored) {
  write(userFile, "{not json", kPrivate);
  EXPECT_EQ(config().value("testSetting"), QString("from defaults"));
  // Valid JSON this time, but an array instead of an object.
  write(userFile, "[1,2]", kPrivate);
  EXPECT_EQ(config().value("testSetting"), QString("from defaults"));
}

TEST_F(AppConfigLayers, AUserFileNestedTooDeeplyIsIgnoredWithTheReason) {
  // The 100000 nested brackets go far beyond the 512 levels named in the log. The setting in front
  // of them is well formed, which shows that the file is dropped as a whole.
  write(userFile,
        R"({"testSetting":"from user","x":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
        kPrivate);
  EXPECT_EQ(config().value("testSetting"), QString("from defaults"));
  EXPECT_TRUE(logText().contains("Settings file ignored (nested deeper than 512 levels)"))
      << logText().toStdString();
  EXPECT_EQ(config().value("count"), QString("3"));
}

TEST_F(AppConfigLayers, CurrentCanBeReplaced) {
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(config()));
  EXPECT_EQ(core::AppConfig::current()->value("testSetting"), QString("from defaults"));
  // Null drops the replacement, so current() no longer points at this test's temporary defaults
  // file, and later tests do not inherit it.
  core::AppConfig::setCurrent(nullptr);
  EXPECT_NE(core::AppConfig::current()->sources().defaultsFile, defaultsFile);
}

}  // namespace
