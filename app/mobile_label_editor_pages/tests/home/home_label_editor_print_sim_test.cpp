// The real phone start-up against a simulated printer on a loopback address of its
// own: the printer is connected from the home, its card opens the label editor, and
// a label printed there goes the normal way (the printer's commands on the print port,
// the print settings on the data link first), never the compatibility road of
// pictures without settings.
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/draft_list/draft_list_route.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/print/mobile_print_parameter_rows.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "print_page/print_page_fixtures.h"
#include "support/keyboard_sheet_typing.h"

#include "label_editor/editor/print_and_preview_controller.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_pages/tests/support/phone_sims_startup.h"
#include "printer_sim/label_interpreter.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test takes the phone the same way: a simulated printer is added, the app starts, the
// printer is connected from the home, and its card leads to the editor and the print page. The
// steps finish asynchronously, so the fixture polls with runWithTime and hands back the page that
// has come to the top. Compatibility settings live in globals shared by the whole process, and
// TearDown puts them back for the next test.
class HomeLabelEditorPrint : public PhoneSimsStartupTest {
 protected:
  HomeLabelEditorPrint() : PhoneSimsStartupTest(QByteArrayLiteral("home-editor-k16!")) {
    // Set in the constructor, so the variable is in place before a test body calls startPhone. The
    // documents member is already built when this body runs, so its path can be read here.
    qputenv("ZANTOR_PHONE_DOCUMENTS_DIR", documents.path().toUtf8());
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    PhoneSimsStartupTest::TearDown();
    qunsetenv("ZANTOR_PHONE_DOCUMENTS_DIR");
    // These globals outlive the fixture object. A value left behind would reach the next test in
    // the same process, and the first test here expects compatibilityMode to be false after an
    // ordinary connect.
    globals::compatibilityMode = false;
    globals::isOldPrinter = false;
    globals::compatPrinterIp.clear();
    globals::mobileCompatPrinterIps.clear();
  }
  template <class Page>
  Page *top() const {
    // Gives null both when there is no shell yet and when the page on top is of another type, so
    // it can be polled from the very start.
    return shell() ? qobject_cast<Page *>(shell()->currentPage()) : nullptr;
  }
  template <class Page>
  Page *waitFor(int rounds = 200) {
    // Polls until the wanted page is on top or the rounds run out. The result of the wait is not
    // passed on: a timeout shows as the null returned below, which callers have to check.
    runWithTime(
        [this] {
          // Running slides are brought to their end in each round before the look at the current
          // page, so the wait does not depend on the length of a page transition.
          finishSlides();
          return top<Page>() != nullptr;
        },
        rounds);
    return top<Page>();
  }

  // From the card's "Label Editor" through the drafts' new label and its setup to the
  // content editor, holding one QR code of data on a 50 x 30 mm label.
  MobileLabelContentEditorPage *newQrLabelFromCard(const QString &printer, const QString &data) {
    QAbstractButton *editor = cardButton(printer, "labelEditorButton");
    if (!editor) {
      // ADD_FAILURE with an explicit return is used because the ASSERT macros return without a
      // value and so do not compile in a function that returns a pointer. Callers check for null
      // to stop the test.
      ADD_FAILURE() << "no Label Editor on the card of " << printer.toStdString();
      return nullptr;
    }
    editor->click();
    auto *list = waitFor<MobileLabelDraftListPage>();
    if (!list) {
      ADD_FAILURE() << "no draft list: " << log.text().toStdString();
      return nullptr;
    }
    list->findChild<QAbstractButton *>(QStringLiteral("draftListNewLabel"))->click();
    auto *setup = waitFor<MobileLabelEditorPage>();
    if (!setup) {
      ADD_FAILURE() << "no label setup";
      return nullptr;
    }
    setup->findChild<QAbstractButton *>(QStringLiteral("labelSetupMainButton"))->click();
    auto *content = waitFor<MobileLabelContentEditorPage>();
    // The controller is checked along with the page because setQrLabel takes it by reference just
    // below.
    if (!content || !content->controller()) {
      ADD_FAILURE() << "no content editor: " << log.text().toStdString();
      return nullptr;
    }
    print_page_fixtures::setQrLabel(*content->controller(), data);
    // The condition never holds, so this simply lets four rounds pass for the editor to take in
    // the new label. The other waits in this file with a condition of false work the same way.
    runWithTime([] { return false; }, 4);
    return content;
  }

  // Deletes the folder and its contents when the fixture is destroyed, which comes after TearDown.
  QTemporaryDir documents;
};

TEST_F(HomeLabelEditorPrint, TheCardsLabelEditorPrintsTheNormalWayWithThePrintSettings) {
  // The persona is filled in completely before addSimulator receives it. Its name must match the
  // text given later to connectFromHome and newQrLabelFromCard, which look for the printer by it.
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.name = QStringLiteral("QV420 Front desk");
  persona.series["tphDpi"] = 0;
  persona.series["cutterModel"] = "CT-1";  // the handling modes offer cutting
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  sim.state().setRawEcho(false);
  startPhone();
  window->show();
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  // Checked before the editor opens, so that a wrong connection is told apart from a print page
  // that picks the wrong road by itself.
  EXPECT_FALSE(globals::compatibilityMode);

  auto *content = newQrLabelFromCard(QStringLiteral("QV420 Front desk"), QStringLiteral("HOME-0001"));
  ASSERT_NE(content, nullptr);

  content->findChild<QAbstractButton *>(QStringLiteral("mobileEditorPrintButton"))->click();
  auto *preview = waitFor<MobilePrintPreviewPage>();
  ASSERT_NE(preview, nullptr) << log.text().toStdString();
  // Initialisation can end well or with an error, so the test first waits for its end and only
  // then asks which it was.
  ASSERT_TRUE(runWithTime([&] { return !preview->initializing(); })) << log.text().toStdString();
  // The error is dereferenced only in the failure message, which is evaluated only when the
  // assertion fails, that is, when there is an error to read.
  ASSERT_FALSE(preview->initError().has_value()) << preview->initError()->toStdString();
  EXPECT_FALSE(preview->pipelineCompat()) << "a printer connected the normal way prints the normal way";
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }));
  // One of the label's print settings: the cutter.
  preview->parameterRows()->separateMode()->params().onChanged(2);
  // The setting was changed after the preparation had become ready, so readiness is awaited again
  // before Print is pressed.
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }));
  // The log may already hold entries from before the print, so only growth beyond this count shows
  // that printing sent settings.
  const size_t settingsBefore = sim.state().setPropertyLog().size();
  preview->findChild<QAbstractButton *>(QStringLiteral("printPreviewPrint"))->click();
  // The start is awaited before the end. Waiting only for printing() to be false could succeed at
  // once, before the job has begun.
  ASSERT_TRUE(runWithTime([&] { return preview->printJob().printing(); }, 40)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return !preview->printJob().printing(); })) << log.text().toStdString();
  EXPECT_TRUE(preview->printJob().lastMessage().isEmpty()) << preview->printJob().lastMessage().toStdString();
  EXPECT_EQ(preview->printJob().sentLabels(), 1);
  // The end of the job on the phone does not mean that the simulator has already interpreted all
  // it received, so the label is awaited separately.
  ASSERT_TRUE(runWithTime([&] { return !sim.state().printedLabels().labels.empty(); }));

  // The settings went first on the data link, and the printer holds them.
  const std::vector<printer_sim::Json> settings = sim.state().setPropertyLog();
  ASSERT_GT(settings.size(), settingsBefore) << "no print settings were sent";
  // The 2 is the value handed to separateMode above. The default of -1 makes a property that never
  // arrived fail the comparison.
  EXPECT_EQ(sim.state().allProperty().value("labelSeparateType", -1), 2);
  // The label came as the printer's own commands: the QR code drawn by the printer,
  // no stored picture standing in for it.
  const QByteArray sent = sim.state().rawRecording();
  // The search covers the whole recording, so label text used in this test should not contain
  // these two letters either.
  EXPECT_FALSE(sent.contains("GM")) << "a picture went to the printer";
  const printer_sim::InterpretedJob printed = sim.state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 1u);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join(QStringLiteral("; ")).toStdString();
  // The counts are asserted, not just expected, because front() on an empty container is
  // undefined.
  ASSERT_EQ(printed.labels.front().codes2d.size(), 1u);
  EXPECT_EQ(printed.labels.front().codes2d.front().data, QStringLiteral("HOME-0001"));
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_label_editor_printed"));
}

// A print page that cannot reach its printer leads back to the editor from its own app
// bar: its failure screen has no Cancel.
TEST_F(HomeLabelEditorPrint, TheFailureScreenLeadsBackToTheEditor) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.name = QStringLiteral("QV420 Front desk");
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  startPhone();
  window->show();
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  auto *content = newQrLabelFromCard(QStringLiteral("QV420 Front desk"), QStringLiteral("HOME-0004"));
  ASSERT_NE(content, nullptr);
  // The fault is set after the connect and right before the print page opens, so it is the page's
  // own query that meets it and not one made while connecting.
  sim.faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  content->findChild<QAbstractButton *>(QStringLiteral("mobileEditorPrintButton"))->click();
  auto *preview = waitFor<MobilePrintPreviewPage>();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(runWithTime([&] { return !preview->initializing(); }));
  // Here the error is the wanted outcome: without it the page would show its normal content, and
  // the back button would be tested on the wrong screen.
  ASSERT_TRUE(preview->initError().has_value());
  auto *back = preview->findChild<QAbstractButton *>(QStringLiteral("printPreviewBack"));
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isVisible());
  runWithTime([] { return false; }, 40);  // the connect's toast has gone
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("print_page_failure_phone"));
  back->click();
  // Comparing the pointers shows that the same editor page is back on top, with its label, and not
  // a newly made one.
  EXPECT_EQ(waitFor<MobileLabelContentEditorPage>(), content);
}

// A label designed by taps and keys prints as it was typed: a Code 128 counting by a step
// of 25 and one dated 12 days on, each value typed key by key into its panel's number
// field, read back from what the printer drew.
TEST_F(HomeLabelEditorPrint, ValuesTypedKeyByKeyPrintAsTyped) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.name = QStringLiteral("QV420 Front desk");
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  sim.state().setRawEcho(false);
  startPhone();
  window->show();
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  auto *content = newQrLabelFromCard(QStringLiteral("QV420 Front desk"), QStringLiteral("HOME-0005"));
  ASSERT_NE(content, nullptr);
  MobileLabelContentEditorController *editor = content->controller();
  // The label grows from 50 x 30 to 60 x 40 mm to hold both barcodes. Shape positions are centres:
  // the dated code, 50 x 10 at (30, 28), reaches from 5 to 55 across and from 23 to 33 down, which
  // would run off the smaller label.
  editor->document().setLabelWidth(60);
  editor->document().setLabelHeight(40);
  editor->document().setPaperWidth(60);
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("100");
  auto counted = std::make_shared<MobileShape>(MobileShapeType::barcode, 30, 10, 40, 10);
  counted->dataLinkers = {serial};
  auto dated = std::make_shared<MobileShape>(MobileShapeType::barcode, 30, 28, 50, 10);
  auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
  dated->dataLinkers = {date};
  // These two shapes take the place of the QR code. Their order matters: index 0 is the counting
  // code and index 1 the dated one, and both typeInto and the later read of shapes()[1] rely on
  // it.
  editor->document().setShapes({counted, dated});
  const auto frames = [this](int count) { runWithTime([] { return false; }, count); };
  // Selects a shape so that its panel opens, taps the named number field, types on the keyboard
  // sheet and confirms. An ASSERT that fails in here returns from the lambda alone; the test body
  // goes on after the call.
  const auto typeInto = [&](int shapeIndex, const QString &name, const QString &text) {
    editor->editing().selectShapeAndNavigate(shapeIndex);
    frames(4);
    NumberInputWidget *field = nullptr;
    // More than one field can carry the same object name, so the visible one is picked; a click on
    // a hidden field would not stand for a user's tap.
    for (auto *found : content->findChildren<NumberInputWidget *>(name)) {
      if (found->isVisible()) {
        field = found;
      }
    }
    ASSERT_NE(field, nullptr) << name.toStdString();
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    frames(2);
    // The tap must have opened the sheet, since the keys typed next go to the sheet and not to the
    // field.
    ASSERT_TRUE(editor->editing().isTextSheetOpen());
    typeIntoSheetKeyByKey(*content->keyboardSheet(), text, [&] { frames(1); });
    QTest::mouseClick(
        content->keyboardSheet()->findChild<QWidget *>(QStringLiteral("mobileKeyboardSheetConfirm")),
        Qt::LeftButton);
    frames(2);
  };
  typeInto(0, QStringLiteral("barcode_serial_step"), QStringLiteral("25"));
  typeInto(1, QStringLiteral("barcode_date_off"), QStringLiteral("12"));
  // The linker is read from the document again and not through the local date pointer, so the
  // check also holds if editing put a new object in its place. The cast gives null if the first
  // linker is of another type.
  const auto storedDate =
      std::dynamic_pointer_cast<const MobileDateTimeLinker>(editor->document().shapes()[1]->dataLinkers[0]);
  ASSERT_NE(storedDate, nullptr);
  EXPECT_EQ(storedDate->dateOffsetDays, 12);
  editor->editing().clearSelection();
  frames(2);

  content->findChild<QAbstractButton *>(QStringLiteral("mobileEditorPrintButton"))->click();
  auto *preview = waitFor<MobilePrintPreviewPage>();
  ASSERT_NE(preview, nullptr) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return !preview->initializing(); })) << log.text().toStdString();
  ASSERT_FALSE(preview->initError().has_value()) << preview->initError()->toStdString();
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }));
  // Two labels are needed to see the step: one label would show only the starting value.
  preview->parameterRows()->quantity()->params().onChanged(2);
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }));
  preview->findChild<QAbstractButton *>(QStringLiteral("printPreviewPrint"))->click();
  ASSERT_TRUE(runWithTime([&] { return preview->printJob().printing(); }, 40)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return !preview->printJob().printing(); })) << log.text().toStdString();
  // The wait accepts two or more labels and the exact count is asserted afterwards, so a surplus
  // label fails with its number instead of a timeout.
  ASSERT_TRUE(runWithTime([&] { return sim.state().printedLabels().labels.size() >= 2; }));
  const printer_sim::InterpretedJob printed = sim.state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 2u);
  QStringList first, second;
  // All linear codes of a label are collected and searched with contains, so the order in which
  // the printer drew the two codes does not matter.
  for (const auto &code : printed.labels[0].codes1d)
    first << code.data;
  for (const auto &code : printed.labels[1].codes1d)
    second << code.data;
  // The serial starts at 100, so the first label carries 100 and the second 100 + 25 = 125. If
  // only the first key had been taken, the step would be 2 and the second label would read 102.
  EXPECT_TRUE(first.contains(QStringLiteral("100"))) << first.join(',').toStdString();
  EXPECT_TRUE(second.contains(QStringLiteral("125"))) << "a step of 25: " << second.join(',').toStdString();
  const QString dueDate = storedDate->getDisplayData(0);
  // Typing 12 passes through 1, so an offset of one day is what a lost second key would leave. Its
  // text must differ from the twelve-day text, or finding the date on the label would prove
  // nothing. The linker is copied so that the stored one keeps its offset.
  auto oneDay = std::make_shared<MobileDateTimeLinker>(*storedDate);
  oneDay->dateOffsetDays = 1;
  ASSERT_NE(dueDate, oneDay->getDisplayData(0));
  EXPECT_TRUE(first.contains(dueDate)) << dueDate.toStdString() << " in " << first.join(',').toStdString();
}

// On a real X server: the card's label editor's print page, whose first resolution
// query the printer refuses; after Retry the page shows the printer field where the
// widgets draw it.
class PrintPageRetryOnRealDisplay : public HomeLabelEditorPrint {
 protected:
  // Skipping in SetUp keeps the test body from running at all. TearDown still runs, then without a
  // phone having been started.
  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    }
  }
};

TEST_F(PrintPageRetryOnRealDisplay, AfterRetryThePrinterFieldShowsAsDrawn) {
  printer_sim::Persona persona = printer_sim::Persona::current(false);
  persona.name = QStringLiteral("QV420 Front desk");
  persona.series["tphDpi"] = 0;
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  startPhone();
  window->show();
  // On an X server a window appears some time after show(), so the test goes on only once it is
  // exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  auto *content = newQrLabelFromCard(QStringLiteral("QV420 Front desk"), QStringLiteral("HOME-0002"));
  ASSERT_NE(content, nullptr);
  // Set after the connect, so the refusal falls on the query of the print page. The fault is not
  // removed before Retry; the page becoming ready afterwards shows that the next query got
  // through.
  sim.faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  content->findChild<QAbstractButton *>(QStringLiteral("mobileEditorPrintButton"))->click();
  auto *preview = waitFor<MobilePrintPreviewPage>();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(runWithTime([&] { return !preview->initializing(); }));
  ASSERT_TRUE(preview->initError().has_value());
  preview->findChild<QAbstractButton *>(QStringLiteral("printPreviewRetry"))->click();
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }))
      << log.text().toStdString();
  // Both waits give the page time to finish drawing and the display time to show it; a comparison
  // made sooner could still see an earlier frame.
  runWithTime([] { return false; }, 20);
  testing_support::processEventsFor(20);
  // Compares what the display shows with what the widgets draw. A small differing share is
  // tolerated, but it has to stay below the limit.
  EXPECT_LT(testing_support::shownAgainstDrawn(*window, QStringLiteral("print_page_after_retry_phone")),
            testing_support::kScreenAllowedShare);
}

// The failure page can also come from a printer switch on the page: the field is being
// dimmed for the switch when the new printer refuses the resolution query. After Retry the
// field is back at full strength and shows as the widgets draw it.
TEST_F(PrintPageRetryOnRealDisplay, AfterARefusedSwitchAndRetryThePrinterFieldShowsUndimmed) {
  printer_sim::Persona front = printer_sim::Persona::current(false);
  front.name = QStringLiteral("QV420 Front desk");
  front.series["tphDpi"] = 0;
  // Copied after tphDpi was set, so both printers have the same value there. Name and uid are then
  // changed, as the copy would otherwise have the identity of the front desk printer.
  printer_sim::Persona back = front;
  back.name = QStringLiteral("QV420 Back room");
  back.uid = QStringLiteral("QV4200000009");
  printer_sim::PrinterSimulator &frontSim = addSimulator(front);
  printer_sim::PrinterSimulator &backSim = addSimulator(back);
  startPhone();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Both printers are connected so that the page's list can offer the back room one. The label is
  // then started from the front desk card, which leaves the back room printer as the one to switch
  // to.
  ASSERT_TRUE(connectFromHome(backSim, "QV420 Back room")) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_TRUE(connectFromHome(frontSim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();
  auto *content = newQrLabelFromCard(QStringLiteral("QV420 Front desk"), QStringLiteral("HOME-0003"));
  ASSERT_NE(content, nullptr);
  content->findChild<QAbstractButton *>(QStringLiteral("mobileEditorPrintButton"))->click();
  auto *preview = waitFor<MobilePrintPreviewPage>();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }))
      << log.text().toStdString();

  // The back room printer from the field's list, by taps; it refuses the query once.
  backSim.faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  auto *printers = preview->findChild<LabelEditorDropdown *>(QStringLiteral("printPreviewPrinters"));
  ASSERT_NE(printers, nullptr);
  QTest::mouseClick(printers, Qt::LeftButton);
  // The row is found by the start of its text, since an entry may carry more than the printer's
  // name. If nothing matches it stays -1, and the assertion below prints the whole list.
  int backRow = -1;
  for (int i = 0; i < printers->items().size(); ++i)
    if (printers->items().at(i).startsWith(QStringLiteral("QV420 Back room")))
      backRow = i;
  ASSERT_GE(backRow, 0) << printers->items().join(QStringLiteral(", ")).toStdString();
  // Looked up after the tap that opens the list, and checked because the next line clicks on it.
  ASSERT_NE(printers->rowWidget(backRow), nullptr);
  QTest::mouseClick(printers->rowWidget(backRow), Qt::LeftButton);
  // Both conditions are needed: an error may be set while the switch is still running, and before
  // the switch starts switchingPrinter() is false as well.
  ASSERT_TRUE(runWithTime([&] { return preview->initError().has_value() && !preview->switchingPrinter(); }))
      << log.text().toStdString();

  preview->findChild<QAbstractButton *>(QStringLiteral("printPreviewRetry"))->click();
  ASSERT_TRUE(runWithTime([&] { return preview->preparation().status() == PrintPreparationStatus::ready; }))
      << log.text().toStdString();
  runWithTime([] { return false; }, 20);
  testing_support::processEventsFor(20);
  EXPECT_TRUE(printers->isVisible());
  // Retry must stay with the printer that was chosen and not fall back to the front desk one.
  EXPECT_TRUE(printers->shownText().startsWith(QStringLiteral("QV420 Back room")))
      << printers->shownText().toStdString();
  // The switch dims the field, so anything below full opacity here would mean that the failure cut
  // the dimming short and Retry did not undo it.
  EXPECT_DOUBLE_EQ(preview->printerDropdownOpacity(), 1.0);
  EXPECT_LT(
      testing_support::shownAgainstDrawn(*window, QStringLiteral("print_page_after_switch_retry_phone")),
      testing_support::kScreenAllowedShare);
}

}  // namespace
