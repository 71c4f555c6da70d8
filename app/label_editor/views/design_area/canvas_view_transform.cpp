/*
 * Does the arithmetic of the canvas view without touching a widget: conversion to and from
 * matrices, centring, wheel and hand movement, and the scrollbars. The view operations return a
 * new transform for the caller to install. Scrollbar geometry is derived from a translation and a
 * zoom, and translationForThumb() turns a dragged thumb back into a translation.
 */
#include "label_editor/views/design_area/canvas_view_transform.h"

#include <algorithm>
#include <cmath>

QTransform CanvasViewTransform::matrix() const {
  QTransform m;
  // Qt applies the later call to a point first, so points are scaled and then moved, as in map():
  // zoom 2 and translation (10, 20) take (5, 5) to (20, 30).
  m.translate(_translation.x(), _translation.y());
  m.scale(_zoom, _zoom);
  return m;
}

CanvasViewTransform CanvasViewTransform::fromMatrix(const QTransform &matrix) {
  // The lengths of the matrix rows give the axis scales even if the matrix also rotates; the
  // rotation itself is dropped.
  const double sx = std::hypot(matrix.m11(), matrix.m12());
  const double sy = std::hypot(matrix.m21(), matrix.m22());
  return {std::max(sx, sy), QPointF(matrix.dx(), matrix.dy())};
}

CanvasViewTransform CanvasViewTransform::centred(double zoom, QSizeF area) {
  // With zoom 0.5 and an area of 1000 x 800 this is (-2000, -2100), which maps the centre 5000 to
  // (500, 400).
  return {zoom, QPointF(area.width() / 2 - canvas_view::canvasCentre * zoom,
                        area.height() / 2 - canvas_view::canvasCentre * zoom)};
}

double CanvasViewTransform::initialZoom(double areaWidth) {
  return areaWidth < canvas_view::fullZoomWidth ? areaWidth / canvas_view::fullZoomWidth : 1.0;
}

QPointF CanvasViewTransform::scrollAmountOf(QPoint angleDelta, QPoint pixelDelta) {
  // Pixel deltas win when an event carries both kinds.
  if (!pixelDelta.isNull())
    return -QPointF(pixelDelta);
  return -QPointF(angleDelta) / 120.0 * canvas_view::pixelsPerWheelNotch;
}

double CanvasViewTransform::wheelZoom(double zoom, QPointF scrollAmount) {
  // The direction alone counts, not the distance. The clamp shortens the last step: 0.22 goes to
  // 0.2.
  const double step = scrollAmount.y() > 0 ? -canvas_view::wheelZoomStep : canvas_view::wheelZoomStep;
  return std::clamp(zoom + step, canvas_view::minWheelZoom, canvas_view::maxWheelZoom);
}

CanvasViewTransform CanvasViewTransform::zoomedAbout(QPointF p, double newZoom) const {
  const QPointF t = _translation;
  // Finds the canvas point under p at the old zoom, which must not be zero, and moves it back
  // under p at the new one: from zoom 1 and translation 0, doubling about x = 100 gives -100.
  return {newZoom,
          QPointF(p.x() - (p.x() - t.x()) / _zoom * newZoom, p.y() - (p.y() - t.y()) / _zoom * newZoom)};
}

CanvasViewTransform CanvasViewTransform::scrolled(QPointF scrollAmount) const {
  return {_zoom, QPointF(_translation.x(), _translation.y() - scrollAmount.y())};
}

CanvasViewTransform CanvasViewTransform::panned(QPointF displacement) const {
  return {_zoom, _translation + _zoom * displacement};
}

QPointF CanvasViewTransform::labelOffsetInViewport(QSizeF labelMm) const {
  constexpr double perMm = 7.115384615384615;
  return {(canvas_view::canvasCentre - labelMm.width() * perMm / 2) * _zoom + _translation.x(),
          (canvas_view::canvasCentre - labelMm.height() * perMm / 2) * _zoom + _translation.y()};
}

CanvasScrollbarGeometry CanvasViewTransform::scrollbar(double translation, double zoom, double track) {
  CanvasScrollbarGeometry bar;
  bar.track = std::max(0.0, track);
  bar.extent = zoom * canvas_view::canvasExtent;
  // For zoom 1, track 955 and translation -4500 the fraction is 0.45, the thumb about 91.2 long
  // and its offset about 388.7. Positive translations hold the thumb at the start.
  bar.fraction = bar.extent > 0 ? std::clamp(-translation / bar.extent, 0.0, 1.0) : 0.0;
  const double length = bar.extent > 0 ? bar.track / bar.extent * bar.track : bar.track;
  // At least 30, at most the track (a track shorter than 30 is filled).
  bar.thumbLength = std::min(std::max(length, canvas_view::minThumbLength), bar.track);
  bar.thumbOffset = bar.fraction * bar.room();
  return bar;
}

bool CanvasViewTransform::pressOutsideThumb(const CanvasScrollbarGeometry &bar, double pos) {
  return pos < bar.thumbOffset || pos > bar.thumbOffset + bar.thumbLength;
}

double CanvasViewTransform::grabOffset(const CanvasScrollbarGeometry &bar, double pos) {
  return pressOutsideThumb(bar, pos) ? bar.thumbLength / 2 : pos - bar.thumbOffset;
}

std::optional<double> CanvasViewTransform::translationForThumb(const CanvasScrollbarGeometry &bar, double pos,
                                                               double grab) {
  const double room = bar.room();
  // Written as a negation so that a NaN also gives no translation.
  if (!(room > 0))
    return std::nullopt;
  const double offset = std::clamp(pos - grab, 0.0, room);
  // Reverses the offset computed in scrollbar(): an offset of 0.45 of the room with extent 10000
  // gives -4500.
  return -(offset / room) * bar.extent;
}

double CanvasViewTransform::contextMenuY(double windowY) {
  // Lifted near the bottom, but never above the window's top, where its first rows
  // could not be reached.
  return windowY >= canvas_view::contextMenuFlipY ? std::max(0.0, windowY - canvas_view::contextMenuLift)
                                                  : windowY;
}
