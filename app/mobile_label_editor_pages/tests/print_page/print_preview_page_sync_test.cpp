// The phone print screen follows the dashboard's printer list: when the chosen printer
// leaves it while nothing explains that, it says so after the frame; printing, a print
// that ended within two seconds, connecting and the disconnects the user or a switch
// caused say nothing. The selection follows the current target's entry, else the first.
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"

#include "core/manual_clock.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "testing/printer_globals_reset.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

const Json kA = {{"name", "A"}, {"IP", "127.0.0.2"}, {"connectType", 1}};
const Json kB = {{"name", "B"}, {"IP", "127.0.0.3"}, {"connectType", 1}};

class PrintPreviewPageSync : public ::testing::Test {
 public:
  PrintPreviewPageSync() {
    testing_support::resetPrinterGlobals();
    // Compatibility printing: the screen opens without asking the printer.
    globals::isOldPrinter = true;
    globals::setCurrentMobilePrinter(kA);
    globals::currentIp = QStringLiteral("127.0.0.2");
    dashboard.connectedList = {kA, kB};
  }
  ~PrintPreviewPageSync() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::userDisconnectCleanupRunning = false;
    testing_support::resetPrinterGlobals();
  }
  // A removes itself from the list while the link is down.
  QString dropA(MobilePrintPreviewPage &page) {
    dashboard.connectedList = {kB};
    globals::setCurrentMobilePrinter(Json::object());
    globals::currentIp.clear();
    page._syncFromDash();
    QCoreApplication::processEvents();
    return page.lastDisconnectNotice();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  MobileDashboardController dashboard;
  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintPreviewPageSync, TheChosenPrinterGoneIsToldOnlyWhenNothingExplainsIt) {
  struct Case {
    const char *name;
    std::function<void(MobilePrintPreviewPage &, PrintPreviewPageSync &)> setUp;
    bool told;
  };
  const std::vector<Case> cases{
      {"nothing explains it", [](auto &, auto &) {}, true},
      {"still connected", [](auto &, auto &) { globals::isConnected = true; }, false},
      {"printing", [](auto &page, auto &) { page.setPrintActivity(false, true); }, false},
      {"starting a print", [](auto &page, auto &) { page.setPrintActivity(true, false); }, false},
      {"2.9 s after a print counts as 2",
       [](auto &page, auto &t) {
         page.notePrintEnded();
         t.clock.advance(2999);
       },
       false},
      {"3 s after a print",
       [](auto &page, auto &t) {
         page.notePrintEnded();
         t.clock.advance(3000);
       },
       true},
      {"connecting", [](auto &, auto &) { globals::isConnecting = true; }, false},
      {"a disconnect the user asked for",
       [](auto &, auto &) { globals::userDisconnectCleanupRunning = true; }, false},
      {"a switch of the dashboard", [](auto &, auto &t) { t.dashboard.isSwitchingTarget = true; }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    globals::isOldPrinter = true;
    globals::setCurrentMobilePrinter(kA);
    globals::currentIp = QStringLiteral("127.0.0.2");
    dashboard.connectedList = {kA, kB};
    MobilePrintPreviewPage page(document, nullptr, &dashboard);
    page.show();
    EXPECT_EQ(page.printerTargets().selectedName, QStringLiteral("A"));
    c.setUp(page, *this);
    const bool connected = globals::isConnected;
    EXPECT_EQ(dropA(page), c.told ? QStringLiteral("Printer \"A\" disconnected") : QString());
    // The selection falls back to the first entry; the chosen printer is kept only
    // while a link or a print holds it.
    EXPECT_EQ(page.selectedPrinterIndex(), 0);
    const bool held =
        connected || c.name == std::string("printing") || c.name == std::string("starting a print");
    EXPECT_EQ(page.printerTargets().selectedName, held ? QStringLiteral("A") : QString());
    page.close();
    globals::isConnected = false;
    globals::isConnecting = false;
    globals::userDisconnectCleanupRunning = false;
    dashboard.isSwitchingTarget = false;
  }
}

TEST_F(PrintPreviewPageSync, TheSelectionFollowsTheCurrentTarget) {
  MobilePrintPreviewPage page(document, nullptr, &dashboard);
  EXPECT_EQ(page.selectedPrinterIndex(), 0);
  globals::setCurrentMobilePrinter(kB);
  globals::currentIp = QStringLiteral("127.0.0.3");
  globals::isConnected = true;
  page._syncFromDash();
  QCoreApplication::processEvents();
  EXPECT_EQ(page.selectedPrinterIndex(), 1);
  EXPECT_EQ(page.printerTargets().selectedName, QStringLiteral("B"));
  // A switch away is no disappearance.
  EXPECT_TRUE(page.lastDisconnectNotice().isEmpty());
  // Announced by the dashboard: the same.
  globals::setCurrentMobilePrinter(kA);
  globals::currentIp = QStringLiteral("127.0.0.2");
  emit dashboard.changed();
  EXPECT_EQ(page.selectedPrinterIndex(), 0);
}
