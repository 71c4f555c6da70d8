#include "label_editor/views/printing/progress_count_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace {
// Every character a count's text holds.
const QString kCharacters = QStringLiteral("0123456789 /");
}  // namespace

ProgressCountText::ProgressCountText(const QFont &font) {
  setFont(font);
}

void ProgressCountText::setFont(const QFont &font) {
  _font = font;
  _glyphs.clear();
  _advances.clear();
  _rawFont = QRawFont::fromFont(font);
  // The line's metrics as a layout of the same characters gives them.
  QTextLayout layout(kCharacters, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  // The unrounded height, as drawText centres the line.
  _ascent = line.ascent();
  _lineHeight = line.ascent() + line.descent();
  // Kerning or shaping between the characters would move glyphs away from their plain
  // advances: such a font is laid out as usual.
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (!_rawFont.isValid() || runs.size() != 1 || runs.front().rawFont() != _rawFont)
    return;
  const QList<quint32> glyphs = _rawFont.glyphIndexesForString(kCharacters);
  if (glyphs.size() != kCharacters.size() || runs.front().glyphIndexes() != glyphs)
    return;
  const QList<QPointF> advances = _rawFont.advancesForGlyphIndexes(glyphs);
  const QList<QPointF> laidOut = runs.front().positions();
  qreal x = laidOut.front().x();
  for (int i = 0; i < glyphs.size(); ++i) {
    if (!qFuzzyCompare(1.0 + laidOut[i].x(), 1.0 + x))
      return;
    x += advances[i].x();
  }
  _glyphs = glyphs;
  for (const QPointF &advance : advances)
    _advances.append(advance.x());
}

bool ProgressCountText::_glyphsFor(const QString &text, QList<quint32> *glyphs,
                                   QList<QPointF> *positions) const {
  if (_glyphs.isEmpty())
    return false;
  glyphs->reserve(text.size());
  positions->reserve(text.size());
  qreal x = 0;
  for (const QChar c : text) {
    const qsizetype i = kCharacters.indexOf(c);
    if (i < 0 || _glyphs[i] == 0)
      return false;
    glyphs->append(_glyphs[i]);
    positions->append(QPointF(x, 0));
    x += _advances[i];
  }
  return true;
}

void ProgressCountText::draw(QPainter &painter, const QRect &rect, const QString &text) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  if (!_glyphsFor(text, &glyphs, &positions)) {
    painter.setFont(_font);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    return;
  }
  QGlyphRun run;
  run.setRawFont(_rawFont);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  // Centred as a one-line layout is: its top half the spare height down, the baseline
  // its ascent below that.
  const qreal top = rect.y() + (rect.height() - _lineHeight) / 2;
  painter.drawGlyphRun(QPointF(rect.x(), top + _ascent), run);
}
