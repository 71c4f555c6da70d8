#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QRect>
#include <QString>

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
  void draw(QPainter &painter, const QRect &rect, const QString &text) const;
  // True when counts are drawn from the looked-up glyphs; false when the font lays
  // them out as usual (kerning or shaping between the count's characters, no glyphs).
  bool drawsFromGlyphs() const { return !_glyphs.isEmpty(); }

 private:
  // The glyphs and advances for the text, false when one of its characters is not one
  // the cache holds.
  bool _glyphsFor(const QString &text, QList<quint32> *glyphs, QList<QPointF> *positions) const;

  QFont _font;
  QRawFont _rawFont;
  // The one-line layout's ascent and unrounded height (ascent and descent), as
  // drawText's vertical centring uses them.
  qreal _ascent = 0;
  qreal _lineHeight = 0;
  // Glyph and advance per character of kCharacters; glyph 0 where the font has none.
  QList<quint32> _glyphs;
  QList<qreal> _advances;
};
