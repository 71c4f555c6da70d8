#pragma once

#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/mobile_canvas_area_geometry.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>

class CanvasWithFunctionButtons;
class MobileCanvasOverlayToolbar;
class MobileLabelContentEditorController;
class MobileRecordBar;

// The canvas area of the editing screen: the dark box with the label card (turned by
// the view's quarter turns, painted with one transform because widgets cannot turn),
// the rulers, the overlay toolbar and the record bar. Every layout reports its metrics
// to the controller. Pointer handling is a small state machine: a press on the area
// becomes a tap when it is released without moving away; a tap on the card selects.
class MobileCanvasArea : public QWidget, public LabelCaptureTarget {
  Q_OBJECT

 public:
  MobileCanvasArea(MobileLabelContentEditorController &controller, std::function<void()> showCanvasView,
                   QWidget *parent = nullptr);

  // The body's height the area is computed from.
  void setAvailableHeight(double height);
  const MobileCanvasAreaGeometry &geometryNow() const { return _geometry; }
  // Content pixels of the unturned card to canvas-area pixels.
  QTransform cardTransform() const;
  // A canvas-area point on the label, in millimetres.
  QPointF labelPointAt(QPointF areaPoint) const;

  // The label card as captured: content, grid and guides, no selection layer.
  QImage renderLabelCard(qreal pixelRatio = 1) const;
  QImage captureLabel(qreal pixelRatio) const override { return renderLabelCard(pixelRatio); }

  MobileCanvasOverlayToolbar *overlayToolbar() const { return _toolbar; }
  MobileRecordBar *recordBar() const { return _recordBar; }
  CanvasWithFunctionButtons *functionButtons() const { return _functionButtons; }
  QRectF horizontalRulerRect() const;
  // The RFID marker below the card; empty while the label holds no RFID data.
  QRectF rfidIndicatorRect() const;
  static constexpr int kRfidToolIndex = 5;
  QRectF verticalRulerRect() const;

  // Pointer states.
  enum class PointerState { idle, pressed, moved };
  PointerState pointerState() const { return _pointer; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void relayout();
  void paintLabelBlock(QPainter &painter) const;
  void paintCardContent(QPainter &painter) const;

  QPointer<MobileLabelContentEditorController> _controller;
  double _availableHeight = 0;
  MobileCanvasAreaGeometry _geometry;
  MobileCanvasOverlayToolbar *_toolbar = nullptr;
  MobileRecordBar *_recordBar = nullptr;
  CanvasWithFunctionButtons *_functionButtons = nullptr;
  PointerState _pointer = PointerState::idle;
  QPointF _pressAt;
  bool _relayoutQueued = false;
};
