// The merge dialog's selection and its working merges: the box a drag spans widened
// over the merges it touches, merging and unmerging it, the track a position falls on
// and the grid's fitted size; what the dialog hands the table survives sanitising.
#include "label_editor/elements/non_code/sheet_merge_selection.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

using namespace sheet_widget;

namespace {

// A grid of equal tracks drawn at rows × 100 by cols × 100; cells are pressed at their
// centres.
_SheetMergeDialogState equalGrid(int rows, int cols, SheetMerges merges = {}) {
  // Equal shares over a drawing of 100 per track put column c between c × 100 and (c + 1) × 100,
  // whatever the counts.
  return _SheetMergeDialogState(rows, cols, std::vector<double>(size_t(cols), 1.0 / cols),
                                std::vector<double>(size_t(rows), 1.0 / rows), std::move(merges),
                                cols * 100.0, rows * 100.0);
}

// A press at one cell followed by a move to another; the same cell twice stands for a tap.
void drag(_SheetMergeDialogState &state, SheetCell from, SheetCell to) {
  const double w = state.cols() * 100.0, h = state.rows() * 100.0;
  // The last argument tells a press, which sets the anchor, from a move, which only shifts the
  // end. Cell {2, 1} is pressed at x 150, y 250, well away from any boundary.
  state._selectAt(from.col * 100 + 50, from.row * 100 + 50, w, h, true);
  state._selectAt(to.col * 100 + 50, to.row * 100 + 50, w, h, false);
}

}  // namespace

// A boundary belongs to the track that ends there: with shares 0.25 and 0.75 of 100, position 25
// gives track 0 and 26 gives track 1. An extent of 0 gives track 0.
TEST(SheetMergeSelection, TheTrackOfAPositionClampsAndGivesABoundaryToTheTrackBefore) {
  struct Case {
    std::vector<double> shares;
    double position;
    double extent;
    int track;
  };
  const Case cases[] = {
      {{0.5, 0.5}, 50, 100, 0},
      {{0.5, 0.5}, 50.01, 100, 1},
      {{0.5, 0.5}, -5, 100, 0},
      {{0.5, 0.5}, 250, 100, 1},
      {{0.5, 0.5}, 30, 0, 0},
      {{0.25, 0.75}, 25, 100, 0},
      {{0.25, 0.75}, 26, 100, 1},
      {{0.2, 0.3, 0.5}, 0, 10, 0},
      {{0.2, 0.3, 0.5}, 10, 10, 2},
      // Shares that fall short of the extent leave the rest to the last track.
      {{0.2, 0.2}, 90, 100, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(_SheetMergeDialogState::_axisIndex(c.shares, c.position, c.extent), c.track)
        << c.position << " of " << c.extent;
}

TEST(SheetMergeSelection, ADragOverAMergeWidensTheBoxAndMergingReplacesWhatItTouches) {
  // A merge is {row, column, row count, column count}, while a selection box is {first row, first
  // column, last row, last column}, both ends included. The merge {0, 0, 2, 2} therefore fills the
  // box {0, 0, 1, 1}.
  _SheetMergeDialogState state = equalGrid(3, 3, {{0, 0, 2, 2}});
  EXPECT_FALSE(state._displayBox());
  EXPECT_FALSE(state._canMerge());
  EXPECT_FALSE(state._canUnmerge());
  // Dragged up and to the left, this spans rows and columns 1 to 2. It meets the merge at cell {1,
  // 1}, which pulls the box back to row 0 and column 0.
  drag(state, {2, 2}, {1, 1});
  EXPECT_EQ(state._displayBox(), (SelectionBox{0, 0, 2, 2}));
  EXPECT_TRUE(state._canMerge());
  state._doMerge();
  EXPECT_EQ(state.merges(), (SheetMerges{{0, 0, 3, 3}}));
  // Merging moves the anchor and end to the corners of the merged box, so the anchor is no longer
  // the pressed cell {2, 2}.
  EXPECT_EQ(state.anchor(), (SheetCell{0, 0}));
  EXPECT_EQ(state.end(), (SheetCell{2, 2}));
  EXPECT_EQ(state._displayBox(), (SelectionBox{0, 0, 2, 2}));
}

TEST(SheetMergeSelection, ATapOnAMergeSelectsItWholeAndATapBesideEveryMergeEnablesNothing) {
  struct Case {
    SheetCell tapped;
    SelectionBox box;
    bool canMerge;
    bool canUnmerge;
  };
  // Merging is offered for any box of more than one cell, even one that is exactly an existing
  // merge; unmerging needs a merge in the box.
  const Case cases[] = {
      {{0, 0}, {0, 0, 1, 1}, true, true},
      {{1, 1}, {0, 0, 1, 1}, true, true},
      {{2, 2}, {2, 2, 2, 2}, false, false},
      {{0, 2}, {0, 2, 0, 2}, false, false},
  };
  for (const Case &c : cases) {
    _SheetMergeDialogState state = equalGrid(3, 3, {{0, 0, 2, 2}});
    drag(state, c.tapped, c.tapped);
    EXPECT_EQ(state._displayBox(), c.box) << c.tapped.row << "," << c.tapped.col;
    EXPECT_EQ(state._canMerge(), c.canMerge) << c.tapped.row << "," << c.tapped.col;
    EXPECT_EQ(state._canUnmerge(), c.canUnmerge) << c.tapped.row << "," << c.tapped.col;
  }
  _SheetMergeDialogState state = equalGrid(3, 3, {{0, 0, 2, 2}});
  drag(state, {0, 0}, {0, 0});
  state._doUnmerge();
  EXPECT_TRUE(state.merges().empty());
  // The selection stays, now a single free cell.
  EXPECT_EQ(state._displayBox(), (SelectionBox{0, 0, 0, 0}));
  EXPECT_FALSE(state._canMerge());
}

TEST(SheetMergeSelection, ADragThatLeavesTheGridSelectsToItsLastRowOrColumn) {
  _SheetMergeDialogState state = equalGrid(3, 4);
  state._selectAt(150, 150, 400, 300, true);
  state._selectAt(5000, -80, 400, 300, false);
  // The press was in cell {1, 1}; x 5000 clamps to column 3 and y -80 to row 0.
  EXPECT_EQ(state._displayBox(), (SelectionBox{0, 1, 1, 3}));
  state._selectAt(-1, 9000, 400, 300, false);
  // The second move is measured from the same anchor {1, 1}, so nothing of the earlier reach to
  // column 3 remains.
  EXPECT_EQ(state._displayBox(), (SelectionBox{1, 0, 2, 1}));
}

TEST(SheetMergeSelection, TwoColumnMergesAreJoinedByADragAcrossTheirTopCells) {
  _SheetMergeDialogState state = equalGrid(2, 2);
  drag(state, {0, 0}, {1, 0});
  state._doMerge();
  EXPECT_EQ(state.merges(), (SheetMerges{{0, 0, 2, 1}}));
  drag(state, {0, 1}, {1, 1});
  state._doMerge();
  EXPECT_EQ(state.merges(), (SheetMerges{{0, 0, 2, 1}, {0, 1, 2, 1}}));
  // The drag covers row 0 only; both merges are two rows tall and bring in row 1.
  drag(state, {0, 0}, {0, 1});
  EXPECT_EQ(state._displayBox(), (SelectionBox{0, 0, 1, 1}));
  state._doMerge();
  EXPECT_EQ(state.merges(), (SheetMerges{{0, 0, 2, 2}}));
}

TEST(SheetMergeSelection, MergingKeepsMergesOutsideTheBoxAndASingleCellChangesNothing) {
  const SheetMerges merges{{0, 0, 1, 2}, {2, 2, 2, 1}};
  EXPECT_EQ(_mergeRegion(merges, 1, 1, 1, 1), merges);
  // The merge inside the box is dropped, the one outside keeps its place, and the new region goes
  // last.
  EXPECT_EQ(_mergeRegion(merges, 0, 0, 1, 1), (SheetMerges{{2, 2, 2, 1}, {0, 0, 2, 2}}));
  // Touching is enough to remove a merge: the box covers only the lower of its two cells.
  EXPECT_EQ(_unmergeRegion(merges, 3, 2, 3, 3), (SheetMerges{{0, 0, 1, 2}}));
  EXPECT_EQ(_unmergeRegion(merges, 1, 0, 1, 1), merges);
  // Widening runs until a pass widens nothing: the first merge meets the box only after
  // the second has widened it.
  EXPECT_EQ(_expandSelectionOverMerges(3, 0, 3, 1, {{0, 0, 2, 1}, {1, 1, 3, 2}}), (SelectionBox{0, 0, 3, 2}));
  // Each merge leads to the next: columns 0 to 1, then rows 0 to 2, then columns 0 to 3.
  EXPECT_EQ(_expandSelectionOverMerges(0, 0, 0, 0, {{0, 0, 1, 2}, {0, 1, 3, 1}, {2, 1, 1, 3}}),
            (SelectionBox{0, 0, 2, 3}));
}

// Order counts too: the same two regions listed the other way round are not equal.
TEST(SheetMergeSelection, MergesAreEqualWhenEveryRegionIsEqualNumberByNumber) {
  struct Case {
    SheetMerges a;
    SheetMerges b;
    bool equal;
  };
  const Case cases[] = {
      {{}, {}, true},
      {{{0, 0, 1, 2}}, {{0, 0, 1, 2}}, true},
      {{{0, 0, 1, 2}}, {{0, 0, 2, 1}}, false},
      {{{0, 0, 1, 2}}, {{0, 0, 1, 2}, {1, 0, 1, 2}}, false},
      {{{0, 0, 1, 2}, {1, 0, 1, 2}}, {{1, 0, 1, 2}, {0, 0, 1, 2}}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(_mergesEqual(c.a, c.b), c.equal);
}

// The grid fills the area's width unless that makes it too tall. Aspect 2 gives 540 x 270, but
// 0.01 would need a height of 54000, so the height is held at 360 and the width becomes 3.6.
TEST(SheetMergeSelection, TheGridKeepsTheTablesProportionsInsideItsArea) {
  struct Case {
    double width, height;
    double areaWidth, areaHeight;
    double aspect;
    double gridWidth, gridHeight;
  };
  const Case cases[] = {
      {1000, 10, 540, 360, 100, 540, 5.4},
      {10, 1000, 540, 360, 0.01, 3.6, 360},
      {200, 100, 540, 360, 2, 540, 270},
      // Sides below 1 count as 1.
      {0, 0, 540, 360, 1, 360, 360},
      {300, 0.5, 540, 360, 300, 540, 1.8},
  };
  for (const Case &c : cases) {
    const _SheetMergeDialogState state(1, 1, {1}, {1}, {}, c.width, c.height);
    EXPECT_DOUBLE_EQ(state.aspect(), c.aspect) << c.width << " x " << c.height;
    const auto [w, h] = _SheetMergeDialogState::fittedGridSize(state.aspect(), c.areaWidth, c.areaHeight);
    EXPECT_DOUBLE_EQ(w, c.gridWidth) << c.width << " x " << c.height;
    EXPECT_DOUBLE_EQ(h, c.gridHeight) << c.width << " x " << c.height;
  }
}

class SheetMergeHandOver : public SheetFixture {};

TEST_F(SheetMergeHandOver, WhatTheDialogMakesReachesTheTableWithNothingDropped) {
  SheetWidgetController *sheet = addSheet(4, 5);
  _SheetMergeDialogState state(sheet->rows(), sheet->cols(), sheet->columnFractions(), sheet->rowFractions(),
                               sheet->merges(), sheet->displayWidth(), sheet->displayHeight());
  const double w = 500, h = 400;
  const auto at = [&](int row, int col, bool start) {
    state._selectAt(col * 100 + 10, row * 100 + 10, w, h, start);
  };
  // Overlapping drags, each merged over what it touches, and one unmerge.
  const std::array<std::array<int, 4>, 5> drags{
      {{0, 0, 1, 1}, {1, 1, 2, 3}, {3, 0, 3, 4}, {2, 4, 0, 4}, {3, 2, 3, 2}}};
  // The second drag grows the first merge to {0, 0, 3, 4}; the third and fourth add {3, 0, 1, 5}
  // and {0, 4, 3, 1}. The last is a tap inside the bottom row's merge, which is widened to the
  // whole row and merged again unchanged.
  for (const auto &[r0, c0, r1, c1] : drags) {
    at(r0, c0, true);
    at(r1, c1, false);
    state._doMerge();
  }
  // A press without a move already selects, here the bottom row's merge, so two merges remain
  // after the unmerge.
  at(3, 0, true);
  state._doUnmerge();
  ASSERT_FALSE(state.merges().empty());
  const qsizetype before = undoCount();
  sheet->applyMerges(state.merges());
  EXPECT_EQ(sheet->merges(), state.merges());
  // However many merges are handed over, they make one undo step.
  EXPECT_EQ(undoCount(), before + 1);
}
