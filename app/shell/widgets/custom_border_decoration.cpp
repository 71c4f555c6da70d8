/*
 * Strokes a rounded border, either whole or as separate stretches. CustomBorderDecoration settles
 * the dash pattern and hands it to a CustomBorderPainter, which insets the outline and, for dashed
 * and dotted alike, walks along it by length. These two styles differ only in their default
 * pattern.
 */
#include "shell/widgets/custom_border_decoration.h"

#include "shell/widgets/dash_segments.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace ui_widgets {

QString toString(BorderStyleC style) {
  switch (style) {
    case BorderStyleC::solid:
      return QStringLiteral("BorderStyleC.solid");
    case BorderStyleC::dashed:
      return QStringLiteral("BorderStyleC.dashed");
    case BorderStyleC::dotted:
      return QStringLiteral("BorderStyleC.dotted");
  }
  return {};
}

std::vector<qreal> CustomBorderDecoration::_getDefaultDashPattern() const {
  switch (style) {
    case BorderStyleC::dashed:
      return {5, 5};
    case BorderStyleC::dotted:
      return {2, 3};
    case BorderStyleC::solid:
      break;
  }
  // An endless stretch with no gap stands for an unbroken line; paint() draws the solid style
  // without reading it.
  return {std::numeric_limits<qreal>::infinity(), 0};
}

CustomBorderPainter CustomBorderDecoration::createPainter() const {
  // A pattern that is given but empty counts as absent.
  std::vector<qreal> pattern = dashPattern && !dashPattern->empty() ? *dashPattern : _getDefaultDashPattern();
  return CustomBorderPainter(style, color, width, std::move(pattern), borderRadius);
}

CustomBorderPainter::CustomBorderPainter(BorderStyleC style, QColor color, qreal width,
                                         std::vector<qreal> dashPattern, qreal borderRadius)
    : _style(style),
      _color(color),
      _width(width),
      _dashPattern(std::move(dashPattern)),
      _borderRadius(borderRadius) {}

void CustomBorderPainter::paint(QPainter &painter, QPointF offset, QSizeF size) const {
  QPen pen(_color, _width);
  // Flat caps end each dash at its exact length. Square caps would add half the width at both
  // ends, so a 3 pixel pen would close the dotted style's gaps of 3.
  pen.setCapStyle(Qt::FlatCap);
  QPainterPath outline;
  // The line lies just inside the box, so a border of one pixel stays crisp and whole.
  const qreal inset = _width / 2;
  // A stroke is centred on its path: with width 2, the path lies 1 inside the box and the line
  // covers the outer 2 pixels.
  outline.addRoundedRect(QRectF(offset, size).adjusted(inset, inset, -inset, -inset), _borderRadius,
                         _borderRadius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen);
  if (_style == BorderStyleC::solid) {
    painter.drawPath(outline);
  } else {
    _drawDashedBorder(painter, outline, pen);
  }
  painter.restore();
}

void CustomBorderPainter::_drawDashedBorder(QPainter &painter, const QPainterPath &roundedRect,
                                            const QPen &pen) const {
  const qreal on = _dashPattern.empty() ? 0 : _dashPattern[0];
  // A single entry serves as both dash and gap, so {4} means 4 on and 4 off; entries after the
  // second are not read.
  const qreal off = _dashPattern.size() > 1 ? _dashPattern[1] : on;
  const qreal length = roundedRect.length();
  painter.setPen(pen);
  // Each stretch is followed along the outline in half-pixel steps, so the dashes
  // bend round the corners.
  for (const auto &segment : dash_segments::segments(length, on, off)) {
    QPainterPath piece;
    // QPainterPath finds points by percent, not by distance, so each length is converted first.
    piece.moveTo(roundedRect.pointAtPercent(roundedRect.percentAtLength(segment.start)));
    for (qreal d = segment.start + 0.5; d < segment.end; d += 0.5) {
      piece.lineTo(roundedRect.pointAtPercent(roundedRect.percentAtLength(d)));
    }
    // The loop stops short of the end, so the last point is added exactly: a stretch from 0 to 5
    // is sampled up to 4.5 and then closed at 5.
    piece.lineTo(roundedRect.pointAtPercent(roundedRect.percentAtLength(segment.end)));
    painter.drawPath(piece);
  }
}

}  // namespace ui_widgets
