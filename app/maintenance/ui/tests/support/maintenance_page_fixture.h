#pragma once

// The maintenance screens in a window over a simulated printer with wear parts: the
// window the overlays cover, the page, the tip on screen, and the clock moved by hand
// over the page's timers while no printer command is in flight.

#include "support/maintenance_sim_fixture.h"
#include "testing/clock_steps.h"

#include "maintenance/ui/maintenance_page.h"
#include "maintenance/ui/maintenance_table.h"
#include "maintenance/ui/view_log_page.h"
#include "maintenance/view_log_controller.h"

#include "link/update_connect_info.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "testing/missing_text_keys.h"

#include <QApplication>
#include <QMainWindow>

namespace maintenance_page_test {

// The connection-status holder as the page reads it.
class PageConnectInfo : public UpdateConnectInfo {
 public:
  QCoro::Task<> updateConnectInfo(Options) override { co_return; }
  void driverInstallNotification(const nlohmann::ordered_json &) override {}
};

class MaintenancePageTest : public maintenance_sim::MaintenanceSimTest {
 protected:
  // By then the reload that the page's creation schedules (3.5 s) has started.
  static constexpr qint64 ReloadsDone = 4000;

  void SetUp() override {
    MaintenanceSimTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UpdateConnectInfo>(QString(), true);
    locator.remove<ViewLogController>(QString(), true);
    connectInfo =
        &static_cast<PageConnectInfo &>(locator.put<UpdateConnectInfo>(std::make_unique<PageConnectInfo>()));
    viewLog = &locator.put<ViewLogController>(std::make_unique<ViewLogController>());
    window = std::make_unique<QMainWindow>();
    window->resize(1280, 860);
    window->show();
    QApplication::setActiveWindow(window.get());
    shell::overlay_host::setRoot(window.get());
  }
  void TearDown() override {
    // A write or reload a test left running would resume in a later test against the
    // controller this one's tear-down deletes: it runs out first.
    pumpUntil([] { return !sdk_func::isSdkCommandRunning; }, 5000);
    page.reset();
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    step(3000);  // panels and fades run out
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UpdateConnectInfo>(QString(), true);
    locator.remove<ViewLogController>(QString(), true);
    MaintenanceSimTest::TearDown();
    // The one header key the English table lacks shows as itself; nothing else may be missing.
    for (const QString &key : missingKeys.keys()) {
      EXPECT_EQ(key, QStringLiteral("Actions"));
    }
  }

  // A printer of that model, its firmware version shown by the status holder.
  void connectPagePrinter(const QString &model = QStringLiteral("QV-420"),
                          maintenance_sim::LogFile log = maintenance_sim::LogFile::entries,
                          const char *version = "1.8.0") {
    connectMaintenancePrinter(model, log);
    connectInfo->setCurrentPrinter({{"name", "printer-1"}, {"appQvVersion", version}});
    connectInfo->updateMsg(QStringLiteral("Host : ") + sim->address().toString());
  }

  // Opens the page on the window, as the home page shows it beside a wide sidebar.
  void openPage() {
    page = std::make_unique<maintenance_ui::MaintenancePage>();
    page->setParent(window.get());
    page->setGeometry(0, 0, 1280 - 240, 860);
    page->show();
  }
  // Opens the page and waits for its first load and its checks.
  void openLoadedPage() {
    openPage();
    pumpUntil([this] { return page->isInitialized() && page->checksRunning(); });
    pumpUntil([this] { return !page->isLoading() && !sdk_func::isSdkCommandRunning; });
  }

  // Moves the clock by ms over the page's timers, with the events of each step.
  void step(qint64 ms) {
    testing_support::stepClock(clock, ms, [this] {
      if (sim) {
        sim->sync();
      }
    });
  }
  // Steps the clock in 50 ms steps until a reload runs; false when none started in time.
  bool stepUntilLoading(qint64 limitMs) {
    for (qint64 ms = 0; ms <= limitMs && !page->isLoading(); ms += 50) {
      step(50);
    }
    return page->isLoading();
  }
  // Lets a reload that has started run to its end.
  void finishLoading() {
    pumpUntil([this] { return !page->isLoading() && !sdk_func::isSdkCommandRunning; });
  }

  // The code of the tip dialog on screen, empty when none is.
  QString tipCode() const {
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    return tip && shell::ShowDialogTips::overlayControllers().shown() ? tip->shownCode() : QString();
  }
  QImage grabWindow() const { return window->grab().toImage(); }

  testing_support::AllowMissingTextKeys missingKeys;
  PageConnectInfo *connectInfo = nullptr;
  ViewLogController *viewLog = nullptr;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<maintenance_ui::MaintenancePage> page;
};

}  // namespace maintenance_page_test
