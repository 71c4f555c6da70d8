// Which printers the firmware window keeps: the list filter per source and its
// exclusion log, the printers page's entries, the platform pre-check before a
// read-back, the gate on a reported identity and the notice when all were left out.
#include "list_fixture.h"

#include "command/cmd_info.h"
#include "link/globals.h"
#include "printers/old_printers.h"
#include "printers/printers_controller.h"

namespace {

using Json = nlohmann::ordered_json;

class FirmwareEligibility : public FirmwareListFixture {
 protected:
  void SetUp() override {
    FirmwareListFixture::SetUp();
    sdk_func::oldPrinterCheck = [](const QString &model) { return OldPrinters::isOldPrinter(model); };
    page = &core::ServiceLocator::instance().put<PrintersController>(std::make_unique<PrintersController>(),
                                                                     QStringLiteral("pc"));
    makeController();
  }
  void TearDown() override {
    globals::isConnected = false;
    globals::connectType = 1;
    globals::currentIp.clear();
    globals::allInfo = Json::object();
    core::ServiceLocator::instance().remove<PrintersController>(QStringLiteral("pc"), true);
    sdk_func::oldPrinterCheck = nullptr;
    FirmwareListFixture::TearDown();
  }
  void addEntry(Json values) { page->connectedPrinterList.append(PrinterEntry(std::move(values))); }
  int logCount(const QString &text) const { return int(flatLog().count(text)); }
  bool precheck(const QString &host, const QString &uid, int usbPort = 0) {
    return finish(controller->ensureQvPlatformBeforeVersionCheck(host, uid, usbPort));
  }

  PrintersController *page = nullptr;
};

TEST_F(FirmwareEligibility, ExcludedPrinterIsLoggedOncePerSourceAndRefresh) {
  UpgradeFWController &c = *controller;
  c.rememberNonQvPrinter(QStringLiteral("U1"), QStringLiteral("V1.2"));
  const Printer p = firmwareTestPrinter(QStringLiteral("U1"), QStringLiteral("10.0.0.5"));
  const QString line = QStringLiteral(
      "firmware list: 非 QV 平台不入升级列表 uid=U1 model=QV-420 driverName=null hardwareVersion=\"V1.2\" "
      "source=network");
  for (int i = 0; i < 3; ++i) {
    c.addPrinterToList({p});  // discovery hands over its whole list each time
  }
  EXPECT_TRUE(c.printersList.isEmpty());
  EXPECT_EQ(logCount(line), 1);
  EXPECT_TRUE(c.filterReasons.contains(QStringLiteral("nonQvPlatform")));

  EXPECT_TRUE(c.filterLegacyPrintersForFirmware({p}, FirmwareListSource::usbWindows).isEmpty());
  EXPECT_EQ(logCount(QStringLiteral(
                "uid=U1 model=QV-420 driverName=null hardwareVersion=\"V1.2\" source=usbWindows")),
            1);
  c.updateNewPrinters({});  // a new refresh logs it again
  c.addPrinterToList({p});
  EXPECT_EQ(logCount(line), 2);
}

TEST_F(FirmwareEligibility, ListFilterReadsThePrintersPageAndTheMemory) {
  UpgradeFWController &c = *controller;
  addEntry(Json{{"uid", "u-hw"}, {"model", "QV-420"}, {"hwVer", "A03"}});
  addEntry(Json{{"uid", "U-BACK"}, {"model", "QV-420"}, {"hardwareVersion", "1.0.2"}});
  addEntry(Json{{"uid", "U-OLD"}, {"model", "QV-420"}, {"isOldPrinter", true}});
  c.rememberNonQvPrinter(QStringLiteral("U-BACK"), QStringLiteral("V1.0"));
  c.rememberNonQvPrinter(QStringLiteral("U-EMPTY"), QString());
  Printer unnamed = firmwareTestPrinter(QStringLiteral("U-OLD"), QStringLiteral("10.0.0.9"));
  unnamed.model = QStringLiteral("nothing");  // model and driver come from the page's entry
  const QList<Printer> kept = c.filterLegacyPrintersForFirmware(
      {firmwareTestPrinter(QStringLiteral("U-HW"), QStringLiteral("10.0.0.1")),
       firmwareTestPrinter(QStringLiteral("U-BACK"), QStringLiteral("10.0.0.2")),
       firmwareTestPrinter(QStringLiteral("U-EMPTY"), QStringLiteral("10.0.0.3")),
       [] {
         Printer old = firmwareTestPrinter(QStringLiteral(""), QStringLiteral("10.0.0.4"));
         old.model = QStringLiteral("ZANTOR QV-100");
         return old;
       }(),
       unnamed},
      FirmwareListSource::network);
  QStringList uids;
  for (const Printer &p : kept) {
    uids << p.uid;
  }
  // The page's entry reporting the QV form brings back a printer remembered as
  // another platform; a remembered empty version counts as none.
  EXPECT_EQ(uids, QStringList({QStringLiteral("U-BACK"), QStringLiteral("U-EMPTY")}));
  EXPECT_EQ(c.nonQvHardwareVersionByUid.value(QStringLiteral("U-HW")), QStringLiteral("A03"));
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("非 QV 平台不入升级列表 uid=U-HW model=QV-420 driverName=null "
                                "hardwareVersion=\"A03\" source=network")));
  // Without a uid the key is the model and the driver name.
  EXPECT_TRUE(flatLogHas(QStringLiteral("老机型不入升级列表 uid= model=ZANTOR QV-100 driverName=nothing")));
  EXPECT_TRUE(
      c.loggedFilterKeys.contains(QStringLiteral("model=ZANTOR QV-100/driverName=nothing|network|legacy")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("老机型不入升级列表 uid=U-OLD model=QV-420 driverName=nothing")));
  EXPECT_EQ(c.filterReasons, (QSet<QString>{QStringLiteral("legacy"), QStringLiteral("nonQvPlatform")}));
}

TEST_F(FirmwareEligibility, ConnectedPrintersSkipLegacyAndOtherPlatforms) {
  addEntry(Json{
      {"uid", "C-OLD"}, {"name", "old"}, {"model", "QV-420"}, {"isOldPrinter", true}, {"IP", "10.0.1.1"}});
  addEntry(Json{
      {"uid", "C-NQ"}, {"name", "nq"}, {"model", "QV-420"}, {"hardwareVersion", "V1.2"}, {"IP", "10.0.1.2"}});
  addEntry(Json{{"uid", "C-QV"},
                {"name", "qv"},
                {"model", "QV-420"},
                {"driverName", "ZANTOR QV-420"},
                {"hardwareVersion", "1.0.2"},
                {"IP", "10.0.1.3"}});
  UpgradeFWController &c = *controller;
  c.addConnectedPrinterListInfo();
  ASSERT_EQ(c.printersList.size(), 1);
  EXPECT_EQ(c.printersList[0]->uid, QStringLiteral("C-QV"));
  EXPECT_EQ(c.printersList[0]->driverName, QStringLiteral("nothing"));  // not taken from the entry
  EXPECT_EQ(c.nonQvHardwareVersionByUid.value(QStringLiteral("C-NQ")), QStringLiteral("V1.2"));
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("老机型不入升级列表 uid=C-OLD model=QV-420 driverName=null "
                                "hardwareVersion=\"\" source=connectedList")));
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("非 QV 平台不入升级列表 uid=C-NQ model=QV-420 driverName=null "
                                "hardwareVersion=\"V1.2\" source=connectedList")));
}

TEST_F(FirmwareEligibility, GateOnTheReportedIdentity) {
  const Json components{{"bspVersion", "1.2.3"}, {"appVersion", "2.4.1"}};
  struct Case {
    const char *name;
    QString model;
    Json identify;
    bool passes;
    std::optional<int> status;  // of the row that stays
    QString progressInfo;
  };
  Json other = components;
  other["hardwareVersion"] = "V1.2";
  Json foreignSeries = components;
  foreignSeries["printerSeries"] = "Foo";
  foreignSeries["hardwareVersion"] = "1.0.2";
  const Case cases[] = {
      {"eligible", QStringLiteral("QV-420"), foreignSeries, true, upgrade_status::kPending, {}},
      {"no component", QStringLiteral("QV-420"), Json{{"hardwareVersion", "1.0.2"}}, false,
       upgrade_status::kFailed,
       QStringLiteral(
           "\nCannot read the model information. Make sure the printer is online, then check again.")},
      {"legacy", QStringLiteral("ZANTOR QV-100"), components, false, upgrade_status::kUnsupported,
       QStringLiteral("\nLegacy model; online firmware upgrade is not supported.")},
      {"unknown series", QStringLiteral("UnknownPrinter"), components, false, upgrade_status::kUnsupported,
       QStringLiteral("\nUnknown model or series; not on the upgrade list.")},
      {"other platform", QStringLiteral("QV-420"), other, false, std::nullopt, {}},
  };
  for (const Case &c : cases) {
    makeController();
    UpgradeFWController &u = *controller;
    Printer p = firmwareTestPrinter(QStringLiteral("G1"), QStringLiteral("10.0.2.1"));
    p.model = c.model;
    u.addPrintersList({p});  // past the list filter
    ASSERT_EQ(u.printersList.size(), 1) << c.name;
    const PrinterRowRef row = u.printersList[0];
    row->upgradeInfo = QStringLiteral("stale");
    EXPECT_EQ(u.applyEligibilityGate(0, c.identify), c.passes) << c.name;
    if (!c.status) {
      EXPECT_TRUE(u.printersList.isEmpty()) << c.name;
      EXPECT_EQ(u.nonQvHardwareVersionByUid.value(QStringLiteral("G1")), QStringLiteral("V1.2")) << c.name;
      EXPECT_TRUE(u.newPrinters.isEmpty()) << c.name;
      continue;
    }
    ASSERT_EQ(u.printersList.size(), 1) << c.name;
    if (c.passes) {
      continue;
    }
    EXPECT_EQ(row->upgradeStatus, c.status) << c.name;
    EXPECT_EQ(row->failPhase, QStringLiteral("check")) << c.name;
    EXPECT_EQ(row->progressInfo, c.progressInfo) << c.name;
    EXPECT_TRUE(row->upgradeInfo.isEmpty()) << c.name;
    EXPECT_FALSE(row->upgradePlan) << c.name;
  }
  EXPECT_TRUE(flatLogHas(QStringLiteral(
      "firmware eligibility: QV420 上报了白名单外的 printerSeries=\"Foo\"（当前仅观察，不影响判定）")));
  EXPECT_EQ(int(flatLog().count(QStringLiteral("上报了白名单外的"))), 1);
  EXPECT_TRUE(flatLogHas(
      QStringLiteral("firmware eligibility gate: QV420 model=ZANTOR QV-100 series=null → legacyModel")));
  EXPECT_TRUE(log.contains(QStringLiteral("→ identifyUnreadable")));
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("非 QV 平台不入升级列表 uid=G1 model=QV-420 driverName=null "
                                "hardwareVersion=\"V1.2\" source=identifyGate")));
  EXPECT_FALSE(controller->applyEligibilityGate(3, Json::object()));
}

TEST_F(FirmwareEligibility, PrecheckOrigins) {
  UpgradeFWController &c = *controller;
  // USB and empty hosts are never probed; they pass as unknown, once per pass.
  EXPECT_TRUE(precheck(QStringLiteral("nothing"), QStringLiteral("usb-1"), 3));
  EXPECT_TRUE(flatLogHas(
      QStringLiteral("firmware probe: 平台未知，按放行处理 uid=usb-1 host=nothing origin=skipped-usb "
                     "hardwareVersion=\"\"")));
  EXPECT_TRUE(c.unknownPlatformPassed.contains(QStringLiteral("USB-1")));
  EXPECT_TRUE(precheck(QString(), QStringLiteral("E1")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("origin=skipped-empty-host")));

  // The connected Ethernet printer: its device information, no probe.
  globals::isConnected = true;
  globals::connectType = 1;
  globals::currentIp = QStringLiteral("10.0.3.1");
  globals::allInfo = Json{{"uid", " p1 "}, {"hwVer", "1.0.2"}};
  EXPECT_TRUE(precheck(QStringLiteral("10.0.3.1"), QStringLiteral("P1")));
  EXPECT_EQ(c.qvPlatformByUid.value(QStringLiteral("P1")), QStringLiteral("1.0.2"));
  EXPECT_EQ(c.probeSeq, 0);
  globals::allInfo = Json{{"uid", "P1"}, {"hwVer", "A03"}};
  EXPECT_TRUE(precheck(QStringLiteral("10.0.3.1"), QStringLiteral("P1")));  // confirmed once, kept

  // The page's entry (or the memory) is the cache and wins over the device information.
  globals::allInfo = Json{{"uid", "P2"}, {"hardwareVersion", "1.0.2"}};
  addEntry(Json{{"uid", "P2"}, {"model", "QV-420"}, {"hardwareVersion", "V1.2"}});
  c.addPrintersList({firmwareTestPrinter(QStringLiteral("P2"), QStringLiteral("10.0.3.1"))});
  c.rememberNonQvPrinter(QStringLiteral("M1"), QStringLiteral("V9"));
  c.addPrintersList({firmwareTestPrinter(QStringLiteral("M1"), QStringLiteral("10.0.3.2"))});
  ASSERT_EQ(c.printersList.size(), 2);
  EXPECT_FALSE(precheck(QStringLiteral("10.0.3.1"), QStringLiteral("P2")));
  EXPECT_FALSE(precheck(QStringLiteral("10.0.3.2"), QStringLiteral("M1")));
  EXPECT_TRUE(c.printersList.isEmpty());
  EXPECT_TRUE(c.newPrinters.isEmpty());
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("非 QV 平台不入升级列表 uid=P2 model=QV-420 driverName=null "
                                "hardwareVersion=\"V1.2\" source=platformProbe")));
  EXPECT_TRUE(flatLogHas(
      QStringLiteral("uid=M1 model=QV-420 driverName=null hardwareVersion=\"V9\" source=platformProbe")));
  EXPECT_EQ(c.probeSeq, 0);
}

TEST_F(FirmwareEligibility, RemovalNeverTakesAnotherPrintersRow) {
  UpgradeFWController &c = *controller;
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("OTHER"), QStringLiteral("10.0.4.1"))});
  c.addNewPrintersList({firmwareTestPrinter(QStringLiteral("u9"), QStringLiteral("10.0.4.1"))});
  c._removeNonQvPrinterBeforeVersionCheck(QStringLiteral("V1.2"), QStringLiteral("10.0.4.1"),
                                          QStringLiteral("U9"), 0);
  ASSERT_EQ(c.printersList.size(), 1);
  EXPECT_EQ(c.printersList[0]->uid, QStringLiteral("OTHER"));
  EXPECT_TRUE(flatLogHas(
      QStringLiteral("firmware probe: 平台预检移除锚点失配，放弃移除 uid=U9 host=10.0.4.1 anchored=OTHER")));
  EXPECT_EQ(c.nonQvHardwareVersionByUid.value(QStringLiteral("U9")), QStringLiteral("V1.2"));
  ASSERT_EQ(c.newPrinters.size(), 1);
  EXPECT_EQ(c.newPrinters[0].uid, QStringLiteral("OTHER"));
}

TEST_F(FirmwareEligibility, NoticeOnlyWhenEveryPrinterWasLeftOut) {
  struct Case {
    QSet<QString> reasons;
    bool rowLeft;
    QString notice;
  };
  const Case cases[] = {
      {{QStringLiteral("nonQvPlatform")},
       false,
       QStringLiteral("The printers found do not support online firmware upgrade (QV platform only).")},
      {{QStringLiteral("nonQvPlatform"), QStringLiteral("legacy")},
       false,
       QStringLiteral("Legacy model; online firmware upgrade is not supported.")},
      {{QStringLiteral("legacy")}, true, {}},
      {{}, false, {}},
  };
  for (const Case &k : cases) {
    makeController();
    UpgradeFWController &c = *controller;
    c.filterReasons = k.reasons;
    if (k.rowLeft) {
      c.addPrinterToList({firmwareTestPrinter(QStringLiteral("R1"), QStringLiteral("10.0.5.1"))});
    }
    c.queueLegacyOnlyNoticeIfNeeded();
    EXPECT_EQ(c.takePendingFwNotice(), k.notice);
  }
}

}  // namespace
