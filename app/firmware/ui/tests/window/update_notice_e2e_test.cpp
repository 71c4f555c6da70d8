// From the status listener's firmware notice to a finished upgrade, against a
// simulated printer on a loopback address of its own: the notice's action opens the
// window, its search lists the printer, the version check finds the package (already
// in the folder, or downloaded into it from the fake update server), the user ticks
// the printer, confirms, and the queue takes it to "up to date".
#include "support/firmware_window_fixture.h"

#include "command/discovery.h"
#include "shell/shell_link_notices.h"
#include "shell/widgets/button_custom.h"
#include "testing/loopback_discovery.h"
#include "transport/report_listener.h"

namespace {

// Parameter: whether the package comes from the update server (else it is in the
// folder from the start).
class FirmwareUpdateNoticeFlow : public firmware_window_test::FirmwareWindowTest,
                                 public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FirmwareWindowTest::SetUp();
    notices = &static_cast<ShellLinkNotices &>(
        core::ServiceLocator::instance().put<LinkNoticeHooks>(std::make_unique<ShellLinkNotices>()));
  }
  void TearDown() override {
    FirmwareWindowTest::TearDown();
    core::ServiceLocator::instance().remove<LinkNoticeHooks>({}, true);
  }
  ShellLinkNotices *notices = nullptr;
};

TEST_P(FirmwareUpdateNoticeFlow, NoticeOpensTheWindowAndTheTickedPrinterIsUpgraded) {
  const bool fromServer = GetParam();
  const QString name = QStringLiteral("QvSeriesBspV2.0.tar.bz2");
  const QString bsp = putRealPackage(name, QStringLiteral("2.0"));
  const QByteArray package = fileBytes(bsp);
  if (fromServer) {
    QFile::remove(bsp);
    updateServer.setRoute(QStringLiteral("/fw/") + name,
                          update_sim::Route{200, package, "application/octet-stream"});
    serveVersionFile(update_sim::UpdateServerSimulator::versionFile({{"Bsp", "2.0", updateAddress(name)}}));
  }
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-E2E"));
  sim.faults().update([](auto &f) { f.rebootMs = 40000; });
  sim.sync();
  transport_func::heartBeatPausedAll = false;
  sdk_func::setDiscoveryNetwork(
      testing_support::loopbackDiscovery(sim.address(), QStringList{sim.address().toString()}));

  // The status listener offers the newer firmware; its notice's action opens the window.
  ReportListener listener(ReportListenerTransport{}, ReportListener::Platform::desktop);
  listener.upgradeFWDialog();
  ASSERT_FALSE(notices->notifications().isEmpty());
  ASSERT_TRUE(notices->notifications().back().onPressed);
  notices->notifications().back().onPressed();
  UpgradeFirmwareWindow *opened = upgrade_firmware_window::currentWindow();
  ASSERT_TRUE(opened);
  UpgradeFirmwarePage *shown = opened->page();
  EXPECT_TRUE(shown->searchIndicatorShown());
  advance(200);  // the network search starts
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return globals::printerList.size() == 1; }, 10000));
  advance(10);
  testing_support::processEventsFor(5);
  saveScreen(QStringLiteral("e2e_searching"));
  advance(10000);  // the end of the discovery wait
  advance(1000);   // then the version check
  ASSERT_TRUE(pumpUntil([&] { return !fw->isCheckingVersion; }));
  settle(800);
  EXPECT_EQ(fileBytes(bsp), package);
  EXPECT_EQ(updateServer.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + name),
            fromServer ? 1 : 0);
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(fw->buttonName, fw->buttonNameIdle);  // the download's caption is gone
  EXPECT_FALSE(fw->showProgress);
  ASSERT_EQ(fw->updatablePrinters.size(), 1);
  const PrinterRowRef row = fw->updatablePrinters.first();
  EXPECT_EQ(row->upgradeInfo, QStringLiteral("Bsp 1.2.3→2.0"));
  EXPECT_EQ(shown->groupHeaders().value(0), QStringLiteral("Updates available(1)"));
  EXPECT_FALSE(shown->searchIndicatorShown());
  saveScreen(QStringLiteral("e2e_listed"));

  click(shown->rows().value(0), QPoint(200, 20));
  settle(5);
  EXPECT_EQ(shown->countText(), QStringLiteral("(1/1)"));
  saveScreen(QStringLiteral("e2e_ticked"));

  click(shown->startButton());
  ASSERT_TRUE(pumpUntil([&] { return confirmShown() != nullptr; }));
  settle(500);
  EXPECT_TRUE(confirmMessage(confirmShown()).endsWith(QStringLiteral("Bsp 1.2.3→2.0")));
  saveScreen(QStringLiteral("e2e_confirm"));
  QList<int> seen;
  QObject watcher;  // the record ends with the test
  QObject::connect(fw, &UpgradeFWController::changed, &watcher, [&] {
    if (row->upgradeStatus && (seen.isEmpty() || seen.last() != *row->upgradeStatus)) {
      seen << *row->upgradeStatus;
    }
  });
  click(confirmShown()->confirmButton());
  ASSERT_TRUE(pumpUntil([&] { return seen.contains(upgrade_status::kUpgrading); }))
      << "status " << row->upgradeStatus.value_or(-99) << " running " << fw->isUpgradeQueueRunning;
  saveScreen(QStringLiteral("e2e_upgrading"));
  // Out of sight nothing turns, so the harness can take the restart's long waits in
  // large steps.
  ASSERT_TRUE(pumpUntil([&] { return seen.contains(upgrade_status::kRebooting); }));
  settle(600);
  EXPECT_EQ(shown->groupHeaders().value(0), QStringLiteral("Rebooting(1)"));
  saveScreen(QStringLiteral("e2e_rebooting"));
  window->hide();
  ASSERT_TRUE(
      pumpUntil([&] { return row->upgradeStatus == upgrade_status::kUpToDate && !fw->isUpgradeQueueRunning; },
                kLongHorizonMs))
      << "status " << row->upgradeStatus.value_or(-99) << " next "
      << (log.clock().nextDueMs() - log.clock().nowMs()) << "\n"
      << log.text().right(3000).toStdString();
  EXPECT_EQ(seen, (QList<int>{0, 2, 3, 1}));
  window->show();
  settle(800);
  EXPECT_EQ(shown->groupHeaders().value(0), QStringLiteral("No updates available"));
  EXPECT_EQ(md5Of(sim.state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2"))->content),
            md5Of(fileBytes(bsp)));
  EXPECT_EQ(identityValue(sim, "bspVersion"), QStringLiteral("2.0"));
  saveScreen(QStringLiteral("e2e_done"));
}

INSTANTIATE_TEST_SUITE_P(Package, FirmwareUpdateNoticeFlow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "downloaded" : "inTheFolder");
                         });

}  // namespace
