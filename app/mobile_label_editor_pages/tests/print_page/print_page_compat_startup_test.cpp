// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout: the phone holds a printer as an ordinary one, then the user connects its
// address in compatibility mode and prints from the editor. The print screen names the
// compatibility printer the pipeline prints to, and choosing it keeps that pipeline.
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_row.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_pump.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
const QByteArray kCompatPrintKey = QByteArrayLiteral("compat-print-k16");

class CompatPrintOnPhoneStartup : public PhoneStartupTest {
 protected:
  CompatPrintOnPhoneStartup() : PhoneStartupTest(kCompatPrintKey) {}
  void SetUp() override {
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    PhoneStartupTest::TearDown();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    globals::compatibilityMode = false;
  }
  void syncPrinters() override {
    if (sim)
      sim->sync();
  }
  void stopPrinters() override {
    if (sim)
      sim->stop();
  }

  // An older printer on an address of its own: raw print jobs on 9100, no discovery.
  QString startOlderPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.legacyRawOnly = true;
    options.persona.statusIntervalMs = 0;
    options.channelKey = kCompatPrintKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    return options.address.toString();
  }
  MobileDashboardController &dashboard() {
    return core::ServiceLocator::instance().find<MobileDashboardController>();
  }
  bool runWithTime(const std::function<bool()> &done, int rounds = 600) {
    for (int i = 0; i < rounds && !done(); ++i) {
      settleWorkers();
      testing_support::settleBeforeClockMoves();
      clock().advance(50);
      testing_support::processEventsFor(2);
      syncPrinters();
      testing_support::processEventsFor(2);
    }
    return done();
  }
  void tap(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    runWithTime([] { return false; }, 4);
  }
  MobilePrintPreviewPage *printPage() const {
    return qobject_cast<MobilePrintPreviewPage *>(shell()->currentPage());
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

TEST_F(CompatPrintOnPhoneStartup, ThePrintScreenNamesTheCompatibilityPrinterAndChoosingItKeepsItsPipeline) {
  const QString address = startOlderPrinter();
  window->resize(390, 844);
  startPhone();
  window->show();
  // The dashboard knows the address as an ordinary printer from an earlier connect.
  dashboard().connectedList =
      MobileDashboardController::EntryList{Json{{"name", "QV420-Desk"},
                                                {"IP", address.toStdString()},
                                                {"connectType", 1},
                                                {"uid", "QV4200000001"},
                                                {"isPrimary", "true"},
                                                {"connection", ("IP : " + address).toStdString()},
                                                {"connectionState", "last_used"}}};
  dashboard().update();

  // The compatibility connect the system page's dialog makes for that address.
  RunningTask<bool> preparing(dashboard().prepareCompatPrint(address, 1, [] { return true; }));
  ASSERT_TRUE(runWithTime([&] { return preparing.done(); })) << log.text().toStdString();
  ASSERT_TRUE(preparing.take());
  ASSERT_TRUE(globals::compatibilityMode);

  // A label in the editor, and its print button.
  InMemoryLabelDraftStore::instance().openDraft(QStringLiteral("draft-compat"));
  auto arguments = std::make_shared<Json>(Json{{"width", 50.0}, {"height", 30.0}});
  MobileLabelContentEditorController *editor = ContentEditorScreenFactory::open(*shell(), arguments);
  ASSERT_NE(editor, nullptr);
  finishSlides();
  auto text = std::make_shared<MobileShape>(MobileShapeType::text, 25, 15, 20, 5);
  text->textContent = QStringLiteral("compat");
  editor->document().setShapes({text});
  runWithTime([] { return false; }, 4);
  auto *bar = shell()->currentPage()->findChild<MobileEditorAppBar *>();
  ASSERT_NE(bar, nullptr);
  tap(bar->printButton());
  finishSlides();
  MobilePrintPreviewPage *page = printPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(runWithTime([&] { return !page->initializing(); })) << log.text().toStdString();
  ASSERT_FALSE(page->initError().has_value()) << page->initError()->toStdString();
  EXPECT_TRUE(page->pipelineCompat());

  // The list names the compatibility printer, selected, and not the ordinary one.
  const QString compatItem = QStringLiteral("Compat (") + address + QStringLiteral(") (") + address + ')';
  EXPECT_EQ(page->printerItems(), QStringList{compatItem});
  auto *dropdown = page->printerRow()->findChild<LabelEditorDropdown *>();
  ASSERT_NE(dropdown, nullptr);
  EXPECT_EQ(dropdown->shownText(), compatItem);

  // Choosing it, by taps, changes nothing: the same pipeline, still compatibility mode.
  PrintAndPreviewController *pipeline = page->printController();
  tap(dropdown);
  ASSERT_TRUE(dropdown->isOpen());
  ASSERT_NE(dropdown->rowWidget(0), nullptr);
  tap(dropdown->rowWidget(0));
  ASSERT_TRUE(runWithTime([&] { return !page->switchingPrinter(); }));
  EXPECT_FALSE(page->initError().has_value()) << page->initError().value_or(QString()).toStdString();
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_TRUE(page->pipelineCompat());
  EXPECT_EQ(page->printController(), pipeline);
  EXPECT_EQ(dropdown->shownText(), compatItem);
  runWithTime([] { return false; }, 10);
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("print_page_compat")));
}

}  // namespace
