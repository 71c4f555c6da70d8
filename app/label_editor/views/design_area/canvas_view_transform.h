#pragma once

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <optional>

// The numbers of the editing canvas's view: the working surface, the first zoom, the
// wheel steps, the scrollbars' tracks and timings, and where the context menu opens.
namespace canvas_view {
inline constexpr double canvasExtent = 10000.0;
inline constexpr double canvasCentre = 5000.0;
// Design areas narrower than this start below zoom 1 (zoom = width / 971).
inline constexpr double fullZoomWidth = 971.0;
inline constexpr double wheelZoomStep = 0.05;
inline constexpr double minWheelZoom = 0.2;
inline constexpr double maxWheelZoom = 5.0;
// One notch of a mouse wheel (Qt's angle delta 120) scrolls this many pixels.
inline constexpr double pixelsPerWheelNotch = 40.0;
// Track length = design-area width less 45 (horizontal) or height less 86 (vertical).
inline constexpr double horizontalTrackInset = 45.0;
inline constexpr double verticalTrackInset = 86.0;
inline constexpr double minThumbLength = 30.0;
inline constexpr qint64 scrollbarHideMs = 1500;
inline constexpr qint64 scrollbarFadeMs = 300;
// A context menu asked for at window y >= 462 opens 515 pixels higher.
inline constexpr double contextMenuFlipY = 462.0;
inline constexpr double contextMenuLift = 515.0;
// The design area's size before it has been laid out.
inline constexpr QSizeF unlaidSize{1000.0, 800.0};
}  // namespace canvas_view

// Where a scrollbar's thumb sits: track length T, content extent E, fraction p,
// thumb length L and the thumb's offset along the track.
struct CanvasScrollbarGeometry {
  double track = 0;
  double extent = 0;
  double fraction = 0;
  double thumbLength = 0;
  double thumbOffset = 0;

  double room() const { return track - thumbLength; }
};

// The view of the editing canvas: a uniform scale z (the zoom) and a translation
// (u, v). A viewport point is (u, v) + z x (rotated canvas point); the canvas rotation
// is applied to the content, never here. Values are immutable: every operation answers
// a new transform.
class CanvasViewTransform {
 public:
  CanvasViewTransform() = default;
  CanvasViewTransform(double zoom, QPointF translation) : _zoom(zoom), _translation(translation) {}

  double zoom() const { return _zoom; }
  QPointF translation() const { return _translation; }
  // Translation by (u, v), then scale by z.
  QTransform matrix() const;
  // The scale (largest on an axis) and translation of a matrix.
  static CanvasViewTransform fromMatrix(const QTransform &matrix);
  QPointF map(QPointF rotatedCanvasPoint) const { return _translation + _zoom * rotatedCanvasPoint; }
  bool operator==(const CanvasViewTransform &other) const = default;

  // Scale z with the canvas centre (and so the label's centre) in the middle of the area.
  static CanvasViewTransform centred(double zoom, QSizeF area);
  // The first zoom of a design area this wide.
  static double initialZoom(double areaWidth);

  // The wheel's scroll amount in pixels, positive towards the user (down / right). Qt's
  // deltas are positive away from the user: one notch of 120 is -40 px; pixel deltas
  // (touchpads) keep their size and get the same sign turn.
  static QPointF scrollAmountOf(QPoint angleDelta, QPoint pixelDelta);
  // The zoom after one Control+wheel event: -0.05 towards the user, +0.05 otherwise
  // (sideways included), kept within 0.2 .. 5.0.
  static double wheelZoom(double zoom, QPointF scrollAmount);
  // Zoom about a viewport point: that point stays where it is.
  CanvasViewTransform zoomedAbout(QPointF viewportPoint, double newZoom) const;
  // A wheel without Control: vertical only, without limit.
  CanvasViewTransform scrolled(QPointF scrollAmount) const;
  // The hand tool: the translation moves by z x the pointer's displacement.
  CanvasViewTransform panned(QPointF displacement) const;

  // The viewport point of the unrotated label's top-left corner (label size in mm).
  QPointF labelOffsetInViewport(QSizeF labelMm) const;

  // A scrollbar along one axis: translation t on that axis, track length T.
  static CanvasScrollbarGeometry scrollbar(double translation, double zoom, double track);
  // The grab offset inside the thumb for a press at pos along the track; a press
  // outside the thumb grabs its middle (and the thumb then centres on the pointer).
  static double grabOffset(const CanvasScrollbarGeometry &bar, double pos);
  static bool pressOutsideThumb(const CanvasScrollbarGeometry &bar, double pos);
  // The translation on the bar's axis for a thumb dragged to pos with the grab offset;
  // none when the thumb fills the track (no room: the position stays).
  static std::optional<double> translationForThumb(const CanvasScrollbarGeometry &bar, double pos,
                                                   double grab);

  // Where the context menu opens for a pointer at window y: 515 px higher from y 462
  // on, never above 0.
  static double contextMenuY(double windowY);

 private:
  double _zoom = 1.0;
  QPointF _translation;
};
