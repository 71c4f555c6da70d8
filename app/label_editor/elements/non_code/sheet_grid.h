#pragma once

#include <QSizeF>

#include <array>
#include <vector>

class QPainter;

// The grid of a table element, shared by its printer lines, its canvas drawing and the
// merge dialog: which merged region owns each cell and which stretches of the inner
// grid lines the merges leave visible.
namespace sheet_widget {

// A merged region as listed: row, column, row span, column span. Lists of another
// length may come from a document; the grid functions skip those shorter than four.
using SheetMerge = std::vector<int>;
using SheetMerges = std::vector<SheetMerge>;

// One visible stretch of an inner line: the boundary index and the first and the
// one-past-last row (vertical lines) or column (horizontal lines) it runs along.
using GridSegment = std::array<int, 3>;

struct _GridSegments {
  std::vector<GridSegment> vertical;
  std::vector<GridSegment> horizontal;
  bool operator==(const _GridSegments &) const = default;
};

// rows lists of cols entries: the index in `merges` of the region covering the cell,
// or -1. A later region overwrites an earlier one; cells outside the grid are skipped.
std::vector<std::vector<int>> _cellOwnerGridFor(int rows, int cols, const SheetMerges &merges);

// The visible inner line stretches: column boundaries 1..cols-1 scanning rows, then row
// boundaries 1..rows-1 scanning columns; a line between two cells of one region is left
// out.
_GridSegments _computeInternalGridSegments(int rows, int cols, const SheetMerges &merges);

// The n + 1 boundary positions of n shares over an extent: 0, the running sums times
// the extent, and exactly the extent last.
std::vector<double> _cumulative(const std::vector<double> &fractions, double extent);

// What the table draws, in its own frame (canvas units, origin at the unrotated
// top-left): the outer frame inside the size and the visible inner lines, one black
// stroke of the line width (1 when not positive), flat ends. Shares whose count
// differs from the grid's draw the frame only.
struct SheetGridPicture {
  int rows = 1;
  int cols = 1;
  std::vector<double> columnFractions;
  std::vector<double> rowFractions;
  SheetMerges merges;
  double lineWidth = 1;
};
void paintSheetGrid(QPainter &painter, const QSizeF &size, const SheetGridPicture &grid);

}  // namespace sheet_widget
