#pragma once

#include "label_editor/canvas/element_item.h"
#include "label_editor/elements/support/drag_area_sizing.h"

#include <QCursor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The general drag area of an element on the canvas: the content at the element's
// place, turned about its top-left and flipped inside its box for the mirror flags;
// four border bars, four corner squares (8 screen pixels) and four snap markers.
// A tap selects (Control or Shift adds to the selection with the element's group), a
// body drag moves (snap hold, group along), a corner or border drag resizes from the
// values at the drag's start by the element's steps and its kind's rules, keeping
// the opposite corner or side in place.
class StatefulDragArea : public ElementItem {
  Q_OBJECT

 public:
  struct BorderInfo {
    QPointF position;
    QSizeF size;
    double angle = 0;  // radians
  };

  StatefulDragArea(WidgetSpecificController *element, bool inPreview,
                   std::unique_ptr<DragSizingSubject> subject = nullptr, bool draggableSides = true);

  // Corners 0..3: top-left, top-right, bottom-right, bottom-left; sides 0..3: left,
  // right, top, bottom.
  static QPoint cornerDirection(int i);
  static QPoint borderDirection(int side);
  static QString borderName(int side);
  static Qt::CursorShape _cursorForBorder(const QString &side, double degrees);

  // Top-left of the 8-unit box centred on corner i.
  QPointF _calculateCornerPosition(int i) const;
  BorderInfo _calculateBorderInfo(const QString &side) const;

  HandleItem *cornerHandle(int i) const { return _corners[size_t(i & 3)]; }
  HandleItem *borderHandle(int side) const { return _borders[size_t(side & 3)]; }
  DragSizingSubject &sizingSubject() const { return *_subject; }
  bool draggableSides() const { return _draggableSides; }
  std::vector<QPointF> snapMarks() const override;
  // The turned content box: a press outside it reaches the item below.
  QPainterPath canvasShape() const override;

 protected:
  void createHandles() override;
  void layoutHandles() override;
  void paintElement(QPainter *painter) override;
  QRectF computeBounds() const override;
  // The content's frame: the anchor, the rotation, then the mirror flips inside the box.
  virtual QTransform dragAreaContentTransform() const;

  // Whether handles show and which take drags now.
  virtual bool handlesShown() const { return true; }
  virtual bool cornerTakesDrags(int) const { return true; }
  virtual bool borderTakesDrags(int) const { return _draggableSides; }
  virtual Qt::CursorShape cornerCursor(int) const { return Qt::CrossCursor; }

  // Resize gestures; the update gets the canvas movement since the drag's start.
  virtual void cornerPanStart(int i);
  virtual void cornerPanUpdate(int i, QPointF movement);
  virtual void borderPanStart(int side);
  virtual void borderPanUpdate(int side, QPointF movement);
  bool resizeIgnored() const;

  // Control or Shift adds the current element, this one and its group to the
  // selection; otherwise the selection is cleared and this element focused.
  void selectByTap();
  void onTap(QPointF scenePos) override;
  void onPanEnd() override;

 private:
  std::unique_ptr<DragSizingSubject> _subject;
  bool _draggableSides;
  std::array<HandleItem *, 4> _corners{};
  std::array<HandleItem *, 4> _borders{};
  drag_sizing::Start _start;
  QPointF _movement;
  bool _resizing = false;
};
