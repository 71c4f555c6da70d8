#include "command/cmd_firmware.h"

#include "link/globals.h"
#include "link/sdk_func.h"
#include "transport/heartbeat_pause.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct PackageCase {
  const char *fileName;
  const char *component;
  const char *version;
  const char *printerName;
};

TEST(FirmwarePackage, NamesComponentsAndVersions) {
  const PackageCase cases[] = {
      {"BspPackageV1.2.3.tar.bz2", "Bsp", "1.2.3", "BspPackageV.tar.bz2"},
      {"OsPackageV2.0.tar.bz2", "Os", "2.0", "OsPackageV.tar.bz2"},
      {"QvscriptPackageV1.0.tar.bz2", "Qvscript", "1.0", "QvscriptPackage.tar.bz2"},
      {"KeltPackageV7.tar.bz2", "Kelt", "7", "KeltPackage.tar.bz2"},
      {"BspOsPackageV1.tar.bz2", "Bsp", "1", "BspOsPackag.tar.bz2"},  // "Bsp" is tested first
      {"  AppPackageV3.1.tar.bz2 ", "", "3.1", "AppPackage.tar.bz2"},
  };
  for (const auto &c : cases) {
    const sdk_func::FirmwarePackage p = sdk_func::firmwarePackage(QString::fromUtf8(c.fileName));
    EXPECT_EQ(p.component, QString::fromUtf8(c.component)) << c.fileName;
    EXPECT_EQ(p.version, QString::fromUtf8(c.version)) << c.fileName;
    EXPECT_EQ(p.printerName, QString::fromUtf8(c.printerName)) << c.fileName;
  }
  EXPECT_EQ(sdk_func::firmwarePackage(QStringLiteral("OsPackageV1.tar.bz2")).versionKey,
            QStringLiteral("osVersion"));
  EXPECT_EQ(sdk_func::firmwarePackage(QStringLiteral("KeltPackageV1.tar.bz2")).versionKey,
            QStringLiteral("fpgaVersion"));
}

TEST(FirmwarePackage, MessageLayout) {
  const QByteArray bytes("\x00\x01pkg\n", 6);
  EXPECT_EQ(sdk_func::firmwarePackageMessage(QStringLiteral("OsPackageV.tar.bz2"), bytes),
            QByteArray("#OM>DF5,6,") + sdk_func::GenerateMd5Ascii(bytes) + ",\"OsPackageV.tar.bz2\"\n" +
                bytes + "\n");
}

TEST(FirmwarePackage, AnswerWaitGrowsWithSizeWithinLimits) {
  EXPECT_EQ(sdk_func::firmwarePackageTimeoutMs(1000000), 120000);
  EXPECT_EQ(sdk_func::firmwarePackageTimeoutMs(1440000), 120000);
  EXPECT_EQ(sdk_func::firmwarePackageTimeoutMs(6000000), 500000);
  EXPECT_EQ(sdk_func::firmwarePackageTimeoutMs(60000000), 900000);
}

TEST(OmAnswers, OutcomeByteNeedsAFullAnswer) {
  EXPECT_EQ(sdk_func::omResultByte("#OM>:result=1"), '1');
  EXPECT_EQ(sdk_func::omResultByte("#OM>:result=0\r\n"), '0');
  EXPECT_EQ(sdk_func::omResultByte("#OM>:result=7"), '7');
  EXPECT_EQ(sdk_func::omResultByte("#OM>:result="), 0);
  EXPECT_EQ(sdk_func::omResultByte(""), 0);
}

TEST(OmAnswers, FileContentRefusesShortOrBrokenAnswers) {
  const QByteArray json = R"({"bspVersion":"1.2.3"})";
  const QByteArray header = "#OM>UF:5," + QByteArray::number(json.size()) + ",abc,\"printerIdentify.json\"\n";
  EXPECT_EQ(sdk_func::omFileContent(header + json), json);
  EXPECT_FALSE(sdk_func::omFileContent(header + json.left(10)));  // cut short of its size
  EXPECT_FALSE(sdk_func::omFileContent("#OM>UF:5,0,abc,\"x\""));  // no line end
  EXPECT_FALSE(sdk_func::omFileContent("#OM>UF:5,3,abc,\"x\"\n[1]"));
  EXPECT_FALSE(sdk_func::omFileContent("#OM>UF:5,4,abc,\"x\"\nnope"));
}

TEST(FirmwareFolder, OnlyPackageFilesDirectlyInside) {
  QTemporaryDir dir;
  for (const char *name :
       {"BspPackageV1.tar.bz2", "OsPackageV2.tar.bz2", "notes.txt", "BspPackageV1.tar.gz"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KeltPackageV1.tar.bz2")));  // a folder does not count
  QStringList found = sdk_func::getUpdateFile(dir.path());
  for (QString &path : found) {
    path = QFileInfo(path).fileName();
  }
  found.sort();
  EXPECT_EQ(found,
            (QStringList{QStringLiteral("BspPackageV1.tar.bz2"), QStringLiteral("OsPackageV2.tar.bz2")}));
  EXPECT_TRUE(sdk_func::getUpdateFile(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

}  // namespace
