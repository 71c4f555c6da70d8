#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class LabelEditorController;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace core {
class Completion;
}  // namespace core
namespace shell {
using core::Completion;
class OverlayControllers;
}  // namespace shell

// The panel through which a new table is inserted: shown over the window (the first
// overlay slot), above the toolbar button it belongs to. An 8 x 10 grid of cells shows
// the size under the pointer and inserts a table of that many rows and columns on a
// click; a form takes sizes up to 50 x 50. An insertion or a press outside the panel
// closes it; the press outside still reaches what lies below (the overlay takes the
// pointer only on its panel).
class TableSizePicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 224;
  static constexpr int kGridPanelHeight = 250;
  static constexpr int kCustomPanelHeight = 175;
  // Distance to the button and to the window's sides.
  static constexpr int kEdgeMargin = 8;
  static constexpr int kGridRows = 8;
  static constexpr int kGridCols = 10;
  static constexpr int kCellSize = 18;
  static constexpr int kCellGap = 2;
  static constexpr int kPadding = 12;
  // What an empty or unreadable field counts as.
  static constexpr int kDefaultCount = 3;

  // overlays: the slot that shows the picker, hidden on an insertion or a press outside.
  TableSizePicker(LabelEditorController *leCtrl, QWidget *anchor, shell::OverlayControllers *overlays,
                  QWidget *parent = nullptr);
  ~TableSizePicker() override;

  // Shows a picker for the button in the overlay slot; completes when it is hidden.
  static shell::Completion open(shell::OverlayControllers &overlays, LabelEditorController *leCtrl,
                                QWidget *anchor);

  int hoverCols() const { return _hoverCols; }
  int hoverRows() const { return _hoverRows; }
  bool isCustom() const { return _custom; }
  bool isCustomHovered() const { return _customHover; }
  // The grid mode's title ("Insert Table…" before the pointer touched the grid, else
  // e.g. "4 × 2 Table", columns first).
  QString titleText() const;
  // The top centre of the button in this widget's coordinates (the window's).
  QPoint _anchor() const;
  // The panel in this widget's coordinates.
  QRect panelGeometry() const;
  // In this widget's coordinates: the centre of grid cell (row, col) counted from 0 at
  // the top-left, and the custom-size entry under the grid.
  QPoint cellCentre(int row, int col) const;
  QRect customEntryRect() const;
  QLineEdit *rowsField() const { return _rowsField; }
  QLineEdit *colsField() const { return _colsField; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *confirmButton() const { return _confirm; }

  // A field's text as a count: digits only, empty or unreadable → 3; not clamped.
  static int fieldCount(const QString &text);
  // Clamps both counts to 1..50, adds a new table of that size to the label (the editor
  // focuses it) and closes the picker.
  void _insert(int rows, int cols);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Grid cell under a point of this widget, or (-1, -1).
  QPoint cellAt(QPoint p) const;
  QRect gridRect() const;
  void setCustom(bool custom);
  void relayout();
  void confirmCustom();
  void closePicker();
  QLineEdit *numberField(const QString &label, QWidget *form, QVBoxLayout *layout);

  QPointer<LabelEditorController> _leCtrl;
  QPointer<QWidget> _anchorButton;
  shell::OverlayControllers *_overlays;
  int _hoverCols = 0;
  int _hoverRows = 0;
  bool _custom = false;
  bool _customHover = false;
  bool _closing = false;
  QWidget *_form = nullptr;
  QLineEdit *_rowsField = nullptr;
  QLineEdit *_colsField = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_confirm = nullptr;
};
