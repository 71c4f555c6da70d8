/*
 * Lays out and paints a ruler along one axis of the label: ticks with numbers, an optional
 * highlighted band and a label at the far end. layout() turns the ruler's size into pixel
 * positions, texts and boxes without drawing, and paint() draws that plan. Both take their fonts
 * from rulerFont(), which keeps the measured boxes true to the drawn text. Values are in
 * millimetres until axisPosition() maps them to pixels, while tick indexes and tickLabel() count
 * in steps of stepMm().
 */
#include "mobile_label_editor_pages/rendering/mobile_ruler_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMajorTickDesign = 8;
constexpr double kMiddleTickDesign = 6;
constexpr double kMinorTickDesign = 4;
constexpr double kTextDesignSize = 10;
// Tolerance for deciding that a tick lies on the extent, since index times step can differ from it
// by rounding.
constexpr double kSameValueMm = 0.000001;
constexpr double kOriginLabelGapPx = 4;
constexpr double kMostVisitedSteps = 1e6;
// Below this bound adding 1 to a double is exact; from 2^53 on, n += 1 could leave n unchanged and
// the tick loop would never end.
constexpr double kLastExactStep = 4503599627370496.0;  // 2^52

QFont rulerFont(const ui_widgets::DesignUnits &units, int weight) {
  QFont font;
  font.setFamilies({QStringLiteral("Inter"), QStringLiteral("noto sans")});
  // Held at 1 or more because QFont does not accept a pixel size of zero or less.
  font.setPixelSize(std::max(1, qRound(units.sp(kTextDesignSize))));
  font.setWeight(QFont::Weight(weight));
  return font;
}

bool inside(double v, double length) {
  // Both ends count as inside, so a tick exactly on the ruler's edge is kept; NaN and infinity are
  // not inside.
  return std::isfinite(v) && v >= 0 && v <= length;
}

// clamp() that stays defined when the upper bound falls below the lower one.
double clampLow(double v, double lo, double hi) {
  // A text 30 px wide on a 20 px ruler gives hi = -10 and lo = 0; the result is 0, so the text
  // starts at the ruler's start and runs over its end.
  return std::max(lo, std::min(v, hi));
}
}  // namespace

double MobileRulerPainter::axisPosition(double mm) const {
  // With origin 10, scale 4 and extent 50, the value 20 lies at 90, or at 130 when reversed.
  return origin + (reversed ? extent - mm : mm) * scale;
}

QString MobileRulerPainter::totalExtentLabel() const {
  return std::isfinite(extent) && extent > 0 ? EditorUnitConverter::compactDisplayText(unit, extent)
                                             : QString();
}

double MobileRulerPainter::totalExtentAxisPosition() const {
  // Equals axisPosition(extent), but without subtracting the extent from itself, which would give
  // NaN for an infinite one.
  return origin + (reversed ? 0.0 : extent) * scale;
}

QString MobileRulerPainter::tickLabel(double n) const {
  return EditorUnitConverter::compactDisplayText(unit, n * stepMm());
}

bool MobileRulerPainter::shouldDrawRegularMajorLabel(long long i, bool suppressOrigin) const {
  if (i % 10 != 0) {
    return false;
  }
  // With 1 mm steps and an extent of 50, tick 50 gets no number of its own; with an extent of 50.3
  // it keeps it.
  if (!totalExtentLabel().isEmpty() && std::abs(double(i) * stepMm() - extent) < kSameValueMm) {
    return false;  // the extent label stands there
  }
  return i == 0 ? !suppressOrigin : true;
}

bool MobileRulerPainter::shouldSuppressOriginLabelInViewport(double axisLength, double originLabelSize,
                                                             double extentLabelSize) const {
  if (!std::isfinite(axisLength) || axisLength <= 0) {
    return false;
  }
  const double o = origin + (reversed ? extent : 0.0) * scale;
  const double p = totalExtentAxisPosition();
  // The far-end label is laid out only while its position is on the ruler, so when either end is
  // out of view the two cannot compete and the 0 stays.
  if (inside(o, axisLength) && inside(p, axisLength)) {
    return shouldSuppressOriginLabel(originLabelSize, extentLabelSize);
  }
  return false;
}

bool MobileRulerPainter::shouldSuppressOriginLabel(double originLabelSize, double extentLabelSize) const {
  if (!std::isfinite(originLabelSize) || !std::isfinite(extentLabelSize) || originLabelSize < 0 ||
      extentLabelSize < 0) {
    return false;
  }
  const double o = origin + (reversed ? extent : 0.0) * scale;
  // Compares the distance between the label centres with half of each label plus the gap: sizes 8
  // and 24 need 4 + 12 + 4 = 20 px, and anything closer hides the 0.
  return std::abs(o - totalExtentAxisPosition()) <
         originLabelSize / 2 + extentLabelSize / 2 + kOriginLabelGapPx;
}

MobileRulerPainter::Layout MobileRulerPainter::layout(QSizeF size) const {
  Layout out;
  const bool horizontal = orientation == Orientation::horizontal;
  const double length = horizontal ? size.width() : size.height();
  const double thickness = horizontal ? size.height() : size.width();
  const QFont plain = rulerFont(units, QFont::Normal);
  const QFont strong = rulerFont(units, 600);
  const QFontMetricsF plainMetrics(plain);
  const QFontMetricsF strongMetrics(strong);
  const auto measure = [](const QFontMetricsF &m, const QString &text) {
    return QSizeF(m.horizontalAdvance(text), m.height());
  };
  const auto along = [horizontal](QSizeF s) { return horizontal ? s.width() : s.height(); };

  const QString extentText = totalExtentLabel();
  const QSizeF extentSize = measure(strongMetrics, extentText);
  const QSizeF zeroSize = measure(plainMetrics, QStringLiteral("0"));
  const bool suppressOrigin = !extentText.isEmpty() &&
                              shouldSuppressOriginLabelInViewport(length, along(zeroSize), along(extentSize));
  const double s = stepMm();

  // The selection band and its two values, rounded outwards to whole steps.
  if (highlightStart && highlightEnd && *highlightEnd > *highlightStart) {
    // a and b stay tied to the start and end values, so each number sits at its own edge even on a
    // reversed ruler, where a is the larger; lo and hi are the same edges sorted for the fill.
    double a = axisPosition(*highlightStart), b = axisPosition(*highlightEnd);
    const double lo = clampLow(std::min(a, b), 0, length);
    const double hi = clampLow(std::max(a, b), 0, length);
    a = clampLow(a, 0, length);
    b = clampLow(b, 0, length);
    // A selection wholly off the ruler is clamped to a single point and gets no band.
    if (lo < hi) {
      const auto place = [&](const QString &text, double position) {
        const QSizeF t = measure(plainMetrics, text);
        const QRectF box =
            horizontal ? QRectF(clampLow(position - t.width() / 2, 0, length - t.width()), units.h(2),
                                t.width(), t.height())
                       : QRectF(units.w(2), clampLow(position - t.height() / 2, 0, length - t.height()),
                                t.width(), t.height());
        return Label{text, box};
      };
      // With 1 mm steps a selection from 12.3 to 27.6 reads 12 and 28, while the band's edges stay
      // at the exact values.
      out.band = Band{lo, hi, place(tickLabel(std::floor(*highlightStart / s)), a),
                      place(tickLabel(std::ceil(*highlightEnd / s)), b)};
    }
  }

  // Ticks: only the steps whose position can fall on the ruler are visited, so a huge
  // or endless extent costs nothing outside it.
  if (std::isfinite(extent) && extent >= 0 && std::isfinite(scale) && scale > 0 && std::isfinite(origin) &&
      std::isfinite(length) && length >= 0) {
    // v runs over [vFrom, vTo] where p(v) lies in 0 .. length.
    const double near = (0 - origin) / scale, far = (length - origin) / scale;
    // Reversing swaps the limits: origin -100, scale 4 and length 200 give near 25 and far 75,
    // which with an extent of 60 becomes -15 to 35.
    const double vFrom = reversed ? extent - far : near;
    const double vTo = reversed ? extent - near : far;
    // One spare step on each side absorbs rounding in the divisions; the extent and inside() tests
    // in the loop drop whatever is too much.
    const double first = std::max(0.0, std::ceil(vFrom / s) - 1);
    const double last = std::min(std::floor(extent / s) + 1, std::floor(vTo / s) + 1);
    // Beyond this many steps (or where a step no longer changes a double) the ticks
    // would lie thousands to a pixel: none are drawn.
    const bool countable = last - first <= kMostVisitedSteps && last < kLastExactStep;
    const double crossFactor = horizontal ? units.h(1) : units.w(1);
    for (double n = first; countable && n <= last; n += 1) {
      const long long i = (long long)n;
      // Multiplied from the index rather than summed up, so rounding errors do not grow along the
      // ruler.
      const double v = double(i) * s;
      if (v > extent) {
        break;
      }
      const double q = axisPosition(v);
      if (!inside(q, length)) {
        continue;
      }
      Tick tick;
      tick.index = i;
      tick.position = q;
      // Tick 20 gets the major length, 15 the middle one and 13 the minor one.
      tick.length = (i % 10 == 0  ? kMajorTickDesign
                     : i % 5 == 0 ? kMiddleTickDesign
                                  : kMinorTickDesign) *
                    crossFactor;
      if (shouldDrawRegularMajorLabel(i, suppressOrigin)) {
        const QString text = EditorUnitConverter::compactDisplayText(unit, v);
        const QSizeF t = measure(plainMetrics, text);
        tick.label = Label{
            text, horizontal ? QRectF(q - t.width() / 2, thickness - tick.length - t.height() - units.h(2),
                                      t.width(), t.height())
                             : QRectF(thickness - tick.length - t.width() - units.w(2), q - t.height() / 2,
                                      t.width(), t.height())};
      }
      out.ticks.push_back(tick);
    }
  }

  // The label's far end.
  const double p = totalExtentAxisPosition();
  if (!extentText.isEmpty() && inside(p, length)) {
    const QSizeF t = extentSize;
    const QRectF box =
        horizontal ? QRectF(clampLow(p - t.width() / 2, 0, std::max(0.0, length - t.width())), units.h(1),
                            t.width(), t.height())
                   : QRectF(units.w(2), clampLow(p - t.height() / 2, 0, std::max(0.0, length - t.height())),
                            t.width(), t.height());
    // The background reaches one design unit past the text on the left and right, whichever way
    // the ruler runs.
    out.extent = Extent{p, Label{extentText, box}, box.adjusted(-units.w(1), 0, units.w(1), 0)};
  }
  return out;
}

void MobileRulerPainter::paint(QPainter &painter, QSizeF size) const {
  const bool horizontal = orientation == Orientation::horizontal;
  const double thickness = horizontal ? size.height() : size.width();
  const Layout plan = layout(size);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont plain = rulerFont(units, QFont::Normal);
  if (plan.band) {
    const Band &b = *plan.band;
    painter.fillRect(
        horizontal ? QRectF(b.lo, 0, b.hi - b.lo, thickness) : QRectF(0, b.lo, thickness, b.hi - b.lo),
        QColor::fromRgba(kBandColor));
    painter.setFont(plain);
    painter.setPen(QColor::fromRgba(kHighlightColor));
    for (const Label *t : {&b.startLabel, &b.endLabel}) {
      painter.drawText(t->box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t->text);
    }
  }
  painter.setFont(plain);
  for (const Tick &tick : plan.ticks) {
    painter.setPen(QPen(QColor::fromRgba(kTickColor), 1));
    painter.drawLine(horizontal ? QLineF(tick.position, thickness, tick.position, thickness - tick.length)
                                : QLineF(thickness, tick.position, thickness - tick.length, tick.position));
    if (tick.label) {
      painter.drawText(tick.label->box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, tick.label->text);
    }
  }
  // Drawn last so that its background covers ticks and numbers that would otherwise show through
  // the far-end label.
  if (plan.extent) {
    const Extent &e = *plan.extent;
    painter.setPen(QPen(QColor::fromRgba(kExtentColor), 1.5));
    painter.drawLine(horizontal ? QLineF(e.position, 0, e.position, thickness)
                                : QLineF(0, e.position, thickness, e.position));
    painter.fillRect(e.background, QColor::fromRgba(kBackgroundColor));
    painter.setFont(rulerFont(units, 600));
    painter.drawText(e.label.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, e.label.text);
  }
  painter.restore();
}

bool MobileRulerPainter::shouldRepaint(const MobileRulerPainter &old) const {
  // NaN equals nothing, itself included, so a plain comparison would ask for a repaint every time
  // while a field stays NaN.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  return orientation != old.orientation || !same(scale, old.scale) || !same(origin, old.origin) ||
         !same(extent, old.extent) || highlightStart != old.highlightStart ||
         highlightEnd != old.highlightEnd || reversed != old.reversed || unit != old.unit ||
         units.root() != old.units.root();
}
