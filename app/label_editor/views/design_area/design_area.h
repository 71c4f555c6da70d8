#pragma once

#include "core/timer.h"
#include "label_editor/views/design_area/canvas_view_transform.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FloatingToolbar;
class LabelCanvasView;
class LabelEditorController;
class MultiSelectArea;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class RulerWidget;
class ZoomInOut;
namespace shell {
class OverlayControllers;
}

// One of the design area's two scrollbars: a dark track with a lighter rounded thumb
// placed from a CanvasScrollbarGeometry. It fades in and out over 300 ms; while hidden
// it lets the pointer through to the canvas below.
class CanvasScrollBar : public QWidget {
  Q_OBJECT

 public:
  CanvasScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

  Qt::Orientation orientation() const { return _orientation; }
  void setBar(const CanvasScrollbarGeometry &bar);
  const CanvasScrollbarGeometry &bar() const { return _bar; }
  void setShown(bool shown);
  bool isShown() const { return _shown; }
  qreal opacity() const { return _fade.value(); }

  // The pointer's place along the track.
  std::function<void(double)> onDragStart;
  std::function<void(double)> onDragUpdate;
  std::function<void()> onDragEnd;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  double along(const QMouseEvent *event) const;

  Qt::Orientation _orientation;
  CanvasScrollbarGeometry _bar;
  bool _shown = false;
  bool _dragging = false;
  ui_widgets::ClockAnimation _fade{0};
};

// The editing canvas (the editor's middle column): the rulers along the top and left
// edges with their corner square, the canvas view over the whole area (paper, the
// rubber-band layer, the elements in layer order, the guides), the floating toolbar,
// the zoom control and the two scrollbars, in that order from the bottom up. It owns the view transform of
// the active document (zoom and pan) and routes the wheel, pointer and keyboard.
//
// The canvas view (a QGraphicsView) shows exactly viewTransform(): its own scrollbars
// and anchors are off and its scene rectangle always reaches past what is shown, so
// panning has no limit and zooming about the pointer holds to the pixel. Qt's wheel
// deltas are turned into scroll amounts in pixels, positive towards the user: one
// notch (angle delta 120) is 40 px (CanvasViewTransform::scrollAmountOf).
class EditableArea : public QWidget {
  Q_OBJECT

 public:
  // The boxes of the layers.
  static constexpr int rulerStart = 25;
  static constexpr int rulerThickness = 20;
  static constexpr int scrollbarThickness = 16;
  static constexpr int horizontalBarLeft = 25;
  static constexpr int horizontalBarRight = 20;
  static constexpr int horizontalBarBottom = 28;
  static constexpr int verticalBarTop = 70;
  static constexpr int verticalBarBottom = 16;
  static constexpr qint64 longPressMs = 500;

  explicit EditableArea(LabelEditorController *editor, QWidget *parent = nullptr);
  ~EditableArea() override;

  LabelEditorController *editor() const { return _editor; }
  LabelCanvasView *canvasView() const { return _canvas; }
  RulerWidget *horizontalRuler() const { return _horizontalRuler; }
  RulerWidget *verticalRuler() const { return _verticalRuler; }
  QWidget *rulerCorner() const { return _corner; }
  ZoomInOut *zoomControl() const { return _zoom; }
  FloatingToolbar *floatingToolbar() const { return _toolbar; }
  CanvasScrollBar *horizontalScrollbar() const { return _horizontalBar; }
  CanvasScrollBar *verticalScrollbar() const { return _verticalBar; }
  MultiSelectArea *multiSelectArea() const { return _band; }

  const CanvasViewTransform &viewTransform() const { return _viewTransform; }
  // Replaces the view transform; every replacement is copied into the editor's
  // savedCanvasTransform.
  void setViewTransform(const CanvasViewTransform &transform);
  bool isPanMode() const { return _isPanMode; }
  bool showScrollbars() const { return _showScrollbars; }

  // The design area's laid-out size, 1000 x 800 before it has one.
  QSizeF getSize() const;
  bool isLaidOut() const { return _laidOut; }
  // The viewport point of the unrotated label's top-left corner.
  QPointF getLabelOffsetInViewport() const;

  // The canvas commands.
  void zoomInOut(double zoom);
  void switchPanOrZoom();
  void _applyRestoredTransform();
  void initTransform();
  // The area gives up its first view (it goes behind the welcome screen): the next
  // time it is shown it gets one again.
  void forgetFirstView();
  void _flashScrollbars();

  // The scrollbar gestures, at a place along the track.
  void _handleHorizontalScrollStart(double pos);
  void _handleHorizontalScrollUpdate(double pos);
  void _handleVerticalScrollStart(double pos);
  void _handleVerticalScrollUpdate(double pos);
  void _handleScrollEnd();

  // The editor's overlays: the page's when there is one, else the area's own.
  shell::OverlayControllers &overlayControllers();
  // Shows the label setup dialog (a double click on empty canvas).
  void openLabelDetails();
  // A key event of the application: true when the editor's shortcuts handled it;
  // false while the area is not shown.
  bool _onGlobalKey(QKeyEvent &event);

  // What other parts of the editor add; each does nothing until it is set.
  // The canvas context menu at a window position (y already lifted near the bottom).
  static void setContextMenuHook(std::function<void(EditableArea &, QPointF windowPosition)> hook);
  // Replaces the editor's keyboard shortcuts (true when the key was handled); empty: the
  // editor's own.
  static void setGlobalKeyHandler(std::function<bool(QKeyEvent &, LabelEditorController &)> handler);
  // The label setup dialog; without one a least form with the label's width and height.
  static void setLabelDetailsDialogFactory(
      std::function<std::unique_ptr<QWidget>(LabelEditorController &, shell::OverlayControllers &)> factory);

 signals:
  void viewTransformChanged();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void layoutLayers();
  void _onTransformChanged();
  void _onRfidChanged();
  // The label re-centred at the editor's zoom when the view shows another one.
  void _followEditorZoom();
  void updateScrollbars();
  bool onWheel(QWheelEvent *event);
  bool onPointer(QMouseEvent *event);
  void onLongPress();
  void followPanFlag();

  QPointer<LabelEditorController> _editor;
  CanvasViewTransform _viewTransform;
  bool _isPanMode = false;
  bool _showScrollbars = false;
  bool _laidOut = false;
  bool _firstFrameScheduled = false;
  // The first view (initTransform) has been given.
  bool _initialised = false;
  core::Timer _scrollbarHideTimer;
  core::Timer _longPressTimer;
  std::optional<CanvasViewTransform> _panStartTransform;
  QPointF _panStartPosition;
  bool _isPrimaryDown = false;
  std::optional<double> _horizontalThumbGrab;
  std::optional<double> _verticalThumbGrab;

  RulerWidget *_horizontalRuler = nullptr;
  RulerWidget *_verticalRuler = nullptr;
  QWidget *_corner = nullptr;
  LabelCanvasView *_canvas = nullptr;
  MultiSelectArea *_band = nullptr;
  FloatingToolbar *_toolbar = nullptr;
  ZoomInOut *_zoom = nullptr;
  CanvasScrollBar *_horizontalBar = nullptr;
  CanvasScrollBar *_verticalBar = nullptr;
  std::unique_ptr<shell::OverlayControllers> _ownOverlays;
};
