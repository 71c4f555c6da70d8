/*
 * Turns a table's row and column counts, track fractions and merge list into cell boxes, visible
 * line segments and hit tests, and paints the lines. Fractions become pixel or millimetre
 * boundaries in sheetTrackEdges, merges become a grid of owner indexes in sheetCellOwnerGrid, and
 * the segments come from comparing neighbours in that grid. Painting and hit testing read the same
 * segments and boundaries, so a touch is judged against the lines that are drawn. The free
 * functions keep no state; the painter only holds the inputs it passes to them.
 */
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"
#include "mobile_label_editor/table/mobile_table_track_size_policy.h"

#include <QHashFunctions>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mobile_sheet_widget {

namespace {
// A merge's cells inside the table, inclusive; none when it covers nothing there.
struct SheetSpan {
  int top;
  int left;
  int bottom;
  int right;
};

// Clips a merge to the table. In a 4 x 4 table {-1, 0, 3, 2} runs from row -1 to row 1 and comes
// back as rows 0 to 1, columns 0 to 1. The end is computed in 64 bits because a stored start plus
// span can exceed int.
std::optional<SheetSpan> clampedSpan(const std::vector<int> &merge, int rows, int cols) {
  if (merge.size() < 4 || merge[2] <= 0 || merge[3] <= 0) {
    return std::nullopt;
  }
  const long long top = std::max<long long>(merge[0], 0);
  const long long left = std::max<long long>(merge[1], 0);
  const long long bottom = std::min<long long>(static_cast<long long>(merge[0]) + merge[2] - 1, rows - 1);
  const long long right = std::min<long long>(static_cast<long long>(merge[1]) + merge[3] - 1, cols - 1);
  if (top > bottom || left > right) {
    return std::nullopt;
  }
  return SheetSpan{int(top), int(left), int(bottom), int(right)};
}

// The product is taken in 64 bits: 100000 x 100000 would overflow int and could slip under the
// limit. Exactly kSheetMaxCells cells still count as a normal table.
bool oversized(int rows, int cols) {
  return static_cast<long long>(rows) * cols > kSheetMaxCells;
}

// The index of the merge that owns a cell (the last one covering it), -1 for none.
int ownerIndexOf(int row, int col, int rows, int cols, const SheetMerges &merges) {
  // Scanned from the end so that the later of two overlapping merges wins, as it does in
  // sheetCellOwnerGrid, where later merges overwrite earlier ones. The two have to agree, or a
  // cell's box would not match the lines drawn around it.
  for (int i = int(merges.size()) - 1; i >= 0; --i) {
    const auto span = clampedSpan(merges[std::size_t(i)], rows, cols);
    if (span && row >= span->top && row <= span->bottom && col >= span->left && col <= span->right) {
      return i;
    }
  }
  return -1;
}

int clampInt(long long value, int low, int high) {
  return int(std::clamp<long long>(value, low, high));
}

// Comparisons alone would let an infinite size through, and the boundaries computed from it would
// be unusable.
bool positiveSize(QSizeF size) {
  return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

// Rows and columns of a merge as 64-bit inclusive ranges, for the region operations.
struct SheetExtent {
  long long top;
  long long left;
  long long bottom;
  long long right;
};

// Unlike clampedSpan this does not clip, since the region operations are not told the table's
// size; an extent can therefore reach outside the table.
std::optional<SheetExtent> extentOf(const std::vector<int> &merge) {
  if (merge.size() < 4 || merge[2] <= 0 || merge[3] <= 0) {
    return std::nullopt;
  }
  return SheetExtent{merge[0], merge[1], static_cast<long long>(merge[0]) + merge[2] - 1,
                     static_cast<long long>(merge[1]) + merge[3] - 1};
}

// Both ranges are inclusive, so sharing a single cell counts as touching, while lying side by side
// does not.
bool intersects(const SheetExtent &a, long long top, long long left, long long bottom, long long right) {
  return !(a.bottom < top || a.top > bottom || a.right < left || a.left > right);
}
}  // namespace

QString SheetCellRef::toString() const {
  return QStringLiteral("SheetCellRef(%1, %2)").arg(row).arg(col);
}

std::size_t qHash(const SheetCellRef &cell, std::size_t seed) noexcept {
  return qHashMulti(seed, cell.row, cell.col);
}

std::vector<double> sheetNormalizeFractions(const std::vector<double> &fractions, int count) {
  if (count < 1) {
    return {};
  }
  // A list whose length differs from count is not stretched or cut; it falls through to equal
  // tracks. With count 3, {1, 3, NaN} sums to 4 and gives {0.25, 0.75, 0}.
  if (int(fractions.size()) == count) {
    double sum = 0;
    for (const double f : fractions) {
      if (std::isfinite(f) && f > 0) {
        sum += f;
      }
    }
    // Guards the division: a sum near zero would blow the shares up, and large entries can add up
    // to infinity, which would turn the shares into 0.
    if (std::isfinite(sum) && sum > 0.000001) {
      std::vector<double> normalised;
      normalised.reserve(fractions.size());
      for (const double f : fractions) {
        normalised.push_back(std::isfinite(f) && f > 0 ? f / sum : 0.0);
      }
      return normalised;
    }
  }
  return ::uniformMobileTableFractions(count);
}

// Accumulates the shares into boundaries: {1, 3} over an extent of 80 gives 0, 20, 80. Track i
// lies between edges i and i + 1, which is why callers index one past their last row or column. A
// count below 1 gives an empty list.
std::vector<double> sheetTrackEdges(int count, const std::vector<double> &fractions, double extent) {
  const std::vector<double> normalised = sheetNormalizeFractions(fractions, count);
  std::vector<double> edges;
  if (normalised.empty()) {
    return edges;
  }
  edges.reserve(normalised.size() + 1);
  edges.push_back(0);
  for (const double f : normalised) {
    edges.push_back(edges.back() + f * extent);
  }
  // Adding up the shares leaves a rounding error; pinning the last edge keeps the final track
  // flush with the table's side.
  edges.back() = extent;
  return edges;
}

std::vector<int> sheetCellOwnerGrid(int rows, int cols, const SheetMerges &merges) {
  if (rows < 1 || cols < 1 || oversized(rows, cols)) {
    return {};
  }
  std::vector<int> grid(std::size_t(rows) * std::size_t(cols), -1);
  for (std::size_t i = 0; i < merges.size(); ++i) {
    const auto span = clampedSpan(merges[i], rows, cols);
    if (!span) {
      continue;
    }
    // The merge's index is written into its cells row by row. Clipping beforehand is what keeps
    // these writes inside the grid.
    for (int r = span->top; r <= span->bottom; ++r) {
      std::fill_n(grid.begin() + std::ptrdiff_t(std::size_t(r) * std::size_t(cols) + std::size_t(span->left)),
                  span->right - span->left + 1, int(i));
    }
  }
  return grid;
}

// Walks each inner boundary and joins neighbouring visible pieces into one run. For 3 rows, 2
// columns and the merge {1, 0, 1, 2}, the vertical boundary 1 is hidden in row 1, giving {1, 0, 1}
// and {1, 2, 3}, while both horizontal boundaries run whole as {1, 0, 2} and {2, 0, 2}.
SheetGridSegments sheetInternalGridSegments(int rows, int cols, const SheetMerges &merges) {
  SheetGridSegments segments;
  const std::vector<int> grid = sheetCellOwnerGrid(rows, cols, merges);
  if (grid.empty()) {
    return segments;
  }
  const auto at = [&](int r, int c) { return grid[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; };
  for (int a = 1; a < cols; ++a) {
    int start = -1;
    // The loop goes one step past the last row, where shown is false, so a run that reaches the
    // table's end is closed and stored too.
    for (int i = 0; i <= rows; ++i) {
      // A piece is hidden only when the same merge owns both sides. Two unmerged cells both hold
      // -1, so that value has to be excluded or the lines between plain cells would vanish.
      const bool shown = i < rows && !(at(i, a - 1) != -1 && at(i, a - 1) == at(i, a));
      if (shown && start < 0) {
        start = i;
      } else if (!shown && start >= 0) {
        segments.vertical.push_back({a, start, i});
        start = -1;
      }
    }
  }
  for (int b = 1; b < rows; ++b) {
    int start = -1;
    for (int i = 0; i <= cols; ++i) {
      const bool shown = i < cols && !(at(b - 1, i) != -1 && at(b - 1, i) == at(b, i));
      if (shown && start < 0) {
        start = i;
      } else if (!shown && start >= 0) {
        segments.horizontal.push_back({b, start, i});
        start = -1;
      }
    }
  }
  return segments;
}

std::optional<SheetCellRef> sheetOwnerCellOf(int row, int col, int rows, int cols,
                                             const SheetMerges &merges) {
  if (rows < 1 || cols < 1 || row < 0 || col < 0 || row >= rows || col >= cols) {
    return std::nullopt;
  }
  // Tested after the range check, so a cell outside an oversized table still yields none, while
  // those inside share the one box.
  if (oversized(rows, cols)) {
    return SheetCellRef{0, 0};
  }
  const int owner = ownerIndexOf(row, col, rows, cols, merges);
  if (owner < 0) {
    return SheetCellRef{row, col};
  }
  const auto &merge = merges[std::size_t(owner)];
  // A merge that starts before the table is owned by its first cell inside: a start row of -1
  // gives row 0, the same corner clampedSpan finds.
  return SheetCellRef{std::clamp(merge[0], 0, rows - 1), std::clamp(merge[1], 0, cols - 1)};
}

std::optional<QRectF> sheetCellRect(int row, int col, int rows, int cols,
                                    const std::vector<double> &rowFractions,
                                    const std::vector<double> &columnFractions, const SheetMerges &merges,
                                    QSizeF size) {
  if (rows < 1 || cols < 1 || !positiveSize(size) || row < 0 || col < 0 || row >= rows || col >= cols) {
    return std::nullopt;
  }
  if (oversized(rows, cols)) {
    return QRectF(QPointF(0, 0), size);
  }
  int top = row, left = col, bottom = row, right = col;
  // The owner was found through its clipped span, so clamping its corners here gives a box of at
  // least one cell.
  if (const int owner = ownerIndexOf(row, col, rows, cols, merges); owner >= 0) {
    const auto &merge = merges[std::size_t(owner)];
    top = std::clamp(merge[0], 0, rows - 1);
    left = std::clamp(merge[1], 0, cols - 1);
    bottom = clampInt(static_cast<long long>(merge[0]) + merge[2] - 1, 0, rows - 1);
    right = clampInt(static_cast<long long>(merge[1]) + merge[3] - 1, 0, cols - 1);
  }
  const auto ys = sheetTrackEdges(rows, rowFractions, size.height());
  const auto xs = sheetTrackEdges(cols, columnFractions, size.width());
  return QRectF(QPointF(xs[std::size_t(left)], ys[std::size_t(top)]),
                QPointF(xs[std::size_t(right) + 1], ys[std::size_t(bottom) + 1]));
}

std::optional<SheetCellRef> sheetCellAtPosition(int cols, const std::vector<double> &columnFractions,
                                                const SheetMerges &merges, QPointF point,
                                                const std::vector<double> &rowFractions, int rows,
                                                QSizeF size) {
  // Written as negated range tests so that a NaN coordinate, for which each comparison is false,
  // is turned away as well.
  if (rows < 1 || cols < 1 || !positiveSize(size) || !(point.x() >= 0 && point.x() <= size.width()) ||
      !(point.y() >= 0 && point.y() <= size.height())) {
    return std::nullopt;
  }
  if (oversized(rows, cols)) {
    return SheetCellRef{0, 0};
  }
  // The strict comparison gives a point on an inner boundary to the track after it, and zero-width
  // tracks are passed over. With edges 0, 20, 80 the value 20 falls in track 1; 80 passes no test
  // and takes the last track, also 1.
  const auto trackOf = [](const std::vector<double> &edges, double v) {
    const int count = int(edges.size()) - 1;
    for (int i = 0; i < count; ++i) {
      if (v < edges[std::size_t(i) + 1]) {
        return i;
      }
    }
    return count - 1;
  };
  const int row = trackOf(sheetTrackEdges(rows, rowFractions, size.height()), point.y());
  const int col = trackOf(sheetTrackEdges(cols, columnFractions, size.width()), point.x());
  return sheetOwnerCellOf(row, col, rows, cols, merges);
}

bool sheetGridLineHitTest(int cols, const std::vector<double> &columnFractions, const SheetMerges &merges,
                          QPointF point, const std::vector<double> &rowFractions, int rows, double lineWidth,
                          QSizeF size) {
  if (rows < 1 || cols < 1 || !positiveSize(size)) {
    return false;
  }
  const double x = point.x();
  const double y = point.y();
  const double width = size.width();
  const double height = size.height();
  if (!(x >= 0 && x < width && y >= 0 && y < height)) {
    return false;
  }
  const double lw = std::isfinite(lineWidth) && lineWidth > 0 ? lineWidth : 1.0;
  const double hw = lw / 2;
  // The reach is at least 3 units to either side of a line's centre, so thin lines can still be
  // touched. A width of 2 gives 3; a width of 10 gives 5, the line's own half.
  const double t = std::max(hw, 3.0);
  const bool withinY = y >= hw - t && y <= height - hw + t;
  const bool withinX = x >= hw - t && x <= width - hw + t;
  // The border's centre lies half a line width inside the table, matching the inset rectangle that
  // paint draws; inner lines are centred on their boundary.
  if ((std::abs(x - hw) <= t || std::abs(x - (width - hw)) <= t) && withinY) {
    return true;
  }
  if ((std::abs(y - hw) <= t || std::abs(y - (height - hw)) <= t) && withinX) {
    return true;
  }
  const SheetGridSegments segments = sheetInternalGridSegments(rows, cols, merges);
  if (segments.vertical.empty() && segments.horizontal.empty()) {
    return false;
  }
  const auto xs = sheetTrackEdges(cols, columnFractions, width);
  const auto ys = sheetTrackEdges(rows, rowFractions, height);
  for (const auto &[k, r0, r1] : segments.vertical) {
    // The ends are lengthened by the same reach, so a touch just beyond the end of a line, inside
    // a merged cell, still counts.
    if (std::abs(x - xs[std::size_t(k)]) <= t && y >= ys[std::size_t(r0)] - t &&
        y <= ys[std::size_t(r1)] + t) {
      return true;
    }
  }
  for (const auto &[k, c0, c1] : segments.horizontal) {
    if (std::abs(y - ys[std::size_t(k)]) <= t && x >= xs[std::size_t(c0)] - t &&
        x <= xs[std::size_t(c1)] + t) {
      return true;
    }
  }
  return false;
}

std::array<int, 4> sheetExpandSelectionOverMerges(int row1, int col1, int row2, int col2,
                                                  const SheetMerges &merges) {
  long long top = std::min(row1, row2), bottom = std::max(row1, row2);
  long long left = std::min(col1, col2), right = std::max(col1, col2);
  // Growing over one merge can bring an earlier one into reach, so passes repeat until none
  // changes anything. From cells (0, 0) to (0, 1) with merges {1, 0, 2, 1} and {0, 1, 2, 1}, the
  // first pass takes in only the second merge, reaching row 1; the next meets the first and
  // reaches row 2, giving {0, 0, 2, 1}. The area only grows and is bounded by the merges, so the
  // loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto &merge : merges) {
      const auto extent = extentOf(merge);
      if (!extent || !intersects(*extent, top, left, bottom, right)) {
        continue;
      }
      const long long newTop = std::min(top, extent->top), newLeft = std::min(left, extent->left);
      const long long newBottom = std::max(bottom, extent->bottom), newRight = std::max(right, extent->right);
      if (newTop != top || newLeft != left || newBottom != bottom || newRight != right) {
        top = newTop, left = newLeft, bottom = newBottom, right = newRight;
        changed = true;
      }
    }
  }
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return {clampInt(top, lo, hi), clampInt(left, lo, hi), clampInt(bottom, lo, hi), clampInt(right, lo, hi)};
}

// Expects ordered corners, as sheetExpandSelectionOverMerges returns them; a reversed region would
// give a span that is ignored elsewhere.
SheetMerges sheetMergeRegion(const SheetMerges &merges, int top, int left, int bottom, int right) {
  if (top == bottom && left == right) {
    return merges;
  }
  SheetMerges result;
  for (const auto &merge : merges) {
    if (merge.size() < 4) {
      continue;
    }
    const auto extent = extentOf(merge);
    const bool inside = extent && extent->top >= top && extent->bottom <= bottom && extent->left >= left &&
                        extent->right <= right;
    // Merges that only partly overlap the region stay in the list. The new one is appended last,
    // so it owns the cells they share.
    if (!inside) {
      result.push_back(merge);
    }
  }
  // Inclusive corners become spans by adding 1: rows 0 to 1 and columns 0 to 2 are stored as {0,
  // 0, 2, 3}.
  result.push_back({top, left,
                    clampInt(static_cast<long long>(bottom) - top + 1, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max()),
                    clampInt(static_cast<long long>(right) - left + 1, std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max())});
  return result;
}

SheetMerges sheetUnmergeRegion(const SheetMerges &merges, int top, int left, int bottom, int right) {
  SheetMerges result;
  for (const auto &merge : merges) {
    if (merge.size() < 4) {
      continue;
    }
    const auto extent = extentOf(merge);
    // A merge touched by a single cell of the region is removed whole, not trimmed. One without a
    // positive span covers nothing, so it is kept.
    if (!extent || !intersects(*extent, top, left, bottom, right)) {
      result.push_back(merge);
    }
  }
  return result;
}

// Null lists are replaced by empty ones, so the other methods can dereference them without a test;
// empty fractions then mean equal tracks.
MobileSheetPainter::MobileSheetPainter(int rows, int cols,
                                       std::shared_ptr<const std::vector<double>> columnFractions,
                                       std::shared_ptr<const std::vector<double>> rowFractions,
                                       std::shared_ptr<const SheetMerges> merges, double lineWidth,
                                       QColor color, std::optional<QSizeF> hitTestSize)
    : _rows(rows),
      _cols(cols),
      _columnFractions(columnFractions ? std::move(columnFractions)
                                       : std::make_shared<const std::vector<double>>()),
      _rowFractions(rowFractions ? std::move(rowFractions) : std::make_shared<const std::vector<double>>()),
      _merges(merges ? std::move(merges) : std::make_shared<const SheetMerges>()),
      _lineWidth(lineWidth),
      _color(color),
      _hitTestSize(hitTestSize) {}

void MobileSheetPainter::paint(QPainter &painter, QSizeF size) const {
  if (_rows <= 0 || _cols <= 0 || !positiveSize(size) || !std::isfinite(_lineWidth)) {
    return;
  }
  const double lw = _lineWidth;
  painter.save();
  // Every caller hands black; the lines are black whatever the colour says.
  QPen pen(Qt::black, lw);
  // Flat caps end a line exactly at its last boundary; square ones would push it half a line width
  // into a merged cell.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen paints to both sides of its path, so the rectangle is inset by half the width to keep
  // the border inside the size. For 100 x 50 and a width of 2 it runs from (1, 1) to (99, 49).
  painter.drawRect(QRectF(QPointF(lw / 2, lw / 2), QPointF(size.width() - lw / 2, size.height() - lw / 2)));
  const SheetGridSegments segments = sheetInternalGridSegments(_rows, _cols, *_merges);
  if (!segments.vertical.empty() || !segments.horizontal.empty()) {
    const auto xs = sheetTrackEdges(_cols, *_columnFractions, size.width());
    const auto ys = sheetTrackEdges(_rows, *_rowFractions, size.height());
    for (const auto &[k, r0, r1] : segments.vertical) {
      painter.drawLine(
          QLineF(xs[std::size_t(k)], ys[std::size_t(r0)], xs[std::size_t(k)], ys[std::size_t(r1)]));
    }
    for (const auto &[k, c0, c1] : segments.horizontal) {
      painter.drawLine(
          QLineF(xs[std::size_t(c0)], ys[std::size_t(k)], xs[std::size_t(c1)], ys[std::size_t(k)]));
    }
  }
  painter.restore();
}

// Lists are compared by pointer, not by content: a changed list has to arrive as a new object to
// be noticed, and an equal copy still causes a repaint.
bool MobileSheetPainter::shouldRepaint(const MobileSheetPainter &old) const {
  return _rows != old._rows || _cols != old._cols || _lineWidth != old._lineWidth || _color != old._color ||
         _hitTestSize != old._hitTestSize || _columnFractions != old._columnFractions ||
         _rowFractions != old._rowFractions || _merges != old._merges;
}

bool MobileSheetPainter::hitTest(QPointF position) const {
  if (!_hitTestSize) {
    return true;
  }
  // The stored size has to be the one paint is given, or touches are measured against lines at
  // other places.
  return sheetGridLineHitTest(_cols, *_columnFractions, *_merges, position, *_rowFractions, _rows, _lineWidth,
                              *_hitTestSize);
}

}  // namespace mobile_sheet_widget
