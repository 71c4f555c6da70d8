#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Keeps a moved shape, or a group moved together, on the label: it may hang off an
// edge but keeps at least the minimum visible length on the label on each axis (the
// whole box when it is smaller). Non-finite values never come out.
class MobileShapeVisibilityConstraint {
 public:
  static QPointF constrainCenter(QSizeF labelSize, QPointF center, QSizeF size, double minimumVisibleMm,
                                 double rotationDeg);
  static QPointF constrainGroupDelta(QSizeF labelSize, const std::vector<QRectF> &bounds, QPointF delta,
                                     double minimumVisibleMm);
  static QRectF rotatedBounds(QPointF center, QSizeF size, double rotationDeg);

  static std::optional<QPointF> _constrainBoundsDelta(const std::vector<QRectF> &bounds, QSizeF labelSize,
                                                      QPointF delta, double minimumVisibleMm);
  static double _visibleExtent(double labelExtent, double minimumVisibleMm, double boxExtent);
  static double _clamp(double value, double lower, double upper);
  static bool _isPositiveFiniteSize(QSizeF size);
  static bool _isFiniteNonEmptyRect(const QRectF &rect);
  static QPointF _finiteOffset(QPointF offset);
};
