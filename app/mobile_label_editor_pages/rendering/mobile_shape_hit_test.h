#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

// Rectangles, rounded rectangles and ellipses on the canvas take a touch only where
// they are drawn: an unfilled outline on its border band, a filled shape inside its
// outline. Touches elsewhere go on to what lies beneath.
enum class MobileShapeHitGeometry { rectangle, roundedRectangle, ellipse };

// "MobileShapeHitGeometry." followed by the value's name.
QString toString(MobileShapeHitGeometry geometry);
// ellipse for the ellipse and circle kinds (2, 3), roundedRectangle for 1, else rectangle.
MobileShapeHitGeometry mobileShapeHitGeometryOf(int rectShapeType);

// Position and size in the box's own pixels, origin at its top-left; the right and
// bottom edges lie outside. The border band reaches s/2 + max(s/2, 3) px inwards (s the
// stroke, 1 px when not positive).
bool mobileShapeGeometryHitTest(MobileShapeHitGeometry geometry, bool filled, QPointF position, QSizeF size,
                                double cornerRadiusPx, double strokeWidthPx);

// Wraps child (sized as the box) in a node that is hit only where the geometry takes the
// point; the four values are copied, the child's layout and painting are untouched.
struct MobileShapeHitTestWidget {
  MobileShapeHitGeometry geometry = MobileShapeHitGeometry::rectangle;
  bool filled = false;
  double strokeWidthPx = 0;
  double cornerRadiusPx = 0;

  std::shared_ptr<CanvasNode> wrap(std::shared_ptr<CanvasNode> child) const;
};
