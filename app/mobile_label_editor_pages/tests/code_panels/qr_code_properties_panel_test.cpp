// The 2D code panel over the editor controller: the kind shown and added, the option
// rows of each kind with their copies, and the kind change.

#include "code_panels/code_panel_fixture.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/advanced_data_options.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_pages/mobile_bottom_sheet.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using Type = MobileShapeType;

// The names are compared whole and in order with optionRowNames(), so adding, renaming or moving a
// row in the panel means changing these lists too. The GS1 button is left out on purpose, as it
// shows only in encoding mode 1.
const QStringList kQrRows{"qrEncodingMode", "qrVersion", "qrSize", "qrErrorLevel", "qrMaskMode"};
const QStringList kDataMatrixRows{"dataMatrixEncodingMode", "dataMatrixSize", "dataMatrixXDimension",
                                  "dataMatrixSquareOnly", "dataMatrixDmre"};
const QStringList kPdf417Rows{"pdf417EncodingMode", "pdf417ErrorLevel",     "pdf417Columns",
                              "pdf417Rows",         "pdf417RowHeightRatio", "pdf417Size"};
const QStringList kHanxinRows{"hanxinVersion", "hanxinSize", "hanxinErrorLevel", "hanxinMaskMode"};

class QrCodePanel : public CodePanelFixture {
 protected:
  // The 2D tab of a fresh panel showing the kind (chosen in the type list while no code
  // is selected).
  void showKind(int kind) {
    // open() must come first, because the choice belongs to the panel it builds. The kind goes in
    // through the list's own callback, and the flush lets the panel take it up before the option
    // tab is opened.
    open();
    panel->typeDropdown()->params().onChanged(kind);
    flush();
    openTab(1);
  }
};

}  // namespace

// Runs each kind through the same cycle: defaults, an edit that stays in the panel's copies, then
// Add, which puts the new code in the document. The document's size, undo history and unsaved flag
// are checked before Add, so an edit that leaked into the document would be caught there.
TEST_F(QrCodePanel, WithoutACodeTheChosenKindShowsItsDefaultsEditsOnlyTheCopiesAndAddMakesThatKind) {
  const struct {
    int kind;
    Type type;
    QStringList rows;
    QString numberRow;  // a row and its default
    int numberDefault;
  } cases[] = {
      {0, Type::qrCode, kQrRows, "qrSize", 6},
      {1, Type::dataMatrix, kDataMatrixRows, "dataMatrixXDimension", 12},
      {2, Type::pdf417, kPdf417Rows, "pdf417Size", 4},
      {3, Type::hanxinCode, kHanxinRows, "hanxinSize", 6},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.kind);
    // A text is selected: no 2D code, so nothing but the copies may change.
    auto text = std::make_shared<MobileShape>(Type::text, 30, 20, 20, 6);
    selectOnly(text);
    // Cleared after the text is in place, so a flag found set later comes from the panel. The undo
    // size is taken here as a baseline for the same reason, and later checks are relative to it,
    // whatever earlier cases left behind.
    controller.document().setHasUnsavedChanges(false);
    const std::size_t undo = controller.document().undoStack().size();
    showKind(c.kind);
    EXPECT_EQ(panel->state().qrCodeTypeIndex, c.kind);
    EXPECT_EQ(panel->optionRowNames(), c.rows);
    ASSERT_NE(number(c.numberRow), nullptr);
    EXPECT_EQ(number(c.numberRow)->params().value, c.numberDefault);
    if (c.kind == 2) {
      EXPECT_EQ(number("pdf417RowHeightRatio")->params().value, 3);
    }
    if (c.kind == 1) {
      EXPECT_TRUE(toggle("dataMatrixSquareOnly")->value());
      EXPECT_FALSE(toggle("dataMatrixDmre")->value());
      // With no 2D code selected, the toggle has only the panel's copy to change, and it must
      // still redraw from that copy.
      tap("dataMatrixDmre");
      EXPECT_TRUE(toggle("dataMatrixDmre")->value()) << "the copy flips";
    }
    // 9 differs from all four defaults (6, 12, 4 and 6), so reading it back proves the edit was
    // kept.
    type(c.numberRow, "9");
    EXPECT_EQ(number(c.numberRow)->params().value, 9) << "the copy holds the edit";
    EXPECT_EQ(controller.document().shapes().size(), 1u);
    EXPECT_EQ(controller.document().undoStack().size(), undo);
    EXPECT_FALSE(controller.document().hasUnsavedChanges()) << "the document is untouched";

    // Add follows the kind in the type list, not the selected text. The new code lands behind the
    // text at index 1, becomes the selection and costs exactly one undo step.
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    flush();
    ASSERT_EQ(controller.document().shapes().size(), 2u);
    EXPECT_EQ(controller.document().shapes()[1]->type, c.type);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
    EXPECT_EQ(controller.document().undoStack().size(), undo + 1);
    // After the next frame the panel reads the new code.
    frame();
    // QR, PDF417 and Hanxin codes all keep this number in qrSize, while Data Matrix has
    // dataMatrixXDimension. The expected value is read from the shape, so this checks that field
    // and code agree, not which number the new code starts with.
    EXPECT_EQ(number(c.numberRow)->params().value,
              c.type == Type::dataMatrix ? writableShapesOf(controller.document())[1]->dataMatrixXDimension
                                         : writableShapesOf(controller.document())[1]->qrSize);
    // Shapes and selection are reset together, since index 1 would name no shape in an empty list.
    controller.document().setShapes({});
    controller.editing().setSelectedShapeIndex(-1);
  }
}

// Zero stands for Auto and is stored as it is, 1 and 2 rise to 3, and anything above 90 drops to
// 90.
TEST_F(QrCodePanel, Pdf417RowsOfOneOrTwoBecomeThreeAndTheFieldStopsAtNinety) {
  auto pdf = code(Type::pdf417);
  selectOnly(pdf);
  open();
  openTab(1);
  EXPECT_EQ(panel->optionRowNames(), kPdf417Rows);
  const struct {
    const char *typed;
    // Digits arrive one at a time, so "12" first passes through "1", which is stored as 3, and
    // must still end as 12. Raising the low value may therefore not disturb the typing in
    // progress. "91" likewise goes from 9 to 90.
    int stored;
  } cases[] = {{"1", 3}, {"2", 3}, {"0", 0}, {"12", 12}, {"91", 90}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    type("pdf417Rows", c.typed);
    // The shape, the panel's copy and the field must all hold the corrected number; a field still
    // showing 2 while 3 is stored would mislead the user.
    EXPECT_EQ(pdf->pdf417Rows, c.stored);
    EXPECT_EQ(panel->state().copies.pdf417Rows, c.stored);
    EXPECT_EQ(number("pdf417Rows")->params().value, c.stored);
  }
  EXPECT_EQ(panel->optionRow("pdf417RowsHint")->property("text").toString(),
            QStringLiteral("0 = Auto (3-90)"));
  EXPECT_EQ(panel->optionRow("pdf417ColumnsHint")->property("text").toString(),
            QStringLiteral("0 = Auto (1-30)"));
  type("pdf417Columns", "4");
  EXPECT_EQ(pdf->pdf417Columns, 4);
}

// Covers values a stored label may hold outside the panel's lists. A version that was never set
// reads as 0. In the QR mask list Auto is entry 0, so each text is one below its stored value: 12
// is clamped to 8, which reads "7".
TEST_F(QrCodePanel, StoredOptionsShowClampedOrAsTheyStand) {
  const struct {
    Type type;
    std::function<void(MobileShape &)> store;
    QString row;
    QString shown;  // a list's text, or a field's value
  } cases[] = {
      {Type::qrCode, [](MobileShape &s) { s.qrVersionNumber.reset(); }, "qrVersion", "0"},
      {Type::qrCode, [](MobileShape &s) { s.qrErrorCorrectLevel = 5; }, "qrErrorLevel", "Highest (H)"},
      {Type::qrCode, [](MobileShape &s) { s.qrMaskMode = 12; }, "qrMaskMode", "7"},
      {Type::qrCode, [](MobileShape &s) { s.qrMaskMode = 0; }, "qrMaskMode", "Auto"},
      {Type::hanxinCode, [](MobileShape &s) { s.qrErrorCorrectLevel = 9; }, "hanxinErrorLevel",
       "Highest (H)"},
      {Type::hanxinCode, [](MobileShape &s) { s.qrVersionNumber.reset(); }, "hanxinVersion", "0"},
      {Type::pdf417, [](MobileShape &s) { s.qrErrorCorrectLevel = 15; }, "pdf417ErrorLevel", "8"},
      {Type::pdf417, [](MobileShape &s) { s.qrEncodingMode = 2; }, "pdf417EncodingMode", "Compact PDF417"},
      // The Data Matrix mode is shown as stored: outside the list, an empty field.
      {Type::dataMatrix, [](MobileShape &s) { s.dataMatrixEncodingMode = 5; }, "dataMatrixEncodingMode", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.row.toStdString() + " " + c.shown.toStdString());
    auto shape = code(c.type);
    c.store(*shape);
    selectOnly(shape);
    open();
    openTab(1);
    // A row is either a list or a number field, and a null dropdown() selects the second branch.
    // The assertion there stops a misspelt row name before it is dereferenced.
    if (LabelEditorDropdownOriginal *list = dropdown(c.row)) {
      EXPECT_EQ(list->shownText(), c.shown);
    } else {
      ASSERT_NE(number(c.row), nullptr);
      EXPECT_EQ(QString::number(number(c.row)->params().value), c.shown);
    }
  }
}

// The button needs both the right kind and mode 1. Its place differs too: directly after the mode
// row for QR, but between the square-only and DMRE rows for Data Matrix.
TEST_F(QrCodePanel, TheGs1ButtonFollowsTheEncodingModeOfQrAndDataMatrixOnly) {
  const struct {
    Type type;
    int mode;
    QStringList rows;
  } cases[] = {
      {Type::qrCode,
       1,
       {"qrEncodingMode", "qrGs1Builder", "qrVersion", "qrSize", "qrErrorLevel", "qrMaskMode"}},
      {Type::qrCode, 2, kQrRows},
      {Type::dataMatrix,
       1,
       {"dataMatrixEncodingMode", "dataMatrixSize", "dataMatrixXDimension", "dataMatrixSquareOnly",
        "dataMatrixGs1Builder", "dataMatrixDmre"}},
      {Type::dataMatrix, 0, kDataMatrixRows},
      {Type::pdf417, 1, kPdf417Rows},
      {Type::hanxinCode, 1, kHanxinRows},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.type) * 10 + c.mode);
    auto shape = code(c.type);
    // Both mode fields are set because Data Matrix has its own, while PDF417 shares the QR one.
    // PDF417 in mode 1 thus shows that the mode alone does not bring up the button.
    shape->qrEncodingMode = c.mode;
    shape->dataMatrixEncodingMode = c.mode;
    selectOnly(shape);
    open();
    openTab(1);
    EXPECT_EQ(panel->optionRowNames(), c.rows);
  }
  // Without a selected shape there is nothing to build elements for.
  auto qr = code(Type::qrCode);
  selectOnly(qr);
  open();
  openTab(1);
  choose("qrEncodingMode", 1);
  EXPECT_EQ(qr->qrEncodingMode, 1);
  ASSERT_NE(panel->optionRow("qrGs1Builder"), nullptr) << "a choice shows it at once";
  EXPECT_EQ(panel->optionRow("qrGs1Builder")->property("text").toString(),
            QStringLiteral("GS1 AI Assistant"));
  // Dropping the selection leaves mode 1 in the copies, yet the button goes, so the row depends on
  // a selected shape as well as on the mode.
  controller.editing().setSelectedShapeIndex(-1);
  flush();
  EXPECT_EQ(panel->state().copies.qrEncodingMode, 1);
  EXPECT_EQ(panel->optionRow("qrGs1Builder"), nullptr);
}

// PDF417 and Hanxin options are expected in the qr-prefixed fields they share with QR, so a change
// to how one kind stores a value can affect the others.
TEST_F(QrCodePanel, EachOptionReachesTheSelectedCodeOfItsKind) {
  struct Case {
    Type type;
    // The table is built before any panel exists; the edit is held as a function and runs only
    // once the case's own panel is open on its option tab.
    std::function<void()> edit;
    std::function<bool(const MobileShape &)> stored;
  };
  const Case cases[] = {
      {Type::qrCode, [&] { choose("qrErrorLevel", 3); },
       [](const MobileShape &s) { return s.qrErrorCorrectLevel == 3; }},
      {Type::qrCode, [&] { choose("qrMaskMode", 8); },
       [](const MobileShape &s) { return s.qrMaskMode == 8; }},
      {Type::qrCode, [&] { type("qrVersion", "5"); },
       [](const MobileShape &s) { return s.qrVersionNumber == 5; }},
      {Type::dataMatrix, [&] { type("dataMatrixSize", "10"); },
       [](const MobileShape &s) { return s.dataMatrixSize == 10; }},
      {Type::dataMatrix, [&] { tap("dataMatrixSquareOnly"); },
       [](const MobileShape &s) { return !s.dataMatrixSquareOnly; }},
      {Type::dataMatrix, [&] { choose("dataMatrixEncodingMode", 2); },
       [](const MobileShape &s) { return s.dataMatrixEncodingMode == 2; }},
      {Type::pdf417, [&] { choose("pdf417EncodingMode", 2); },
       [](const MobileShape &s) { return s.qrEncodingMode == 2; }},
      {Type::pdf417, [&] { type("pdf417RowHeightRatio", "5"); },
       [](const MobileShape &s) { return s.pdf417RowHeightRatio == 5; }},
      {Type::hanxinCode, [&] { type("hanxinVersion", "84"); },
       [](const MobileShape &s) { return s.qrVersionNumber == 84; }},
      {Type::hanxinCode, [&] { choose("hanxinMaskMode", 4); },
       [](const MobileShape &s) { return s.qrMaskMode == 4; }},
  };
  // The cases have no names, so a failure is traced by its position in the table, counted from 0.
  int i = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(i++);
    auto shape = code(c.type);
    selectOnly(shape);
    open();
    openTab(1);
    c.edit();
    EXPECT_TRUE(c.stored(*shape));
  }
}

TEST_F(QrCodePanel, AKindChangeKeepsTheDataAndTheNextFrameShowsTheNewCodesRows) {
  auto qr = code(Type::qrCode);
  qr->qrData = QStringLiteral("KEEP-ME");
  selectOnly(qr);
  open();
  ASSERT_NE(panel->typeDropdown(), nullptr);
  EXPECT_EQ(panel->typeDropdown()->objectName(), QStringLiteral("qrCodeType_0"));
  EXPECT_EQ(panel->typeDropdown()->items(), (QStringList{"QR Code", "Data Matrix", "PDF417", "Hanxin Code"}));

  // The kind it already has: nothing happens.
  std::size_t undo = controller.document().undoStack().size();
  panel->typeDropdown()->params().onChanged(0);
  flush();
  frame();
  // Compares pointers, so choosing the current kind may not even swap the shape for an equal copy.
  EXPECT_EQ(controller.document().shapes()[0], qr);
  EXPECT_EQ(controller.document().undoStack().size(), undo);

  panel->typeDropdown()->params().onChanged(1);
  EXPECT_EQ(panel->state().qrCodeTypeIndex, 1) << "at once";
  flush();
  // The shape is fetched from the document again, because the change of kind may have put another
  // object in place of qr. Its text has moved from qrData to dataMatrixData.
  const MobileShapePtr changed = writableShapesOf(controller.document())[0];
  ASSERT_EQ(changed->type, Type::dataMatrix);
  EXPECT_EQ(changed->dataMatrixData, QStringLiteral("KEEP-ME"));
  EXPECT_EQ(controller.document().undoStack().size(), undo + 1);
  // Written between the flush and the frame: 17 can reach the copies only if the panel reads the
  // code after this point.
  changed->dataMatrixXDimension = 17;  // the new code's own option, read after the frame
  frame();
  EXPECT_EQ(panel->state().copies.dataMatrixXDimension, 17);
  EXPECT_EQ(panel->typeDropdown()->objectName(), QStringLiteral("qrCodeType_1"));
  openTab(1);
  EXPECT_EQ(panel->optionRowNames(), kDataMatrixRows);
  EXPECT_EQ(number("dataMatrixXDimension")->params().value, 17);
}

TEST_F(QrCodePanel, TheTabsOpenTheirContentAndANewPanelStartsOnTheData) {
  auto qr = code(Type::qrCode);
  selectOnly(qr);
  open();
  EXPECT_EQ(panel->tabButton(0)->text(), QStringLiteral("Data"));
  EXPECT_EQ(panel->tabButton(1)->text(), QStringLiteral("2D Barcode"));
  ASSERT_NE(panel->dataConfig(), nullptr);
  ASSERT_NE(panel->scanButton(), nullptr);
  ASSERT_NE(panel->advancedEntry(), nullptr);
  // A QPointer turns null when its object is deleted, so a data editor destroyed and rebuilt
  // cannot pass for the old one, even at the same address.
  QPointer<DataSourceConfig> config = panel->dataConfig();
  controller.document().refreshShapes();
  flush();
  EXPECT_EQ(panel->dataConfig(), config) << "one data editor across rebuilds";
  openTab(1);
  EXPECT_EQ(panel->state().selectedTabIndex, 1);
  EXPECT_EQ(panel->dataConfig(), nullptr);
  EXPECT_EQ(panel->optionRowNames(), kQrRows);
  // Opens a second panel while the first was left on the option tab, showing that the chosen tab
  // is not carried over.
  open();
  EXPECT_EQ(panel->state().selectedTabIndex, 0);
  EXPECT_NE(panel->dataConfig(), nullptr);
}

TEST_F(QrCodePanel, ANumberSheetKeepsReportingWhileThePanelRebuilds) {
  auto qr = code(Type::qrCode);
  selectOnly(qr);
  open();
  openTab(1);
  // The first digit already triggers a rebuild while typing goes on. The field has to outlive it,
  // or the second digit would be reported to a widget that is gone.
  QPointer<NumberInputWidget> field = number("qrVersion");
  type("qrVersion", "12");  // "1", then "12": each a change of the code and a rebuild
  EXPECT_EQ(qr->qrVersionNumber, 12);
  EXPECT_EQ(number("qrVersion"), field.data());
}

TEST_F(QrCodePanel, TheAdvancedOptionsEditTheSelectedCodeAndThePanelRebuildsAfterTheSheet) {
  auto qr = code(Type::qrCode);
  selectOnly(qr);
  open();
  ASSERT_NE(panel->advancedEntry(), nullptr);
  EXPECT_FALSE(panel->advancedEntry()->isActive());
  QTest::mouseClick(panel->advancedEntry(), Qt::LeftButton);
  flush();
  MobileBottomSheet *shown = MobileBottomSheet::shown();
  ASSERT_NE(shown, nullptr);
  auto *sheet = shown->findChild<AdvancedDataOptionsSheet *>();
  ASSERT_NE(sheet, nullptr);
  ui_widgets::SwitchWidget *discard = sheet->switchFor(QStringLiteral("discardLeft"));
  ASSERT_NE(discard, nullptr);
  // Attached once the sheet is open, so only refreshes from the switch onwards are counted. At
  // least one is required, not an exact number.
  QSignalSpy refreshes(&controller.document(), &MobileLabelDocument::shapesChanged);
  QTest::mouseClick(discard, Qt::LeftButton, {}, discard->rect().center());
  flush();
  EXPECT_TRUE(qr->discardLeftEnabled);
  EXPECT_GE(refreshes.count(), 1) << "the change refreshed the shapes";
  shown->dismiss();
  flush();
  // The entry is looked up afresh, since the rebuild may have replaced the widget clicked earlier.
  ASSERT_NE(panel->advancedEntry(), nullptr);
  EXPECT_TRUE(panel->advancedEntry()->isActive()) << "built again after the sheet";
}

namespace {

// The panel without a registered controller.
class QrCodePanelAlone : public PanelGallery {};

}  // namespace

// Add and the sync are called directly, as both must cope with having no controller: neither may
// crash, and the kind stays at 0.
TEST_F(QrCodePanelAlone, WithoutTheControllerItSaysSoAndAddDoesNothing) {
  auto *panel = addRow(QString(), new QrCodePropertiesPanel);
  column->setStretchFactor(panel, 1);
  flush();
  ASSERT_NE(panel->notReadyLabel(), nullptr);
  EXPECT_EQ(panel->notReadyLabel()->text(), QStringLiteral("Controller is not ready"));
  EXPECT_EQ(panel->dataConfig(), nullptr);
  panel->add();
  panel->_syncPropertiesFromSelectedQrCode();
  flush();
  EXPECT_EQ(panel->state().qrCodeTypeIndex, 0);
  // The option tab needs its own check: it too must show the message, and no option rows.
  QTest::mouseClick(panel->tabButton(1), Qt::LeftButton);
  flush();
  EXPECT_NE(panel->notReadyLabel(), nullptr);
  EXPECT_TRUE(panel->optionRowNames().isEmpty());
  saveScreen(QStringLiteral("qr_code_properties_panel_not_ready"));
}
