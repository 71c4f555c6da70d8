/*
 * Picks a rectangle for a floating toolbar by trying fixed positions around the selection and
 * taking the first that lies wholly inside the viewport. On the axis that a position leaves free,
 * the toolbar is centred on the selection and pushed back inside the viewport. The box of a turned
 * shape comes from a separate function. Nothing is stored between calls.
 */
#include "mobile_label_editor/arrange/mobile_selection_toolbar_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
bool finiteRect(const QRectF &r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
         std::isfinite(r.height());
}
}  // namespace

double MobileSelectionToolbarLayout::_clampAxis(double value, double lower, double upper) {
  if (!std::isfinite(value) || !std::isfinite(lower) || !std::isfinite(upper)) {
    return 0;
  }
  // std::clamp is undefined when the bounds are reversed; the lower bound wins, which means the
  // left or top edge.
  if (upper < lower) {
    return lower;
  }
  return std::clamp(value, lower, upper);
}

QRectF MobileSelectionToolbarLayout::rotatedBounds(QPointF center, QSizeF size, double angleDeg) {
  if (!std::isfinite(center.x()) || !std::isfinite(center.y()) || !std::isfinite(size.width()) ||
      !std::isfinite(size.height()) || !std::isfinite(angleDeg)) {
    return {};
  }
  const double theta = angleDeg * std::numbers::pi / 180;
  // Absolute values make one formula serve every quadrant. A 100 by 40 shape at 90 degrees gives
  // about 40 by 100 around the same centre.
  const double c = std::abs(std::cos(theta));
  const double s = std::abs(std::sin(theta));
  const double w = std::abs(size.width()) * c + std::abs(size.height()) * s;
  const double h = std::abs(size.width()) * s + std::abs(size.height()) * c;
  return {center.x() - w / 2, center.y() - h / 2, w, h};
}

MobileSelectionToolbarPlacement MobileSelectionToolbarLayout::place(const QRectF &viewport,
                                                                    const QRectF &selection,
                                                                    QSizeF toolbarSize, double gap) {
  const double tw = toolbarSize.width();
  const double th = toolbarSize.height();
  // The selection needs finite numbers but may have no size, so a point or a line still gets a
  // toolbar.
  if (!finiteRect(viewport) || !finiteRect(selection) || !std::isfinite(tw) || !std::isfinite(th) ||
      !(viewport.width() > 0) || !(viewport.height() > 0) || !(tw > 0) || !(th > 0)) {
    return {};
  }
  const double g = std::isfinite(gap) && gap >= 0 ? gap : kDefaultGap;
  // A toolbar larger than the viewport is cut to it. Past this point it fits on both axes, so the
  // bounds of the clamps below are in order.
  if (viewport.width() < tw || viewport.height() < th) {
    return {
        QRectF(viewport.topLeft(), QSizeF(std::min(viewport.width(), tw), std::min(viewport.height(), th)))};
  }
  const double centredLeft =
      _clampAxis(selection.center().x() - tw / 2, viewport.left(), viewport.right() - tw);
  const double centredTop =
      _clampAxis(selection.center().y() - th / 2, viewport.top(), viewport.bottom() - th);
  const auto fitsVertically = [&](double top) {
    return top >= viewport.top() && top + th <= viewport.bottom();
  };
  const auto fitsHorizontally = [&](double left) {
    return left >= viewport.left() && left + tw <= viewport.right();
  };
  // With a viewport top of 0, a gap of 12 and a toolbar height of 40, a selection top of 100 gives
  // 48 and fits; a top of 40 gives -12, so the place below is tried.
  const double above = selection.top() - g - th;
  if (fitsVertically(above)) {
    return {QRectF(centredLeft, above, tw, th)};
  }
  const double below = selection.bottom() + g;
  if (fitsVertically(below)) {
    return {QRectF(centredLeft, below, tw, th)};
  }
  const double right = selection.right() + g;
  if (fitsHorizontally(right)) {
    return {QRectF(right, centredTop, tw, th)};
  }
  const double left = selection.left() - g - tw;
  if (fitsHorizontally(left)) {
    return {QRectF(left, centredTop, tw, th)};
  }
  // Reached when the selection leaves no room on any side; the toolbar may then cover part of it.
  return {QRectF(centredLeft, viewport.top(), tw, th)};
}
