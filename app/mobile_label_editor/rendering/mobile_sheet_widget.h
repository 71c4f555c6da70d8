#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Pure geometry of a table's grid, in whatever unit its size is given (millimetres
// or pixels), and the painter of its lines. Merges are [row, column, row span, column
// span]; a merge with fewer than four values is skipped everywhere and dropped from
// the lists merging and unmerging return. Stored documents can carry any numbers:
// spans are clamped into the table with 64-bit arithmetic, and a table of more than
// kSheetMaxCells cells is handled as one box without inner lines, so no grid of
// millions of cells is ever made.
namespace mobile_sheet_widget {

using SheetMerges = std::vector<std::vector<int>>;

inline constexpr long long kSheetMaxCells = 1'000'000;

struct SheetCellRef {
  int row = 0;
  int col = 0;
  bool operator==(const SheetCellRef &) const = default;
  // "SheetCellRef(row, column)".
  QString toString() const;
};
std::size_t qHash(const SheetCellRef &cell, std::size_t seed = 0) noexcept;

// The inner lines that are drawn: vertical ones as [column boundary, first row, end
// row), horizontal ones as [row boundary, first column, end column), ordered by
// boundary and then start. Boundaries run 1 .. count - 1.
struct SheetGridSegments {
  std::vector<std::array<int, 3>> vertical;
  std::vector<std::array<int, 3>> horizontal;
};

// count fractions summing to 1: the finite positive entries divided by their sum,
// every other entry 0; equal tracks for a list of another length or nothing positive.
std::vector<double> sheetNormalizeFractions(const std::vector<double> &fractions, int count);
// The count + 1 track boundaries from 0 to extent of the normalised fractions; the
// last one is extent exactly.
std::vector<double> sheetTrackEdges(int count, const std::vector<double> &fractions, double extent);

// Row-major rows x cols: the index of the merge owning each cell (the later one where
// merges overlap), -1 for none. Empty for an empty or oversized table.
std::vector<int> sheetCellOwnerGrid(int rows, int cols, const SheetMerges &merges);
SheetGridSegments sheetInternalGridSegments(int rows, int cols, const SheetMerges &merges);

// The cell a covered cell belongs to: the top-left of the merge over it, else itself;
// none for a cell outside the grid.
std::optional<SheetCellRef> sheetOwnerCellOf(int row, int col, int rows, int cols, const SheetMerges &merges);

// The box of a cell, or of the merge it lies in; none for a cell outside the grid.
std::optional<QRectF> sheetCellRect(int row, int col, int rows, int cols,
                                    const std::vector<double> &rowFractions,
                                    const std::vector<double> &columnFractions, const SheetMerges &merges,
                                    QSizeF size);

// The owner cell under a point (both far edges included); none outside.
std::optional<SheetCellRef> sheetCellAtPosition(int cols, const std::vector<double> &columnFractions,
                                                const SheetMerges &merges, QPointF point,
                                                const std::vector<double> &rowFractions, int rows,
                                                QSizeF size);

// Whether a point (relative to the table's top-left, far edges outside) lies within
// max(line width / 2, 3) of the border or of an inner line the merges leave visible.
bool sheetGridLineHitTest(int cols, const std::vector<double> &columnFractions, const SheetMerges &merges,
                          QPointF point, const std::vector<double> &rowFractions, int rows, double lineWidth,
                          QSizeF size);

// [top, left, bottom, right] of the two cells' rectangle grown until it cuts no merge.
std::array<int, 4> sheetExpandSelectionOverMerges(int row1, int col1, int row2, int col2,
                                                  const SheetMerges &merges);
// The merges without those inside the region, followed by the region as one merge;
// a single cell changes nothing.
SheetMerges sheetMergeRegion(const SheetMerges &merges, int top, int left, int bottom, int right);
// The merges that touch no cell of the region.
SheetMerges sheetUnmergeRegion(const SheetMerges &merges, int top, int left, int bottom, int right);

// Paints a table's border and drawn inner lines in black; with a hit-test size it
// takes only touches on its lines, without one every point. The lists are shared so
// that a repaint check can compare them by identity.
class MobileSheetPainter {
 public:
  MobileSheetPainter(int rows, int cols, std::shared_ptr<const std::vector<double>> columnFractions,
                     std::shared_ptr<const std::vector<double>> rowFractions,
                     std::shared_ptr<const SheetMerges> merges, double lineWidth, QColor color,
                     std::optional<QSizeF> hitTestSize = std::nullopt);

  void paint(QPainter &painter, QSizeF size) const;
  bool shouldRepaint(const MobileSheetPainter &old) const;
  bool hitTest(QPointF position) const;

 private:
  int _rows;
  int _cols;
  std::shared_ptr<const std::vector<double>> _columnFractions;
  std::shared_ptr<const std::vector<double>> _rowFractions;
  std::shared_ptr<const SheetMerges> _merges;
  double _lineWidth;
  QColor _color;
  std::optional<QSizeF> _hitTestSize;
};

}  // namespace mobile_sheet_widget
