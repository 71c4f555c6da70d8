#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QVarLengthArray>

class QPainter;

// Draws a job's "current / total" count as QPainter::drawText(rect, AlignLeft |
// AlignVCenter) does, pixel for pixel, at a fraction of its cost per label: the
// glyphs and advances of the count's characters are looked up once per font instead
// of the text being laid out and shaped on every new count. A text with a character
// the font has no glyph for (another script, a fallback font) is laid out as usual.
class ProgressCountText {
 public:
  explicit ProgressCountText(const QFont &font = QFont());

  void setFont(const QFont &font);
  const QFont &font() const { return _font; }
  // With a valid within, the glyphs whose ink lies wholly outside it are left out: they
  // leave no pixel in it.
  void draw(QPainter &painter, const QRect &rect, const QString &text, const QRect &within = QRect()) const;
  // Where the pixels can differ between before and after drawn in rect: a box round the
  // ink of the glyphs that differ or move ("41 / 90" to "42 / 90": the last digit of
  // 41), or the whole rect when either text is laid out as usual. Empty when the two
  // draw the same.
  QRect changedRect(const QRect &rect, const QString &before, const QString &after) const;
  // True when counts are drawn from the looked-up glyphs; false when the font lays
  // them out as usual (kerning or shaping between the count's characters, no glyphs).
  bool drawsFromGlyphs() const { return !_glyphs.isEmpty(); }

 private:
  // One character of a text drawn from glyphs: which of kCharacters, and where along
  // the baseline its glyph stands.
  struct Placed {
    int character;
    qreal x;
  };
  using Placement = QVarLengthArray<Placed, 24>;

  // Places the text's characters; false when one of them is not one the cache holds.
  bool _place(const QString &text, Placement *placed) const;
  // Where the text's baseline starts in rect.
  QPointF _origin(const QRect &rect) const;
  // The pixels the placed character's glyph can touch, widened for anti-aliasing; empty
  // for a glyph with no ink.
  QRect _pixelsOf(const Placed &placed, const QPointF &origin) const;

  QFont _font;
  QRawFont _rawFont;
  // The one-line layout's ascent and unrounded height (ascent and descent), as
  // drawText's vertical centring uses them.
  qreal _ascent = 0;
  qreal _lineHeight = 0;
  // Glyph and advance per character of kCharacters; glyph 0 where the font has none.
  QList<quint32> _glyphs;
  QList<qreal> _advances;
  // Each glyph's ink bounds about its own origin; null for a glyph with no ink.
  QList<QRectF> _inks;
};
