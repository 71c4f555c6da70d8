// The table element's model: creation, stored values and their restore rules, the
// shares and merges it keeps consistent, and the geometry the canvas calls.
#include "tables/sheet_fixture.h"

#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/utils/barcode_editor.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sheet_model_test {

using Shares = std::vector<double>;
using Merges = sheet_widget::SheetMerges;

// Adds nothing to SheetFixture and exists to give these tests their suite name. The editor, the
// printer profile, the clock and helpers such as addSheet, undoCount and command are all
// inherited, so a change to the fixture's defaults reaches each test here.
class SheetModel : public SheetFixture {};

TEST_F(SheetModel, ANewTableHasTheDefaults) {
  SheetWidgetController sheet(&editor, QStringLiteral("t1"));
  EXPECT_EQ(sheet.rows(), 2);
  EXPECT_EQ(sheet.cols(), 2);
  EXPECT_EQ(sheet.columnFractions(), (Shares{0.5, 0.5}));
  EXPECT_EQ(sheet.rowFractions(), (Shares{0.5, 0.5}));
  EXPECT_TRUE(sheet.merges().empty());
  EXPECT_DOUBLE_EQ(sheet.border(), 3.56);
  EXPECT_EQ(sheet.width(), 100);
  EXPECT_EQ(sheet.height(), 100);
  EXPECT_EQ(sheet.labelWidgetType(), LabelWidgetType::sheet);
  EXPECT_EQ(sheet.name(), "Sheet");
  // Building a table is not an edit: a controller made directly on the editor must leave the undo
  // list empty.
  EXPECT_EQ(sheet.labelEditorController()->undoRedoController()->undoList().size(), 0);
  // Each controller names its own canvas element.
  SheetWidgetController other(&editor, QStringLiteral("t2"));
  EXPECT_FALSE(sheet.displayKey().isEmpty());
  EXPECT_NE(sheet.displayKey(), other.displayKey());
  // The language switch is in force from here to the end of the test, so the English name has to
  // be checked above it and the third controller has to be built below it.
  ScopedInterfaceLanguage chinese(true);
  EXPECT_EQ(SheetWidgetController(&editor, QStringLiteral("t3")).name(), "表格");
}

TEST_F(SheetModel, CountsAreClampedAndThePictureScaleFollowsTheResolution) {
  // Requested counts beside the ones the table must end up with. Both axes are held to 1..50 on
  // their own: {0, 70} becomes 1 row and 50 columns, while {3, 4} passes through unchanged.
  const struct {
    int rows, cols, wantRows, wantCols;
  } counts[] = {{0, 70, 1, 50}, {-5, 1, 1, 1}, {50, 51, 50, 50}, {3, 4, 3, 4}};
  for (const auto &c : counts) {
    SheetWidgetController sheet(&editor, QStringLiteral("c"), c.rows, c.cols);
    EXPECT_EQ(sheet.rows(), c.wantRows);
    EXPECT_EQ(sheet.cols(), c.wantCols);
    // The share lists must be sized from the clamped counts, not from the requested ones. For {0,
    // 70} that means one row share and fifty column shares.
    EXPECT_EQ(sheet.rowFractions().size(), size_t(c.wantRows));
    EXPECT_EQ(sheet.columnFractions().size(), size_t(c.wantCols));
  }
  const double scales[] = {1.1232177058948714, 1.6599276441796127, 3.3198552883592254};
  for (int index = 0; index < 3; ++index) {
    // The index is set before the controller is built, and the editor is asked for the same index
    // afterwards, so the scale and the editor's resolution are shown to come from one setting.
    profile.index = index;
    EXPECT_DOUBLE_EQ(SheetWidgetController(&editor, QStringLiteral("s")).imageScale(), scales[index]);
    EXPECT_EQ(editor.tphDpiIndex(), index);
  }
}

TEST_F(SheetModel, TheStoredEntryKeepsItsKeysInOrder) {
  SheetWidgetController *sheet = addSheet(2, 3);
  // A merge is a list of row, column, row span and column span, so this one joins the first two
  // cells of the top row. It is set first so that the stored entry has something to show under
  // "merges".
  sheet->applyMerges({{0, 0, 1, 2}});
  const nlohmann::ordered_json entry = sheet->returnCopyValues();
  EXPECT_EQ(entry["uuid"], sheet->uuid().toStdString());
  EXPECT_EQ(entry["type"], "update");
  const nlohmann::ordered_json &values = entry["values"];
  std::vector<std::string> keys;
  for (auto it = values.begin(); it != values.end(); ++it)
    keys.push_back(it.key());
  // "width" and "height" stay where the common map has them; the table's keys follow.
  const std::vector<std::string> tail(keys.end() - 8, keys.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"scaleX", "scaleY", "rows", "cols", "columnFractions",
                                            "rowFractions", "merges", "imageScale"}));
  // Key order is part of what is tested, so the distance from the start of the map is compared and
  // not just the presence of the key. This works because ordered_json keeps insertion order, where
  // plain nlohmann::json would sort the keys.
  const nlohmann::ordered_json common = sheet->buildCommonCopyValues();
  EXPECT_EQ(std::distance(common.begin(), common.find("width")),
            std::distance(values.begin(), values.find("width")));
  EXPECT_EQ(values["rows"], 2);
  EXPECT_EQ(values["cols"], 3);
  EXPECT_EQ(values["merges"], nlohmann::ordered_json::parse("[[0,0,1,2]]"));
  EXPECT_EQ(values["columnFractions"].size(), 3u);
  EXPECT_DOUBLE_EQ(values["imageScale"].get<double>(), 1.1232177058948714);
  // A fresh map each time: changing it leaves the table alone.
  nlohmann::ordered_json again = sheet->returnCopyValues();
  again["values"]["merges"].clear();
  EXPECT_EQ(sheet->merges().size(), 1u);
}

// Covers the three ways stored shares are treated. A list of the right length is scaled to a sum
// of 1, so [1, 1, 2] with sum 4 gives 0.25, 0.25, 0.5. A list of the wrong length or with a zero
// sum gives way to equal shares. A value that is no list leaves the current shares alone.
TEST_F(SheetModel, RestoredSharesAreNormalised) {
  const struct {
    const char *stored;
    Shares want;
  } cases[] = {
      {"[1, 1, 2]", {0.25, 0.25, 0.5}},
      {"[0.3, 0.3, 0.4]", {0.3, 0.3, 0.4}},
      {"[0, 0, 0]", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"[0.5, 0.5]", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"[]", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"[0.2, 0.3, 0.5, 0.1]", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"\"wide\"", {0.2, 0.3, 0.5}},  // not a list: the current shares stay
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    SheetWidgetController *sheet = addSheet(2, 3);
    sheet->setColumnBoundaryAbsolute(0, 0, 0, 0);  // no-op: pair below 8
    // Moves the table off equal thirds first. Otherwise the "wide" case could not tell shares that
    // were kept from shares that were reset.
    sheet->updateAllValues(
        nlohmann::ordered_json{{"columnFractions", nlohmann::ordered_json::parse("[0.2, 0.3, 0.5]")}});
    sheet->updateAllValues(
        nlohmann::ordered_json{{"cols", 3}, {"columnFractions", nlohmann::ordered_json::parse(c.stored)}});
    ASSERT_EQ(sheet->columnFractions().size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_DOUBLE_EQ(sheet->columnFractions()[i], c.want[i]) << i;
  }
  // [0.3, 0.3, 0.4] is kept exactly as stored, not divided by its rounded sum.
  SheetWidgetController *exact =
      addSheet(2, 3, 10, 5, 40, 20, {{"columnFractions", nlohmann::ordered_json::parse("[0.3, 0.3, 0.4]")}});
  // Whole vectors are compared with ==, which is stricter than the EXPECT_DOUBLE_EQ in the loop
  // above, where a difference of a few last bits would pass.
  EXPECT_EQ(exact->columnFractions(), (Shares{0.3, 0.3, 0.4}));
}

TEST_F(SheetModel, RestoredMergesKeepOnlyWhatFits) {
  SheetWidgetController *sheet = addSheet(2, 2);
  // Entries are taken in order and each must fit beside those already kept. In this 2 by 2 grid
  // [0,0,1,2] takes the top row, [0,1,2,1] wants cell (0,1) again and is dropped, [1,0,1,1] is a
  // single cell, [0,0,5,1] needs five rows and "x" is no list. The last entry has 1.9 cut to 1 and
  // its fifth number ignored, which gives {1,0,1,2}.
  sheet->updateAllValues(nlohmann::ordered_json{
      {"merges",
       nlohmann::ordered_json::parse(R"([[0,0,1,2],[0,1,2,1],[1,0,1,1],[0,0,5,1],"x",[1.9,0,1,2,7]])")}});
  EXPECT_EQ(sheet->merges(), (Merges{{0, 0, 1, 2}, {1, 0, 1, 2}}));
  // Negative places, zero spans, short lists and numbers beyond any grid are dropped.
  sheet->updateAllValues(nlohmann::ordered_json{
      {"merges",
       nlohmann::ordered_json::parse(R"([[-1,0,2,2],[0,0,0,2],[0,0,2],[0,0,1e300,2],[0,0,2,2]])")}});
  // The good entry comes last and covers the whole grid, so it also proves that the dropped
  // entries before it did not reserve any cells.
  EXPECT_EQ(sheet->merges(), (Merges{{0, 0, 2, 2}}));
  // No "merges" (or not a list) empties them.
  sheet->updateAllValues(nlohmann::ordered_json{{"rows", 2}});
  EXPECT_TRUE(sheet->merges().empty());
  // Puts a merge back, so that the next restore has something to empty.
  sheet->applyMerges({{0, 0, 2, 1}});
  sheet->updateAllValues(nlohmann::ordered_json{{"merges", "none"}});
  EXPECT_TRUE(sheet->merges().empty());
}

TEST_F(SheetModel, SignedSizesAndMissingKeysOnRestore) {
  SheetWidgetController *sheet = addSheet(3, 2);
  // Width and height are stored as magnitudes with the direction in scaleX and scaleY. Here 200
  // with -1 becomes a width of -200, and the height stays positive because no scaleY is given.
  sheet->updateAllValues(nlohmann::ordered_json{{"width", 200}, {"scaleX", -1}, {"height", 80}});
  EXPECT_EQ(sheet->width(), -200);
  EXPECT_EQ(sheet->height(), 80);
  EXPECT_EQ(sheet->displayWidth(), 200);
  EXPECT_EQ(sheet->rows(), 3);  // no "rows": the current count stays
  const nlohmann::ordered_json values = sheet->returnCopyValues()["values"];
  EXPECT_EQ(values["width"], 200.0);
  EXPECT_EQ(values["scaleX"], -1.0);
  EXPECT_EQ(values["scaleY"], 1.0);
  // The stored entry brings the same table back, at the same place: the origin of a
  // table extending leftwards lies its width right of the stored left edge.
  SheetWidgetController *copy = addSheet(2, 2, 30, 10, 20, 20);
  // The copy was made with another place, size and row count, so whatever matches afterwards must
  // have come from the stored values.
  copy->updateAllValues(values);
  EXPECT_DOUBLE_EQ(copy->xPos(), sheet->xPos());
  nlohmann::ordered_json restored = copy->returnCopyValues()["values"];
  // The id is the one value that must differ between the two tables. With it levelled, the
  // comparison below covers every other stored key at once.
  restored["uuid"] = values["uuid"];
  EXPECT_EQ(restored, values);
}

TEST_F(SheetModel, RestoredCountsOutsideTheGridAreClamped) {
  // The last case is the largest unsigned 64-bit number. Narrowed to an int it would read as -1
  // and be clamped to 1, so the expected 50 shows that its size must be judged before it is
  // narrowed.
  const struct {
    nlohmann::ordered_json rows;
    int want;
  } cases[] = {
      {1000000000, 50}, {-3, 1}, {0, 1}, {7, 7}, {nlohmann::ordered_json(18446744073709551615ull), 50}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows.dump());
    SheetWidgetController *sheet = addSheet();
    sheet->updateAllValues(nlohmann::ordered_json{{"rows", c.rows}, {"cols", c.rows}});
    EXPECT_EQ(sheet->rows(), c.want);
    EXPECT_EQ(sheet->cols(), c.want);
    EXPECT_EQ(sheet->rowFractions().size(), size_t(c.want));
    EXPECT_EQ(sheet->columnFractions().size(), size_t(c.want));
  }
}

// Each case starts with a readable value and fails on a later one, so the restore stops half way.
// Which counts survive is left open. What must hold is that shares and merges agree with whatever
// counts the table now reports.
TEST_F(SheetModel, AFailedRestoreIsLoggedAndLeavesTheTableConsistent) {
  const struct {
    const char *what;
    const char *values;
  } cases[] = {
      // "cols" is read, then the shares fail: the old two shares must not stay for 4.
      {"a share not a number", R"({"cols": 4, "columnFractions": [1, "x", 1, 1]})"},
      {"a real for a count", R"({"rows": 4, "cols": 2.5})"},
      {"a text for the scale", R"({"rows": 4, "merges": [[0,0,4,4]], "imageScale": "big"})"},
      {"a text in a merge", R"({"rows": 4, "cols": 4, "merges": [[0,"a",1,2]]})"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SheetWidgetController *sheet = addSheet(2, 2);
    // A merge over the full 2 by 2 grid is in place before the restore, so a leftover merge would
    // be caught by the range checks below if the counts no longer had room for it.
    sheet->applyMerges({{0, 0, 2, 2}});
    int notified = 0;
    QObject::connect(sheet, &WidgetSpecificController::changed, [&notified] { ++notified; });
    LogCapture log;
    // The call itself must not throw: the failure shows only in the log, and the changed signal is
    // still sent exactly once so that listeners see the state that was left.
    sheet->updateAllValues(nlohmann::ordered_json::parse(c.values));
    EXPECT_TRUE(log.text().contains(QStringLiteral("表格控件更新数值失败"))) << log.text().toStdString();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(sheet->columnFractions().size(), size_t(sheet->cols()));
    EXPECT_EQ(sheet->rowFractions().size(), size_t(sheet->rows()));
    // A merge fits when its start plus its span does not pass the count: row 0 with span 2 needs
    // at least 2 rows.
    for (const sheet_widget::SheetMerge &m : sheet->merges()) {
      EXPECT_LE(m[0] + m[2], sheet->rows());
      EXPECT_LE(m[1] + m[3], sheet->cols());
    }
    // The printer lines can be made from what is left.
    EXPECT_FALSE(command(sheet).isEmpty());
  }
}

TEST_F(SheetModel, BoundaryDragsMoveShareBetweenNeighbours) {
  SheetWidgetController *sheet = addSheet(2, 2, 10, 5, 40, 20);
  // With a height of 60 the row shares can be read as sixtieths. The undo count is taken after
  // this, so only the drags are measured.
  sheet->setHeightValue(60);
  const qsizetype before = undoCount();
  int notified = 0;
  QObject::connect(sheet, &WidgetSpecificController::changed, [&notified] { ++notified; });
  // The arguments are the boundary's index, the first row's size at the start of the drag, the
  // size of both rows together, and the distance dragged. 30 + 50 = 80 would pass the pair's 60,
  // so the first row stops at 56 and leaves its neighbour the minimum of 4.
  sheet->setRowBoundaryAbsolute(0, 30, 60, 50);
  EXPECT_DOUBLE_EQ(sheet->rowFractions()[0], 56.0 / 60);
  EXPECT_DOUBLE_EQ(sheet->rowFractions()[1], 4.0 / 60);
  // Absolute: the same drag seen again from its start, not added to the last call.
  sheet->setRowBoundaryAbsolute(0, 30, 60, -50);
  // 30 - 50 = -20 is raised to the minimum of 4. Had the distance been added to the previous
  // result, 56 - 50 would have given 6.
  EXPECT_DOUBLE_EQ(sheet->rowFractions()[0], 4.0 / 60);
  EXPECT_DOUBLE_EQ(sheet->rowFractions()[1], 56.0 / 60);
  EXPECT_EQ(notified, 2);
  // Drag calls announce each change but record no undo step.
  EXPECT_EQ(undoCount(), before);
  // Ignored: no boundary after the last column, negative index, a pair below 8, no size.
  const Shares columns = sheet->columnFractions();
  // Two columns have a single boundary, index 0, so index 1 is already past the end. A pair of 7.9
  // is refused because it cannot hold two columns of at least 4.
  sheet->setColumnBoundaryAbsolute(1, 10, 20, 5);
  sheet->setColumnBoundaryAbsolute(-1, 10, 20, 5);
  sheet->setColumnBoundaryAbsolute(0, 3, 7.9, 1);
  EXPECT_EQ(sheet->columnFractions(), columns);
  // Shares are sizes divided by the table's height, so a height of 0 leaves nothing to divide by
  // and the drag is ignored.
  sheet->setHeightValue(0);
  sheet->setRowBoundaryAbsolute(0, 30, 60, 5);
  EXPECT_DOUBLE_EQ(sheet->rowFractions()[0], 4.0 / 60);
  EXPECT_EQ(notified, 2);
}

TEST_F(SheetModel, CountChangesResetTheirAxisAndClearEveryMerge) {
  SheetWidgetController *sheet = addSheet(3, 3);
  // Uneven row shares show later that changing the columns leaves the other axis alone. The merge
  // covers only the first column and would still fit into four, yet it has to go.
  sheet->updateAllValues(
      nlohmann::ordered_json{{"rowFractions", {0.2, 0.3, 0.5}}, {"merges", {{0, 0, 2, 1}}}});
  const qsizetype before = undoCount();
  sheet->updateCols(4);
  EXPECT_EQ(sheet->cols(), 4);
  EXPECT_EQ(sheet->columnFractions(), (Shares{0.25, 0.25, 0.25, 0.25}));
  EXPECT_EQ(sheet->rowFractions(), (Shares{0.2, 0.3, 0.5}));
  EXPECT_TRUE(sheet->merges().empty());
  EXPECT_EQ(undoCount(), before + 1);
  // The snapshot holds the table as it was.
  EXPECT_EQ(
      editor.undoRedoController()->undoList().back().data.dump().find("\"cols\":3") != std::string::npos,
      true);
  sheet->updateRows(3);  // unchanged: nothing recorded
  EXPECT_EQ(undoCount(), before + 1);
  // Undo brings the columns, their shares and the merge back.
  editor.undoRedoController()->undo();
  // The table is looked up again by its id because undo may put a new controller in the old one's
  // place. The pointer from before the undo is not used after it.
  auto *restored = dynamic_cast<SheetWidgetController *>(editor.widgetManager()->element(sheet->uuid()));
  ASSERT_TRUE(restored);
  sheet = restored;
  EXPECT_EQ(sheet->cols(), 3);
  EXPECT_EQ(sheet->columnFractions().size(), 3u);
  EXPECT_EQ(sheet->merges(), (Merges{{0, 0, 2, 1}}));
  // Counted afresh, since undoing may itself change the list.
  const qsizetype afterUndo = undoCount();
  // Clamped requests are still changes when the result differs: 0 takes 3 rows to 1 and 51 takes 3
  // columns to 50, with one undo step each.
  sheet->updateRows(0);
  EXPECT_EQ(sheet->rows(), 1);
  sheet->updateCols(51);
  EXPECT_EQ(sheet->cols(), 50);
  EXPECT_EQ(undoCount(), afterUndo + 2);
}

TEST_F(SheetModel, ApplyingMergesRecordsEvenTheSameList) {
  SheetWidgetController *sheet = addSheet(3, 3);
  // The same rules hold as on restore. {1,1,2,2} shares cell (1,1) with the first merge, {2,2,1,1}
  // is a single cell, and the extra 9 is cut from the last entry.
  sheet->applyMerges({{0, 0, 2, 2}, {1, 1, 2, 2}, {2, 2, 1, 1}, {2, 0, 1, 2, 9}});
  EXPECT_EQ(sheet->merges(), (Merges{{0, 0, 2, 2}, {2, 0, 1, 2}}));
  const qsizetype before = undoCount();
  sheet->applyMerges(sheet->merges());
  EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(SheetModel, SizeChangesKeepTenUnitsAndTheDesignArea) {
  SheetWidgetController *sheet = addSheet();
  sheet->setWidthValue(100);
  sheet->setHeightValue(100);
  const qsizetype before = undoCount();
  // 100 - 500 would be negative, so both sides stop at 10. Relative changes like this one record
  // nothing, unlike updateDimensions below.
  sheet->addToDimensions(-500, -500, 0);
  EXPECT_EQ(sheet->width(), 10);
  EXPECT_EQ(sheet->height(), 10);
  EXPECT_EQ(undoCount(), before);
  // The sign of a typed size is dropped before the minimum applies: -250 becomes 250 and 4 becomes
  // 10, both in one undo step.
  sheet->updateDimensions(-250, 4);
  EXPECT_EQ(sheet->width(), 250);
  EXPECT_EQ(sheet->height(), 10);
  EXPECT_EQ(undoCount(), before + 1);
  // Beyond the design area: refused, nothing recorded.
  sheet->updateDimensions(canvas_units::designAreaSize, 20);
  EXPECT_EQ(sheet->width(), 250);
  EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(SheetModel, AMoveOutOfTheDesignAreaMovesNobody) {
  SheetWidgetController *sheet = addSheet();
  TestTextElement *other = addText(QStringLiteral("other"), 500, 500);
  // Both elements are listed as the group to move, so a move asked of the table also carries the
  // text.
  editor.widgetManager()->collidingWidgets = {sheet->uuid(), other->uuid()};
  sheet->setXPos(100);
  // The table would land at -100, outside the area. The text alone could have gone to 300, but the
  // move is refused as a whole, which keeps the distances within the group.
  sheet->addToPosition(-200, 0);
  EXPECT_EQ(sheet->xPos(), 100);
  EXPECT_EQ(other->xPos(), 500);
  sheet->addToPosition(-50, 10);
  EXPECT_EQ(sheet->xPos(), 50);
  EXPECT_EQ(other->xPos(), 450);
  EXPECT_EQ(other->yPos(), 510);
  // The table has no minimum size in this test: a 1-unit table inside is in bounds.
  EXPECT_FALSE(sheet->outOfBounds(100, 100, 1, 1));
  EXPECT_TRUE(sheet->outOfBounds(100, 44, 10, 10));
}

TEST_F(SheetModel, ACopyIsTheSameTableUnderANewIdAndNumber) {
  SheetWidgetController *sheet = addSheet(3, 4);
  sheet->updateAllValues(
      nlohmann::ordered_json{{"columnFractions", {1, 2, 3, 4}}, {"merges", {{0, 0, 2, 2}}}});
  sheet->updateBorder(7, false);
  const qsizetype count = editor.widgetManager()->labelItemsDisplay.size();
  sheet->copyCurrentWidget();
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), count + 1);
  // The copy is expected at the end of the display list, which is why the last item is taken.
  auto *copy = dynamic_cast<SheetWidgetController *>(editor.widgetManager()->labelItemsDisplay.back().get());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->uuid(), sheet->uuid());
  EXPECT_EQ(copy->rows(), 3);
  EXPECT_EQ(copy->cols(), 4);
  EXPECT_EQ(copy->columnFractions(), sheet->columnFractions());
  EXPECT_EQ(copy->merges(), sheet->merges());
  // The border is not among the table's own stored keys, so this checks that a copy also carries
  // the values outside them.
  EXPECT_EQ(copy->border(), 7);
  EXPECT_NE(copy->description(), sheet->description());
  EXPECT_NE(copy->displayKey(), sheet->displayKey());
}

// A stored table entry of a document comes back as a table.
TEST_F(SheetModel, TheDocumentLoaderMakesTables) {
  SheetWidgetController *sheet = addSheet(3, 2, 10, 5, 40, 20, {{"merges", {{0, 0, 2, 2}}}});
  nlohmann::ordered_json entry = sheet->returnCopyValues();
  // The id is stored twice, in the entry and in its values, and both are replaced. The first table
  // is still in the editor and would otherwise share its id with the loaded one.
  entry["uuid"] = "loaded";
  entry["values"]["uuid"] = "loaded";
  RunningTask<WidgetLoadOutcome> load(BarcodeManager::generateWidgetFromFile(entry, &editor));
  clock.runDue();  // the loader's step through the event loop before each entry
  // The result is taken only once the task has finished, so a load that is still waiting ends the
  // test here.
  ASSERT_TRUE(load.done());
  EXPECT_EQ(load.take(), WidgetLoadOutcome::loaded);
  auto *loaded =
      dynamic_cast<SheetWidgetController *>(editor.widgetManager()->element(QStringLiteral("loaded")));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->rows(), 3);
  EXPECT_EQ(loaded->merges(), (Merges{{0, 0, 2, 2}}));
  // Equal printer lines compare everything that reaches the print in one step, beyond the counts
  // and merges checked above.
  EXPECT_EQ(command(loaded), command(sheet));
}

}  // namespace sheet_model_test
