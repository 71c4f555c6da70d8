#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <algorithm>
#include <cmath>

namespace mobile_sheet_widget {

namespace {
bool validFractions(int count, const std::vector<double> &fractions) {
  if (count < 1 || int(fractions.size()) != count) {
    return false;
  }
  return std::all_of(fractions.begin(), fractions.end(), [](double f) { return std::isfinite(f) && f > 0; });
}

// Whether a merge covers the cell.
bool covers(const std::vector<int> &merge, int row, int col) {
  return merge.size() == 4 && merge[2] >= 1 && merge[3] >= 1 && row >= merge[0] &&
         row < merge[0] + merge[2] && col >= merge[1] && col < merge[1] + merge[3];
}

// Two neighbouring cells lie in one merge: the line between them is hidden.
bool sameMerge(const SheetMerges &merges, int rowA, int colA, int rowB, int colB) {
  return std::any_of(merges.begin(), merges.end(), [&](const std::vector<int> &merge) {
    return covers(merge, rowA, colA) && covers(merge, rowB, colB);
  });
}
}  // namespace

std::vector<double> sheetTrackEdges(int count, const std::vector<double> &fractions, double extent) {
  std::vector<double> edges;
  if (count < 1) {
    return edges;
  }
  edges.reserve(std::size_t(count) + 1);
  edges.push_back(0);
  const bool valid = validFractions(count, fractions);
  double sum = 0;
  if (valid) {
    for (double f : fractions) {
      sum += f;
    }
  }
  double at = 0;
  for (int i = 0; i < count; ++i) {
    at += valid ? fractions[std::size_t(i)] / sum : 1.0 / count;
    edges.push_back(i + 1 == count ? 1.0 : at);
  }
  for (double &edge : edges) {
    edge *= extent;
  }
  return edges;
}

std::optional<SheetCellRef> sheetOwnerCellOf(int row, int col, int rows, int cols,
                                             const SheetMerges &merges) {
  if (rows < 1 || cols < 1 || row < 0 || col < 0 || row >= rows || col >= cols) {
    return std::nullopt;
  }
  for (const auto &merge : merges) {
    if (covers(merge, row, col)) {
      return SheetCellRef{std::clamp(merge[0], 0, rows - 1), std::clamp(merge[1], 0, cols - 1)};
    }
  }
  return SheetCellRef{row, col};
}

std::optional<QRectF> sheetCellRect(int row, int col, int rows, int cols,
                                    const std::vector<double> &rowFractions,
                                    const std::vector<double> &columnFractions, const SheetMerges &merges,
                                    QSizeF size) {
  if (rows < 1 || cols < 1 || row < 0 || col < 0 || row >= rows || col >= cols) {
    return std::nullopt;
  }
  int top = row, left = col, bottom = row, right = col;
  for (const auto &merge : merges) {
    if (covers(merge, row, col)) {
      top = std::clamp(merge[0], 0, rows - 1);
      left = std::clamp(merge[1], 0, cols - 1);
      bottom = std::clamp(merge[0] + merge[2] - 1, top, rows - 1);
      right = std::clamp(merge[1] + merge[3] - 1, left, cols - 1);
      break;
    }
  }
  const auto ys = sheetTrackEdges(rows, rowFractions, size.height());
  const auto xs = sheetTrackEdges(cols, columnFractions, size.width());
  return QRectF(QPointF(xs[std::size_t(left)], ys[std::size_t(top)]),
                QPointF(xs[std::size_t(right) + 1], ys[std::size_t(bottom) + 1]));
}

bool sheetGridLineHitTest(int cols, const std::vector<double> &columnFractions, const SheetMerges &merges,
                          QPointF point, const std::vector<double> &rowFractions, int rows, double lineWidth,
                          QSizeF size) {
  if (rows < 1 || cols < 1 || !std::isfinite(size.width()) || !std::isfinite(size.height()) ||
      size.width() <= 0 || size.height() <= 0 || !std::isfinite(point.x()) || !std::isfinite(point.y())) {
    return false;
  }
  if (point.x() < 0 || point.y() < 0 || point.x() > size.width() || point.y() > size.height()) {
    return false;
  }
  const double reach = std::max(std::isfinite(lineWidth) ? lineWidth / 2 : 0.0, 3.0);
  if (point.x() <= reach || point.y() <= reach || size.width() - point.x() <= reach ||
      size.height() - point.y() <= reach) {
    return true;
  }
  const auto xs = sheetTrackEdges(cols, columnFractions, size.width());
  const auto ys = sheetTrackEdges(rows, rowFractions, size.height());
  // The row and column the point lies in (the last track when on the far edge).
  const auto trackOf = [](const std::vector<double> &edges, double v) {
    const auto it = std::upper_bound(edges.begin() + 1, edges.end() - 1, v);
    return int(it - edges.begin()) - 1;
  };
  const int row = trackOf(ys, point.y());
  const int col = trackOf(xs, point.x());
  // Inner vertical lines: between columns j - 1 and j, in the point's row.
  for (int j = 1; j < cols; ++j) {
    if (std::abs(point.x() - xs[std::size_t(j)]) <= reach && !sameMerge(merges, row, j - 1, row, j)) {
      return true;
    }
  }
  for (int i = 1; i < rows; ++i) {
    if (std::abs(point.y() - ys[std::size_t(i)]) <= reach && !sameMerge(merges, i - 1, col, i, col)) {
      return true;
    }
  }
  return false;
}

}  // namespace mobile_sheet_widget
