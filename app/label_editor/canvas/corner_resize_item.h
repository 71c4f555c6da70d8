#pragma once

#include "label_editor/canvas/element_item.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <array>

// An element item resized by its four corner handles only (no side handles). A drag
// gives the subclass the corner's direction, the pointer's movement since the drag
// began in the element's own frame and the box at that start; the subclass turns it
// into the element's size.
class CornerResizeItem : public ElementItem {
  Q_OBJECT

 public:
  CornerResizeItem(WidgetSpecificController *element, bool inPreview);

  HandleItem *cornerHandle(int i) const { return _corners[size_t(i)]; }

  // The corners' directions: top-left, top-right, bottom-right, bottom-left.
  static QPoint cornerDirection(int i);
  // A point turned by degrees about the origin.
  static QPointF turned(QPointF p, double degrees);

 protected:
  void createHandles() override;
  void layoutHandles() override;
  virtual void cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) = 0;
  // After a resize by a left or top corner: the anchor moves so that the opposite
  // corner stays where it was.
  void keepOppositeCorner(QPoint direction, double oldWidth, double oldHeight);

 private:
  void cornerPanStart();
  void cornerPanUpdate(int i, QPointF sceneDelta);
  void cornerPanEnd();

  std::array<HandleItem *, 4> _corners{};
  QPointF _dragMovement;
  QSizeF _dragStartSize;
  bool _dragging = false;
};
