/*
 * Paints one ruler strip: background, selection band, ticks with labels, and two lines marking the
 * label's ends. Everything along the ruler goes through positionOf, which turns label millimetres
 * into pixels and handles reversed counting. The place helper in paint swaps the axes, so the same
 * tick code serves both orientations.
 */
#include "mobile_label_editor_pages/rendering/ruler_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor kRulerColor(0x2a, 0x2c, 0x31);
const QColor kTickColor(0x8a, 0x8e, 0x96);
const QColor kHighlightColor(0x3d, 0x7d, 0xf0, 0x70);
// More ticks than this on one ruler would be no help to anyone (a huge zoom or a bad size).
constexpr int kMaxTicks = 20000;
}  // namespace

namespace mobile_rendering {

double MobileRulerPainter::positionOf(double mm) const {
  // With a length of 50, a scale of 4 and an offset of 10, the value 20 lies at 10 + 20 * 4 = 90,
  // or reversed at 10 + 30 * 4 = 130.
  const double along = reversed ? lengthMm - mm : mm;
  return originOffset + along * scale;
}

QString MobileRulerPainter::extentText() const {
  return EditorUnitConverter::compactDisplayText(unit, lengthMm) +
         (unit == EditorUnit::mm ? QStringLiteral(" mm") : QStringLiteral(" in"));
}

void MobileRulerPainter::paint(QPainter &painter, QSizeF size) const {
  const bool across = orientation == Orientation::landscape;
  const double extent = across ? size.width() : size.height();
  const double depth = across ? size.height() : size.width();
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), size), kRulerColor);
  // The background is already filled, so unusable values leave a plain strip.
  if (!(std::isfinite(scale) && scale > 0 && std::isfinite(lengthMm) && lengthMm > 0 &&
        std::isfinite(originOffset))) {
    painter.restore();
    return;
  }
  // Distances are measured back from the far edge of the strip's depth, so ticks grow from the
  // bottom or right edge.
  const auto place = [&](double along, double from, double to) {
    return across ? QLineF(along, depth - from, along, depth - to)
                  : QLineF(depth - from, along, depth - to, along);
  };
  if (highlightMm) {
    const double a = positionOf(std::clamp(highlightMm->first, 0.0, lengthMm));
    const double b = positionOf(std::clamp(highlightMm->second, 0.0, lengthMm));
    // Reversed counting swaps the order of a and b, hence the minimum and the absolute width.
    const QRectF band = across ? QRectF(std::min(a, b), 0, std::fabs(b - a), depth)
                               : QRectF(0, std::min(a, b), depth, std::fabs(b - a));
    painter.fillRect(band, kHighlightColor);
  }
  const double step = tickStepMm();
  // The small addition keeps the last tick when the division lands just below a whole number. The
  // cap applies before the conversion to int, which could not hold a huge quotient.
  const int ticks = int(std::min<double>(std::floor(lengthMm / step + 1e-9), kMaxTicks));
  // Thin ticks only when they stay apart.
  const bool everyTick = step * scale >= 3;
  QFont font = painter.font();
  font.setPixelSize(std::max(8, int(depth * 0.3)));
  painter.setFont(font);
  for (int i = 0; i <= ticks; ++i) {
    const bool major = i % 10 == 0;
    const bool middle = i % 5 == 0;
    if (!major && !middle && !everyTick) {
      continue;
    }
    const double along = positionOf(i * step);
    if (along < -1 || along > extent + 1) {
      continue;
    }
    const double length = depth * (major ? 0.5 : middle ? 0.32 : 0.2);
    painter.setPen(QPen(kTickColor, 1));
    painter.drawLine(place(along, 0, length));
    // Labels need 24 px between major ticks, and zero gets none.
    if (major && i > 0 && 10 * step * scale >= 24) {
      const QString label = QString::number(unit == EditorUnit::mm ? i : i / 10);
      const QRectF box =
          across ? QRectF(along + 2, 1, 40, depth * 0.5) : QRectF(1, along + 1, depth - 2, depth * 0.4);
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, label);
    }
  }
  // The label's extent, at its far end.
  const double end = positionOf(reversed ? 0 : lengthMm);
  painter.setPen(QPen(QColor(0x4c, 0x9a, 0xff), 1.5));
  painter.drawLine(place(end, 0, depth));
  painter.drawLine(place(positionOf(reversed ? lengthMm : 0), 0, depth));
  if (across) {
    painter.setPen(QColor(0xc8, 0xcc, 0xd2));
    // The text ends 4 px before the end line. The other orientation draws no extent text.
    const QRectF box(end - 70, depth * 0.45, 66, depth * 0.55);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, extentText());
  }
  painter.restore();
}

}  // namespace mobile_rendering
