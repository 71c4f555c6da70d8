/*
 * Drives table edits through the controller's editing calls and checks what they leave in the
 * table shape, the texts bound to its cells, the selection and the undo stack. The fixture starts
 * with one selected table, and boundText appends texts behind it, so the table keeps index 0
 * unless a test replaces or inserts shapes. Tests write some table fields directly to set a
 * starting state, which records no undo step, and then count the steps of the call under test.
 * Expected text positions follow from the table's box, x 35 to 65 and y 25 to 55.
 */
#include "../arrange/mobile_arrange_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include "mobile_label_editor/table/mobile_table_track_size_policy.h"

#include <QSignalSpy>

namespace {
// A 3 x 3 table of 30 x 30 mm at (50, 40), selected, with a persistent id.
class MobileTableStructure : public MobileArrangeFixture {
 protected:
  MobileTableStructure() {
    MobileShapeFields fields;
    // The id has blanks around it while boundText binds to the bare tbl-1, so the tests on bound
    // texts pass only if ids are matched after trimming.
    fields.sourceZnteUuid = QStringLiteral("  tbl-1 ");
    fields.tableRows = 3;
    fields.tableCols = 3;
    table = std::make_shared<MobileShape>(MobileShapeType::sheet, 50, 40, 30, 30, std::move(fields));
    controller.document().setShapes({table});
    controller.editing().setSelectedShapeIndex(0);
  }
  // Appends a text bound to one cell. It starts at (0, 0), outside the table, so a position
  // expected later can only come from the table edit moving the text into its cell.
  MobileShapePtr boundText(int row, int col, const QString &tableId = QStringLiteral("tbl-1")) {
    MobileShapeFields fields;
    fields.textContent = QStringLiteral("r%1c%2").arg(row).arg(col);
    fields.boundTableId = tableId;
    fields.boundCellRow = row;
    fields.boundCellCol = col;
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 0, 0, 8, 4, std::move(fields));
    MobileShapeList list = writableShapesOf(controller.document());
    list.push_back(text);
    controller.document().setShapes(list);
    return text;
  }
  std::size_t undoSteps() const { return controller.document().undoStack().size(); }

  MobileShapePtr table;
};
}  // namespace

TEST_F(MobileTableStructure, InsertOnAnEmptyLabelGivesACentredThreeByThreeAtTheBottom) {
  controller.document().setShapes({});
  controller.editing().setSelectedShapeIndex(-1);
  controller.document().setTextLayerIndex(0);
  controller.editing().addTableShape();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShape &t = *writableShapesOf(controller.document())[0];
  EXPECT_EQ(t.type, MobileShapeType::sheet);
  // x and y are the shape's centre, so the box is rebuilt from them: 32 + 20 = 52 and 22.5 + 15 =
  // 37.5, the middle of a 104 x 75 mm label.
  EXPECT_EQ(QRectF(t.x - t.width / 2, t.y - t.height / 2, t.width, t.height), QRectF(32, 22.5, 40, 30));
  EXPECT_DOUBLE_EQ(t.thickness, 1);
  EXPECT_EQ(t.tableRows, 3);
  EXPECT_EQ(t.tableCols, 3);
  EXPECT_EQ(t.tableRowFractions, uniformMobileTableFractions(3));
  EXPECT_EQ(t.tableColumnFractions, uniformMobileTableFractions(3));
  EXPECT_TRUE(t.tableMerges.empty());
  // The table enters at the front of the list, so the text layer's index moves up by one to keep
  // its place in the order.
  EXPECT_EQ(controller.document().textLayerIndex(), 1);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MobileTableStructure, InsertGoesBelowEveryShapeAndOnASmallLabelThinsTheBorder) {
  label(20, 10);
  controller.document().setTextLayerIndex(1);
  controller.editing().addTableShape();
  ASSERT_EQ(controller.document().shapes().size(), 2u);
  EXPECT_EQ(controller.document().shapes()[1], table);
  const MobileShape &t = *writableShapesOf(controller.document())[0];
  // The 40 x 30 mm default does not fit a 10 mm high label. The height drops to 8 and the width
  // takes the same factor, 8 / 30, giving about 10.67, so the proportions stay 4 : 3. A quarter of
  // the height is 2 here, so the border keeps its 1 mm; on the 4 x 3 label below, the quarter is
  // the smaller value and wins.
  EXPECT_NEAR(t.height, 8, 1e-9);
  EXPECT_NEAR(t.width, 40 * 8.0 / 30, 1e-9);
  EXPECT_NEAR(t.thickness, 1, 1e-9);
  EXPECT_EQ(controller.document().textLayerIndex(), 2);
  label(4, 3);
  controller.editing().addTableShape();
  EXPECT_NEAR(controller.document().shapes()[0]->thickness,
              writableShapesOf(controller.document())[0]->height / 4, 1e-9);
  EXPECT_EQ(controller.document().textLayerIndex(), 3);
}

TEST_F(MobileTableStructure, CountsAreClampedAndTheCurrentCountIsNoStep) {
  struct Case {
    int asked;
    int expected;
  };
  // The cases run in order on one table that starts with 3 columns, so each result differs from
  // the count before it: 3 to 1, 1 to 50, 50 to 4. The last one sets up the repeated 4 below.
  for (const Case c : {Case{0, 1}, Case{80, 50}, Case{4, 4}}) {
    const auto result = controller.editing().updateSelectedTableCols(c.asked);
    EXPECT_NE(result, MobileTableStructureUpdateResult::unchanged()) << c.asked;
    EXPECT_EQ(table->tableCols, c.expected) << c.asked;
    EXPECT_EQ(table->tableColumnFractions.size(), std::size_t(c.expected)) << c.asked;
  }
  const std::size_t steps = undoSteps();
  // Asking for the current count must stay silent: no signal and no undo step, not just an equal
  // shape.
  QSignalSpy shapes(&controller.document(), &MobileLabelDocument::shapesChanged);
  EXPECT_EQ(controller.editing().updateSelectedTableCols(4), MobileTableStructureUpdateResult::unchanged());
  EXPECT_EQ(controller.editing().updateSelectedTableRows(3), MobileTableStructureUpdateResult::unchanged());
  EXPECT_EQ(undoSteps(), steps);
  EXPECT_EQ(shapes.count(), 0);

  controller.editing().setSelectedShapeIndex(-1);
  EXPECT_EQ(controller.editing().updateSelectedTableRows(5), MobileTableStructureUpdateResult::unchanged());
  EXPECT_EQ(table->tableRows, 3);
}

TEST_F(MobileTableStructure, FewerColumnsDropMergesAndUnbindVanishedCells) {
  table->tableColumnFractions = {0.5, 0.25, 0.25};
  // A merge is {row, column, row span, column span}. With two columns left, the first still fits,
  // while the second spans three and is dropped.
  table->tableMerges = {{0, 0, 2, 2}, {2, 0, 1, 3}};
  const MobileShapePtr merged = boundText(1, 1);
  const MobileShapePtr gone = boundText(0, 2);
  const MobileShapePtr plain = boundText(2, 1);

  controller.editing().updateSelectedTableCols(2);
  EXPECT_EQ(table->tableCols, 2);
  // The remaining columns are scaled to add up to 1 again: 0.5 / 0.75 and 0.25 / 0.75.
  EXPECT_NEAR(table->tableColumnFractions[0], 2.0 / 3, 1e-9);
  EXPECT_NEAR(table->tableColumnFractions[1], 1.0 / 3, 1e-9);
  EXPECT_EQ(table->tableMerges, (std::vector<std::vector<int>>{{0, 0, 2, 2}}));
  EXPECT_FALSE(gone->boundTableId.has_value());
  // The merge [0, 0, 2, 2] spans the whole width and two rows: its centre is (50, 35).
  EXPECT_NEAR(merged->x, 50, 1e-9);
  EXPECT_NEAR(merged->y, 35, 1e-9);
  // Cell (2, 1): x from 35 + 20 to 65, the last row from 45 to 55.
  EXPECT_NEAR(plain->x, 60, 1e-9);
  EXPECT_NEAR(plain->y, 50, 1e-9);
  // The new count, the dropped merge, the unbound text and the moved texts are undone together.
  EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MobileTableStructure, MoreRowsKeepTheOldRowsProportions) {
  table->tableRowFractions = {0.25, 0.75};
  table->tableRows = 2;
  controller.editing().updateSelectedTableRows(3);
  ASSERT_EQ(table->tableRowFractions.size(), 3u);
  // The added row gets an even share, 1 / 3, and the old rows shrink by 2 / 3: 0.25 becomes 1 / 6
  // and 0.75 becomes 0.5.
  EXPECT_NEAR(table->tableRowFractions[0], 1.0 / 6, 1e-9);
  EXPECT_NEAR(table->tableRowFractions[1], 0.5, 1e-9);
  EXPECT_NEAR(table->tableRowFractions[2], 1.0 / 3, 1e-9);
}

TEST_F(MobileTableStructure, TrackFractionsAreCheckedNormalisedAndComparedBeforeAStep) {
  const MobileShapePtr text = boundText(0, 0);
  EXPECT_TRUE(controller.editing().applyTableTrackFractions({2, 1, 1}, {1, 1, 2}, table));
  EXPECT_EQ(undoSteps(), 1u);
  EXPECT_NEAR(table->tableColumnFractions[0], 0.5, 1e-12);
  EXPECT_NEAR(table->tableRowFractions[2], 0.5, 1e-12);
  // Column 0 is now half of 30 mm, so its centre is 7.5 from the left edge; row 0 is a quarter,
  // 7.5 high, with its centre 3.75 from the top.
  EXPECT_NEAR(text->x, 35 + 7.5, 1e-9);
  EXPECT_NEAR(text->y, 25 + 3.75, 1e-9);

  struct Case {
    const char *name;
    std::vector<double> cols, rows;
  };
  // The first case has valid weights, but {4, 2, 2} normalises to the stored {0.5, 0.25, 0.25}, so
  // nothing would change. The others have a wrong length or an unusable weight.
  const Case refused[] = {
      {"equal after normalising", {4, 2, 2}, {0.25, 0.25, 0.5}},
      {"a column short", {1, 1}, {1, 1, 1}},
      {"a row too many", {1, 1, 1}, {1, 1, 1, 1}},
      {"a zero", {1, 0, 1}, {1, 1, 1}},
      {"NaN", {1, 1, 1}, {1, kNaN, 1}},
  };
  for (const Case &c : refused) {
    EXPECT_FALSE(controller.editing().applyTableTrackFractions(c.cols, c.rows, table)) << c.name;
  }
  EXPECT_EQ(undoSteps(), 1u);

  // The copy equals the table in its fields but is another object, so it is refused.
  const auto copy = std::make_shared<MobileShape>(*table);
  EXPECT_FALSE(controller.editing().applyTableTrackFractions({1, 1, 1}, {1, 1, 1}, copy))
      << "not in the label";
  table->locked = true;
  EXPECT_FALSE(controller.editing().applyTableTrackFractions({1, 1, 1}, {1, 1, 1}, table)) << "locked";
  EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MobileTableStructure, MergesAndBorderAreStepsEvenWhenLocked) {
  table->locked = true;
  const MobileShapePtr text = boundText(1, 1);
  // A lock stops track sizes in the test above but not merges. The text in cell (1, 1) now belongs
  // to the merge, which covers x 35 to 55 and y 25 to 45, so it moves to (45, 35).
  controller.editing().applySelectedTableMerges({{0, 0, 2, 2}});
  EXPECT_EQ(table->tableMerges, (std::vector<std::vector<int>>{{0, 0, 2, 2}}));
  EXPECT_NEAR(text->x, 45, 1e-9);
  EXPECT_NEAR(text->y, 35, 1e-9);
  for (const double width : {0.4, -2.0, kNaN}) {
    controller.editing().updateSelectedTableBorder(width);
  }
  EXPECT_DOUBLE_EQ(table->thickness, 0);
  // One step for the merge and one for each of the three border calls, including the NaN one that
  // ends at 0.
  EXPECT_EQ(undoSteps(), 4u);

  controller.editing().setSelectedShapeIndex(1);  // the text, not a table
  controller.editing().updateSelectedTableBorder(2);
  controller.editing().applySelectedTableMerges({});
  EXPECT_EQ(undoSteps(), 4u);
  EXPECT_DOUBLE_EQ(table->thickness, 0);
}

TEST_F(MobileTableStructure, ATapInACellSelectsTheTextBoundToItsOwnerCell) {
  table->tableMerges = {{0, 0, 2, 2}};
  const MobileShapePtr corner = boundText(0, 0);
  const MobileShapePtr last = boundText(2, 2);
  // Finds the shape by pointer, as std::find compares the shared pointers. The index is needed
  // because the selection is stored as a position in the list.
  const auto indexOf = [&](const MobileShapePtr &shape) {
    const MobileShapeList list = writableShapesOf(controller.document());
    return int(std::find(list.begin(), list.end(), shape) - list.begin());
  };
  const struct {
    const char *name;
    // Dividing by 2 gives millimetres, and a cell is 10 mm: {30, 30} is (15, 15), cell (1, 1),
    // which the merge hands to its owner (0, 0).
    QPointF atPx;  // in the table's box, at 2 px per mm
    int selected;
  } cases[] = {
      {"the merge's top-left cell", {5, 5}, indexOf(corner)},
      {"inside the merge, below and right", {30, 30}, indexOf(corner)},
      {"a plain cell with its text", {55, 55}, indexOf(last)},
      {"a plain cell without text", {55, 5}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the table each time, so the last case, which expects 0, cannot inherit a text
    // selected earlier.
    controller.editing().setSelectedShapeIndex(0);
    controller.editing().handleTableCellTap(0, c.atPx, 2);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), c.selected);
  }
}

TEST_F(MobileTableStructure, ATableWithoutAnIdSelectsNothingOnATap) {
  boundText(0, 0);
  for (const QString &id : {QString(), QStringLiteral("   ")}) {
    table->sourceZnteUuid = id;
    controller.editing().setSelectedShapeIndex(0);
    controller.editing().handleTableCellTap(0, {5, 5}, 2);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  }
  // An absent id must act like a blank one: the text bound to tbl-1 at index 1 stays unselected.
  table->sourceZnteUuid.reset();
  controller.editing().handleTableCellTap(0, {5, 5}, 2);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
}
