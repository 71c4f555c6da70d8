// Imported tables bound to the label's texts and codes, and texts made from pasted
// lines: what takes a value, what a refused binding leaves, one undo state per change.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Controller = MobileLabelContentEditorController;

// Each test starts from four shapes whose positions the bindings refer to: 0 a text, 1 an EAN-13
// barcode, 2 a rectangle, 3 a QR code. The controller is built anew for each test, but the table
// cache is reached through static calls and outlives it, so it is emptied on both sides.
class MobileImportBinding : public testing::Test {
 protected:
  void SetUp() override {
    // Without this, a table registered by another test in the same process could still answer to
    // its file name.
    MobileExcelCache::clear();
    controller.document().setShapes({shape(MobileShapeType::text), ean13(), shape(MobileShapeType::rect),
                                     shape(MobileShapeType::qrCode)});
    // Lowered after the shapes are placed, so that a raised flag later in a test can only come
    // from the call being tested.
    controller.document().setHasUnsavedChanges(false);
  }
  void TearDown() override { MobileExcelCache::clear(); }

  // The word "before" stands in both content fields, so a test can tell a shape that was left
  // alone from one that was filled, whichever field its type uses.
  static MobileShapePtr shape(MobileShapeType type) {
    auto made = std::make_shared<MobileShape>(type, 20, 10, 30, 8);
    made->textContent = QStringLiteral("before");
    made->qrData = QStringLiteral("before");
    return made;
  }
  static MobileShapePtr ean13() {
    auto made = shape(MobileShapeType::barcode);
    made->barcodeType = QStringLiteral("EAN13");
    made->barcodeData = QStringLiteral("590123412345");
    // The constant source holds the same digits as barcodeData, so content and source agree before
    // any binding.
    made->dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("590123412345"))};
    return made;
  }
  // Gives null unless the shape has exactly one source and that source reads a table. One check of
  // the result therefore covers both the count and the kind. The pointer is const because the
  // source is read through a const shape.
  static std::shared_ptr<const MobileExcelLinker> excelOf(const MobileShape &shape) {
    return shape.dataLinkers.size() == 1
               ? std::dynamic_pointer_cast<const MobileExcelLinker>(shape.dataLinkers[0])
               : nullptr;
  }

  Controller controller;
};
}  // namespace

// The lock wins over the type: an unlocked text can be filled, a locked one cannot. Lines,
// rectangles, images and sheets are refused even when unlocked.
TEST(MobileImportTargets, TextsAndCodesThatAreNotLockedTakeImportedData) {
  const struct {
    MobileShapeType type;
    bool locked;
    bool fillable;
  } cases[] = {
      {MobileShapeType::text, false, true},   {MobileShapeType::barcode, false, true},
      {MobileShapeType::qrCode, false, true}, {MobileShapeType::dataMatrix, false, true},
      {MobileShapeType::pdf417, false, true}, {MobileShapeType::hanxinCode, false, true},
      {MobileShapeType::text, true, false},   {MobileShapeType::line, false, false},
      {MobileShapeType::rect, false, false},  {MobileShapeType::image, false, false},
      {MobileShapeType::sheet, false, false},
  };
  for (const auto &c : cases) {
    MobileShape shape(c.type, 10, 10, 20, 10);
    shape.locked = c.locked;
    EXPECT_EQ(MobileLabelCodesAndData::isImportFillableShape(shape), c.fillable)
        << int(c.type) << " locked " << c.locked;
    // The barcode row sets no barcodeType, and the type it has by default takes the letter x. That
    // is why validity of this value and fillability agree in each row.
    EXPECT_EQ(MobileLabelCodesAndData::isImportedValueValidForShape(shape, QStringLiteral("x")), c.fillable);
  }
  MobileShape ean(MobileShapeType::barcode, 10, 10, 20, 10);
  ean.barcodeType = QStringLiteral("EAN13");
  // With EAN13 set, the value itself is judged too: twelve digits pass, while the same length with
  // a letter at the end does not. An empty value is refused even for a text, which has no
  // character rules of its own.
  EXPECT_TRUE(MobileLabelCodesAndData::isImportedValueValidForShape(ean, QStringLiteral("590123412345")));
  EXPECT_FALSE(MobileLabelCodesAndData::isImportedValueValidForShape(ean, QStringLiteral("59012341234A")));
  EXPECT_FALSE(MobileLabelCodesAndData::isImportedValueValidForShape(
      MobileShape(MobileShapeType::text, 1, 1, 1, 1), QString()));
}

TEST_F(MobileImportBinding, CsvColumnsBindInOneUndoStep) {
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("csv_7_list.csv"),
                                            {{"name", "code"}, {"Pen", "590123412345"}, {"Ink", "ABC"}},
                                            QStringLiteral("CSV"));
  // Out of range, a negative column and a rectangle are skipped; a CSV column is bound
  // without checking its rows ("ABC" is no EAN-13).
  const int bound = controller.codes().bindImportedTableColumns(QStringLiteral("csv_7_list.csv"),
                                                                {{0, 0}, {1, 1}, {2, 0}, {9, 0}, {3, -1}},
                                                                QStringLiteral("CSV"), true);
  // Each pair is a shape position and a column. Of the five, {0, 0} and {1, 1} bind; {2, 0} is the
  // rectangle, {9, 0} lies past the four shapes and {3, -1} has no such column. A bad pair is
  // passed over without spoiling the good ones.
  EXPECT_EQ(bound, 2);
  // The last argument of the binding marks the first row as a header, so the first record is the
  // second row: "Pen" and not "name".
  EXPECT_EQ(controller.document().shapes()[0]->textContent, QStringLiteral("Pen"));
  EXPECT_EQ(controller.document().shapes()[1]->barcodeData, QStringLiteral("590123412345"));
  const auto linker = excelOf(*controller.document().shapes()[1]);
  ASSERT_TRUE(linker);
  EXPECT_EQ(linker->filePath, QStringLiteral("csv_7_list.csv"));
  EXPECT_EQ(linker->sheetName, QStringLiteral("CSV"));
  EXPECT_EQ(linker->columnIndex, 1);
  EXPECT_TRUE(linker->useFirstRowAsHeader);
  EXPECT_NE(excelOf(*controller.document().shapes()[0]), linker);
  EXPECT_EQ(controller.document().shapes()[2]->textContent, QStringLiteral("before"));
  // Two shapes changed but one state was pushed, so a single undo has to bring both back.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  controller.document().undo();
  EXPECT_EQ(controller.document().shapes()[0]->textContent, QStringLiteral("before"));
  EXPECT_EQ(controller.document().shapes()[1]->barcodeData, QStringLiteral("590123412345"));
  // The barcode shows the same digits bound or unbound, so only the kind of its source proves that
  // the undo removed the binding.
  EXPECT_FALSE(excelOf(*controller.document().shapes()[1]));
}

TEST_F(MobileImportBinding, PastedLinesAreCheckedAgainstTheCodeAndARefusalChangesNothing) {
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("clipboard_5.csv"), {{"590123412345"}, {"12A"}},
                                            QStringLiteral("Clipboard"));
  // The first line would fit the barcode, but the second, "12A", would not. One bad line refuses
  // the whole column, and the count of bound shapes is 0.
  EXPECT_EQ(controller.codes().bindImportedTableColumns(QStringLiteral("clipboard_5.csv"), {{1, 0}},
                                                        QStringLiteral("Clipboard"), false),
            0);
  EXPECT_EQ(controller.document().shapes()[1]->barcodeData, QStringLiteral("590123412345"));
  // The kept digits equal the first pasted line, so the value alone cannot show a refusal; the
  // source must still be the constant one.
  EXPECT_TRUE(std::dynamic_pointer_cast<const MobileConstLinker>(
      controller.document().shapes()[1]->dataLinkers.at(0)));
  // A refused binding must leave no empty undo step and must not mark the document as changed.
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  // A QR code takes any line.
  EXPECT_EQ(controller.codes().bindImportedTableColumns(QStringLiteral("clipboard_5.csv"), {{3, 0}},
                                                        QStringLiteral("Clipboard"), false),
            1);
  EXPECT_EQ(controller.document().shapes()[3]->qrData, QStringLiteral("590123412345"));
}

TEST_F(MobileImportBinding, ABoundTextAndTextsFromItems) {
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("clipboard_6.csv"), {{"first"}, {"second"}},
                                            QStringLiteral("Clipboard"));
  controller.document().setLabelWidth(100);
  controller.document().setLabelHeight(50);
  controller.codes().createTextBoundToImportedTable(QStringLiteral("clipboard_6.csv"));
  // The fixture's four shapes plus the new text, which is appended at the end and so stands at
  // position 4.
  ASSERT_EQ(controller.document().shapes().size(), 5u);
  const MobileShape &text = *controller.document().shapes().back();
  EXPECT_EQ(text.type, MobileShapeType::text);
  // No header here: the first pasted line is data and is shown as the first record.
  EXPECT_EQ(text.textContent, QStringLiteral("first"));
  EXPECT_DOUBLE_EQ(text.width, 40);
  EXPECT_DOUBLE_EQ(text.height, 6);
  EXPECT_DOUBLE_EQ(text.textFontSize, 416.0 / 185.0);
  const auto linker = excelOf(text);
  ASSERT_TRUE(linker);
  EXPECT_EQ(linker->sheetName, QStringLiteral("Clipboard"));
  EXPECT_FALSE(linker->useFirstRowAsHeader);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 4);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  using Json = nlohmann::ordered_json;
  // One item has an empty value and the other has none at all. Nothing is made from either, and
  // with no shape added no undo state is pushed.
  EXPECT_EQ(controller.codes().addImportedTextShapes({Json{{"value", ""}}, Json{{"left", 3}}}), 0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  // The empty item in the middle is skipped and the other two are added in their order, at
  // positions 5 and 6, under one undo state.
  EXPECT_EQ(controller.codes().addImportedTextShapes(
                {Json{{"value", "a"}, {"left", 1}, {"top", 9}, {"width", 35}, {"height", 6}},
                 Json{{"value", ""}}, Json{{"value", "b"}}}),
            2);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  ASSERT_EQ(controller.document().shapes().size(), 7u);
  const MobileShape &a = *controller.document().shapes()[5];
  // Items give a left and top corner, while a shape keeps its centre: x is 1 + 35 / 2 = 18.5 and y
  // is 9 + 6 / 2 = 12.
  EXPECT_DOUBLE_EQ(a.x, 18.5);
  EXPECT_DOUBLE_EQ(a.y, 12);
  EXPECT_EQ(a.textContent, QStringLiteral("a"));
  const MobileShape &b = *controller.document().shapes()[6];
  // An item with no geometry gets a box 30 wide in the label's top left corner, so its centre is
  // at 30 / 2 = 15. The y of 3 is likewise half of a height of 6.
  EXPECT_DOUBLE_EQ(b.x, 15);
  EXPECT_DOUBLE_EQ(b.y, 3);
  EXPECT_DOUBLE_EQ(b.width, 30);
  ASSERT_EQ(b.dataLinkers.size(), 1u);
  // The value is kept as a source as well as in the shape's text, so reading record 0 gives it
  // back.
  EXPECT_EQ(b.dataLinkers[0]->getDisplayData(0), QStringLiteral("b"));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 6);
}

TEST_F(MobileImportBinding, ATextWhoseCellIsGoneIsUnboundWhereItStands) {
  auto table = std::make_shared<MobileShape>(MobileShapeType::sheet, 40, 40, 20, 10);
  // The spaces around the table's id are deliberate: texts bound to "grid" must still find it, so
  // the ids are compared trimmed.
  table->sourceZnteUuid = QStringLiteral(" grid ");
  table->tableRows = 2;
  table->tableCols = 1;
  table->tableRowFractions = {0.5, 0.5};
  table->tableColumnFractions = {1.0};
  auto kept = shape(MobileShapeType::text);
  kept->boundTableId = QStringLiteral("grid");
  kept->boundCellRow = 0;
  auto lost = shape(MobileShapeType::text);
  lost->boundTableId = QStringLiteral("grid");
  lost->boundCellRow = 1;
  controller.document().setShapes({table, kept, lost});
  // Both texts are found, in the order they have in the document.
  EXPECT_EQ(controller.editing().boundCellTextsOf(*table), (MobileConstShapeList{kept, lost}));
  // The row count and the row fractions change together, so that the fractions still match the
  // rows and add up to 1. The document holds the same shape objects, so changes made through these
  // pointers are what the sync sees.
  table->tableRows = 1;
  table->tableRowFractions = {1.0};
  controller.editing().syncBoundCellTexts(*table);
  EXPECT_EQ(kept->boundTableId, QStringLiteral("grid"));
  EXPECT_DOUBLE_EQ(kept->y, 40);  // the one row's centre
  // Row 1 no longer exists, so the binding is dropped while the text keeps the 20, 10 it was made
  // with. The kept text did move: the table is centred on 40 and its one row now fills the whole
  // height.
  EXPECT_FALSE(lost->boundTableId.has_value());
  EXPECT_DOUBLE_EQ(lost->x, 20);
  EXPECT_DOUBLE_EQ(lost->y, 10);
  EXPECT_EQ(controller.editing().boundCellTextsOf(*table), MobileConstShapeList{kept});
}
