// The firmware window's rows: one printer across its sources, grouping, pruning,
// the refusal while upgrades run, the search retry, the notice slot and failures.
#include "list_fixture.h"

#include "firmware/firmware_search_retry.h"
#include "firmware/upgrade_firmware.h"
#include "link/globals.h"

namespace {

using Json = nlohmann::ordered_json;

class FirmwarePrinterList : public FirmwareListFixture {};

TEST_F(FirmwarePrinterList, UidKeysIgnoreCaseBlanksAndPlaceholders) {
  const std::pair<const char *, const char *> cases[] = {{" qv42-a ", "QV42-A"}, {"", nullptr},
                                                         {"nothing", nullptr},   {"NoThInG", nullptr},
                                                         {"123456789", nullptr}, {" 123456789 ", nullptr}};
  for (const auto &[uid, key] : cases) {
    const auto got = UpgradeFWController::stableUidKey(QString::fromUtf8(uid));
    EXPECT_EQ(got.has_value(), key != nullptr) << uid;
    if (key) {
      EXPECT_EQ(*got, QString::fromUtf8(key));
    }
  }
}

TEST_F(FirmwarePrinterList, OnePrinterOneRowAcrossItsSources) {
  UpgradeFWController &c = makeController();
  // The placeholder serial identifies by address: same address one row, another two.
  c.addPrinterToList({firmwareTestPrinter("123456789", "10.0.0.1"),
                      firmwareTestPrinter("123456789", "10.0.0.1"),
                      firmwareTestPrinter("123456789", "10.0.0.2")});
  EXPECT_EQ(c.printersList.size(), 2);
  // A uid differing only in letter case is the same printer.
  c.addPrinterToList({firmwareTestPrinter("qv-abc", "10.0.0.3")});
  c.addPrinterToList({firmwareTestPrinter("QV-ABC", "10.0.0.3")});
  EXPECT_EQ(c.printersList.size(), 3);

  // Seen on USB first, then on the network: one row, "IP" from USB, the address line
  // from the latest merge and the port kept.
  Printer usb = firmwareTestPrinter("QV-USB", "nothing", 7, "ZANTOR QV-420");
  usb.driverName = QStringLiteral("ZANTOR QV-420");
  c.addPrinterToList({usb}, FirmwareListSource::usbWindows);
  ASSERT_EQ(c.printersList.size(), 4);
  EXPECT_EQ(c.printersList[3]->message, QStringLiteral("USB : 007"));
  Printer net = firmwareTestPrinter("qv-usb", "10.0.0.5", 12, "QV420-NET");
  net.model = QStringLiteral("nothing");
  c.addPrinterToList({net});
  ASSERT_EQ(c.printersList.size(), 4);
  const FirmwarePrinterRow &row = *c.printersList[3];
  EXPECT_EQ(row.IP, QStringLiteral("nothing"));
  EXPECT_EQ(row.message, QStringLiteral("IP : 10.0.0.5 ; USB : 012"));
  EXPECT_EQ(row.model, QStringLiteral("QV-420"));  // "nothing" does not overwrite
  EXPECT_EQ(row.driverName, QStringLiteral("ZANTOR QV-420"));

  // A network printer without an address is reached by its Wi-Fi address or its name.
  Printer wifi = firmwareTestPrinter("QV-W", " ");
  wifi.wifiIP = QStringLiteral("192.168.9.9");
  Printer mdns = firmwareTestPrinter("QV-M", "", 0, QStringLiteral("QV420-M"));
  c.addPrinterToList({wifi, mdns});
  ASSERT_EQ(c.printersList.size(), 6);
  EXPECT_EQ(c.printersList[4]->IP, QStringLiteral("192.168.9.9"));
  EXPECT_EQ(c.printersList[4]->message, QStringLiteral("IP : 192.168.9.9 "));
  EXPECT_EQ(c.printersList[5]->IP, QStringLiteral("QV420-M.local"));
  EXPECT_EQ(c._anchorIndex(QStringLiteral("qv-m")), 5);
  EXPECT_EQ(c._anchorIndex(QStringLiteral("123456789"), QStringLiteral("10.0.0.2")), 1);
  EXPECT_EQ(c._anchorIndex(QStringLiteral("gone"), QStringLiteral("nothing"), 7), 3);
  EXPECT_EQ(c._anchorIndex(QStringLiteral("gone")), -1);
}

TEST_F(FirmwarePrinterList, RegroupClearsEveryTickAndPruningKeepsOnlyUpgradingRows) {
  UpgradeFWController &c = makeController();
  c.addPrinterToList({firmwareTestPrinter("A", "10.0.0.1"), firmwareTestPrinter("B", "10.0.0.2"),
                      firmwareTestPrinter("C", "10.0.0.3"), firmwareTestPrinter("D", "10.0.0.4")});
  const int statuses[] = {0, 0, 2, 3};
  for (int i = 0; i < 4; ++i) {
    c.printersList[i]->upgradeStatus = statuses[i];
  }
  c.sortPrinters();
  ASSERT_EQ(c.updatablePrinters.size(), 2);
  EXPECT_EQ(c.upgradingPrinters.size(), 1);
  EXPECT_EQ(c.rebootingPrinters.size(), 1);
  c.printersListBtns = {true, true};
  EXPECT_EQ(c.selectedNum(), 2);
  c.updateUpgradeStatus(1, -1);
  EXPECT_EQ(c.printersListBtns, QList<bool>{false});
  EXPECT_EQ(c.checkFailedBtns, QList<bool>{false});
  EXPECT_EQ(c.selectedCount, 2);  // only selectedNum and updateSelected change it

  // Nobody answered this refresh: only the upgrading row stays.
  c.updateNewPrinters({});
  c.checkPrinterOnline();
  ASSERT_EQ(c.printersList.size(), 1);
  EXPECT_EQ(c.printersList[0]->uid, QStringLiteral("C"));
}

TEST_F(FirmwarePrinterList, RefreshIsRefusedWhileTheUpgradeQueueRuns) {
  UpgradeFWController &c = makeController();
  c.addPrinterToList({firmwareTestPrinter("A", "10.0.0.1")});
  c.isUpgradeQueueRunning = true;
  RunningTask<void> refresh(c.updatePrinterList(nullptr));
  ASSERT_TRUE(refresh.done());
  EXPECT_EQ(c.printersList.size(), 1);
  EXPECT_TRUE(
      log.has(QStringLiteral("INFO"), QStringLiteral("firmware upgrade queue running, refresh skipped")));
}

TEST_F(FirmwarePrinterList, SearchRetriesTwiceThenReportsBusy) {
  int attempts = 0;
  QStringList retries;
  RunningTask<FirmwareSearchOutcome> search(firmware_search_retry::runFirmwareSearchWithRetry(
      [&]() -> QCoro::Task<bool> {
        ++attempts;
        co_return false;
      },
      [&](int n, int max) { retries << QStringLiteral("%1/%2").arg(n).arg(max); }, {}));
  EXPECT_EQ(attempts, 1);
  advance(299);
  EXPECT_EQ(attempts, 1);
  advance(1);
  EXPECT_EQ(attempts, 2);
  advance(300);
  ASSERT_TRUE(search.done());
  EXPECT_EQ(search.take(), FirmwareSearchOutcome::busy);
  EXPECT_EQ(retries, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2")}));

  bool errorSeen = false;
  RunningTask<FirmwareSearchOutcome> failing(firmware_search_retry::runFirmwareSearchWithRetry(
      []() -> QCoro::Task<bool> {
        throw std::runtime_error("socket");
        co_return true;
      },
      [&](int, int) { ADD_FAILURE() << "no retry after an error"; },
      [&](std::exception_ptr) { errorSeen = true; }));
  ASSERT_TRUE(failing.done());
  EXPECT_EQ(failing.take(), FirmwareSearchOutcome::failed);
  EXPECT_TRUE(errorSeen);
}

TEST_F(FirmwarePrinterList, FirstNoticeWinsAndIsShownOnce) {
  UpgradeFWController &c = makeController();
  c.queueFwNotice(QStringLiteral("first"));
  c.queueFwNotice(QStringLiteral("second"));
  c.showPendingFwNotice();
  c.showPendingFwNotice();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].code, QStringLiteral("0x000"));
  EXPECT_TRUE(tips[0].success);
  EXPECT_EQ(tips[0].text, QStringLiteral("first"));
  EXPECT_TRUE(c.pendingFwNotice.isEmpty());
}

TEST_F(FirmwarePrinterList, LocalPackagesSummaryAndIgnoredFiles) {
  putPackage("QvSeriesAppQvPackageV1.7.3.5.tar.bz2");
  putPackage("QvSeriesBspV2.0.tar.bz2");
  putPackage("notes.txt");
  UpgradeFWController &c = makeController();
  EXPECT_EQ(c.fwPath, firmwareDir());
  EXPECT_EQ(c.localFWString.contains(QStringLiteral("QvVersion: 1.7.3.5")), true);
  EXPECT_EQ(c.localFWString, QStringLiteral("QvVersion: 1.7.3.5\r\nBspVersion: 2.0"));
  EXPECT_EQ(c.takePendingFwNotice(), QStringLiteral("1 unrecognized file(s) ignored"));
  EXPECT_EQ(c.fwPathLabels, QStringList{QStringLiteral("Default")});
  EXPECT_EQ(prefs.getStringList(QStringLiteral("fwPathEntries")),
            QStringList{QStringLiteral(R"({"path":"","selected":true})")});
  EXPECT_TRUE(prefs.getBool(QStringLiteral("fwDirMigratedV1")));
}

TEST_F(FirmwarePrinterList, ImportedFolderNeverTakesEffect) {
  UpgradeFWController &c = makeController();
  QTemporaryDir other;
  QFile f(QDir(other.path()).filePath(QStringLiteral("QvSeriesOsV3.0.tar.bz2")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  c.addPathMap(other.path());
  EXPECT_EQ(c.fwPath, firmwareDir());
  EXPECT_EQ(c.fwPathEntries, firmware_path_entries::defaultFirmwarePathEntries());

  QTemporaryDir junk;
  for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
    QFile j(QDir(junk.path()).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
  }
  c.addPathMap(junk.path());
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].text, QStringLiteral("3 unrecognized file(s) ignored"));
}

TEST_F(FirmwarePrinterList, FailureGoesToTheRowAndOneJsonLogLine) {
  UpgradeFWController &c = makeController();
  c.addPrinterToList({firmwareTestPrinter("QV-1", "127.0.0.9")});
  c.failUpgrade(
      0, UpgradeOutcome::failure(FailureReason::connectFailed, std::nullopt, QStringLiteral("refused")),
      QStringLiteral("check"), QStringLiteral("127.0.0.9"), true);
  const FirmwarePrinterRow &row = *c.printersList[0];
  EXPECT_EQ(row.upgradeStatus, -1);
  EXPECT_EQ(row.failPhase, QStringLiteral("check"));
  EXPECT_TRUE(row.progressInfo.startsWith(QStringLiteral("\nFirmware image already sent;")));
  EXPECT_TRUE(row.progressInfo.endsWith(QStringLiteral(
      "\nCannot connect to printer 127.0.0.9:9001. Check the network connection and the printer power.")));
  EXPECT_EQ(c.checkFailedPrinters.size(), 1);

  const QString text = flatLog();
  const qsizetype at = text.indexOf(QStringLiteral("firmwareUpgrade {"));
  ASSERT_GE(at, 0) << text.toStdString();
  const qsizetype start = at + QStringLiteral("firmwareUpgrade ").size();
  const QString json = text.mid(start, text.indexOf(QLatin1Char('\r'), start) - start);
  const Json line = Json::parse(json.toStdString());
  std::vector<std::string> keys;
  for (const auto &item : line.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"uid", "ip", "phase", "component", "reason", "printerReply",
                                            "detail", "uploadCompleted", "ts"}));
  EXPECT_EQ(line["reason"], "connectFailed");
  EXPECT_EQ(line["detail"], "refused");
  EXPECT_TRUE(line["component"].is_null());
  EXPECT_EQ(line["uploadCompleted"], true);

  c.failUpgrade(5, UpgradeOutcome::failure(FailureReason::unknown),
                QStringLiteral("check"));  // no row: nothing
  EXPECT_EQ(c.checkFailedPrinters.size(), 1);
}

TEST_F(FirmwarePrinterList, LegacyMoveOutcomeDecidesTheFlag) {
  const QString work = QDir(cache.path()).filePath(QStringLiteral("work"));
  globals::workingDirectory = work;
  QDir().mkpath(work + QStringLiteral("/Firmware"));
  QFile pkg(work + QStringLiteral("/Firmware/QvSeriesBspV1.0.tar.bz2"));
  ASSERT_TRUE(pkg.open(QIODevice::WriteOnly));
  pkg.close();
  firmware_default_dir::setRenameDirectory([](const QString &, const QString &, QString *) { return false; });
  UpgradeFWController &c = makeController();
  EXPECT_FALSE(prefs.contains(QStringLiteral("fwDirMigratedV1")));  // tried again at the next start
  EXPECT_TRUE(log.contains(QStringLiteral("固件目录迁移未完成(skippedCrossVolume)，旧目录保留: ")));
  firmware_default_dir::setRenameDirectory({});
  const auto result = finish(c.migrateLegacyFirmwareDirOnce());
  EXPECT_EQ(result, FirmwareDirMigrationResult::migrated);
  EXPECT_TRUE(prefs.getBool(QStringLiteral("fwDirMigratedV1")));
  EXPECT_EQ(c.takePendingFwNotice().isEmpty(), false);
  EXPECT_EQ(finish(c.migrateLegacyFirmwareDirOnce()), FirmwareDirMigrationResult::skippedAlreadyDone);
  globals::workingDirectory.clear();
}

}  // namespace
