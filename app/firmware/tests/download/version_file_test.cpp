// Which packages the version file offers against the local ones, and the check
// control's caption while one arrives.
#include "list/list_fixture.h"

#include "firmware/upgrade_firmware.h"

#include <nlohmann/json.hpp>

namespace {

class FirmwareVersionFile : public FirmwareListFixture {};

TEST_F(FirmwareVersionFile, NewerServerVersionsWithAnAddressAreDownloaded) {
  UpgradeFWController &c = makeController();
  c.localPrinterFW = {{QStringLiteral("QvVersion"), QStringLiteral("1.7.3.5")},
                      {QStringLiteral("BspVersion"), QStringLiteral("1.9")},
                      {QStringLiteral("OsVersion"), QStringLiteral("4.0")}};
  UpgradeFirmware check(c);
  check.versionJson = nlohmann::ordered_json::parse(R"({
    "QvVersion": "1.7.3.5", "QvUrl": "https://u/QvSeriesAppQvPackageV1.7.3.5.tar.bz2",
    "BspVersion": "2.0", "BspUrl": "https://u/QvSeriesBspV2.0.tar.bz2",
    "RtVersion": "1.0", "RtUrl": "",
    "OsVersion": "3.0", "OsUrl": "https://u/QvSeriesOsV3.0.tar.bz2",
    "SorvelVersion": "", "SorvelUrl": "https://u/QvSeriesSorvelV1.tar.bz2",
    "M4Version": "1.2", "M4Url": 12,
    "RfidVersion": 2, "RfidUrl": "https://u/QvSeriesRfidV2.tar.bz2",
    "note": "ignored"
  })");
  check.getVersionInfo();

  // Equal Qv and older server Os: kept; Bsp newer; Rt newer than the missing local
  // package but without an address; Sorvel without a version; Rfid given as a number.
  EXPECT_EQ(check.downloadUrls, (QStringList{QStringLiteral("https://u/QvSeriesBspV2.0.tar.bz2"),
                                             QStringLiteral("https://u/QvSeriesRfidV2.tar.bz2")}));
  QStringList keys;
  for (const auto &[key, value] : check.serverVersions.items()) {
    keys << QString::fromStdString(key);
  }
  EXPECT_EQ(keys, (QStringList{QStringLiteral("QvVersion"), QStringLiteral("BspVersion"),
                               QStringLiteral("RtVersion"), QStringLiteral("OsVersion"),
                               QStringLiteral("SorvelVersion"), QStringLiteral("M4Version"),
                               QStringLiteral("RfidVersion")}));
  EXPECT_TRUE(log.text().contains(QStringLiteral("固件清单缺少 RtVersion 对应的 Url 字段，已跳过")));
  EXPECT_TRUE(log.text().contains(QStringLiteral("固件清单缺少 M4Version 对应的 Url 字段，已跳过")));
  EXPECT_FALSE(log.text().contains(QStringLiteral("BspVersion 对应的 Url")));
}

TEST_F(FirmwareVersionFile, NothingNewerLeavesNoAddress) {
  UpgradeFWController &c = makeController();
  c.localPrinterFW = {{QStringLiteral("BspVersion"), QStringLiteral("2.0.0")}};
  UpgradeFirmware check(c);
  check.versionJson =
      nlohmann::ordered_json::parse(R"({"BspVersion": "2.0", "BspUrl": "https://u/b.tar.bz2"})");
  check.getVersionInfo();
  EXPECT_TRUE(check.downloadUrls.isEmpty());

  check.versionJson = nlohmann::ordered_json::array();  // not an object: nothing to offer
  check.getVersionInfo();
  EXPECT_TRUE(check.serverVersions.empty());
  EXPECT_TRUE(check.downloadUrls.isEmpty());
}

TEST_F(FirmwareVersionFile, CaptionAndTheControllersDownloadFields) {
  const QString saved = UpgradeFWController::tr_(QStringLiteral("saveSuccess"));
  EXPECT_EQ(UpgradeFirmware::downloadProgressCaption(50, 100, 1, 3),
            saved + QStringLiteral("...50.00%(1/3)"));
  EXPECT_EQ(UpgradeFirmware::downloadProgressCaption(1, 3, 2, 3), saved + QStringLiteral("...33.33%(2/3)"));
  EXPECT_EQ(UpgradeFirmware::downloadProgressCaption(7, 7, 3, 3), saved + QStringLiteral("...100.00%(3/3)"));

  UpgradeFWController &c = makeController();
  c.cancelDownload();
  EXPECT_TRUE(c.isCancelDownload);
  c.updateIscancelDownload();
  EXPECT_FALSE(c.isCancelDownload);
  c.updateButtonName(QStringLiteral("caption"));
  c.updateProgressValue(0.25);
  EXPECT_EQ(c.buttonName, QStringLiteral("caption"));
  EXPECT_DOUBLE_EQ(c.downloadProgress, 0.25);
}

}  // namespace
