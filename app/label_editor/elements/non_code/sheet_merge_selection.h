#pragma once

#include "label_editor/elements/non_code/sheet_grid.h"

#include <array>
#include <optional>
#include <vector>

// What the merge dialog of a table does with its working list of merged regions: the
// selection box a drag spans (widened over every merge it touches), merging and
// unmerging it. The dialog's widgets only draw this state and feed it positions.
namespace sheet_widget {

// A selection: first row, first column, last row, last column, all inclusive.
using SelectionBox = std::array<int, 4>;

// The box spanned by two cells, widened until every merge it meets lies wholly inside.
SelectionBox _expandSelectionOverMerges(int r1, int c1, int r2, int c2, const SheetMerges &merges);
// The merges with the box merged: those wholly inside it dropped and the box appended
// (unchanged for a single cell). The box is expected widened over the merges.
SheetMerges _mergeRegion(const SheetMerges &merges, int r0, int c0, int r1, int c1);
// The merges that do not meet the box, in their order.
SheetMerges _unmergeRegion(const SheetMerges &merges, int r0, int c0, int r1, int c1);
// Same length and every region equal number by number.
bool _mergesEqual(const SheetMerges &a, const SheetMerges &b);

struct SheetCell {
  int row = 0;
  int col = 0;
  bool operator==(const SheetCell &) const = default;
};

// The dialog's state over a copy of a table's grid: counts, shares and merges as the
// dialog opened, the working merges, and the selection between an anchor and an end.
class _SheetMergeDialogState {
 public:
  _SheetMergeDialogState(int rows, int cols, std::vector<double> columnFractions,
                         std::vector<double> rowFractions, SheetMerges merges, double displayWidth,
                         double displayHeight);

  int rows() const { return _rows; }
  int cols() const { return _cols; }
  const std::vector<double> &columnFractions() const { return _columnFractions; }
  const std::vector<double> &rowFractions() const { return _rowFractions; }
  const SheetMerges &merges() const { return _merges; }
  // Width / height of the grid as shown.
  double aspect() const { return _aspect; }
  std::optional<SheetCell> anchor() const { return _anchor; }
  std::optional<SheetCell> end() const { return _end; }

  // The track a position falls on: a position exactly on a boundary belongs to the
  // track before it; positions outside are clamped; 0 for an empty extent.
  static int _axisIndex(const std::vector<double> &shares, double position, double extent);
  // A press (start) or a drag movement at a position local to a grid of a size.
  void _selectAt(double x, double y, double gridWidth, double gridHeight, bool start);
  // The selection widened over the working merges; none before the first press.
  std::optional<SelectionBox> _displayBox() const;
  bool _canMerge() const;
  bool _canUnmerge() const;
  // Merges the box and selects it.
  void _doMerge();
  // Removes every merge that meets the box; the selection stays.
  void _doUnmerge();

  // The largest size of the aspect that fits an area.
  static std::array<double, 2> fittedGridSize(double aspect, double areaWidth, double areaHeight);

 private:
  int _rows;
  int _cols;
  std::vector<double> _columnFractions;
  std::vector<double> _rowFractions;
  SheetMerges _merges;
  double _aspect = 1;
  std::optional<SheetCell> _anchor;
  std::optional<SheetCell> _end;
};

}  // namespace sheet_widget
