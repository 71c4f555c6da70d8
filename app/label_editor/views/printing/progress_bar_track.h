#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// The progress row's thin bar: a grey track and the done part in blue, both with
// rounded ends, over the row's background. Over an opaque background at a whole
// device pixel ratio the bar is copied from an empty, a full and a capped track
// made once per size, pixel for pixel as drawing it does: the done part's left end
// and body are the full track's, its rounded right end the capped track's, the rest
// the empty track's. A done part too short or too long for that, a see-through
// background or a fractional ratio is drawn as usual.
class ProgressBarTrack {
 public:
  // An invalid or see-through colour leaves what is under the bar showing at its ends.
  void setBackground(const QColor &colour);
  // The bar in rect with the done part doneWidth wide from its left (device
  // independent pixels, rect at a whole pixel).
  void draw(QPainter &painter, const QRect &rect, int doneWidth);
  // The bar as it is drawn without any cache: what draw() must match.
  static void drawPlain(QPainter &painter, const QRect &rect, int doneWidth, const QColor &background);
  // True when the last draw() copied the bar from the tracks.
  bool lastDrawCopied() const { return _lastDrawCopied; }

 private:
  // Makes the tracks for this size and ratio; false when the bar cannot be copied.
  bool _ensureTracks(const QSize &size, qreal ratio);

  QColor _background;
  QSize _size;
  qreal _ratio = 0;
  QImage _empty;
  QImage _full;
  QImage _capped;
  bool _lastDrawCopied = false;
};
