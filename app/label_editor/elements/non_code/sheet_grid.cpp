/*
 * Works out which inner lines of a table stay visible between its merged regions and paints them
 * with the outer frame. Each cell is first given the index of the region that covers it. A
 * boundary stretch is then hidden where the cells on both sides have the same owner, and the
 * remaining stretches are collected as runs. Painting turns the shares into positions and looks up
 * each run's ends there, so the counts and the share lists have to agree. The functions keep no
 * state between calls.
 */
#include "label_editor/elements/non_code/sheet_grid.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>

namespace sheet_widget {

std::vector<std::vector<int>> _cellOwnerGridFor(int rows, int cols, const SheetMerges &merges) {
  // A negative count would become a huge size_t below, so it is taken as an empty grid.
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  std::vector<std::vector<int>> owner(size_t(rows), std::vector<int>(size_t(cols), -1));
  for (size_t i = 0; i < merges.size(); ++i) {
    const SheetMerge &merge = merges[i];
    if (merge.size() < 4)
      continue;
    // Wide arithmetic: a stored region may carry any int.
    const long long r0 = merge[0], c0 = merge[1];
    // The region is cut to the grid on both sides: row -1 with span 3 in a grid of 4 rows gives
    // rowEnd 2 and fills rows 0 and 1.
    const long long rowEnd = std::min<long long>(r0 + merge[2], rows);
    const long long colEnd = std::min<long long>(c0 + merge[3], cols);
    for (long long j = std::max(r0, 0LL); j < rowEnd; ++j)
      for (long long k = std::max(c0, 0LL); k < colEnd; ++k)
        owner[size_t(j)][size_t(k)] = int(i);
  }
  return owner;
}

namespace {

// Appends [boundary, s, e] for every maximal run of visible positions 0..count-1.
template <class Hidden>
void sheetGridRuns(int boundary, int count, Hidden hidden, std::vector<GridSegment> &into) {
  // With count 4 and only position 1 hidden, the runs are [boundary, 0, 1] and [boundary, 2, 4].
  int i = 0;
  while (i < count) {
    if (hidden(i)) {
      ++i;
      continue;
    }
    const int start = i;
    while (i < count && !hidden(i))
      ++i;
    into.push_back({boundary, start, i});
  }
}

}  // namespace

_GridSegments _computeInternalGridSegments(int rows, int cols, const SheetMerges &merges) {
  const std::vector<std::vector<int>> owner = _cellOwnerGridFor(rows, cols, merges);
  _GridSegments segments;
  for (int c = 1; c < cols; ++c)
    sheetGridRuns(
        c, rows,
        [&](int row) {
          // Unmerged cells all carry -1, so equality alone would also hide the line between two of
          // them.
          return owner[size_t(row)][size_t(c - 1)] != -1 &&
                 owner[size_t(row)][size_t(c - 1)] == owner[size_t(row)][size_t(c)];
        },
        segments.vertical);
  for (int r = 1; r < rows; ++r)
    sheetGridRuns(
        r, cols,
        [&](int col) {
          return owner[size_t(r - 1)][size_t(col)] != -1 &&
                 owner[size_t(r - 1)][size_t(col)] == owner[size_t(r)][size_t(col)];
        },
        segments.horizontal);
  return segments;
}

std::vector<double> _cumulative(const std::vector<double> &fractions, double extent) {
  std::vector<double> positions{0.0};
  double sum = 0;
  // The last share is not added up, so rounding in the sum cannot move the far edge: shares 0.25,
  // 0.25, 0.5 over 200 give 0, 50, 100, 200.
  for (size_t k = 0; k + 1 < fractions.size(); ++k) {
    sum += fractions[k];
    positions.push_back(sum * extent);
  }
  if (!fractions.empty())
    positions.push_back(extent);
  return positions;
}

void paintSheetGrid(QPainter &painter, const QSizeF &size, const SheetGridPicture &grid) {
  const double lw = grid.lineWidth > 0 ? grid.lineWidth : 1;
  const double w = size.width();
  const double h = size.height();
  QPen pen(Qt::black);
  pen.setWidthF(lw);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A stroke is centred on its path, so the half-width inset keeps the frame inside the size:
  // width 100 with a line of 2 puts the side lines at 1 and 99.
  painter.drawRect(QRectF(lw / 2, lw / 2, w - lw, h - lw));
  // Guarantees that xs and ys hold cols + 1 and rows + 1 positions, which the segment indices
  // below rely on.
  const bool sharesFit = grid.cols >= 1 && grid.rows >= 1 &&
                         grid.columnFractions.size() == size_t(grid.cols) &&
                         grid.rowFractions.size() == size_t(grid.rows);
  if (sharesFit) {
    const std::vector<double> xs = _cumulative(grid.columnFractions, w);
    const std::vector<double> ys = _cumulative(grid.rowFractions, h);
    // Inner lines end on the centre line of the frame's stroke.
    const auto yAt = [&](int k) { return k == 0 ? lw / 2 : k == grid.rows ? h - lw / 2 : ys[size_t(k)]; };
    const auto xAt = [&](int k) { return k == 0 ? lw / 2 : k == grid.cols ? w - lw / 2 : xs[size_t(k)]; };
    const _GridSegments segments = _computeInternalGridSegments(grid.rows, grid.cols, grid.merges);
    for (const GridSegment &s : segments.vertical)
      painter.drawLine(QLineF(xs[size_t(s[0])], yAt(s[1]), xs[size_t(s[0])], yAt(s[2])));
    for (const GridSegment &s : segments.horizontal)
      painter.drawLine(QLineF(xAt(s[1]), ys[size_t(s[0])], xAt(s[2]), ys[size_t(s[0])]));
  }
  painter.restore();
}

}  // namespace sheet_widget
