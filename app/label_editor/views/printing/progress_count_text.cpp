#include "label_editor/views/printing/progress_count_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
// Every character a count's text holds.
const QString kCharacters = QStringLiteral("0123456789 /");
// How far anti-aliasing and sub-pixel placing may spread a glyph's pixels beyond its
// ink bounds.
constexpr int kInkMargin = 2;

// The character's place in kCharacters, -1 for any other.
int characterIndex(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  return u == u' ' ? 10 : u == u'/' ? 11 : -1;
}
}  // namespace

ProgressCountText::ProgressCountText(const QFont &font) {
  setFont(font);
}

void ProgressCountText::setFont(const QFont &font) {
  _font = font;
  _glyphs.clear();
  _advances.clear();
  _inks.clear();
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
  for (const quint32 glyph : glyphs)
    _inks.append(_rawFont.boundingRect(glyph));
}

bool ProgressCountText::_place(const QString &text, Placement *placed) const {
  if (_glyphs.isEmpty())
    return false;
  qreal x = 0;
  for (const QChar c : text) {
    const int i = characterIndex(c);
    if (i < 0 || _glyphs[i] == 0)
      return false;
    placed->append({i, x});
    x += _advances[i];
  }
  return true;
}

QPointF ProgressCountText::_origin(const QRect &rect) const {
  // Centred as a one-line layout is: its top half the spare height down, the baseline
  // its ascent below that.
  const qreal top = rect.y() + (rect.height() - _lineHeight) / 2;
  return QPointF(rect.x(), top + _ascent);
}

QRect ProgressCountText::_pixelsOf(const Placed &placed, const QPointF &origin) const {
  const QRectF &ink = _inks[placed.character];
  if (ink.isNull())
    return QRect();
  return ink.translated(origin.x() + placed.x, origin.y())
      .toAlignedRect()
      .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
}

void ProgressCountText::draw(QPainter &painter, const QRect &rect, const QString &text,
                             const QRect &within) const {
  Placement placed;
  if (!_place(text, &placed)) {
    painter.setFont(_font);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    return;
  }
  const QPointF origin = _origin(rect);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(placed.size());
  positions.reserve(placed.size());
  for (const Placed &p : placed) {
    if (within.isValid() && !_pixelsOf(p, origin).intersects(within))
      continue;
    glyphs.append(_glyphs[p.character]);
    positions.append(QPointF(p.x, 0));
  }
  if (glyphs.isEmpty())
    return;
  QGlyphRun run;
  run.setRawFont(_rawFont);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}

QRect ProgressCountText::changedRect(const QRect &rect, const QString &before, const QString &after) const {
  Placement was, now;
  if (!_place(before, &was) || !_place(after, &now))
    return rect;
  const qsizetype common = std::min(was.size(), now.size());
  // The same leading characters stand in the same places; trailing ones only where the
  // text before them is exactly as wide.
  qsizetype head = 0;
  while (head < common && was[head].character == now[head].character)
    ++head;
  qsizetype tail = 0;
  const auto same = [&](qsizetype fromEnd) {
    const Placed &a = was[was.size() - 1 - fromEnd];
    const Placed &b = now[now.size() - 1 - fromEnd];
    return a.character == b.character && a.x == b.x;
  };
  while (tail < common - head && same(tail))
    ++tail;
  const QPointF origin = _origin(rect);
  QRect changed;
  for (qsizetype i = head; i < was.size() - tail; ++i)
    changed |= _pixelsOf(was[i], origin);
  for (qsizetype i = head; i < now.size() - tail; ++i)
    changed |= _pixelsOf(now[i], origin);
  // Not clipped to rect: ink that spills out of it changes too.
  return changed;
}
