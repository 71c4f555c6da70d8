/*
 * Computes the selection box of the merge dialog and edits the working list of merged regions with
 * it. Positions become cells through the shares, and the anchor and end cells span a box that is
 * widened over the merges it touches. That box is not stored but derived anew from the anchor, the
 * end and the current merges, so changing the merges can change it too. Merging and unmerging
 * replace the working list with a filtered copy.
 */
#include "label_editor/elements/non_code/sheet_merge_selection.h"

#include <algorithm>
#include <cmath>

namespace sheet_widget {

namespace {

// Whether a region (at least four numbers) meets the rows r0..r1 and columns c0..c1.
bool mergeMeetsBox(const SheetMerge &m, int r0, int c0, int r1, int c1) {
  if (m.size() < 4)
    return false;
  // The last row and column are inclusive, so a region that merely borders the box does not meet
  // it. The cast comes before the sum, which therefore cannot overflow an int.
  const long long lastRow = (long long)m[0] + m[2] - 1;
  const long long lastCol = (long long)m[1] + m[3] - 1;
  return m[0] <= r1 && lastRow >= r0 && m[1] <= c1 && lastCol >= c0;
}

// Entries shorter than four numbers count as not inside, so _mergeRegion carries them over
// unchanged.
bool mergeInsideBox(const SheetMerge &m, int r0, int c0, int r1, int c1) {
  if (m.size() < 4)
    return false;
  const long long lastRow = (long long)m[0] + m[2] - 1;
  const long long lastCol = (long long)m[1] + m[3] - 1;
  return m[0] >= r0 && lastRow <= r1 && m[1] >= c0 && lastCol <= c1;
}

}  // namespace

SelectionBox _expandSelectionOverMerges(int r1, int c1, int r2, int c2, const SheetMerges &merges) {
  int r0 = std::min(r1, r2), rEnd = std::max(r1, r2);
  int c0 = std::min(c1, c2), cEnd = std::max(c1, c2);
  // One pass is not enough, because widening for a later region can reach one already passed over.
  // With merges {1,1,1,2} and {0,0,2,1}, the cells (0,0) to (0,1) first miss the former. The
  // latter extends the box to row 1, and the next pass then meets the former and extends it to
  // column 2, giving {0,0,1,2}.
  bool widened = true;
  while (widened) {
    widened = false;
    for (const SheetMerge &m : merges) {
      if (!mergeMeetsBox(m, r0, c0, rEnd, cEnd))
        continue;
      const int lastRow = m[0] + m[2] - 1;
      const int lastCol = m[1] + m[3] - 1;
      if (m[0] < r0 || lastRow > rEnd || m[1] < c0 || lastCol > cEnd) {
        r0 = std::min(r0, m[0]);
        c0 = std::min(c0, m[1]);
        rEnd = std::max(rEnd, lastRow);
        cEnd = std::max(cEnd, lastCol);
        widened = true;
      }
    }
  }
  return {r0, c0, rEnd, cEnd};
}

SheetMerges _mergeRegion(const SheetMerges &merges, int r0, int c0, int r1, int c1) {
  if (r0 == r1 && c0 == c1)
    return merges;
  SheetMerges out;
  for (const SheetMerge &m : merges)
    if (!mergeInsideBox(m, r0, c0, r1, c1))
      out.push_back(m);
  // Inclusive corners become spans: the box {0,0,1,2} is appended as the region {0,0,2,3}.
  out.push_back({r0, c0, r1 - r0 + 1, c1 - c0 + 1});
  return out;
}

SheetMerges _unmergeRegion(const SheetMerges &merges, int r0, int c0, int r1, int c1) {
  SheetMerges out;
  for (const SheetMerge &m : merges)
    if (!mergeMeetsBox(m, r0, c0, r1, c1))
      out.push_back(m);
  return out;
}

// The order counts as well: the same regions listed differently compare as unequal.
bool _mergesEqual(const SheetMerges &a, const SheetMerges &b) {
  return a == b;
}

_SheetMergeDialogState::_SheetMergeDialogState(int rows, int cols, std::vector<double> columnFractions,
                                               std::vector<double> rowFractions, SheetMerges merges,
                                               double displayWidth, double displayHeight)
    : _rows(rows),
      _cols(cols),
      _columnFractions(std::move(columnFractions)),
      _rowFractions(std::move(rowFractions)),
      _merges(std::move(merges)) {
  // Sides below 1 are raised to 1, so the division never meets a zero height.
  const double ratio = std::max(displayWidth, 1.0) / std::max(displayHeight, 1.0);
  _aspect = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

int _SheetMergeDialogState::_axisIndex(const std::vector<double> &shares, double position, double extent) {
  if (!(extent > 0) || shares.empty())
    return 0;
  const double p = std::clamp(position, 0.0, extent);
  double runningEnd = 0;
  // With shares 0.5 and 0.5 over 100, position 50 gives track 0 and position 51 gives track 1.
  for (size_t i = 0; i < shares.size(); ++i) {
    runningEnd += shares[i] * extent;
    if (runningEnd >= p)
      return int(i);
  }
  // Reached when the shares add up to slightly less than 1 and the position lies at the far edge.
  return int(shares.size()) - 1;
}

void _SheetMergeDialogState::_selectAt(double x, double y, double gridWidth, double gridHeight, bool start) {
  const SheetCell cell{_axisIndex(_rowFractions, y, gridHeight), _axisIndex(_columnFractions, x, gridWidth)};
  // A movement that arrives without a press sets the anchor itself. A press sets both cells, so it
  // starts over with a single cell before widening.
  if (start || !_anchor)
    _anchor = cell;
  _end = cell;
}

std::optional<SelectionBox> _SheetMergeDialogState::_displayBox() const {
  if (!_anchor)
    return std::nullopt;
  const SheetCell end = _end.value_or(*_anchor);
  return _expandSelectionOverMerges(_anchor->row, _anchor->col, end.row, end.col, _merges);
}

// A click on one merged region already passes, since its box is widened to the whole region;
// merging then yields that same region.
bool _SheetMergeDialogState::_canMerge() const {
  const auto box = _displayBox();
  return box && ((*box)[0] != (*box)[2] || (*box)[1] != (*box)[3]);
}

bool _SheetMergeDialogState::_canUnmerge() const {
  const auto box = _displayBox();
  if (!box)
    return false;
  return std::any_of(_merges.begin(), _merges.end(), [&](const SheetMerge &m) {
    return mergeMeetsBox(m, (*box)[0], (*box)[1], (*box)[2], (*box)[3]);
  });
}

void _SheetMergeDialogState::_doMerge() {
  const auto box = _displayBox();
  if (!box)
    return;
  const auto [r0, c0, r1, c1] = *box;
  _merges = _mergeRegion(_merges, r0, c0, r1, c1);
  // The corners of the widened box become the selection, so it stays the same box even if the
  // region is unmerged later.
  _anchor = SheetCell{r0, c0};
  _end = SheetCell{r1, c1};
}

// The box is taken before the merges change. Afterwards it may shrink to the cells between anchor
// and end, as nothing is left there to widen it.
void _SheetMergeDialogState::_doUnmerge() {
  const auto box = _displayBox();
  if (!box)
    return;
  const auto [r0, c0, r1, c1] = *box;
  _merges = _unmergeRegion(_merges, r0, c0, r1, c1);
}

std::array<double, 2> _SheetMergeDialogState::fittedGridSize(double aspect, double areaWidth,
                                                             double areaHeight) {
  // The width is tried first: aspect 2 in an area of 300 by 100 would need height 150, so the
  // height becomes 100 and the width 200.
  double width = areaWidth;
  double height = width / aspect;
  if (height > areaHeight) {
    height = areaHeight;
    width = aspect * height;
  }
  return {width, height};
}

}  // namespace sheet_widget
