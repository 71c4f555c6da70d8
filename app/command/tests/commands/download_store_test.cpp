#include "command/sdk_reply_files_impl.h"

#include "link/aes.h"
#include "link/globals.h"
#include "link/tests/secrets_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DownloadStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    _folder = _dir.filePath(QStringLiteral("downloads"));
    sdk_func::downloadFolder = _folder;
    sdk_func::downloadFileType = 3;
  }
  void TearDown() override {
    sdk_func::downloadFolder.clear();
    sdk_func::downloadFileType = 0;
  }
  bool store(const QString &name, const QByteArray &bytes) {
    return _files.decodeDownloadFileJson(ByteSlice(bytes), name);
  }

  QTemporaryDir _dir;
  QString _folder;
  SdkReplyFilesImpl _files;
  ChannelKeyFixture _key;
};

TEST_F(DownloadStoreTest, NamesInsideTheFolderAreStored) {
  struct Case {
    QString name;
    QString stored;
  };
  const Case cases[] = {
      {QStringLiteral("a.txt"), QStringLiteral("a.txt")},
      {QStringLiteral("/logs/b.txt"), QStringLiteral("logs/b.txt")},  // one leading "/" is dropped
      {QStringLiteral("x\\y\\c.txt"), QStringLiteral("x/y/c.txt")},
      {QStringLiteral("d//e.txt"), QStringLiteral("d/e.txt")},
      {QStringLiteral("./f.txt"), QStringLiteral("f.txt")},
      {QStringLiteral("..name.txt"), QStringLiteral("..name.txt")},  // dots inside a name are fine
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(store(c.name, "content " + c.name.toUtf8())) << c.name.toStdString();
    EXPECT_EQ(readAll(_folder + QLatin1Char('/') + c.stored), "content " + c.name.toUtf8())
        << c.name.toStdString();
  }
}

TEST_F(DownloadStoreTest, NamesThatLeaveTheFolderAreRefused) {
  const QString outside = _dir.filePath(QStringLiteral("outside.txt"));
  const QString names[] = {
      QStringLiteral("../outside.txt"),   QStringLiteral("logs/../../outside.txt"),
      QStringLiteral("..\\outside.txt"),
      QStringLiteral("//") + outside,  // absolute after the one leading "/"
      QStringLiteral("C:/Windows/x.txt"), QStringLiteral(""),
      QStringLiteral("folder/"),
  };
  for (const QString &name : names) {
    EXPECT_FALSE(store(name, "evil")) << name.toStdString();
  }
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_FALSE(QFile::exists(QStringLiteral("C:/Windows/x.txt")));
}

TEST_F(DownloadStoreTest, LinkInsideTheFolderCannotCarryTheFileOut) {
  ASSERT_TRUE(QDir().mkpath(_folder));
  const QString target = _dir.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_TRUE(QFile::link(target, _folder + QStringLiteral("/link")));
  EXPECT_FALSE(store(QStringLiteral("link/x.txt"), "evil"));
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/x.txt")));
}

TEST_F(DownloadStoreTest, ReplacesAnExistingFile) {
  ASSERT_TRUE(store(QStringLiteral("same.txt"), "first, longer"));
  ASSERT_TRUE(store(QStringLiteral("same.txt"), "second"));
  EXPECT_EQ(readAll(_folder + QStringLiteral("/same.txt")), QByteArray("second"));
}

TEST_F(DownloadStoreTest, LabelFormatIsStoredEncrypted) {
  sdk_func::downloadFileType = 6;
  const QByteArray plain = "{\"label\":\"format\"}";
  ASSERT_TRUE(store(QStringLiteral("fmt.json"), plain));
  const QByteArray stored = readAll(_folder + QStringLiteral("/fmt.json"));
  EXPECT_NE(stored, plain);
  EXPECT_EQ(aes::decryptAesChunk(stored), plain);
}

TEST_F(DownloadStoreTest, SigDbGoesToItsSinkOnly) {
  QByteArray received;
  SdkReplyFilesImpl files([&](const QByteArray &bytes) {
    received = bytes;
    return true;
  });
  sdk_func::downloadFileType = 8;
  EXPECT_TRUE(
      files.decodeDownloadFileJson(ByteSlice(QByteArray("SQLite format 3")), QStringLiteral("sig.db")));
  EXPECT_EQ(received, QByteArray("SQLite format 3"));
  EXPECT_FALSE(QFile::exists(_folder + QStringLiteral("/sig.db")));
  // Without a sink the database cannot be kept: a failure, not a file elsewhere.
  EXPECT_FALSE(_files.decodeDownloadFileJson(ByteSlice(QByteArray("x")), QStringLiteral("sig.db")));
}

}  // namespace
