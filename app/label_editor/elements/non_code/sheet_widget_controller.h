#pragma once

#include "label_editor/elements/non_code/sheet_grid.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A ruled grid on the label: an outer frame and the lines between its rows and
// columns, rectangular groups of cells merged so that the lines inside a group are left
// out. It holds no cell contents. Rows and columns each take a share of the table's
// height and width; the shares of an axis sum to 1. Prints as bar lines ("LO") when
// not turned, as segment lines ("LS") otherwise.
class SheetWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/pages/lab_editor/icon_table.svg");
  static constexpr int kMinCount = 1;
  static constexpr int kMaxCount = 50;
  static constexpr double kDefaultLineWidth = 3.56;  // 0.50 mm
  static constexpr double kMinSide = 10;

  SheetWidgetController(LabelEditorController *editor, const QString &uuid, int rows = 2, int cols = 2);

  int rows() const { return _rows; }
  int cols() const { return _cols; }
  const std::vector<double> &columnFractions() const { return _columnFractions; }
  const std::vector<double> &rowFractions() const { return _rowFractions; }
  const sheet_widget::SheetMerges &merges() const { return _merges; }
  // Printer dots per canvas unit at which the element's picture is captured.
  double imageScale() const { return _imageScale; }
  // Unique to this controller: names its canvas element.
  const QString &displayKey() const { return _displayKey; }

  // |width| and |height|, at least 1.
  double displayWidth() const override;
  double displayHeight() const override;
  // The design area test without the base's minimum size.
  bool outOfBounds(double x, double y, double w, double h) override;
  // No undo snapshot and no lock test: the canvas records and tests before a drag.
  void addToPosition(double dx, double dy, bool dragGroup = true) override;
  // Each side raised to 10; no undo snapshot. The third value is ignored.
  void addToDimensions(double dw, double dh, double rotation) override;
  // Magnitudes, each raised to 10; one undo snapshot when applied.
  void updateDimensions(double w, double h, bool storeUndo = true) override;

  // Moves the line between row i and row i + 1 during a drag: `leading` and `pair` are
  // the sizes of row i and of both rows when the drag began, `delta` the whole distance
  // dragged since (canvas units). Neither row gets smaller than 4. Notifies only.
  void setRowBoundaryAbsolute(int i, double leading, double pair, double delta);
  void setColumnBoundaryAbsolute(int i, double leading, double pair, double delta);
  // Changes a count (clamped to 1..50): equal shares on that axis, every merge cleared.
  void updateRows(int count);
  void updateCols(int count);
  // Replaces the merges (always one undo snapshot), then drops what does not fit.
  void applyMerges(const sheet_widget::SheetMerges &merges);

  static std::vector<double> _uniformFractions(int n);
  // Each share list gets its count's length and a sum of 1 (within 1e-4).
  void _normalizeFractions();
  // Keeps the regions inside the grid, larger than one cell and not overlapping an
  // earlier one; each cut to its first four numbers.
  void _sanitizeMerges();

  nlohmann::ordered_json returnCopyValues() const override;
  // Restores a stored values map; a wrong type ends it at that key ("表格控件更新数值失败"
  // logged). The counts are clamped and the shares and merges made consistent however
  // the restore ends.
  void updateAllValues(const nlohmann::ordered_json &values) override;

  // The frame and the visible inner lines in the element's own frame.
  void paintContent(QPainter &painter) const override;
  bool capturesWithoutView() const override { return true; }
  sheet_widget::SheetGridPicture gridPicture() const;
  // The picture at the pixel ratio on white, turned by the rotation, encoded. Logs
  // "Error capturing sheet image: " and throws when it cannot be made.
  QByteArray getWidgetAreaImage(double pixelRatio, CaptureImageFormat format = CaptureImageFormat::png,
                                bool monochrome = false) const;

  QCoro::Task<QByteArray> generateCommand() override;
  // The command lines at a resolution (what generateCommand sends).
  QByteArray commandLines(int dpi) const;

 private:
  void duplicate();
  void setBoundary(std::vector<double> &fractions, int count, double extent, int i, double leading,
                   double pair, double delta);
  void changeCount(int &count, std::vector<double> &fractions, int n);
  void finishChange();

  int _rows = 2;
  int _cols = 2;
  std::vector<double> _columnFractions;
  std::vector<double> _rowFractions;
  sheet_widget::SheetMerges _merges;
  double _imageScale = 1;
  QString _displayKey;
};
