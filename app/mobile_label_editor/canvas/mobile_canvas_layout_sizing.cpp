/*
 * Turns screen and label measurements into canvas heights, a drawing scale, a label origin and
 * viewport rectangles. The functions share no state; what they have in common is that unusable
 * sizes are replaced before they reach a division or a clamp.
 */
#include "mobile_label_editor/canvas/mobile_canvas_layout_sizing.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN, infinity, zero and negative numbers all count as unusable.
bool positiveFinite(double x) {
  return std::isfinite(x) && x > 0;
}
}  // namespace

double MobileCanvasLayoutSizing::boundedCanvasHeight(double available, double upperReserve, double maximum,
                                                     double lowerReserve, double fallback) {
  double candidate = available - upperReserve - lowerReserve;
  if (!positiveFinite(candidate)) {
    candidate = fallback;
  }
  const double base = positiveFinite(available) ? available : fallback;
  // With 800 available, reserves of 100 and 50, a maximum of 600 and a fallback of 300, the
  // candidate is 650, the lower bound min(300, 360) = 300, and the result 600.
  const double lower = std::min(fallback, std::max(120.0, 0.45 * base));
  // A maximum below the lower bound is overruled, as std::clamp needs ordered bounds.
  const double upper = std::max(lower, maximum);
  // A NaN maximum leaves upper at lower (max keeps its first argument).
  return std::clamp(candidate, lower, upper);
}

// All parameters are doubles and height comes before width, so swapped arguments compile
// unnoticed.
double MobileCanvasLayoutSizing::nonKeyboardBaseScale(double fitWidth, double margin,
                                                      double orientedLabelHeightMm,
                                                      double orientedLabelWidthMm, double areaHeight,
                                                      double gapP, double toolbarReserve, double gapQ,
                                                      double rulerHeight) {
  const double ow = positiveFinite(orientedLabelWidthMm) ? orientedLabelWidthMm : 1.0;
  const double oh = positiveFinite(orientedLabelHeightMm) ? orientedLabelHeightMm : 1.0;
  const double fw = positiveFinite(fitWidth) ? fitWidth : 1.0;
  const double widthScale = fw / ow;
  const double reserve = std::max(rulerHeight + 15 + margin, gapQ + gapP + toolbarReserve) + 15;
  // The floor of 80 keeps the scale positive when the reserve exceeds the area.
  const double heightScale = std::max(areaHeight - reserve, 80.0) / oh;
  const double result = std::min(widthScale, heightScale);
  return positiveFinite(result) ? result : 1.0;
}

double MobileCanvasLayoutSizing::expandedEditingViewportHeight(double height, double fallback) {
  if (positiveFinite(height)) {
    return height;
  }
  return positiveFinite(fallback) ? fallback : 120.0;
}

double MobileCanvasLayoutSizing::centeredLabelOriginX(double cardWidth, double rulerWidth,
                                                      double screenWidth) {
  const double minX = (positiveFinite(rulerWidth) ? rulerWidth : 0.0) + 15;
  if (!positiveFinite(screenWidth)) {
    return minX;
  }
  // With a ruler of 20 the minimum is 35: on a 400 wide screen a 300 card starts at 50, a 360 card
  // at 35 instead of 20.
  return std::max(minX, (screenWidth - (positiveFinite(cardWidth) ? cardWidth : 0.0)) / 2);
}

QRectF MobileCanvasLayoutSizing::editingViewportRect(double top, double left, double height, double width) {
  const double w = positiveFinite(width) ? width : 0.0;
  const double h = positiveFinite(height) ? height : 0.0;
  const double l = std::isfinite(left) ? std::clamp(left, 0.0, w) : 0.0;
  const double t = std::isfinite(top) ? std::clamp(top, 0.0, h) : 0.0;
  // The second point is the bottom right corner, so left 20 and width 300 give a rectangle 280
  // wide.
  return QRectF(QPointF(l, t), QPointF(w, h));
}

QRectF MobileCanvasLayoutSizing::selectionSafeViewportRect(QRectF viewport, double bottomLimit, double insetX,
                                                           double insetY) {
  const double x = positiveFinite(insetX) ? insetX : 0.0;
  const double y = positiveFinite(insetY) ? insetY : 0.0;
  const double left = std::min(viewport.right(), viewport.left() + x);
  // Insets that are too large collapse the width to zero, never below: 70 on a 100 wide viewport
  // puts both edges at 70.
  const double right = std::max(left, viewport.right() - x);
  const double top = std::min(viewport.bottom(), viewport.top() + y);
  const double limit = std::isfinite(bottomLimit) ? bottomLimit : viewport.bottom();
  // A limit above the top edge gives zero height.
  const double bottom = std::clamp(limit, top, std::max(top, viewport.bottom()));
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}
