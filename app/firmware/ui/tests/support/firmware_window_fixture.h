#pragma once

#include "testing/clock_steps.h"

// The firmware window over a shown application window, on the test clock, with the
// firmware controller registered as the one the screens find, simulated printers on
// loopback addresses of their own, and the dialogs on screen.
#include "upgrade/upgrade_sim_fixture.h"

#include "firmware/ui/firmware_ui_install.h"
#include "firmware/ui/upgrade_firmware_page.h"
#include "firmware/ui/upgrade_firmware_window.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/update_dialog_tips.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace firmware_window_test {

class FirmwareWindowTest : public FirmwareUpgradeSim {
 protected:
  void SetUp() override {
    FirmwareUpgradeSim::SetUp();
    firmware_registration::install();
    firmware_ui::install();
    window = std::make_unique<QMainWindow>();
    window->resize(1280, 720);
    window->show();
    QApplication::setActiveWindow(window.get());
    shell::overlay_host::setRoot(window.get());
    makeController();
    fw = &core::ServiceLocator::instance().put<UpgradeFWController>(std::move(controller));
    fw->buttonName =
        UpgradeFWController::tr_(QStringLiteral("CheckForFirmwareUpdate"));  // as its start-up does
    fw->buttonNameIdle = fw->buttonName;
  }
  void TearDown() override {
    if (auto *open = upgrade_firmware_window::currentWindow()) {
      open->startClose();
    }
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    shell::UpdateDialogTips::overlayControllers().hideOverlay();
    settle(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window goes
    sdk_func::setDiscoveryNetwork({});
    core::ServiceLocator::instance().remove<PrintersController>(QStringLiteral("pc"), true);
    core::ServiceLocator::instance().remove<UpgradeFWController>({}, true);
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FirmwareUpgradeSim::TearDown();
  }

  // Lets the clock run over fades and entrances with no printer reply awaited.
  void settle(qint64 ms) {
    testing_support::stepClock(log.clock(), ms, [this] {
      for (auto &sim : printers) {
        sim->sync();
      }
    });
  }

  // Opens the window without a search (the queue flag refuses it), then shows rows.
  UpgradeFirmwarePage *openWithRows(const QList<PrinterRowRef> &rows) {
    fw->isUpgradeQueueRunning = true;
    UpgradeFirmwareWindow *opened = upgrade_firmware_window::openUpgradeFirmwareWindow();
    fw->isUpgradeQueueRunning = false;
    fw->isLoading = false;
    fw->printersList = rows;
    fw->sortPrinters();
    settle(600);  // fade in, rows grown
    return opened->page();
  }
  UpgradeFirmwarePage *page() const {
    auto *open = upgrade_firmware_window::currentWindow();
    return open ? open->page() : nullptr;
  }

  static PrinterRowRef fixtureRow(const QString &uid, std::optional<int> status, const QString &ip = {}) {
    auto row = std::make_shared<FirmwarePrinterRow>();
    row->uid = uid;
    row->name = QStringLiteral("QV420-") + uid;
    row->IP = ip.isEmpty() ? QStringLiteral("10.0.0.%1").arg(qHash(uid) % 200 + 2) : ip;
    row->message = QStringLiteral("IP : ") + row->IP;
    row->model = QStringLiteral("QV-420");
    row->icon = QStringLiteral("assets/printers/printer_generic.svg");
    row->upgradeStatus = status;
    if (status == upgrade_status::kUpdatable) {
      row->upgradeInfo = QStringLiteral("Bsp 1.2.3→2.0");
      UpgradePlan plan;
      plan.items = {{QStringLiteral("Bsp"), QStringLiteral("2.0"), QStringLiteral("1.2.3"),
                     QStringLiteral("QvSeriesBsp.tar.bz2")}};
      row->upgradePlan = plan;
    }
    return row;
  }
  static QList<PrinterRowRef> updatableRows(int n) {
    QList<PrinterRowRef> rows;
    for (int i = 0; i < n; ++i) {
      rows << fixtureRow(QStringLiteral("U%1").arg(i), upgrade_status::kUpdatable);
    }
    return rows;
  }

  // A left click at a point of a widget.
  static void click(QWidget *widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
  }
  void clickBackdrop() { click(upgrade_firmware_window::currentWindow(), QPoint(20, 20)); }
  QList<bool> ticksShown() const {
    QList<bool> shown;
    for (auto *row : page()->rows()) {
      if (row->row() && row->row()->upgradeStatus == upgrade_status::kUpdatable) {
        shown << row->isTicked();
      }
    }
    return shown;
  }
  // The tip dialog on screen (null when none is).
  shell::DialogTips *tipShown() const {
    auto &slot = shell::ShowDialogTips::overlayControllers();
    return slot.shown() ? qobject_cast<shell::DialogTips *>(slot.entry()) : nullptr;
  }
  shell::UpdateDialogWidget *confirmShown() const {
    auto &slot = shell::UpdateDialogTips::overlayControllers();
    return slot.shown() ? qobject_cast<shell::UpdateDialogWidget *>(slot.entry()) : nullptr;
  }
  static QString confirmMessage(shell::UpdateDialogWidget *dialog) {
    auto *label = dialog ? qobject_cast<QLabel *>(dialog->messageArea()->widget()) : nullptr;
    return label ? label->text() : QString();
  }
  // Saves the window as <name>.png under $ZANTOR_SCREENS_DIR when it is set.
  void saveScreen(const QString &name) {
    const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR");
    if (dir.isEmpty()) {
      return;
    }
    QDir().mkpath(dir);
    window->grab().save(dir + QStringLiteral("/firmware_") + name + QStringLiteral(".png"));
  }

  std::unique_ptr<QMainWindow> window;
  UpgradeFWController *fw = nullptr;
};

}  // namespace firmware_window_test
