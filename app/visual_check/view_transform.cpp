/*
 * Builds, measures and applies pan/zoom matrices, and announces each one stored, even when it
 * equals the last.
 */
#include "visual_check/view_transform.h"

#include <QVector3D>

#include <algorithm>

void TransformationController::setValue(const QMatrix4x4 &value) {
  _value = value;
  emit changed();
}

namespace view_transform {

double zoomOf(const QMatrix4x4 &matrix) {
  double longest = 0;
  for (int column = 0; column < 3; ++column)
    longest = std::max(longest, double(matrix.column(column).toVector3D().length()));
  return longest;
}

QMatrix4x4 centredOn(const QPointF &centre, double zoom, const QSizeF &viewport) {
  QMatrix4x4 matrix;
  // Each call post-multiplies, so a point meets these steps bottom-up: with centre (100, 50), zoom
  // 2 and viewport 800x600, (110, 50) becomes (420, 300).
  matrix.translate(float(viewport.width() / 2), float(viewport.height() / 2));
  matrix.scale(float(zoom));
  matrix.translate(float(-centre.x()), float(-centre.y()));
  return matrix;
}

QPointF apply(const QMatrix4x4 &matrix, const QPointF &point) {
  return matrix.map(point);
}

}  // namespace view_transform
