/*
 * Turns sizes, points and drag deltas between the unrotated content and its quarter-turned view,
 * and derives zoom factors from pixel sizes at the base scale. The methods keep no state, and both
 * zoom methods return values within kMinZoom and kMaxZoom.
 */
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"

#include <algorithm>
#include <cmath>

bool MobileCanvasViewPolicy::_isPositiveFinite(double x) {
  return std::isfinite(x) && x > 0;
}

QSizeF MobileCanvasViewPolicy::orientedSize(QSizeF size, int quarterTurns) {
  return normalizedQuarterTurns(quarterTurns) % 2 == 1 ? size.transposed() : size;
}

QPointF MobileCanvasViewPolicy::contentPointToView(QSizeF contentSize, QPointF point, int quarterTurns) {
  const double w = contentSize.width();
  const double h = contentSize.height();
  switch (normalizedQuarterTurns(quarterTurns)) {
    case 1:
      // On content 100 wide and 40 high, the top left corner (0, 0) goes to (40, 0), the top right
      // of the turned box.
      return {h - point.y(), point.x()};
    case 2:
      return {w - point.x(), h - point.y()};
    case 3:
      return {point.y(), w - point.x()};
    default:
      return point;
  }
}

// A delta has no position, so the same turns apply as for a point but without the width and height
// offsets.
QPointF MobileCanvasViewPolicy::contentDeltaToView(QPointF delta, int quarterTurns) {
  switch (quarterTurns & 3) {
    case 1:
      return {-delta.y(), delta.x()};
    case 2:
      return {-delta.x(), -delta.y()};
    case 3:
      return {delta.y(), -delta.x()};
    default:
      return delta;
  }
}

QPointF MobileCanvasViewPolicy::viewDeltaToContent(QPointF delta, int quarterTurns) {
  // Turning by the negated count undoes the turn: 1 becomes -1, whose low bits select case 3.
  return contentDeltaToView(delta, -quarterTurns);
}

double MobileCanvasViewPolicy::easyEditScale(double baseScale, double labelHeightMm, double labelWidthMm) {
  if (!_isPositiveFinite(labelWidthMm) || !_isPositiveFinite(labelHeightMm) ||
      !_isPositiveFinite(baseScale)) {
    return 1.0;
  }
  const double shortPx = std::min(labelWidthMm, labelHeightMm) * baseScale;
  if (shortPx > 0 && shortPx < kEasyEditShortSidePx) {
    // A 50 x 10 mm label at 6 px/mm has a 60 px short side, so the zoom is 120 / 60 = 2.
    return std::clamp(kEasyEditShortSidePx / shortPx, kMinZoom, kMaxZoom);
  }
  return 1.0;
}

double MobileCanvasViewPolicy::focusScale(double baseScale, double boundsHeightMm, double boundsWidthMm,
                                          double preferredZoom, double viewportHeight, double viewportWidth) {
  const double start = _isPositiveFinite(preferredZoom) ? std::clamp(preferredZoom, kMinZoom, kMaxZoom) : 1.0;
  if (!_isPositiveFinite(boundsWidthMm) || !_isPositiveFinite(boundsHeightMm) ||
      !_isPositiveFinite(baseScale) || !_isPositiveFinite(viewportWidth) ||
      !_isPositiveFinite(viewportHeight)) {
    return start;
  }
  const double longPx = std::max(boundsWidthMm, boundsHeightMm) * baseScale;
  const double shortPx = std::min(boundsWidthMm, boundsHeightMm) * baseScale;
  // The larger ratio satisfies both minimum sides. Bounds of 20 x 5 mm at 6 px/mm ask for 180 /
  // 120 = 1.5 and 48 / 30 = 1.6, so 1.6 wins unless the preferred zoom is higher.
  const double want = std::max(kFocusLongSidePx / longPx, kFocusShortSidePx / shortPx);
  return std::clamp(std::max(start, want), kMinZoom, kMaxZoom);
}
