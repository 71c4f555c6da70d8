#pragma once

#include "label_editor/canvas/handle_fade.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QRgb>

#include <functional>
#include <optional>
#include <vector>

class LabelEditorController;

namespace canvas_colors {
inline constexpr QRgb handleBlue = 0xFF2196F3;
inline constexpr QRgb snapRed = 0xFFF44336;
}  // namespace canvas_colors

// A handle of an element: a corner square or circle or a snap marker (8 screen pixels,
// scaled by 1 / zoom), or a border bar (canvas units). Its own drags go to the
// callbacks with the pointer's movement in canvas units; it takes the pointer only
// while active.
class HandleItem : public QGraphicsObject {
  Q_OBJECT

 public:
  enum class Shape { square, circle, bar, marker };
  HandleItem(Shape shape, QGraphicsItem *parent);

  // Centre, size in the item's own units, turn in degrees, scale.
  void place(QPointF centre, QSizeF size, double degrees, double scale);
  // The bar's line thickness (canvas units).
  void setLineWidth(double width) { _lineWidth = width; }
  void setActive(bool active);
  bool isActive() const { return _active; }
  // The pointer's shape over the handle; setting the shape it has already changes
  // nothing (a cursor change looks for the views under the pointer).
  void setCursorShape(Qt::CursorShape shape);
  // The fade of the handles, 0 to 1. It is painted, not set as the item's opacity: a
  // fully transparent item would not be found under the pointer at the start of a
  // fade in.
  void setFade(qreal fade);
  qreal fade() const { return _fade; }
  Shape shapeKind() const { return _shape; }

  std::function<void()> onPanStart;
  std::function<void(QPointF sceneDelta)> onPanUpdate;
  std::function<void()> onPanEnd;
  // A press and release without a movement (unset: the tap does nothing).
  std::function<void()> onTap;

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

 private:
  Shape _shape;
  QSizeF _size{8, 8};
  double _lineWidth = 1;
  qreal _fade = 1;
  bool _active = false;
  bool _moving = false;
  QPointF _lastScene;
  std::optional<Qt::CursorShape> _cursorShape;
};

// The canvas item of one element: it draws the element's content at its place and
// carries the element's drag area (selection, moves, handles). It has no transform and
// sits at the scene's origin until the element moves with a selection: then the item
// only shifts (followMove), its handles with it. Everything about the element is worked
// out in canvas units (canvasBounds, canvasShape, canvasContains, handle places); the
// item's own coordinates are canvas units less pos(). It repaints only when its own
// element or its handles change.
class ElementItem : public QGraphicsObject {
  Q_OBJECT

 public:
  ElementItem(WidgetSpecificController *element, bool inPreview);
  ~ElementItem() override;

  WidgetSpecificController *element() const { return _element; }
  bool isInPreview() const { return _inPreview; }
  bool isHighlighted() const { return _highlighted; }
  // The handles' opacity, 0 to 1 (250 ms fade).
  qreal handleOpacity() const { return _fade.value(); }

  // Shows the handles; unfocused hides them; focused also makes the element current.
  void highLight();
  void unfocused();
  void focused();
  // Makes and lays out the handles as the highlight has them, where a canvas that
  // defers handles (a band drag) left them due; nothing otherwise.
  void settleHandles();

  QRectF boundingRect() const override { return _bounds.translated(-pos()); }
  QPainterPath shape() const final;
  bool contains(const QPointF &point) const final;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
  // The drawn area, outline and hit test in canvas units.
  QRectF canvasBounds() const { return _bounds; }
  virtual QPainterPath canvasShape() const;
  virtual bool canvasContains(const QPointF &canvasPoint) const;

  // Paints of every element item since the last reset (the canvas's cost counter).
  static long long paintCount();
  static void resetPaintCount();

  // Re-reads the element: geometry, handles, repaint.
  void sync();
  // The element moved by the delta with a selection and changed nothing else: the item
  // and its handles shift, nothing is laid out or repainted anew.
  void followMove(QPointF delta);
  // Re-reads only the snapping state: the markers.
  void syncSnapping();
  // The snap marks to show now (canvas points); the canvas draws them over the elements.
  virtual std::vector<QPointF> snapMarks() const { return {}; }

 protected:
  LabelEditorController *editor() const;
  double zoom() const;
  // Flip (by the signs of the sizes), then the rotation, then the anchor.
  QTransform contentTransform() const;
  virtual QRectF computeBounds() const;
  virtual void paintElement(QPainter *painter);
  // Handles are made the first time they are shown.
  virtual void createHandles() {}
  virtual void layoutHandles() {}
  bool handlesMade() const { return _handlesMade; }
  void setHandlesActive(bool active);
  QList<HandleItem *> _handles;

  // Body gestures; the press is claimed when acceptsPressAt answers true.
  virtual bool acceptsPressAt(QPointF scenePos) const;
  virtual void onTap(QPointF scenePos);
  virtual void onPanStart(QPointF scenePos);
  virtual void onPanUpdate(QPointF sceneDelta);
  virtual void onPanEnd();

  // Tells the canvas that this item's drawn area (with its handles) changes.
  void noteCanvasArea();
  // A drag of this item or one of its handles starts or ends: the canvas draws it live.
  void setLiveOnCanvas(bool live);

  // Shared steps of the drag areas.
  bool commandPressed() const;
  void highlightGroupMembers();
  // A tap: with Control and a current element, both join the selection; else the
  // selection is cleared and this element focused.
  void tapSelect();
  // Undo, focus and the selection clean-up of a body drag's start.
  void beginBodyDrag();
  // A body move with the snap hold; group members outside the selection follow when
  // asked to.
  void bodyDragUpdate(QPointF delta, bool moveGroupMembers);

  void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

  double _pendingSnapX = 0;
  double _pendingSnapY = 0;

 private:
  void bindCallbacks();
  void onFadeValue(qreal value);
  // Brings the handles to the highlight: made when first shown, active while
  // highlighted, laid out.
  void applyHandles();
  // The highlight changed: the handles follow now, or before the canvas next paints.
  void handlesChanged();
  HandleFadeTick *fadeTick() const;

  QPointer<WidgetSpecificController> _element;
  bool _inPreview;
  bool _highlighted = false;
  bool _handlesMade = false;
  bool _handlesDue = false;
  bool _moving = false;
  bool _pressed = false;
  // Marks were last shown for this item: a move must move them.
  bool _hasSnapMarks = false;
  QPointF _lastScene;
  QRectF _bounds;
  HandleFade _fade;
};
