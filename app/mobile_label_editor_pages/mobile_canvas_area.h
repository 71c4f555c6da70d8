#pragma once

#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/mobile_canvas_area_geometry.h"

#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CanvasGestureRecognizer;
class CanvasNode;
class CanvasWithFunctionButtons;
class MobileCanvasContent;
class MobileCanvasSelectionOverlay;
class MobileRfidIndicator;
class MobileCanvasOverlayToolbar;
class MobileLabelContentEditorController;
class MobileRecordBar;

// The canvas area of the editing screen: the dark box with the label card (turned by
// the view's quarter turns, painted with one transform because widgets cannot turn),
// the selection layer above it, the rulers, the RFID badge, the overlay toolbar and the
// record bar. Every layout reports its metrics to the controller. Touches and the mouse
// (one more pointer) are handled in one place: every pointer down in the viewport is
// registered for the pinch; the selection's handles take it first, then the shape
// views; otherwise one finger pans the view off the label block or on empty label
// area, drags the shape it starts on, or,
// released without moving away, is a tap that selects. A tap is handled once.
class MobileCanvasArea : public QWidget, public LabelCaptureTarget {
  Q_OBJECT

 public:
  MobileCanvasArea(MobileLabelContentEditorController &controller, std::function<void()> showCanvasView,
                   QWidget *parent = nullptr);
  ~MobileCanvasArea() override;

  // The body's height the area is computed from.
  void setAvailableHeight(double height);
  const MobileCanvasAreaGeometry &geometryNow() const { return _geometry; }
  // Content pixels of the unturned card to canvas-area pixels.
  QTransform cardTransform() const;
  // A canvas-area point on the label, in millimetres.
  QPointF labelPointAt(QPointF areaPoint) const;

  // The label card as captured: content, grid and guides, no selection layer.
  QImage renderLabelCard(qreal pixelRatio = 1) const;
  QSizeF captureSize() const override { return _geometry.cardSize; }
  QImage captureLabel(qreal pixelRatio) const override { return renderLabelCard(pixelRatio); }

  MobileCanvasOverlayToolbar *overlayToolbar() const { return _toolbar; }
  // The shape views of the label, in label pixels, as they are now.
  std::shared_ptr<CanvasNode> contentNode() const;
  MobileCanvasContent &content() const { return *_content; }
  // The selection frames and their handles, in overlay pixels: the label's top-left at
  // (40, 40) in a box 80 px larger than the label, turned with the card.
  std::shared_ptr<CanvasNode> overlayNode() const;
  MobileCanvasSelectionOverlay &selectionOverlay() const { return *_overlay; }
  // Overlay pixels of the unturned overlay box to canvas-area pixels.
  QTransform overlayTransform() const;
  MobileRecordBar *recordBar() const { return _recordBar; }
  CanvasWithFunctionButtons *functionButtons() const { return _functionButtons; }
  QRectF horizontalRulerRect() const;
  // The RFID marker below the card; empty while the label holds no RFID data.
  QRectF rfidIndicatorRect() const;
  QRectF verticalRulerRect() const;

  // Pointer states of the one-finger gesture.
  enum class PointerState { idle, pressed, moved };
  PointerState pointerState() const { return _press.state; }
  // The mouse's pointer id, apart from every touch id.
  static constexpr int kMousePointerId = -0x7fffffff;
  // A press that moves further than this is no tap.
  static constexpr qreal kTapSlopPx = 8;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void relayout();
  void paintLabelBlock(QPainter &painter) const;
  void paintCardContent(QPainter &painter) const;
  void paintRulers(QPainter &painter) const;

  QPointer<MobileLabelContentEditorController> _controller;
  double _availableHeight = 0;
  MobileCanvasAreaGeometry _geometry;
  MobileCanvasOverlayToolbar *_toolbar = nullptr;
  MobileRecordBar *_recordBar = nullptr;
  CanvasWithFunctionButtons *_functionButtons = nullptr;
  // The pointer listener and the one-finger gesture.
  void pointerDown(int id, QPointF position);
  void pointerMove(int id, QPointF position);
  void pointerUp(int id, QPointF position, bool cancelled);
  void endPress(bool cancelled);
  void tapAt(QPointF position);
  QRectF labelBlockRect() const;
  QRectF shownCardRect() const;
  std::vector<std::pair<int, QPointF>> _canvasPointerIds;  // with their last positions
  struct Press {
    int id = 0;
    PointerState state = PointerState::idle;
    QPointF at;
    QPointF last;
    int dragIndex = -1;         // the shape a drag moves, -1 for none
    bool byShapeViews = false;  // the shape views took this pointer
    QPointF rootOffset;         // where the label's top-left lies in the tree that took it
  } _press;
  // A one-finger drag of the press pans the view (it began off the label or on nothing);
  // a finger that went down off the label block pans it while it moves.
  bool _isCanvasPanArmed = false;
  bool _isBackgroundPanActive = false;
  // The shape views and what tells their taps from their pans.
  std::unique_ptr<MobileCanvasContent> _content;
  std::unique_ptr<CanvasGestureRecognizer> _recognizer;
  // The selection layer, with the scope its frames read (decorations shown).
  QWidget *_overlayScope = nullptr;
  std::unique_ptr<MobileCanvasSelectionOverlay> _overlay;
  std::unique_ptr<MobileRfidIndicator> _rfid;
  bool _relayoutQueued = false;
};
