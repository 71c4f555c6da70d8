// Opening and closing the window, what closing does to the package map, and the
// start of an upgrade up to the confirmation dialog.
#include "support/firmware_window_fixture.h"

#include "shell/widgets/button_custom.h"

#include <QSignalSpy>

namespace {

class FirmwareWindow : public firmware_window_test::FirmwareWindowTest {
 protected:
  // Runs a start to its end on the test clock.
  void runStart(UpgradeFirmwarePage *shown) {
    RunningTask<void> start(shown->startUpdate());
    ASSERT_TRUE(pumpUntil([&] { return start.done(); }));
    start.take();
    settle(500);
  }
};

TEST_F(FirmwareWindow, OpensFadingInAndClearsTheClosedWhileUpgradingMark) {
  fw->closedWhileUpgrading = true;
  fw->isUpgradeQueueRunning = true;
  UpgradeFirmwareWindow *opened = upgrade_firmware_window::openUpgradeFirmwareWindow();
  EXPECT_TRUE(opened->isShownFlag());
  EXPECT_FALSE(fw->closedWhileUpgrading);
  // With the queue running no search starts.
  EXPECT_TRUE(log.contains(QStringLiteral("firmware upgrade queue running, refresh skipped")));
  EXPECT_LT(opened->opacity(), 0.5);
  settle(450);
  EXPECT_DOUBLE_EQ(opened->opacity(), 0.99);
  EXPECT_EQ(opened->page()->size(), QSize(460, 660));
  EXPECT_EQ(opened->page()->geometry().center(), opened->rect().center());
  fw->isUpgradeQueueRunning = false;
}

// A package copied into the folder while the program runs counts from the next
// opening of the window, also when the update server does not answer.
TEST_F(FirmwareWindow, EveryOpeningReadsTheFirmwareFolderAgain) {
  serveVersionFile("", 500);
  openWithRows({});
  EXPECT_TRUE(fw->localPrinterFW.isEmpty());
  clickBackdrop();
  settle(600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(upgrade_firmware_window::currentWindow(), nullptr);

  putPackage("QvSeriesBspV2.0.tar.bz2");
  openWithRows({});
  const QList<std::pair<QString, QString>> expected{{QStringLiteral("BspVersion"), QStringLiteral("2.0")}};
  EXPECT_EQ(fw->localPrinterFW, expected);
}

// The refresh arrow reads the folder again too, whether or not the server answers.
TEST_F(FirmwareWindow, TheRefreshArrowReadsTheFirmwareFolderAgain) {
  serveVersionFile("", 500);
  UpgradeFirmwarePage *shown = openWithRows({});
  EXPECT_TRUE(fw->localPrinterFW.isEmpty());
  putPackage("QvSeriesBspV2.0.tar.bz2");
  ASSERT_TRUE(shown->refreshEnabled());
  click(shown->refreshButton());
  settle(10);
  const QList<std::pair<QString, QString>> expected{{QStringLiteral("BspVersion"), QStringLiteral("2.0")}};
  EXPECT_EQ(fw->localPrinterFW, expected);
  ASSERT_TRUE(pumpUntil([&] { return !fw->isCheckingVersion && !fw->isLoading; }));
  settle(600);
  shell::ShowDialogTips::overlayControllers().hideOverlay();
}

TEST_F(FirmwareWindow, BackdropClickHidesAfterSeventyAndRemovesAfterFourHundredFifty) {
  putPackage("QvSeriesBspV2.0.tar.bz2");
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(1));
  ASSERT_TRUE(finish(fw->initFirmwarePackages()));
  ASSERT_FALSE(fw->firmwarePackages.isEmpty());
  UpgradeFirmwareWindow *opened = upgrade_firmware_window::currentWindow();
  QSignalSpy removed(opened, &QObject::destroyed);

  click(shown);  // on the page: nothing
  settle(500);
  ASSERT_EQ(upgrade_firmware_window::currentWindow(), opened);

  clickBackdrop();
  settle(69);
  EXPECT_TRUE(opened->isShownFlag());
  settle(1);
  EXPECT_FALSE(opened->isShownFlag());
  clickBackdrop();  // a second click while it closes
  settle(379);
  EXPECT_EQ(upgrade_firmware_window::currentWindow(), opened);
  settle(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(upgrade_firmware_window::currentWindow(), nullptr);
  settle(600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(removed.count(), 1);
  // Nothing was upgrading: the next Start scans the folder again.
  EXPECT_TRUE(fw->firmwarePackages.isEmpty());
  EXPECT_FALSE(fw->closedWhileUpgrading);
}

TEST_F(FirmwareWindow, ClosedDuringAnUpgradeKeepsThePackagesUntilTheQueueEnds) {
  putPackage("QvSeriesBspV2.0.tar.bz2");
  PrinterRowRef upgrading = fixtureRow(QStringLiteral("G"), upgrade_status::kUpgrading);
  openWithRows({upgrading});
  ASSERT_TRUE(finish(fw->initFirmwarePackages()));
  clickBackdrop();
  settle(600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(upgrade_firmware_window::currentWindow(), nullptr);
  EXPECT_TRUE(fw->closedWhileUpgrading);
  EXPECT_FALSE(fw->firmwarePackages.isEmpty());
  // Reopened: the same controller and rows; the mark is cleared for this opening.
  fw->isUpgradeQueueRunning = true;
  UpgradeFirmwareWindow *again = upgrade_firmware_window::openUpgradeFirmwareWindow();
  settle(600);
  EXPECT_FALSE(fw->closedWhileUpgrading);
  EXPECT_EQ(again->page()->rows().value(0)->row(), upgrading);
  saveScreen(QStringLiteral("upgrading_row"));
  fw->isUpgradeQueueRunning = false;
}

TEST_F(FirmwareWindow, StartRefusalsShowTheirTips) {
  UpgradeFirmwarePage *shown = openWithRows(updatableRows(1));
  click(shown->rows()[0], QPoint(200, 20));
  settle(5);

  // No package in the folder.
  runStart(shown);
  ASSERT_TRUE(tipShown());
  EXPECT_EQ(
      tipShown()->showMessage(),
      QStringLiteral("Failed to load the local firmware packages. Check the firmware folder or import the "
                     "packages again."));
  EXPECT_FALSE(tipShown()->iconType());
  // The page's tips carry the code "0x000", which names no failure: no code line.
  EXPECT_EQ(tipShown()->shownCode(), QStringLiteral("0x000"));
  EXPECT_FALSE(tipShown()->showsCodeLine());
  EXPECT_EQ(coversShown, 0);  // the cover went again
  shell::ShowDialogTips::overlayControllers().hideOverlay();

  // The queue already runs.
  fw->isUpgradeQueueRunning = true;
  runStart(shown);
  ASSERT_TRUE(tipShown());
  EXPECT_EQ(tipShown()->showMessage(), QStringLiteral("Upgrading"));
  EXPECT_TRUE(tipShown()->iconType());
  EXPECT_FALSE(confirmShown());
  fw->isUpgradeQueueRunning = false;
}

TEST_F(FirmwareWindow, StartAsksToConfirmTheTickedPrintersAndCancelStartsNothing) {
  putPackage("QvSeriesBspV2.0.tar.bz2");
  QList<PrinterRowRef> rows = updatableRows(2);
  rows[1]->name.clear();  // shown by its address
  UpgradeFirmwarePage *shown = openWithRows(rows);
  click(shown->selectAllButton());
  const int coversBefore = int(covers.size());
  click(shown->startButton());
  settle(5);
  EXPECT_EQ(coversShown, 1);
  EXPECT_EQ(covers.value(coversBefore), QStringLiteral("Loading resources, please wait..."));
  ASSERT_TRUE(pumpUntil([&] { return confirmShown() != nullptr; }));
  settle(500);
  EXPECT_EQ(coversShown, 0);
  shell::UpdateDialogWidget *dialog = confirmShown();
  EXPECT_EQ(confirmMessage(dialog),
            QStringLiteral("Firmware will be upgraded on the following printers:\n"
                           "Please do not disconnect the power supply\nduring firmware upgrade.\n\n") +
                QStringLiteral("QV420-U0 (%1): Bsp 1.2.3→2.0\n%2 (%2): Bsp 1.2.3→2.0")
                    .arg(rows[0]->IP, rows[1]->IP));
  saveScreen(QStringLiteral("confirmation"));

  // Ticks changed while the dialog is open do not change its targets; cancel starts nothing.
  click(dialog->cancelButton());
  settle(600);
  EXPECT_FALSE(confirmShown());
  EXPECT_FALSE(fw->isUpgradeQueueRunning);
  EXPECT_EQ(fw->printersList.value(0)->upgradeStatus, upgrade_status::kUpdatable);

  // The package map is cached now: a second Start shows no cover and does not scan again.
  QFile::remove(QDir(firmwareDir()).filePath(QStringLiteral("QvSeriesBspV2.0.tar.bz2")));
  const int coversAfter = int(covers.size());
  click(shown->startButton());
  ASSERT_TRUE(pumpUntil([&] { return confirmShown() != nullptr; }));
  EXPECT_EQ(int(covers.size()), coversAfter);
  shell::UpdateDialogTips::overlayControllers().hideOverlay();
}

}  // namespace
