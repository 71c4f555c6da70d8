#pragma once

#include <QPointF>
#include <QSizeF>

// The view maths of the phone canvas: the card turned by quarter turns and the zoom
// factors of the easy edit and of focusing a component. Pure; missing, infinite or
// non-positive inputs take fixed fallbacks.
class MobileCanvasViewPolicy {
 public:
  static constexpr double kMinZoom = 1.0;
  static constexpr double kMaxZoom = 12.0;
  // A short side below this many pixels at fit is zoomed up to it.
  static constexpr double kEasyEditShortSidePx = 120.0;
  static constexpr double kFocusLongSidePx = 180.0;
  static constexpr double kFocusShortSidePx = 48.0;

  // Swapped for an odd number of quarter turns.
  static QSizeF orientedSize(QSizeF size, int quarterTurns);
  // A point of the unrotated content (size in pixels) inside the clockwise-turned box.
  static QPointF contentPointToView(QSizeF contentSize, QPointF point, int quarterTurns);
  static double easyEditScale(double baseScale, double labelHeightMm, double labelWidthMm);
  static double focusScale(double baseScale, double boundsHeightMm, double boundsWidthMm,
                           double preferredZoom, double viewportHeight, double viewportWidth);

  // A drag delta of the unturned content as seen in the turned view (clockwise quarter
  // turns, taken by their two low bits so -1 acts as 3), and back.
  static QPointF contentDeltaToView(QPointF delta, int quarterTurns);
  static QPointF viewDeltaToContent(QPointF delta, int quarterTurns);

  static bool _isPositiveFinite(double x);
  // Quarter turns taken as 0..3.
  static int normalizedQuarterTurns(int quarterTurns) { return ((quarterTurns % 4) + 4) % 4; }
};
