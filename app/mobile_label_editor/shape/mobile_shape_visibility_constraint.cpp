/*
 * Limits a centre or a move by working out, for each axis, the lowest and highest value that
 * leaves a required length of the box over the label, then clamping into that range. A single
 * shape is limited through its rotated bounding box. A group gets one shared delta, first from the
 * overlap of its members' ranges and, if there is none, from the box around them all. The methods
 * keep no state; inputs that can't be measured are returned with non-finite coordinates set to 0.
 */
#include "mobile_label_editor/shape/mobile_shape_visibility_constraint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
// A zero, negative, infinite or NaN minimum becomes 1, so some positive length is always asked
// for.
double usableMinimum(double minimumVisibleMm) {
  return std::isfinite(minimumVisibleMm) && minimumVisibleMm > 0 ? minimumVisibleMm : 1.0;
}
}  // namespace

bool MobileShapeVisibilityConstraint::_isPositiveFiniteSize(QSizeF size) {
  return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

// The sign test also drops an unnormalized rectangle, whose width or height is negative.
bool MobileShapeVisibilityConstraint::_isFiniteNonEmptyRect(const QRectF &rect) {
  return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right()) &&
         std::isfinite(rect.bottom()) && rect.width() > 0 && rect.height() > 0;
}

// The axes are treated separately: (NaN, 5) becomes (0, 5), so a good coordinate survives a bad
// one.
QPointF MobileShapeVisibilityConstraint::_finiteOffset(QPointF offset) {
  return {std::isfinite(offset.x()) ? offset.x() : 0.0, std::isfinite(offset.y()) ? offset.y() : 0.0};
}

// Crossed limits give their midpoint and must be caught before std::clamp, whose behaviour is
// undefined when the lower limit exceeds the upper.
double MobileShapeVisibilityConstraint::_clamp(double value, double lower, double upper) {
  if (!std::isfinite(value) || !std::isfinite(lower) || !std::isfinite(upper)) {
    return 0;
  }
  if (lower > upper) {
    return (lower + upper) / 2;
  }
  return std::clamp(value, lower, upper);
}

// The box and label lengths cap the requirement, since neither can show more than its own length:
// minimum 5, box 3 and label 50 give 3.
double MobileShapeVisibilityConstraint::_visibleExtent(double labelExtent, double minimumVisibleMm,
                                                       double boxExtent) {
  return std::min({usableMinimum(minimumVisibleMm), boxExtent, labelExtent});
}

// The absolute sine and cosine keep both lengths positive at any angle. A 20 by 10 box turned 90
// degrees measures 10 by 20 around the same centre, apart from rounding.
QRectF MobileShapeVisibilityConstraint::rotatedBounds(QPointF center, QSizeF size, double rotationDeg) {
  if (!_isPositiveFiniteSize(size) || !std::isfinite(center.x()) || !std::isfinite(center.y()) ||
      !std::isfinite(rotationDeg)) {
    return {};
  }
  const double r = rotationDeg * std::numbers::pi / 180;
  const double c = std::abs(std::cos(r));
  const double s = std::abs(std::sin(r));
  const double w = size.width() * c + size.height() * s;
  const double h = size.width() * s + size.height() * c;
  return {center.x() - w / 2, center.y() - h / 2, w, h};
}

// For a label 100 wide, a box 20 wide and a minimum of 5, the centre may run from -5 to 105. At -5
// the right edge lies at 5, so exactly 5 stays visible.
QPointF MobileShapeVisibilityConstraint::constrainCenter(QSizeF labelSize, QPointF center, QSizeF size,
                                                         double minimumVisibleMm, double rotationDeg) {
  const QPointF c = _finiteOffset(center);
  if (!_isPositiveFiniteSize(labelSize) || !_isPositiveFiniteSize(size) || !std::isfinite(rotationDeg)) {
    return c;
  }
  const QRectF box = rotatedBounds(c, size, rotationDeg);
  const double bw = box.width();
  const double bh = box.height();
  const double ex = _visibleExtent(labelSize.width(), minimumVisibleMm, bw);
  const double ey = _visibleExtent(labelSize.height(), minimumVisibleMm, bh);
  return {_clamp(c.x(), ex - bw / 2, labelSize.width() - ex + bw / 2),
          _clamp(c.y(), ey - bh / 2, labelSize.height() - ey + bh / 2)};
}

// Intersects the boxes' ranges of allowed moves. On a label 100 wide with minimum 5, a box from 10
// to 30 allows -25 to 85. An empty list would leave the limits infinite, for which _clamp returns
// 0.
std::optional<QPointF> MobileShapeVisibilityConstraint::_constrainBoundsDelta(
    const std::vector<QRectF> &bounds, QSizeF labelSize, QPointF delta, double minimumVisibleMm) {
  const double m = usableMinimum(minimumVisibleMm);
  constexpr double inf = std::numeric_limits<double>::infinity();
  double dxLow = -inf, dxHigh = inf, dyLow = -inf, dyHigh = inf;
  for (const QRectF &box : bounds) {
    const double ex = std::min(m, std::min(box.width(), labelSize.width()));
    const double ey = std::min(m, std::min(box.height(), labelSize.height()));
    dxLow = std::max(dxLow, ex - box.right());
    dxHigh = std::min(dxHigh, labelSize.width() - ex - box.left());
    dyLow = std::max(dyLow, ey - box.bottom());
    dyHigh = std::min(dyHigh, labelSize.height() - ey - box.top());
  }
  // Boxes far apart can demand opposite things: on that label, one from 0 to 10 needs at least -5
  // and one from 200 to 210 at most -105.
  if (dxLow > dxHigh || dyLow > dyHigh) {
    return std::nullopt;
  }
  return QPointF(_clamp(delta.x(), dxLow, dxHigh), _clamp(delta.y(), dyLow, dyHigh));
}

QPointF MobileShapeVisibilityConstraint::constrainGroupDelta(QSizeF labelSize,
                                                             const std::vector<QRectF> &bounds, QPointF delta,
                                                             double minimumVisibleMm) {
  const QPointF d = _finiteOffset(delta);
  if (!_isPositiveFiniteSize(labelSize)) {
    return d;
  }
  std::vector<QRectF> boxes;
  boxes.reserve(bounds.size());
  for (const QRectF &box : bounds) {
    if (_isFiniteNonEmptyRect(box)) {
      boxes.push_back(box);
    }
  }
  if (boxes.empty()) {
    return d;
  }
  if (const auto each = _constrainBoundsDelta(boxes, labelSize, d, minimumVisibleMm)) {
    return *each;
  }
  // No one delta keeps every member on the label: the group as a whole must stay.
  QRectF united = boxes.front();
  for (const QRectF &box : boxes) {
    united = united.united(box);
  }
  // For one box the limits lie label length plus box length minus twice the visible length apart.
  // That is not negative, as the visible length exceeds neither, so rounding aside this attempt
  // succeeds.
  if (const auto whole = _constrainBoundsDelta({united}, labelSize, d, minimumVisibleMm)) {
    return *whole;
  }
  return d;
}
