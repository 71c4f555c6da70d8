// The linear barcode panel on the editing screen: the symbology names, the add button
// with its "does not fit" dialog, and the data tab with its editors.

#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/panels/barcode_data_tab.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/scan/mobile_scan_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "support/editor_page_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <stdexcept>

namespace {

// Works the barcode panel through the real editing page. A new selection makes the panel afresh,
// so the helpers look up panel, tab and fields on each call; a pointer kept across a change of
// selection may be stale.
class BarcodePanel : public EditorPageFixture {
 protected:
  // The current dialog is static state. One left open, say by a failed assertion, would meet the
  // next test, so it is abandoned here and the flush lets the code awaiting it finish while the
  // page still exists.
  ~BarcodePanel() override {
    if (ShowMobileDialogTips::hasCurrentDialog()) {
      ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::abandoned);
      flush();
    }
  }
  // The editor on a label of that size with the barcode tool's panel.
  BarcodePropertiesPanel *openPanel(double widthMm = 50, double heightMm = 30) {
    // The default label has room for a barcode; tests that want a blocked insertion ask for 20 x
    // 10.
    open(widthMm, heightMm);
    QTest::mouseClick(page->bottomToolbar()->toolButton(2), Qt::LeftButton);
    frame();
    return panel();
  }
  BarcodePropertiesPanel *panel() const {
    // Null when the toolbar hosts another tool's panel or none.
    return qobject_cast<BarcodePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
  }
  BarcodeDataTab *tab() const { return panel() ? panel()->dataTab() : nullptr; }
  // Needs the barcode panel to be open, since its button is used unchecked.
  void tapAdd() {
    QTest::mouseClick(panel()->addButton(), Qt::LeftButton);
    frame();
  }
  // The dialog shows 300 ms after it was asked for.
  QWidget *dialog() {
    advance(300);
    frame();
    return ShowMobileDialogTips::shownDialog();
  }
  void answer(MobileDialogResult result) {
    ShowMobileDialogTips::dismissCurrentDialog(result);
    frame();
  }
  int barcodeCount() const {
    int count = 0;
    for (const auto &s : writableShapesOf(controller->document())) {
      // The comparison adds 1 for a barcode and 0 for another shape.
      count += s->type == MobileShapeType::barcode;
    }
    return count;
  }
  // Replaces the document's shapes with one barcode and selects it at index 0. Results are read
  // back from the document and not through the returned pointer, because an edit may store a copy.
  MobileShapePtr selectBarcode(const QString &type, MobileDataLinkerList segments = {}) {
    auto code = shape(MobileShapeType::barcode, 25, 15, 30, 12);
    code->barcodeType = type;
    code->barcodeData = QStringLiteral("12345678");
    code->dataLinkers = std::move(segments);
    controller->document().setShapes({code});
    controller->editing().setSelectedShapeIndex(0);
    frame();
    return code;
  }
  // Types into the text sheet the tapped field opened.
  void type(const QString &text) {
    // In a helper a failed assertion leaves the helper and not the test, so the checks that follow
    // still run and may fail as well.
    ASSERT_TRUE(controller->editing().isTextSheetOpen());
    controller->editing().onTextSheetChanged(text);
    controller->editing().commitTextSheet();
    frame();
  }
  // Scrolls the panel so that its source editor is in view.
  void scrollToEditor() {
    // Climbs from the tab to the nearest scroll area around it. If there is no tab the loop is
    // skipped and nothing scrolls.
    for (QWidget *w = tab(); w; w = w->parentWidget()) {
      if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        // The editor's position is taken within the scrolled content, less 60 px so that something
        // above it stays visible. The scroll bar itself limits a value outside its range.
        scroll->verticalScrollBar()->setValue(tab()->editor()->mapTo(scroll->widget(), QPoint()).y() - 60);
        break;
      }
    }
    frame();
  }
  // Null when there is no panel or no child of that type and name, which also serves the tests
  // that expect a field to be absent.
  template <class W>
  W *find(const QString &name) const {
    return panel() ? panel()->findChild<W *>(name) : nullptr;
  }
  // Leaves the text sheet open for the tapped field; what is typed next through the editing part
  // goes to that field.
  void tapLauncher(const QString &name) {
    auto *field = find<LauncherField>(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    QTest::mouseClick(field, Qt::LeftButton);
    flush();
  }
};

}  // namespace

TEST(BarcodeSymbology, NamesMapBothWaysAndOutsideNamesFallBack) {
  EXPECT_EQ(BarcodePropertiesPanel::symbologyNames().size(), 12);
  const char *const types[] = {"CODE128", "CODE39", "CODE93",  "ITF",   "EAN8",     "EAN13",
                               "UPCA",    "UPCE",   "CODABAR", "ITF14", "MATRIX25", "ISBN"};
  for (int i = 0; i < 12; ++i) {
    // The position in the list is the index used throughout the panel, so reordering the names
    // would change what a stored index means.
    EXPECT_EQ(BarcodePropertiesPanel::barcodeTypeString(i), QLatin1String(types[i]));
    EXPECT_EQ(BarcodePropertiesPanel::barcodeTypeIndex(QLatin1String(types[i])), i) << types[i];
  }
  // One below and one above the range 0 to 11, the two nearest indices that have no name.
  EXPECT_EQ(BarcodePropertiesPanel::barcodeTypeString(-1), QStringLiteral("CODE128"));
  EXPECT_EQ(BarcodePropertiesPanel::barcodeTypeString(12), QStringLiteral("CODE128"));
  const struct {
    const char *name;
    int index;
  } names[] = {{"Interleaved 2 of 5", 3},
               {"ITF", 3},
               {"ITF-14", 9},
               {"itf 14", 9},
               {"Code-128", 0},
               {"ean-13", 5},
               {"Codebar", 8},
               {"Matrix 25", 10},
               {"QR", 0},
               {"", 0},
               {"upc-e", 7}};
  // Names match regardless of case and of dashes or spaces: "itf 14" and "ITF-14" both give 9,
  // while plain "ITF" stays 3. Unknown and empty names give 0, so a 0 does not prove that the name
  // was CODE128.
  for (const auto &n : names) {
    EXPECT_EQ(BarcodePropertiesPanel::barcodeTypeIndex(QString::fromUtf8(n.name)), n.index) << n.name;
  }
}

TEST(BarcodeSymbology, ScannedFormatsPickTheirSymbologyAndOthersNone) {
  const struct {
    MobileScanFormat format;
    std::optional<int> index;
  } cases[] = {
      {MobileScanFormat::code128, 0}, {MobileScanFormat::code39, 1},  {MobileScanFormat::code93, 2},
      {MobileScanFormat::itf, 3},     {MobileScanFormat::ean8, 4},    {MobileScanFormat::ean13, 5},
      {MobileScanFormat::upcA, 6},    {MobileScanFormat::upcE, 7},    {MobileScanFormat::codabar, 8},
      {MobileScanFormat::itf14, 9},   {MobileScanFormat::qrCode, {}}, {MobileScanFormat::dataMatrix, {}},
      {MobileScanFormat::pdf417, {}}, {MobileScanFormat::unknown, {}}};
  for (const auto &c : cases) {
    // Unlike the lookup by name, this gives no index for a format without a linear symbology. A
    // fallback to 0 would make a scanned QR code switch the barcode to CODE128.
    EXPECT_EQ(BarcodeDataTab::_scanFormatToTypeIndex(c.format), c.index)
        << mobileScanFormatText(c.format).toStdString();
  }
}

TEST_F(BarcodePanel, TheToolShowsThePanelOnTheDataTabAndTheAddButtonUsesItsSymbology) {
  openPanel();
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->selectedTab(), 0);
  ASSERT_NE(tab(), nullptr);
  EXPECT_EQ(panel()->addButton()->objectName(), QStringLiteral("mobile_barcode_add"));
  saveScreen(QStringLiteral("barcode_properties_panel_data_empty"));

  // Index 5 stands for EAN13; the new barcode's type shows that the add button takes the panel's
  // index.
  panel()->setSymbologyIndex(5);
  tapAdd();
  ASSERT_EQ(barcodeCount(), 1);
  EXPECT_EQ(controller->document().shapes().back()->barcodeType, QStringLiteral("EAN13"));
  // The barcode fits the default label, so the insertion ends without a dialog and the flag is
  // already down.
  EXPECT_FALSE(panel()->isInserting());

  // A new selection makes the panel afresh; its data tab copies nothing of the barcode.
  selectBarcode(QStringLiteral("CODE39"));
  EXPECT_EQ(panel()->symbologyIndex(), 0) << "the data tab leaves the symbology alone";
  // The symbology tab copies a selected barcode's symbology (here set as it does); the
  // next barcode added is of that kind.
  panel()->setSymbologyIndex(1);
  tapAdd();
  EXPECT_EQ(controller->document().shapes().back()->barcodeType, QStringLiteral("CODE39"));
}

TEST_F(BarcodePanel, TheDoesNotFitDialogSaysTheSizesInTheDisplayUnit) {
  MobileBarcodeInsertResult result;
  result.requiredWidthMm = 40;
  result.requiredHeightMm = 12.7;
  const struct {
    EditorUnit unit;
    const char *message;
  } cases[] = {
      {EditorUnit::mm,
       "The minimum valid size for CODE128 is about 40.0 × 12.7 mm; the label is 20.0 × 10.0 mm. "},
      {EditorUnit::inch,
       "The minimum valid size for CODE128 is about 1.575 × 0.500 in; the label is 0.787 × 0.394 in. "}};
  // The label's height goes in before its width: 10, 20 reads as 20.0 × 10.0. Inches divide by
  // 25.4 and show three decimals, so 40 mm is 1.575 and 12.7 mm is 0.500.
  for (const auto &c : cases) {
    const ShowMobileDialogTips request =
        BarcodePropertiesPanel::blockedInsertRequest(QStringLiteral("CODE128"), result, 10, 20, c.unit);
    EXPECT_TRUE(request.message.startsWith(QString::fromUtf8(c.message))) << request.message.toStdString();
    EXPECT_EQ(request.title, QStringLiteral("This barcode does not fit the label"));
    EXPECT_EQ(request.confirmText, QStringLiteral("Continue Editing"));
    EXPECT_EQ(request.middleText, std::optional<QString>(QStringLiteral("Add anyway (mark in red)")));
    EXPECT_EQ(request.cancelText, std::optional<QString>(QStringLiteral("Cancel")));
  }
  // This flag changes what the confirm button means, from going back to editing to adding the
  // barcode without its text. Code that handles the answer has to look at the same flag.
  result.fitsWithoutHumanReadableText = true;
  // A size that could not be worked out is printed as nan; building the message must not fail on
  // it.
  result.requiredWidthMm = std::nan("");
  const ShowMobileDialogTips hide =
      BarcodePropertiesPanel::blockedInsertRequest(QStringLiteral("EAN13"), result, 10, 20, EditorUnit::mm);
  EXPECT_EQ(hide.confirmText, QStringLiteral("Hide readable text and add"));
  EXPECT_TRUE(hide.message.contains(QStringLiteral("about nan × 12.7 mm"))) << hide.message.toStdString();
}

TEST_F(BarcodePanel, ABlockedInsertionAddsOnlyWhatTheDialogAnswerAllows) {
  const struct {
    const char *name;
    MobileDialogResult answer;
    int added;
  } cases[] = {{"continue editing", MobileDialogResult::confirm, 0},
               {"add anyway", MobileDialogResult::middle, 1},
               {"cancel", MobileDialogResult::cancel, 0},
               {"abandoned", MobileDialogResult::abandoned, 0}};
  openPanel(20, 10);
  // The next barcode takes this pending text, and its 36 characters need far more width than the
  // label's 20 mm.
  controller->editing().setPendingBarcodeData(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have added a barcode, which would spoil the count for this one.
    controller->document().setShapes({});
    frame();
    tapAdd();
    ASSERT_NE(dialog(), nullptr);
    // The insertion stays in progress for as long as the question is open; this is what makes the
    // second tap below have no effect.
    EXPECT_TRUE(panel()->isInserting());
    saveScreen(QStringLiteral("barcode_properties_panel_does_not_fit"));
    tapAdd();  // a second tap while the dialog is up
    EXPECT_EQ(barcodeCount(), 0);
    answer(c.answer);
    EXPECT_EQ(barcodeCount(), c.added);
    EXPECT_FALSE(panel()->isInserting());
    if (c.added) {
      const MobileShape &code = *writableShapesOf(controller->document()).back();
      EXPECT_GT(code.width, 20.0) << "wider than the label";
      EXPECT_TRUE(page->canvasArea()->contentNode()->find(QStringLiteral("editor_out_of_bounds_0")))
          << "marked in red on the canvas";
    }
    // Had the second tap queued a request of its own, that dialog would be up now.
    EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog()) << "one dialog only";
  }
}

TEST_F(BarcodePanel, HidingTheTextAddsABarcodeThatFitsWithoutIt) {
  // Wide enough for the bars, too low for the bars and their text.
  openPanel(50, 30);
  panel()->setSymbologyIndex(0);
  double low = 0;
  // The height at which the text stops fitting depends on the barcode's geometry, so it is
  // searched for: from 30 down in steps of 0.5, with a real insertion at each height. The label
  // keeps the first height that blocks with the text but fits without it.
  for (double height = 30; height > 1; height -= 0.5) {
    controller->document().setLabelHeight(height);
    const MobileBarcodeInsertResult probe = controller->codes().addBarcodeShape(QStringLiteral("CODE128"));
    // Takes away the barcode a successful probe has added, so the count below starts from nothing.
    controller->document().setShapes({});
    if (probe.outcome == MobileBarcodeInsertOutcome::blocked && probe.fitsWithoutHumanReadableText) {
      low = height;
      break;
    }
  }
  ASSERT_GT(low, 0) << "some label height fits only without the text";
  frame();
  tapAdd();
  ASSERT_NE(dialog(), nullptr);
  saveScreen(QStringLiteral("barcode_properties_panel_does_not_fit_hide_text"));
  // In this form of the dialog, confirm hides the text and adds; in the plain form the same result
  // adds nothing.
  answer(MobileDialogResult::confirm);
  ASSERT_EQ(barcodeCount(), 1);
  EXPECT_FALSE(controller->document().shapes().back()->showHumanReadableText);
}

TEST_F(BarcodePanel, APanelClosedOrAControllerReplacedDuringTheDialogAddsNothing) {
  openPanel(20, 10);
  controller->editing().setPendingBarcodeData(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
  tapAdd();
  ASSERT_NE(dialog(), nullptr);
  // Another tool replaces the panel.
  QTest::mouseClick(page->bottomToolbar()->toolButton(1), Qt::LeftButton);
  frame();
  // The middle answer would add the barcode if the panel were still there, so a count of 0 shows
  // that the waiting code notices its panel has gone.
  answer(MobileDialogResult::middle);
  EXPECT_EQ(barcodeCount(), 0);

  // Back to the barcode tool with a panel that has no insertion in progress, for the second half
  // of the test.
  QTest::mouseClick(page->bottomToolbar()->toolButton(2), Qt::LeftButton);
  frame();
  tapAdd();
  ASSERT_NE(dialog(), nullptr);
  auto &locator = core::ServiceLocator::instance();
  MobileLabelContentEditorController *original = controller;
  // Taking the controller out moves its ownership here, so the page's pointers to it stay valid
  // while the locator offers a different one.
  auto replaced = locator.take<MobileLabelContentEditorController>();
  locator.put(std::make_unique<MobileLabelContentEditorController>());
  // The answer arrives while the locator holds another controller than the one that asked. The
  // panel is still open, so its flag must come down although nothing is added.
  answer(MobileDialogResult::middle);
  EXPECT_EQ(barcodeCount(), 0);
  EXPECT_FALSE(panel()->isInserting());
  // The original goes back before the test ends, so that the code running afterwards finds the
  // controller it started with.
  locator.put(std::move(replaced));
  EXPECT_EQ(locator.tryFind<MobileLabelContentEditorController>(), original);
}

TEST_F(BarcodePanel, AddAnywayStillBlockedAddsNothingAndAsksOnce) {
  openPanel(20, 10);
  controller->document().setLabelWidth(0);  // no usable size: even "add anyway" is refused
  tapAdd();
  ASSERT_NE(dialog(), nullptr);
  answer(MobileDialogResult::middle);
  EXPECT_EQ(barcodeCount(), 0);
  // A dialog appears 300 ms after the request, so a repeated question would not be visible before
  // this much time has passed.
  advance(300);
  frame();
  EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog());
  EXPECT_FALSE(panel()->isInserting());
}

TEST_F(BarcodePanel, AThrowingInsertionIsLoggedAndTheNextTapWorks) {
  openPanel();
  // The working resolver is kept so that the second half can show a normal insertion after the
  // failure.
  const MobileBarcodeGeometryResolver working = controller->codes().barcodeGeometryResolver();
  controller->codes().setBarcodeGeometryResolver(
      [](const MobileBarcodeZintSettings &) -> std::optional<MobileBarcodeGeometry> {
        throw std::runtime_error("encoder gone");
      });
  tapAdd();
  // The flag has to come down on the exception's path too; left up, it would block the next tap.
  EXPECT_FALSE(panel()->isInserting());
  EXPECT_EQ(barcodeCount(), 0);
  EXPECT_FALSE(ShowMobileDialogTips::hasCurrentDialog());
  controller->codes().setBarcodeGeometryResolver(working);
  controller->document().setShapes({});
  frame();
  tapAdd();
  EXPECT_EQ(barcodeCount(), 1);
}

TEST_F(BarcodePanel, TheMenuListsTheImportsOnlyForABarcodeAndFollowsSnapshotsAfterAFrame) {
  openPanel();
  LabelEditorDropdownOriginal *menu = tab()->menu();
  // Without a barcode there are the six source kinds alone. The two imports become entries 6 and
  // 7, behind a divider, once a barcode is selected.
  EXPECT_EQ(menu->items().size(), 6);
  EXPECT_FALSE(menu->params().dividerIndex.has_value());
  EXPECT_EQ(menu->items()[2], QStringLiteral("Date Time"));

  const struct {
    const char *path;
    const char *sheet;
    int index;
    const char *shown;
  } cases[] = {{"/imports/clipboard_1700000000.csv", "Clipboard", 6, "Paste multiple lines"},
               {"/imports/csv_prices.csv", "CSV", 7, "Import CSV data"}};
  // Both segments are the same kind of linker and differ in file path and sheet name; from these
  // the tab works out 6 for pasted lines and 7 for a CSV file.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = QString::fromUtf8(c.path);
    linker->sheetName = QString::fromUtf8(c.sheet);
    selectBarcode(QStringLiteral("CODE128"), {linker});
    panel()->rebuild();
    flush();
    // This is worked out from the segment directly. The panel's own index and the menu's text are
    // read two frames later, as they follow the document with a delay.
    EXPECT_EQ(tab()->menuIndexFor(), c.index);
    ASSERT_NE(tab()->editor(), nullptr);
    EXPECT_NE(qobject_cast<ExcelSourceConfigView *>(tab()->editor()), nullptr);
    frame();
    frame();
    EXPECT_EQ(panel()->dataSourceMenuIndex(), c.index);
    EXPECT_EQ(tab()->menu()->shownText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(tab()->menu()->items().size(), 8);
    EXPECT_EQ(tab()->menu()->params().dividerIndex, std::optional<int>(6));
    EXPECT_EQ(tab()->menu()->params().maxHeight, std::optional<double>(340));
  }
  tab()->menu()->showDropdown();
  frame();
  saveScreenWithPopup(QStringLiteral("barcode_properties_panel_menu_open"), tab()->menu()->listCard());
  // Closes the popup list so that it is not left open when the page is torn down.
  tab()->menu()->closeDropdown();
}

TEST_F(BarcodePanel, ADismissedSharedVariablePickerChangesNothing) {
  openPanel();
  auto code =
      selectBarcode(QStringLiteral("CODE128"), {std::make_shared<MobileConstLinker>(QStringLiteral("A1"))});
  int shown = 0;
  // Stands in for the picker and returns null, which is what the panel sees when the user
  // dismisses it.
  panel()->pickSharedVariable = [&shown]() -> QCoro::Task<MobileConstSharedVariableLinkerPtr> {
    ++shown;
    co_return MobileConstSharedVariableLinkerPtr();
  };
  const MobileDataLinkerPtr before = code->dataLinkers[0];
  // The test body is no coroutine and cannot await. The small lambda takes the task by value and
  // awaits it, so the task lives in the lambda's frame until it has finished; having no captures,
  // the lambda itself may be a temporary.
  [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(tab()->chooseMenuEntry(4));
  frame();
  EXPECT_EQ(shown, 1);
  // Compares pointers: even an equal copy in the segment's place would count as a change.
  EXPECT_EQ(controller->document().shapes()[0]->dataLinkers[0], before);
  // Entry 4 was chosen, but the menu stays on the constant source because no variable came back.
  EXPECT_EQ(panel()->dataSourceMenuIndex(), 0);
}

TEST_F(BarcodePanel, EachSourceKindShowsItsEditor) {
  openPanel();
  // Made outside the table because the check of the variable's name below uses it again.
  auto variable = std::make_shared<MobileSharedVariableLinker>(
      QStringLiteral("lot"), std::make_shared<MobileConstLinker>(QStringLiteral("L7")));
  const struct {
    const char *screen;
    MobileDataLinkerPtr segment;
    const char *editor;
  } cases[] = {
      {"constant", std::make_shared<MobileConstLinker>(QStringLiteral("4006381333931")), "barcodeConstView"},
      {"serial", std::make_shared<MobileSerialLinker>(), "serialSourceEditor"},
      {"date", MobileDateTimeLinker::withUiLocaleDefaults(), "dateTimeSourceEditor"},
      {"input", std::make_shared<MobileInputLinker>(QStringLiteral("Lot"), QStringLiteral("9")),
       "inputSourceEditor"},
      {"shared", variable, "sharedVariableView"},
      {"excel", std::make_shared<MobileExcelLinker>(), "excelSourceConfigView"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.screen);
    selectBarcode(QStringLiteral("CODE128"), {c.segment});
    ASSERT_NE(tab()->editor(), nullptr);
    // The object name tells which editor was built for the kind of segment.
    EXPECT_EQ(tab()->editor()->objectName(), QString::fromUtf8(c.editor));
    scrollToEditor();
    saveScreen(QStringLiteral("barcode_properties_panel_data_") + QString::fromUtf8(c.screen));
  }
  selectBarcode(QStringLiteral("CODE128"), {variable});
  EXPECT_EQ(find<QLabel>(QStringLiteral("sharedVariableCurrent"))->text(),
            QStringLiteral("Shared Variable: @lot"));
  EXPECT_NE(find<LabelEditorDropdownOriginal>(QStringLiteral("barcode_shared_internal_type_dropdown")),
            nullptr);
  // Without a variable: the grey notice alone.
  QWidget *none = tab()->buildSharedVariableView(writableShapesOf(controller->document())[0], nullptr);
  // The view was built directly and belongs to nobody yet; with the tab as parent it is deleted
  // together with it.
  none->setParent(tab());
  ASSERT_NE(none->findChild<QLabel *>(QStringLiteral("sharedVariableNoneHint")), nullptr);
  EXPECT_TRUE(none->findChild<QLabel *>(QStringLiteral("sharedVariableNoneHint"))
                  ->text()
                  .startsWith(QStringLiteral("No shared variable selected.")));
  EXPECT_EQ(none->findChild<QLabel *>(QStringLiteral("sharedVariableCurrent")), nullptr);
}

TEST_F(BarcodePanel, TheDataFieldKeepsWhatIsTypedAcrossRebuildsAndRefillsForAnotherSegment) {
  openPanel();
  auto first = std::make_shared<MobileConstLinker>(QStringLiteral("AAA"));
  auto second = std::make_shared<MobileConstLinker>(QStringLiteral("BBB"));
  auto code = selectBarcode(QStringLiteral("CODE128"), {first, second});
  EXPECT_EQ(find<LauncherField>(QStringLiteral("barcodeDataField"))->shownText(), QStringLiteral("AAA"));
  tapLauncher(QStringLiteral("barcodeDataField"));
  // Typed but not committed. The rebuild that follows makes the field anew, and it has to show
  // this text and not the AAA it was opened with.
  controller->editing().onTextSheetChanged(QStringLiteral("AAA1"));
  panel()->rebuild();
  flush();
  EXPECT_EQ(find<LauncherField>(QStringLiteral("barcodeDataField"))->shownText(), QStringLiteral("AAA1"));
  controller->editing().commitTextSheet();
  frame();
  EXPECT_EQ(
      std::static_pointer_cast<const MobileConstLinker>(controller->document().shapes()[0]->dataLinkers[0])
          ->constData,
      QStringLiteral("AAA1"));
  EXPECT_EQ(first->constData, QStringLiteral("AAA")) << "a copy is stored; the held source is not written";
  // A change of segment within the same barcode has to refill the field; keeping the typed text
  // here would show the first segment's data under the second.
  controller->codes().setSelectedLinkerIndex(1);
  frame();
  EXPECT_EQ(find<LauncherField>(QStringLiteral("barcodeDataField"))->shownText(), QStringLiteral("BBB"));

  // A scan into the second, constant segment leaves the first.
  tab()->_applyScannedToBarcode({QStringLiteral("QR-TEXT"), MobileScanFormat::qrCode});
  frame();
  const auto segments = writableShapesOf(controller->document())[0]->dataLinkers;
  EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(segments[0])->constData,
            QStringLiteral("AAA1"));
  EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(segments[1])->constData,
            QStringLiteral("QR-TEXT"));
  EXPECT_EQ(controller->document().shapes()[0]->barcodeType, QStringLiteral("CODE128"))
      << "a QR code keeps the symbology";
  // One undo step takes the scan back out of the segment it went into.
  controller->document().undo();
  frame();
  const auto undone = writableShapesOf(controller->document())[0]->dataLinkers;
  EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(undone[1])->constData, QStringLiteral("BBB"));
  EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(undone[0])->constData, QStringLiteral("AAA1"));
}

TEST_F(BarcodePanel, ScanningAnEan13SetsTheDataFirstThenTheSymbology) {
  openPanel();
  selectBarcode(QStringLiteral("CODE128"));
  // Applying the scan makes two changes, data and then symbology, and each is an undo step of its
  // own.
  tab()->_applyScannedToBarcode({QStringLiteral("4006381333931"), MobileScanFormat::ean13});
  frame();
  const MobileShapePtr code = writableShapesOf(controller->document())[0];
  EXPECT_EQ(code->barcodeData, QStringLiteral("4006381333931"));
  EXPECT_EQ(code->barcodeType, QStringLiteral("EAN13"));
  EXPECT_EQ(panel()->symbologyIndex(), 5);
  // The first undo removes the later change alone: the symbology returns to CODE128 while the
  // scanned digits stay.
  controller->document().undo();
  frame();
  EXPECT_EQ(controller->document().shapes()[0]->barcodeType, QStringLiteral("CODE128"));
  EXPECT_EQ(controller->document().shapes()[0]->barcodeData, QStringLiteral("4006381333931"))
      << "the data came first";

  // Without a barcode only the next barcode's data changes.
  controller->editing().setSelectedShapeIndex(-1);
  frame();
  const int before = panel()->symbologyIndex();
  tab()->_applyScannedToBarcode({QStringLiteral("96385074"), MobileScanFormat::ean8});
  EXPECT_EQ(controller->editing().pendingBarcodeData(), QStringLiteral("96385074"));
  // With nothing selected, even a format that has a symbology, EAN8 with index 4, leaves the
  // panel's index as it was.
  EXPECT_EQ(panel()->symbologyIndex(), before);
}

TEST_F(BarcodePanel, TheSerialDirectionActsOnlyOnAChangeAndTheStartValueStoresALinkerFromTheShape) {
  openPanel();
  auto serial = std::make_shared<MobileSerialLinker>();
  selectBarcode(QStringLiteral("CODE128"), {serial});
  EXPECT_NE(find<QWidget>(QStringLiteral("barcode_serial_reset_toggle")), nullptr);
  // An unchanged undo depth shows that pressing the direction already in force stores nothing;
  // otherwise the user would meet an undo step that does nothing.
  const std::size_t undoBefore = controller->document().undoStack().size();
  QTest::mouseClick(find<QPushButton>(QStringLiteral("serialSourceDirectionFirst")), Qt::LeftButton);
  frame();
  EXPECT_EQ(controller->document().undoStack().size(), undoBefore) << "increment again: nothing";
  QTest::mouseClick(find<QPushButton>(QStringLiteral("serialSourceDirectionSecond")), Qt::LeftButton);
  frame();
  // A step mode of 1 means decrementing. The reset toggle disappears with it, as a reset belongs
  // to counting up.
  EXPECT_EQ(std::static_pointer_cast<const MobileSerialLinker>(
                writableShapesOf(controller->document())[0]->dataLinkers[0])
                ->stepMode,
            1);
  EXPECT_EQ(find<QWidget>(QStringLiteral("barcode_serial_reset_toggle")), nullptr)
      << "no reset while decrementing";
  // The start value of the barcode's own serial, typed, is one undo step back.
  tapLauncher(QStringLiteral("serialSourceSeed"));
  controller->editing().onTextSheetChanged(QStringLiteral("500"));
  controller->editing().commitTextSheet();
  frame();
  EXPECT_EQ(std::static_pointer_cast<const MobileSerialLinker>(
                writableShapesOf(controller->document())[0]->dataLinkers[0])
                ->serialData,
            QStringLiteral("500"));
  // Typing and committing make one step together, so a single undo brings back the whole earlier
  // start value.
  controller->document().undo();
  frame();
  EXPECT_EQ(std::static_pointer_cast<const MobileSerialLinker>(
                writableShapesOf(controller->document())[0]->dataLinkers[0])
                ->serialData,
            QStringLiteral("12345678"));

  // No serial segment: the editor's linker is made from the shape and stored by the start value.
  auto code = selectBarcode(QStringLiteral("CODE128"));
  // Set on the shape itself after it was selected. The editor built next gets no linker and has to
  // take start value, step and direction from these fields.
  code->barcodeData = QStringLiteral("A100");
  code->serialStep = 5;
  code->serialIncrement = false;
  // Null stands for a barcode without a serial segment. The view makes a linker for display, which
  // reaches the document when a start value is entered.
  QWidget *editor = tab()->buildSerialView(code, nullptr);
  editor->setParent(tab());
  auto *seed = editor->findChild<LauncherField *>(QStringLiteral("serialSourceSeed"));
  ASSERT_NE(seed, nullptr);
  EXPECT_EQ(seed->shownText(), QStringLiteral("A100"));
  QTest::mouseClick(seed, Qt::LeftButton);
  type(QStringLiteral("A200"));
  // The barcode had no segments before, so the typed start value has added the linker. It carries
  // the step of 5 and, as serialIncrement was false, step mode 1.
  ASSERT_EQ(controller->document().shapes()[0]->dataLinkers.size(), 1u);
  auto stored = std::dynamic_pointer_cast<const MobileSerialLinker>(
      writableShapesOf(controller->document())[0]->dataLinkers[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->serialData, QStringLiteral("A200"));
  EXPECT_EQ(stored->step, 5);
  EXPECT_EQ(stored->stepMode, 1);
}

TEST_F(BarcodePanel, AFreshInputSourceShowsTheBarcodesDataOrTheDefault) {
  openPanel();
  const struct {
    const char *data;
    const char *shown;
  } cases[] = {{"ABC-9", "ABC-9"}, {"", "12345678"}};
  // Existing data becomes the default value of the new source; empty data falls back to 12345678,
  // so the field is not blank.
  for (const auto &c : cases) {
    auto code = selectBarcode(QStringLiteral("CODE128"));
    code->barcodeData = QString::fromUtf8(c.data);
    QWidget *editor = tab()->buildVariableView(code, nullptr);
    editor->setParent(tab());
    auto *field = editor->findChild<LauncherField *>(QStringLiteral("inputDefaultField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->shownText(), QString::fromUtf8(c.shown));
    // Deleting it also removes it from the tab's children, so the tab does not delete it a second
    // time.
    delete editor;
  }
}

TEST_F(BarcodePanel, TheDateEditorUsesTheBarcodeFieldsAndKeepsTheTypedPatternForTheSameLinker) {
  openPanel();
  auto date = MobileDateTimeLinker::withUiLocaleDefaults();
  date->dateType = 0;
  // Differs from an unset offset, so the field below shows that it reads the linker.
  date->dateOffsetDays = 3;
  date->dateFormatType = 30;  // the custom pattern
  date->customFormat = QStringLiteral("yy");
  selectBarcode(QStringLiteral("CODE128"), {date});
  ASSERT_NE(find<NumberInputWidget>(QStringLiteral("barcode_date_off")), nullptr);
  EXPECT_EQ(find<NumberInputWidget>(QStringLiteral("barcode_date_off"))->text(), QStringLiteral("3"));
  for (auto *label : tab()->editor()->findChildren<QLabel *>()) {
    EXPECT_NE(label->text(), QStringLiteral("Custom Format:")) << "the pattern has no caption here";
  }
  auto *pattern = find<LauncherField>(QStringLiteral("dateSourceCustomFormat"));
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->shownText(), QStringLiteral("yy"));
  EXPECT_EQ(pattern->params().hint, QStringLiteral("Custom format (e.g. yyyy-MM-dd)"));
  // The lookup also finds subclasses, so this catches a dropdown of the plain base kind among the
  // date editor's menus.
  for (auto *menu : tab()->editor()->findChildren<LabelEditorDropdown *>()) {
    EXPECT_NE(qobject_cast<LabelEditorDropdownOriginal *>(menu), nullptr);
  }
  tapLauncher(QStringLiteral("dateSourceCustomFormat"));
  // The pattern is stored while typing: the document is read below before the sheet is committed.
  controller->editing().onTextSheetChanged(QStringLiteral("yyyy"));
  frame();
  const auto stored = std::dynamic_pointer_cast<const MobileDateTimeLinker>(
      writableShapesOf(controller->document())[0]->dataLinkers[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->customFormat, QStringLiteral("yyyy"));
  controller->editing().commitTextSheet();
  frame();
  EXPECT_EQ(find<LauncherField>(QStringLiteral("dateSourceCustomFormat"))->shownText(),
            QStringLiteral("yyyy"));

  // Another barcode's date source refills the pattern.
  auto other = MobileDateTimeLinker::withUiLocaleDefaults();
  other->dateFormatType = 30;
  other->customFormat = QStringLiteral("MM");
  // A different linker object ends the hold on the typed text. Without that check the field would
  // go on showing yyyy for a source whose pattern is MM.
  selectBarcode(QStringLiteral("CODE128"), {other});
  EXPECT_EQ(find<LauncherField>(QStringLiteral("dateSourceCustomFormat"))->shownText(), QStringLiteral("MM"));
}

TEST_F(BarcodePanel, TheSerialResetFieldsShowWhileIncrementingWithTheirErrorLine) {
  openPanel();
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->enableReset = true;
  // A reset value of 9 lies above the threshold of 5, so the error line shows from the start.
  // Changing it to 2 below makes the pair valid and the line goes.
  serial->resetThreshold = QStringLiteral("5");
  serial->resetValue = QStringLiteral("9");
  selectBarcode(QStringLiteral("CODE128"), {serial});
  auto *threshold = find<LauncherField>(QStringLiteral("barcode_serial_reset_threshold"));
  auto *value = find<LauncherField>(QStringLiteral("barcode_serial_reset_value"));
  ASSERT_NE(threshold, nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(threshold->shownText(), QStringLiteral("5"));
  EXPECT_EQ(value->shownText(), QStringLiteral("9"));
  auto *error = find<QLabel>(QStringLiteral("barcode_serial_reset_error"));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), QStringLiteral("The reset value cannot be greater than the reset threshold."));
  EXPECT_EQ(find<QWidget>(QStringLiteral("serialSourceType")), nullptr) << "no character set here";

  tapLauncher(QStringLiteral("barcode_serial_reset_value"));
  type(QStringLiteral("2"));
  const auto stored = std::static_pointer_cast<const MobileSerialLinker>(
      writableShapesOf(controller->document())[0]->dataLinkers[0]);
  EXPECT_EQ(stored->resetValue, QStringLiteral("2"));
  // The fields are looked up again after the edit, because storing the value can rebuild the
  // editor and leave the earlier pointers stale.
  EXPECT_EQ(find<QLabel>(QStringLiteral("barcode_serial_reset_error")), nullptr);
  EXPECT_EQ(find<LauncherField>(QStringLiteral("barcode_serial_reset_value"))->shownText(),
            QStringLiteral("2"));
}

TEST_F(BarcodePanel, TheInputFieldsEditTheShownSourceAndRefillForAnotherSource) {
  openPanel();
  auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Lot"), QStringLiteral("L1"));
  selectBarcode(QStringLiteral("CODE128"), {input});
  EXPECT_EQ(find<LauncherField>(QStringLiteral("inputPromptField"))->shownText(), QStringLiteral("Lot"));
  tapLauncher(QStringLiteral("inputPromptField"));
  type(QStringLiteral("Batch"));
  // The edit is checked on the linker in the document and then on the field, so that a field
  // showing its typed text without storing it would fail.
  const auto stored = std::dynamic_pointer_cast<const MobileInputLinker>(
      writableShapesOf(controller->document())[0]->dataLinkers[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->varName, QStringLiteral("Batch"));
  EXPECT_EQ(find<LauncherField>(QStringLiteral("inputPromptField"))->shownText(), QStringLiteral("Batch"));

  // The barcode type is the same as before; the other linker alone has to make both fields refill.
  selectBarcode(QStringLiteral("CODE128"),
                {std::make_shared<MobileInputLinker>(QStringLiteral("Weight"), QStringLiteral("2 kg"))});
  EXPECT_EQ(find<LauncherField>(QStringLiteral("inputPromptField"))->shownText(), QStringLiteral("Weight"));
  EXPECT_EQ(find<LauncherField>(QStringLiteral("inputDefaultField"))->shownText(), QStringLiteral("2 kg"));
}

TEST_F(BarcodePanel, MenuChoicesSwitchTheKindOrRunTheImportsWithoutTouchingTheIndex) {
  openPanel();
  // Without a barcode a choice only moves the menu, and typed data waits for the next barcode.
  [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(tab()->chooseMenuEntry(2));
  frame();
  EXPECT_EQ(panel()->dataSourceMenuIndex(), 2);
  EXPECT_EQ(tab()->advancedEntry(), nullptr);
  EXPECT_EQ(tab()->chipsRow(), nullptr);
  EXPECT_EQ(tab()->editor()->objectName(), QStringLiteral("barcodeConstView"));
  tapLauncher(QStringLiteral("barcodeDataField"));
  type(QStringLiteral("NEXT-1"));
  // The text waits in the editing part until a barcode is added; the document itself stays empty.
  EXPECT_EQ(controller->editing().pendingBarcodeData(), QStringLiteral("NEXT-1"));
  EXPECT_TRUE(controller->document().shapes().empty());

  selectBarcode(QStringLiteral("CODE128"), {std::make_shared<MobileConstLinker>(QStringLiteral("A1"))});
  EXPECT_NE(tab()->advancedEntry(), nullptr);
  EXPECT_NE(tab()->chipsRow(), nullptr);
  int pastes = 0;
  int imports = 0;
  // The panel's import actions are replaced by counters, so the test needs no clipboard content
  // and no file picker.
  panel()->pasteLines = [&pastes]() -> QCoro::Task<> {
    ++pastes;
    co_return;
  };
  panel()->importCsv = [&imports]() -> QCoro::Task<> {
    ++imports;
    co_return;
  };
  // Entries 6 and 7 are commands and not source kinds: they run an import and must not be kept as
  // the menu's index.
  for (int command : {6, 7}) {
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(tab()->chooseMenuEntry(command));
    frame();
  }
  EXPECT_EQ(pastes, 1);
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(panel()->dataSourceMenuIndex(), 0) << "the segment, not the command, sets the menu";

  // Entry 1 is a source kind, so it does change the segment: the constant is replaced by a serial
  // linker in the same place and the number of segments stays 1.
  [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(tab()->chooseMenuEntry(1));
  frame();
  EXPECT_EQ(panel()->dataSourceMenuIndex(), 1);
  ASSERT_EQ(controller->document().shapes()[0]->dataLinkers.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<const MobileSerialLinker>(
                writableShapesOf(controller->document())[0]->dataLinkers[0]),
            nullptr);
  EXPECT_EQ(tab()->editor()->objectName(), QStringLiteral("serialSourceEditor"));
}
