#pragma once

#include "label_editor/canvas/element_item.h"

#include <array>
#include <vector>

class LineWidgetController;

// The line's canvas view and drag area: the segment, claiming only the points within
// border / 2 + 2 of it, two round end handles that drag an end freely and lock the
// line onto an axis within 2 degrees, and the two snap markers.
class LineWidget : public ElementItem {
  Q_OBJECT

 public:
  LineWidget(LineWidgetController *line, bool inPreview);

  LineWidgetController *line() const { return _line; }

  // Top-left of the 8-unit box centred on the end point (i = 2) or the start point.
  QPointF _calculateCornerPosition(int i) const;
  // Within width / 2 + 3 of the segment (a distance equal to it counts).
  bool _isPointOnLine(QPointF point, double width) const;

  QPainterPath canvasShape() const override;
  bool canvasContains(const QPointF &point) const override;

  // 0 the start handle, 1 the end handle.
  HandleItem *endHandle(int i) const { return _ends[i]; }
  // The end points marked by the snapping pass (canvas points).
  std::vector<QPointF> snapMarks() const override;

 protected:
  QRectF computeBounds() const override;
  void paintElement(QPainter *painter) override;
  void createHandles() override;
  void layoutHandles() override;
  bool acceptsPressAt(QPointF scenePos) const override;
  void onTap(QPointF scenePos) override;
  void onPanStart(QPointF scenePos) override;
  void onPanUpdate(QPointF delta) override;
  void onPanEnd() override;

 private:
  double tapTolerance() const;
  void handlePanStart();
  void handlePanUpdate(int end, QPointF sceneDelta);
  void handlePanEnd();

  LineWidgetController *_line;
  bool _dragging = false;
  std::array<HandleItem *, 2> _ends{};
  // Handle drag state: sideways travel while locked onto an axis, and the snap hold.
  double _perpendicularTravel = 0;
  double _heldX = 0;
  double _heldY = 0;
};
