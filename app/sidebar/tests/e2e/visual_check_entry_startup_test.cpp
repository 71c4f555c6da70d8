// The real start-up in-process (app_main::main with a main window, offscreen, on the
// test clock) against simulated printers made from the shipped persona files: the
// visual check page's sidebar entry with the setting on and off, a click on it and
// the camera image fitted below the page's toolbar, and the status bar of a demo
// printer connected over USB.

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "maintenance/ui/maintenance_page.h"
#include "printer_sim/printer_simulator.h"
#include "printer_sim/sim_label.h"
#include "settings_pages/settings_pages_ui.h"
#include "settings_pages/status_bar.h"
#include "shell/app_main.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tests/support/in_process_startup.h"
#include "shell/widgets/responsive_function_button.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar.h"
#include "sidebar/sidebar_install.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_pages_install.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kEntryChannelKey = QByteArrayLiteral("entry-channel-k7");

QString personaFile(const char *name) {
  return testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/") +
         QString::fromLatin1(name);
}

class VisualCheckEntryOnStartup : public InProcessStartupTest {
 protected:
  VisualCheckEntryOnStartup() : InProcessStartupTest(kEntryChannelKey) { sidebar::install(); }
  ~VisualCheckEntryOnStartup() override { qunsetenv("ZANTOR_VISUAL_CHECK_PAGE"); }

  void syncPrinters() override {
    if (sim)
      sim->sync();
  }
  void stopPrinters() override {
    if (sim)
      sim->stop();
  }

  // Until done, with time passing 50 ms a round; each round's step waits (bounded) for
  // what the worker threads hold first, so the rounds are the program's time, not the
  // machine's.
  bool runWithTime(const std::function<bool()> &done, int rounds = 800) {
    for (int i = 0; i < rounds && !done(); ++i) {
      settleWorkers();
      if (done())
        break;
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
    }
    return done();
  }

  // A printer of a shipped persona file on its own loopback address; plugged in on
  // USB, or reconnected over the network as the stored printer.
  void startWith(const char *persona, bool onUsb) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::load(personaFile(persona));
    options.persona.camera["labels"] = printer_sim::Json::array();
    options.channelKey = kEntryChannelKey;
    if (onUsb)
      options.usbFolder = usbDir.path();
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    if (!onUsb)
      globals::saveConnectPrinterInfo(
          nlohmann::ordered_json{{"name", "Camera"}, {"IP", options.address.toString().toStdString()}});
    window->resize(1920, 1080);
    window->show();
    startApplication();
  }

  SidebarMenuItem *entry(int index) const {
    auto *bar = window->findChild<Sidebar *>();
    if (!bar)
      return nullptr;
    for (SidebarMenuItem *item : bar->pageSelector()->items())
      if (item->params().index == index)
        return item;
    return nullptr;
  }
  visual_check::visualcheckPage *page() const {
    auto *found = window->findChild<visual_check::visualcheckPage *>();
    return found && found->isVisible() ? found : nullptr;
  }
  void saveScreen(const QString &name) {
    testing_support::processEventsFor(3);
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

TEST_F(VisualCheckEntryOnStartup, WithTheSettingOnAClickOnEntrySevenOpensThePageWithTheImageFitted) {
  qputenv("ZANTOR_VISUAL_CHECK_PAGE", "true");
  startWith("camera_printer.json", false);
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  ASSERT_TRUE(commandsIdle());

  SidebarMenuItem *visualCheck = entry(7);
  ASSERT_NE(visualCheck, nullptr);
  EXPECT_EQ(visualCheck->params().title, QStringLiteral("Cortalis"));
  EXPECT_EQ(visualCheck->params().iconAsset, QStringLiteral("assets/sidebar/visualcheck.svg"));
  EXPECT_TRUE(visualCheck->isVisible());
  saveScreen(QStringLiteral("startup_visual_check_entry"));
  QTest::mouseClick(visualCheck, Qt::LeftButton);
  ASSERT_TRUE(runUntil([this] { return page() != nullptr; }));
  EXPECT_EQ(core::ServiceLocator::instance().find<MenuPageController>().selectedMainMenu, 7);
  EXPECT_TRUE(entry(7)->params().selected);

  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
    "pass": false,
    "adhesion": [[200, 40, 12, 10]],
    "printError": [[60, 90, 10, 6]]
  })")));
  sim->inspectLabel();
  ui_widgets::ResponsiveFunctionBtn *fetch = page()->topbar()->fetchButton();
  ASSERT_TRUE(runWithTime([&] { return fetch->isUsable(); }));
  const QPointF at(fetch->width() / 2.0, fetch->height() / 2.0);
  QMouseEvent down(QEvent::MouseButtonPress, at, fetch->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(fetch, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, fetch->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(fetch, &up);
  ASSERT_TRUE(runWithTime([&] { return controller.resultImageBytes.has_value(); }))
      << log.text().toStdString();
  testing_support::processEventsFor(3);

  // The whole camera image in the band below the toolbar, centred there, filling it
  // in one direction.
  PictureArea1 *area = page()->pictureArea();
  ASSERT_FALSE(area->showsNoImage());
  const QSize display = controller.displayImageSize();
  const QRectF shown = controller.transformationController->value().toTransform().mapRect(
      QRectF(0, 0, display.width(), display.height()));
  const QRectF band(0, PictureArea1::FitBandTop, area->width(),
                    area->height() - PictureArea1::FitBandTop - PictureArea1::FitBandBottomMargin);
  EXPECT_NEAR(shown.center().x(), band.center().x(), 0.5);
  EXPECT_NEAR(shown.center().y(), band.center().y(), 0.5);
  EXPECT_TRUE(std::abs(shown.width() - band.width()) < 0.5 || std::abs(shown.height() - band.height()) < 0.5)
      << shown.width() << " x " << shown.height();
  EXPECT_TRUE(band.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown));
  saveScreen(QStringLiteral("startup_visual_check_page_fitted"));
}

TEST_F(VisualCheckEntryOnStartup, WithoutTheSettingTheSidebarHasNoEntrySeven) {
  startWith("camera_printer.json", false);
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(commandsIdle());
  ASSERT_NE(entry(6), nullptr);
  EXPECT_EQ(entry(7), nullptr);
  EXPECT_EQ(window->findChild<Sidebar *>()->pageSelector()->items().size(), 7);
  saveScreen(QStringLiteral("startup_without_visual_check_entry"));
}

// The demo printer of scripts/run and the maintenance persona, found on USB: a click on
// Maintenance Center opens the maintenance centre (the printers have wear parts and
// tasks), with no "Data Fetch failed" tip.
// A persona's file name without its ending, as a case's name.
std::string personaName(const ::testing::TestParamInfo<const char *> &info) {
  return QString::fromLatin1(info.param).section('.', 0, 0).toStdString();
}

class MaintenancePrinterOnUsb : public VisualCheckEntryOnStartup,
                                public ::testing::WithParamInterface<const char *> {};

TEST_P(MaintenancePrinterOnUsb, AClickOnMaintenanceCenterOpensIt) {
  startWith(GetParam(), true);
  ASSERT_TRUE(runWithTime([] { return globals::isConnected && globals::connectType == 0; }, 1200))
      << log.text().toStdString();
  ASSERT_TRUE(runWithTime([] { return commandsAtRest(); }, 200));
  const qint64 tipsBefore = shell::ShowDialogTips::overlayControllers().generation();
  SidebarMenuItem *maintenance = entry(5);
  ASSERT_NE(maintenance, nullptr);
  QTest::mouseClick(maintenance, Qt::LeftButton);
  ASSERT_TRUE(runWithTime(
      [this] {
        auto *page = window->findChild<maintenance_ui::MaintenancePage *>();
        return page && page->isVisible();
      },
      200))
      << log.text().toStdString();
  EXPECT_EQ(core::ServiceLocator::instance().find<MenuPageController>().selectedMainMenu, 5);
  EXPECT_EQ(shell::ShowDialogTips::overlayControllers().generation(), tipsBefore) << "no tip rose";
  saveScreen(QStringLiteral("startup_maintenance_centre_") +
             QString::fromLatin1(GetParam()).section('.', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(ShippedPersonas, MaintenancePrinterOnUsb,
                         ::testing::Values("current_aes.json", "maintenance.json"), personaName);

// The demo printers of scripts/run, found on USB by the start-up: the status bar reads
// the printer's status, Ready.
class DemoPrinterOnUsb : public VisualCheckEntryOnStartup,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(DemoPrinterOnUsb, ReadsReadyInTheStatusBar) {
  startWith(GetParam(), true);
  // The start-up's USB search runs every 3 s.
  ASSERT_TRUE(runWithTime([] { return globals::isConnected && globals::connectType == 0; }, 1200))
      << log.text().toStdString();
  auto *bar = window->findChild<settings_pages::StatusBar *>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(runWithTime([bar] { return bar->statusText() == QStringLiteral("Ready"); }, 400))
      << bar->statusText().toStdString();
  saveScreen(QStringLiteral("startup_demo_printer_ready_") +
             QString::fromLatin1(GetParam()).section('.', 0, 0));
}

INSTANTIATE_TEST_SUITE_P(ShippedPersonas, DemoPrinterOnUsb,
                         ::testing::Values("current_aes.json", "camera_printer.json"), personaName);

}  // namespace
