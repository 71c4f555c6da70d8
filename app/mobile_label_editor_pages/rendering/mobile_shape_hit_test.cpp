/*
 * Decides whether a touch lands on a drawn rectangle, rounded rectangle or ellipse. The hit test
 * asks containsGeometry whether the point lies in the outline; for an unfilled shape it asks again
 * with the outline shrunk by the border band, and a point inside that smaller outline misses. wrap
 * installs this test on a new parent node that takes over the child's size, place and turn.
 */
#include "mobile_label_editor_pages/rendering/mobile_shape_hit_test.h"

#include <algorithm>
#include <cmath>

namespace {
bool insideBox(QPointF p, QSizeF size) {
  return p.x() >= 0 && p.x() < size.width() && p.y() >= 0 && p.y() < size.height();
}

bool containsGeometry(MobileShapeHitGeometry geometry, QPointF p, QSizeF size, double radius) {
  if (!(size.width() > 0 && size.height() > 0) || !insideBox(p, size)) {
    return false;
  }
  switch (geometry) {
    case MobileShapeHitGeometry::rectangle:
      return true;
    case MobileShapeHitGeometry::roundedRectangle: {
      // Circular corners: outside only within a corner square and beyond its arc.
      const double r = std::max(0.0, radius);
      // (cx, cy) is the nearest point of the box inset by r, so the distance is zero except near
      // edges and corners. std::clamp needs r to be at most half of each side, which the hit test
      // ensures by limiting the radius first.
      const double cx = std::clamp(p.x(), r, size.width() - r);
      const double cy = std::clamp(p.y(), r, size.height() - r);
      const double dx = p.x() - cx, dy = p.y() - cy;
      return dx * dx + dy * dy <= r * r;
    }
    case MobileShapeHitGeometry::ellipse: {
      const double a = size.width() / 2, b = size.height() / 2;
      const double u = (p.x() - a) / a, v = (p.y() - b) / b;
      return u * u + v * v <= 1;
    }
  }
  return false;
}
}  // namespace

QString toString(MobileShapeHitGeometry geometry) {
  switch (geometry) {
    case MobileShapeHitGeometry::rectangle:
      return QStringLiteral("MobileShapeHitGeometry.rectangle");
    case MobileShapeHitGeometry::roundedRectangle:
      return QStringLiteral("MobileShapeHitGeometry.roundedRectangle");
    case MobileShapeHitGeometry::ellipse:
      return QStringLiteral("MobileShapeHitGeometry.ellipse");
  }
  return {};
}

MobileShapeHitGeometry mobileShapeHitGeometryOf(int rectShapeType) {
  return rectShapeType == 2 || rectShapeType == 3 ? MobileShapeHitGeometry::ellipse
         : rectShapeType == 1                     ? MobileShapeHitGeometry::roundedRectangle
                                                  : MobileShapeHitGeometry::rectangle;
}

bool mobileShapeGeometryHitTest(MobileShapeHitGeometry geometry, bool filled, QPointF position, QSizeF size,
                                double cornerRadiusPx, double strokeWidthPx) {
  const double width = size.width(), height = size.height();
  // The negated comparison also rejects NaN sizes, which a plain "<= 0" would let through.
  if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height) ||
      !insideBox(position, size)) {
    return false;
  }
  const double half = std::min(width, height) / 2;
  const double outer = std::isfinite(cornerRadiusPx) ? std::clamp(cornerRadiusPx, 0.0, half) : 0.0;
  if (!containsGeometry(geometry, position, size, outer)) {
    return false;
  }
  if (filled) {
    return true;
  }
  const double s = std::isfinite(strokeWidthPx) && strokeWidthPx > 0 ? strokeWidthPx : 1.0;
  // A stroke of 2 gives 1 + 3 = 4 px and a stroke of 10 gives 5 + 5 = 10 px, so thin outlines stay
  // easy to touch.
  const double band = s / 2 + std::max(s / 2, 3.0);
  // No hollow is left: a 20 x 8 box with a stroke of 2 has half = 4 and band = 4, so its whole
  // outline takes the touch.
  if (band >= half) {
    return true;
  }
  const QSizeF inner(width - 2 * band, height - 2 * band);
  // The point is moved into the inner box's own coordinates. The radius shrinks by the same band,
  // which keeps the inner corner arcs concentric with the outer ones.
  return !containsGeometry(geometry, position - QPointF(band, band), inner, std::max(outer - band, 0.0));
}

std::shared_ptr<CanvasNode> MobileShapeHitTestWidget::wrap(std::shared_ptr<CanvasNode> child) const {
  auto node = std::make_shared<CanvasNode>();
  if (child) {
    node->size = child->size;
    // The turn moves up with the place, so the test sees the box's own axes.
    node->offset = child->offset;
    node->rotationDeg = child->rotationDeg;
    // The caller's child is changed here: without the reset, its offset and turn would apply
    // twice, once on each node.
    child->offset = QPointF(0, 0);
    child->rotationDeg = 0;
    node->children.push_back(std::move(child));
  }
  node->behavior = CanvasNode::HitBehavior::deferToChild;
  // Copied so that the test does not depend on this widget's lifetime. The size is fixed at this
  // moment too, so a later resize of the node needs a new wrap.
  const MobileShapeHitTestWidget values = *this;
  const QSizeF size = node->size;
  node->hitTestSelf = [values, size](QPointF p) {
    return mobileShapeGeometryHitTest(values.geometry, values.filled, p, size, values.cornerRadiusPx,
                                      values.strokeWidthPx);
  };
  return node;
}
