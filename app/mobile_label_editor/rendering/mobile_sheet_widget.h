#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Pure geometry of a table's grid, in whatever unit its size is given (millimetres
// or pixels). Merges are [row, column, row span, column span].
namespace mobile_sheet_widget {

using SheetMerges = std::vector<std::vector<int>>;

struct SheetCellRef {
  int row = 0;
  int col = 0;
  bool operator==(const SheetCellRef &) const = default;
};

// The count + 1 track boundaries from 0 to extent; a fraction list that is not one
// positive finite number per track stands for equal tracks.
std::vector<double> sheetTrackEdges(int count, const std::vector<double> &fractions, double extent);

// The cell a covered cell belongs to: the top-left of the merge over it, else itself;
// none for a cell outside the grid.
std::optional<SheetCellRef> sheetOwnerCellOf(int row, int col, int rows, int cols, const SheetMerges &merges);

// The box of a cell, or of the merge it lies in; none for a cell outside the grid.
std::optional<QRectF> sheetCellRect(int row, int col, int rows, int cols,
                                    const std::vector<double> &rowFractions,
                                    const std::vector<double> &columnFractions, const SheetMerges &merges,
                                    QSizeF size);

// Whether a point (relative to the table's top-left) lies within max(line width / 2, 3)
// of the border or of an inner grid segment the merges leave visible.
bool sheetGridLineHitTest(int cols, const std::vector<double> &columnFractions, const SheetMerges &merges,
                          QPointF point, const std::vector<double> &rowFractions, int rows, double lineWidth,
                          QSizeF size);

}  // namespace mobile_sheet_widget
