#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "label_editor/elements/non_code/sheet_merge_selection.h"
#include "shell/completion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class SheetWidgetController;

namespace shell {
class OverlayControllers;
}

// Draws the dialog's grid: white, the selection filled at a quarter of the accent and
// outlined, the frame inside the area and the inner lines the merges leave.
struct _MergeGridPainter {
  int rows = 1;
  int cols = 1;
  std::vector<double> columnFractions;
  std::vector<double> rowFractions;
  sheet_widget::SheetMerges merges;
  std::optional<sheet_widget::SelectionBox> selection;

  static constexpr qreal FrameWidth = 1.2;
  static constexpr qreal FrameInset = 0.6;
  static constexpr qreal SelectionOutline = 1.5;
  static constexpr QRgb Accent = 0xFF2196F3;

  void paint(QPainter &painter, const QSizeF &size) const;
  bool shouldRepaint(const _MergeGridPainter &old) const;
};

// The area that shows the grid at the largest size of the table's proportions and
// turns presses and drags on it into selections.
class _MergeGridArea : public QWidget {
  Q_OBJECT

 public:
  _MergeGridArea(sheet_widget::_SheetMergeDialogState &state, std::function<void()> changed,
                 QWidget *parent = nullptr);

  // The grid as drawn, in this widget.
  QRectF gridRect() const;
  const _MergeGridPainter &painter() const { return _painter; }
  // Takes the state's look; repaints only when it differs.
  void sync();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void select(QPointF at, bool start);

  sheet_widget::_SheetMergeDialogState &_state;
  std::function<void()> _changed;
  _MergeGridPainter _painter;
  bool _dragging = false;
};

// The table's merge dialog, over the whole window: drag over cells to select a
// rectangle (widened over the merges it touches), merge it or unmerge what it touches,
// then confirm. It works on a copy; only confirming (or a tap beside the panel) hands
// the merges to the table, one undo step. Opening and closing fade and scale the panel.
class SheetMergeDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int PanelWidth = 580;
  static constexpr int GridAreaHeight = 360;
  static constexpr int Padding = 20;
  static constexpr int TitleHeight = 44;
  static constexpr int HintHeight = 28;
  static constexpr int FooterHeight = 56;
  static constexpr int ButtonHeight = 30;
  static constexpr qint64 FadeMs = 220;
  static constexpr qreal StartScale = 0.96;
  static constexpr qreal BackdropOpacity = 0.54;
  static constexpr int PanelRadius = 8;

  SheetMergeDialog(SheetWidgetController &sheet, shell::OverlayControllers *overlays,
                   QWidget *parent = nullptr);

  // Shows a dialog for the table in the overlay slot; completes when it is gone.
  static shell::Completion open(SheetWidgetController &sheet, shell::OverlayControllers &overlays);
  // The slot the editor's merge dialogs are shown in, kept for the whole run.
  static shell::OverlayControllers &editorOverlays();

  sheet_widget::_SheetMergeDialogState &state() { return _state; }
  bool shown() const { return _shown; }
  bool closing() const { return _closing; }
  // 0 hidden .. 1 fully shown.
  qreal fade() const { return _fade.value(); }
  qreal panelScale() const { return StartScale + (1 - StartScale) * _fade.value(); }
  QRect panelGeometry() const;
  _MergeGridArea *gridArea() const { return _grid; }
  QPushButton *mergeButton() const { return _mergeButton; }
  QPushButton *unmergeButton() const { return _unmergeButton; }
  QPushButton *confirmButton() const { return _confirmButton; }
  QPushButton *cancelButton() const { return _cancelButton; }
  QPushButton *closeButton() const { return _closeButton; }

  void _doMerge();
  void _doUnmerge();
  void _confirm() { _dismiss(true); }
  void _close() { _dismiss(false); }
  void _dismiss(bool apply);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QWidget *_buildTitleBar();
  QWidget *_buildHint();
  QWidget *_buildGridArea();
  QWidget *_buildFooter();
  QPushButton *_footerButton(const QString &key, bool primary, void (SheetMergeDialog::*onTap)());
  void stateChanged();
  void setShown(bool shown);
  void fadeStep();
  void fadeDone();

  QPointer<SheetWidgetController> _sheet;
  shell::OverlayControllers *_overlays;
  std::weak_ptr<bool> _overlaysAlive;
  sheet_widget::_SheetMergeDialogState _state;
  bool _shown = false;
  bool _closing = false;
  bool _firstFrameDrawn = false;
  ui_widgets::ClockAnimation _fade{0};
  // The panel as a picture while it fades and scales.
  QPixmap _panelPicture;
  QWidget *_panel = nullptr;
  _MergeGridArea *_grid = nullptr;
  QPushButton *_mergeButton = nullptr;
  QPushButton *_unmergeButton = nullptr;
  QPushButton *_confirmButton = nullptr;
  QPushButton *_cancelButton = nullptr;
  QPushButton *_closeButton = nullptr;
};
