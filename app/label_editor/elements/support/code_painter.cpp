/*
 * Lays out and paints a barcode held as vector shapes, together with its readable text. paint
 * makes one text helper, has frameWith compute the scales and text positions, and then draws
 * background, marks and text in that order. With auto-scaling on, frameWith first tries the layout
 * that sets digits under their bars, and falls back to placing each string by its anchor when that
 * layout returns nothing. The geometry functions know no fonts: they measure through callbacks,
 * and answer unusable numbers with 0, 1 or an empty optional. Measuring and drawing share one
 * reference font, so a text takes up the width it was laid out for.
 */
#include "label_editor/elements/support/code_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

namespace {

// False for zero, negative values, infinity and NaN, so one test guards both divisions and sizes.
bool codePainterFinitePositive(double value) {
  return std::isfinite(value) && value > 0;
}

// Indices of values in ascending order, equal values kept in their order.
std::vector<std::size_t> codePainterOrderBy(const std::vector<double> &values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The comparison needs values without NaN to be a valid ordering; both callers reject non-finite
  // positions first.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  return order;
}

// The tolerance absorbs rounding from the divisions by the module width: 2.9999999 counts as
// whole, 2.99 does not.
bool codePainterNearWhole(double value) {
  return std::abs(value - std::round(value)) <= 0.000001;
}

// Texts are measured and drawn at one large reference size and scaled, so that every
// fractional size the layout asks for is exact and the measurements scale linearly.
constexpr int kCodePainterReferencePixels = 256;

QFont codePainterReferenceFont(const CodeTextStyle &style) {
  QFont font;
  font.setFamilies(style.fontFamilies);
  font.setPixelSize(kCodePainterReferencePixels);
  // Qt accepts weights from 1 to 1000 only, so a value outside is pulled to the nearest end.
  font.setWeight(static_cast<QFont::Weight>(std::clamp(style.fontWeight, 1, 1000)));
  // Hinting would fit the glyphs to the pixel grid of the reference size, and the scaled results
  // would no longer be proportional.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

// Measures and draws the texts of one style: through the font's own glyphs where it
// has them all (one glyph run per size, no shaping per text), through Qt's text
// layout with its font fallback where it lacks one.
class CodePainterText {
 public:
  explicit CodePainterText(const CodeTextStyle &style)
      : _font(codePainterReferenceFont(style)), _metrics(_font), _raw(QRawFont::fromFont(_font)) {}

  // The baseline is the distance from the top of the text to its baseline. At size 32 the factor
  // is 32 / 256 = 0.125, so a reference width of 400 becomes 50. An unusable size gives default
  // metrics.
  BarcodeHrtGlyphMetrics measure(const QString &text, double fontSize) const {
    if (!codePainterFinitePositive(fontSize)) {
      return {};
    }
    const double k = fontSize / kCodePainterReferencePixels;
    return {.width = referenceWidth(text) * k, .baseline = _metrics.ascent() * k};
  }

  void draw(QPainter &canvas, const std::vector<BarcodeHrtDrawItem> &texts) const {
    struct Run {
      QList<quint32> glyphs;
      QList<QPointF> positions;
    };
    // Glyphs are collected by exact font size, so a barcode whose digits share one size needs a
    // single glyph run.
    std::map<double, Run> runs;
    const double ascent = _metrics.ascent();
    for (const auto &text : texts) {
      const double k = text.fontSize / kCodePainterReferencePixels;
      if (!codePainterFinitePositive(k)) {
        continue;
      }
      const auto glyphs = ownGlyphs(text.text);
      // Empty when the font lacks a glyph, and also when the raw font is invalid. Such a text is
      // drawn at once by Qt's layout, ahead of the collected runs.
      if (glyphs.isEmpty()) {
        canvas.save();
        canvas.setFont(_font);
        canvas.translate(text.left, text.top);
        canvas.scale(k, k);
        canvas.drawText(QPointF(0, ascent), text.text);
        canvas.restore();
        continue;
      }
      auto &run = runs[text.fontSize];
      const auto advances = _raw.advancesForGlyphIndexes(glyphs, kAdvanceFlags);
      // Positions are kept in reference units because the canvas is scaled by k when the run is
      // drawn: a left of 50 at k 0.125 is stored as 400.
      double x = text.left / k;
      const double y = text.top / k + ascent;
      for (qsizetype i = 0; i < glyphs.size(); ++i) {
        run.glyphs.push_back(glyphs[i]);
        run.positions.push_back(QPointF(x, y));
        // These are the advances that referenceWidth adds up, so the drawn text ends where the
        // measurement said it would.
        x += advances[i].x();
      }
    }
    for (const auto &[fontSize, run] : runs) {
      QGlyphRun glyphRun;
      glyphRun.setRawFont(_raw);
      glyphRun.setGlyphIndexes(run.glyphs);
      glyphRun.setPositions(run.positions);
      const double k = fontSize / kCodePainterReferencePixels;
      canvas.save();
      canvas.scale(k, k);
      canvas.drawGlyphRun(QPointF(0, 0), glyphRun);
      canvas.restore();
    }
  }

 private:
  // Shared by measuring and drawing; different flags in the two places would shift centred and
  // right-aligned texts.
  static constexpr auto kAdvanceFlags =
      QRawFont::LayoutFlags(QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);

  // The font's own glyphs of a text; none when it lacks one (glyph 0).
  QList<quint32> ownGlyphs(const QString &text) const {
    if (!_raw.isValid()) {
      return {};
    }
    auto glyphs = _raw.glyphIndexesForString(text);
    // One missing character sends the whole text to the fallback, so a text is not split between
    // the two ways of drawing.
    return glyphs.contains(0u) ? QList<quint32>{} : glyphs;
  }

  double referenceWidth(const QString &text) const {
    const auto glyphs = ownGlyphs(text);
    if (glyphs.isEmpty()) {
      return _metrics.horizontalAdvance(text);
    }
    double width = 0;
    for (const auto &advance : _raw.advancesForGlyphIndexes(glyphs, kAdvanceFlags)) {
      width += advance.x();
    }
    return width;
  }

  // The order of these members matters: the metrics and the raw font are built from _font, and
  // members are initialised in the order of declaration.
  QFont _font;
  QFontMetricsF _metrics;
  QRawFont _raw;
};

namespace {

// The glyph metrics of one paint, by size and text.
class CodePainterGlyphCache {
 public:
  explicit CodePainterGlyphCache(const CodePainterText &text) : _text(text) {}

  BarcodeHrtGlyphMetrics measure(const QString &text, double fontSize) {
    // Seventeen significant digits tell any two doubles apart. The null character ends the number;
    // without it, size 1 with text "2A" and size 12 with text "A" would share a key.
    const QString key = QString::number(fontSize, 'g', 17) + QChar(u'\0') + text;
    const auto found = _cache.constFind(key);
    if (found != _cache.constEnd()) {
      return *found;
    }
    const auto metrics = _text.measure(text, fontSize);
    _cache.insert(key, metrics);
    return metrics;
  }

 private:
  // Held by reference, so the text helper must outlive the cache.
  const CodePainterText &_text;
  QHash<QString, BarcodeHrtGlyphMetrics> _cache;
};

}  // namespace

namespace code_painter {

// Alignment 2 puts the right edge on the anchor, 1 the left edge, and anything else centres the
// text. The result is then pushed into the box: width 200, text 40 and a centred anchor at 190
// give 170, which becomes 160.
double barcodeVectorTextLeft(int halign, double anchorX, double width, double textWidth) {
  if (!codePainterFinitePositive(width)) {
    return 0;
  }
  if (!std::isfinite(anchorX)) {
    anchorX = 0;
  }
  if (!codePainterFinitePositive(textWidth)) {
    textWidth = 0;
  }
  double left = anchorX - textWidth / 2;
  if (halign == 2) {
    left = anchorX - textWidth;
  } else if (halign == 1) {
    left = anchorX;
  }
  // A text wider than the box leaves no room, so it starts at 0 and runs over the right edge only.
  const double room = std::clamp(width - textWidth, 0.0, width);
  return std::clamp(left, 0.0, room);
}

double barcodeVectorTextTop(double height, double fontSize, double maxStringY, double stringY,
                            double verticalScale) {
  if (!codePainterFinitePositive(height)) {
    return 0;
  }
  if (!codePainterFinitePositive(fontSize)) {
    fontSize = 0;
  }
  const double base = std::clamp(height - 1.1 * fontSize, 0.0, height);
  if (!std::isfinite(maxStringY)) {
    maxStringY = 0;
  }
  // A string without a usable y is treated as part of the lowest line.
  if (!std::isfinite(stringY)) {
    stringY = maxStringY;
  }
  if (!codePainterFinitePositive(verticalScale)) {
    verticalScale = 0;
  }
  // Lines above the lowest line move up by their distance in the output.
  const double top = base + (stringY - maxStringY) * verticalScale;
  if (!std::isfinite(top)) {
    return 0;
  }
  // The upper limit is base, so a string cannot slip below the lowest line.
  return std::clamp(top, 0.0, base);
}

// The largest string gets the full font size and the others their share: size 12 with a largest
// string of 10 gives a string of 5 the size 6. Without usable string sizes all get the full size.
double barcodeVectorFontSize(double fontSize, double maxStringSize, double stringSize) {
  if (!codePainterFinitePositive(fontSize)) {
    return 0;
  }
  if (codePainterFinitePositive(maxStringSize) && codePainterFinitePositive(stringSize)) {
    return fontSize * stringSize / maxStringSize;
  }
  return fontSize;
}

// The x of each input is already in box units, while y is not and still needs verticalScale. The
// tops come last because they depend on the sizes after shrinking.
std::vector<BarcodeHrtSegmentPlacement> barcodeSegmentedHrtPlacements(
    bool autoScale, const MeasureText &measure, const std::vector<BarcodeHrtSegmentInput> &inputs,
    double height, double width, double fontSize, double maxStringY, double maxStringSize,
    double verticalScale) {
  std::vector<double> sizes;
  std::vector<double> anchors;
  std::vector<int> haligns;
  for (const auto &input : inputs) {
    sizes.push_back(barcodeVectorFontSize(fontSize, maxStringSize, input.fontSize));
    anchors.push_back(input.x);
    haligns.push_back(input.halign);
  }
  if (autoScale) {
    sizes = barcodeSegmentedHrtFontSizes(anchors, sizes, haligns, measure, width);
  }
  std::vector<BarcodeHrtSegmentPlacement> placements;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    placements.push_back(
        {.fontSize = sizes[i],
         .top = barcodeVectorTextTop(height, sizes[i], maxStringY, inputs[i].y, verticalScale)});
  }
  return placements;
}

std::vector<double> barcodeSegmentedHrtFontSizes(const std::vector<double> &anchors,
                                                 const std::vector<double> &sizes,
                                                 const std::vector<int> &haligns, const MeasureText &measure,
                                                 double width) {
  const std::size_t n = anchors.size();
  // Lists of different lengths cannot be matched up, so the sizes go back unchanged.
  if (n == 0 || sizes.size() != n || haligns.size() != n) {
    return sizes;
  }
  const auto widthsAt = [&](double factor) {
    std::vector<double> widths;
    for (std::size_t i = 0; i < n; ++i) {
      widths.push_back(measure(static_cast<int>(i), sizes[i] * factor));
    }
    return widths;
  };
  // A factor of 1 means that everything fits as it is, and the second measurement is skipped.
  double b = barcodeSegmentedHrtScale(anchors, haligns, widthsAt(1), width);
  if (b < 1) {
    // Glyphs do not shrink exactly in proportion: check the fit once more at the
    // shrunk sizes.
    const double c = std::min(barcodeSegmentedHrtScale(anchors, haligns, widthsAt(b), width), 1.0);
    // The second factor is capped at 1, so it can only shrink further: 0.5 followed by 0.9 gives
    // 0.45. The lower limit is needed again because the product of two allowed factors can fall
    // below 0.15.
    b = std::max(b * c, 0.15);
  }
  std::vector<double> result;
  for (double size : sizes) {
    result.push_back(size * b);
  }
  return result;
}

// Finds the largest factor up to 1 at which no text is wider than the box and neighbours keep a
// distance of one unit. For centred widths 60 and 40 at anchors 10 and 60, the reach is 30 + 20 =
// 50 and the room 50 - 1 = 49, so the factor is 0.98.
double barcodeSegmentedHrtScale(const std::vector<double> &anchors, const std::vector<int> &haligns,
                                const std::vector<double> &widths, double width) {
  const std::size_t n = anchors.size();
  // A single text has no neighbour and returns 1 here, even when it is wider than the box.
  if (n < 2 || haligns.size() != n || widths.size() != n || !codePainterFinitePositive(width)) {
    return 1;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(anchors[i]) || !std::isfinite(widths[i])) {
      return 1;
    }
  }
  std::vector<double> leftExtent(n), rightExtent(n);
  double f = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = widths[i] > 0 ? widths[i] : 0;
    // How far a text extends to the left of its anchor: fully when right-aligned, not at all when
    // left-aligned, half when centred.
    leftExtent[i] = haligns[i] == 2 ? w : haligns[i] == 1 ? 0 : w / 2;
    rightExtent[i] = w - leftExtent[i];
    if (w > 0) {
      f = std::min(f, width / w);
    }
  }
  const auto order = codePainterOrderBy(anchors);
  for (std::size_t k = 1; k < n; ++k) {
    // Checking neighbours in anchor order is enough for the distances; the inputs themselves may
    // come in any order.
    const std::size_t a = order[k - 1], b = order[k];
    const double reach = rightExtent[a] + leftExtent[b];
    if (reach > 0) {
      f = std::min(f, (anchors[b] - anchors[a] - 1) / reach);
    }
  }
  if (f >= 1) {
    return 1;
  }
  // Also catches factors of zero or less: two texts on the same anchor give -1 / reach, which
  // becomes 0.15.
  return std::max(f, 0.15);
}

// Accepts the bars only when they fit a grid of whole modules and have a guard pattern at both
// ends; otherwise the result is empty and the caller uses the plain text placement.
std::optional<BarcodeSymbolGeometry> barcodeSymbolGeometryFromRects(const std::vector<double> &bottoms,
                                                                    const std::vector<double> &lefts,
                                                                    const std::vector<double> &widths) {
  const std::size_t n = lefts.size();
  if (n == 0 || widths.size() != n) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(lefts[i]) || !codePainterFinitePositive(widths[i])) {
      return std::nullopt;
    }
  }
  // The narrowest bar is taken as one module, and all positions and widths below are measured
  // against it.
  const double moduleWidth = *std::min_element(widths.begin(), widths.end());
  const auto order = codePainterOrderBy(lefts);
  const double x0 = lefts[order.front()];
  double right = x0;
  double minBottom = std::numeric_limits<double>::infinity();
  double maxBottom = -std::numeric_limits<double>::infinity();
  std::set<long long> singleModules;
  for (std::size_t i : order) {
    // The bars are visited from left to right and right is the furthest edge so far, so the first
    // gap wider than four modules ends the main symbol. A gap of exactly four still belongs to it.
    if (lefts[i] - right > 4 * moduleWidth + 0.000001) {
      break;  // an add-on behind its gap
    }
    // Bottoms are optional: with a wrong count or non-finite values the geometry is still
    // returned, just without minBarBottom.
    if (bottoms.size() == n && std::isfinite(bottoms[i])) {
      minBottom = std::min(minBottom, bottoms[i]);
      maxBottom = std::max(maxBottom, bottoms[i]);
    }
    const double start = (lefts[i] - x0) / moduleWidth;
    const double span = widths[i] / moduleWidth;
    if (!codePainterNearWhole(start) || !codePainterNearWhole(span)) {
      return std::nullopt;
    }
    if (std::llround(span) == 1) {
      singleModules.insert(std::llround(start));
    }
    right = std::max(right, lefts[i] + widths[i]);
  }
  const double modules = (right - x0) / moduleWidth;
  // Ten modules or fewer are rejected, which also keeps the two guard patterns checked below
  // apart.
  if (!codePainterNearWhole(modules) || std::llround(modules) <= 10) {
    return std::nullopt;
  }
  const long long m = std::llround(modules);
  // Each end needs a bar, a space and a bar, each one module wide. For 95 modules, single bars
  // must start at modules 0, 2, 92 and 94.
  for (long long guard : {0LL, 2LL, m - 3, m - 1}) {
    if (!singleModules.contains(guard)) {
      return std::nullopt;
    }
  }
  BarcodeSymbolGeometry geometry{.moduleWidth = moduleWidth,
                                 .left = x0,
                                 .right = right,
                                 .moduleCount = static_cast<int>(m),
                                 .minBarBottom = std::nullopt};
  // Both limits are still infinite when no bottom was usable.
  if (std::isfinite(minBottom) && std::isfinite(maxBottom)) {
    geometry.minBarBottom = minBottom;
  }
  return geometry;
}

// One module plus the offset, but not below zero: module 2 with offset 1 gives 3, and with offset
// -3 gives 0.
double barcodeGs1SegmentedHrtTopGap(double moduleWidthInBox, double hrtVerticalOffset) {
  const double m = codePainterFinitePositive(moduleWidthInBox) ? moduleWidthInBox : 0;
  const double offset = std::isfinite(hrtVerticalOffset) ? hrtVerticalOffset : 0;
  const double gap = m + offset;
  return gap > 0 ? gap : 0;
}

// Splits the centred groups into single digits, each in a slot seven modules wide, and sets the
// outer digits beside the bars. Any arrangement it does not recognise gives an empty result, on
// which frameWith falls back to the plain placement.
std::optional<std::vector<BarcodeHrtDrawItem>> barcodeGs1SegmentedHrtLayout(
    const BarcodeSymbolGeometry &geometry, const MeasureGlyph &measureGlyph,
    const std::vector<BarcodeHrtSegmentInput> &inputs, double height, double width, double fontSize,
    double hrtVerticalOffset, double maxStringY, double maxStringSize, double horizontalScale,
    double verticalScale) {
  const double sx = horizontalScale, sy = verticalScale;
  if (inputs.empty() || !codePainterFinitePositive(sx) || !codePainterFinitePositive(width) ||
      !codePainterFinitePositive(height) || !codePainterFinitePositive(fontSize) ||
      !std::isfinite(maxStringY)) {
    return std::nullopt;
  }
  const double module = geometry.moduleWidth * sx;

  // Sort the strings: texts on another line, the centred digit groups and the outer
  // digits (one right-aligned before the bars, one left-aligned after them).
  enum class Role { offRow, main, leading, trailing };
  std::vector<Role> roles;
  std::vector<std::size_t> mains;
  bool hasLeading = false, hasTrailing = false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto &input = inputs[i];
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) {
      return std::nullopt;
    }
    // Only strings on the lowest line take part in the digit layout; those on other lines keep
    // their own anchor and alignment.
    if (std::abs(input.y - maxStringY) > 0.000001) {
      roles.push_back(Role::offRow);
      continue;
    }
    if (input.text.isEmpty()) {
      return std::nullopt;
    }
    if (input.halign == 0) {
      roles.push_back(Role::main);
      mains.push_back(i);
    } else if (input.halign == 2 && !hasLeading) {
      roles.push_back(Role::leading);
      hasLeading = true;
    } else if (input.halign == 1 && !hasTrailing) {
      roles.push_back(Role::trailing);
      hasTrailing = true;
    } else {
      // Reached by a second right-aligned or left-aligned string on the line, since each side has
      // room for one outer text.
      return std::nullopt;
    }
  }
  if (mains.empty() || mains.size() > 2) {
    return std::nullopt;
  }
  // Sorted by x, so mains[0] is the left group whatever the order of the inputs.
  std::stable_sort(mains.begin(), mains.end(),
                   [&](std::size_t a, std::size_t b) { return inputs[a].x < inputs[b].x; });
  // Every digit takes seven modules; two groups sit either side of the centre guard.
  const int moduleCount = geometry.moduleCount;
  std::vector<double> starts(inputs.size(), 0);
  if (mains.size() == 2) {
    // Two equal halves around a centre guard need a middle module, so the count must be odd.
    if (moduleCount % 2 == 0) {
      return std::nullopt;
    }
    // With 95 modules and two groups of six digits the left one starts at 47.5 - 2.5 - 42 = 3 and
    // the right one at 50. The right group then ends at 92, where the closing guard begins.
    starts[mains[0]] = moduleCount / 2.0 - 2.5 - 7.0 * inputs[mains[0]].text.size();
    starts[mains[1]] = moduleCount / 2.0 + 2.5;
  } else {
    starts[mains[0]] = 3;
  }
  for (std::size_t i : mains) {
    // Each group must lie between the guards, which take three modules at either end. A text too
    // long for the symbol fails here instead of running over a guard.
    if (starts[i] < 2.999999 || starts[i] + 7.0 * inputs[i].text.size() > moduleCount - 3 + 0.000001) {
      return std::nullopt;
    }
  }

  std::vector<_Gs1HrtItem> items;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto &input = inputs[i];
    const double size = barcodeVectorFontSize(fontSize, maxStringSize, input.fontSize);
    if (!codePainterFinitePositive(size)) {
      return std::nullopt;
    }
    _Gs1HrtItem item{.segmentIndex = static_cast<int>(i), .text = input.text, .fontSize = size, .y = input.y};
    switch (roles[i]) {
      case Role::offRow:
        item.x = input.x;
        item.halign = input.halign;
        item.slotWidth = width;
        items.push_back(item);
        break;
      case Role::leading:
        // The text ends one module before the first bar, and everything to the left of that point
        // is its slot.
        item.x = geometry.left * sx - module;
        item.halign = 2;
        item.slotWidth = item.x;
        item.fixed = true;
        items.push_back(item);
        break;
      case Role::trailing:
        item.x = geometry.right * sx + module;
        item.halign = 1;
        item.slotWidth = width - item.x;
        item.fixed = true;
        items.push_back(item);
        break;
      case Role::main:
        for (qsizetype k = 0; k < input.text.size(); ++k) {
          _Gs1HrtItem digit = item;
          digit.charIndex = static_cast<int>(k);
          digit.text = input.text.mid(k, 1);
          // The centre of the slot for digit k. With start 3, module width 2, left 0 and scale 1,
          // the first digit is centred at 6 + 7 = 13 and the next one at 27.
          digit.x = (starts[i] * geometry.moduleWidth + geometry.left) * sx + (k + 0.5) * 7 * module;
          digit.halign = 0;
          digit.slotWidth = 7 * module;
          digit.fixed = true;
          items.push_back(digit);
        }
        break;
    }
  }
  if (items.empty()) {
    return std::nullopt;
  }

  // One common shrink factor so that every text fits its slot.
  const auto solve = [&](double f) {
    double fit = 1;
    for (const auto &item : items) {
      const double glyphWidth = measureGlyph(item.text, item.fontSize * f).width;
      // Slots and glyphs without a positive width set no limit; an outer digit can have such a
      // slot when the bars begin at the edge of the box.
      if (codePainterFinitePositive(item.slotWidth) && codePainterFinitePositive(glyphWidth)) {
        fit = std::min(fit, item.slotWidth / glyphWidth);
      }
    }
    return fit;
  };
  double scale = 1;
  // Measured again at the shrunk size, because glyph widths need not follow the size exactly. The
  // second result is capped at 1, so the text does not grow back.
  if (const double first = solve(1); first < 1) {
    const double v = std::max(first, 0.15);
    scale = std::max(v * std::min(solve(v), 1.0), 0.15);
  }
  if (!codePainterFinitePositive(scale)) {
    return std::nullopt;
  }

  // The full font size after shrinking; it sets the common line of the digits, even for those that
  // are smaller.
  const double e = fontSize * scale;
  // The default puts the line at the bottom of the box. It stays in force when the bars have no
  // usable bottom or no text is fixed to them.
  double baseTop = std::clamp(height - 1.1 * e, 0.0, height);
  const auto firstFixed =
      std::find_if(items.begin(), items.end(), [](const _Gs1HrtItem &item) { return item.fixed; });
  if (geometry.minBarBottom && std::isfinite(*geometry.minBarBottom) && firstFixed != items.end() &&
      codePainterFinitePositive(sy)) {
    // The digits' tops (0.727 of the size above the baseline) sit one gap below the
    // shortest bars.
    const double gap = barcodeGs1SegmentedHrtTopGap(module, hrtVerticalOffset);
    // Bars ending at 80, a gap of 2, a baseline of 12 and a size of 11 give 80 + 2 - 12 + 8 = 78.
    // The digits then reach up to 78 + 12 - 8 = 82, which is the gap below the bars.
    const double t = *geometry.minBarBottom * sy + gap - measureGlyph(firstFixed->text, e).baseline +
                     0.7272727272727273 * e;
    if (std::isfinite(t)) {
      baseTop = std::clamp(t, 0.0, std::max(height - 1.1 * e, 0.0));
    }
  }

  std::vector<BarcodeHrtDrawItem> drawItems;
  for (const auto &item : items) {
    const double size = item.fontSize * scale;
    if (!codePainterFinitePositive(size)) {
      return std::nullopt;
    }
    const auto metrics = measureGlyph(item.text, size);
    if (!std::isfinite(metrics.width)) {
      return std::nullopt;
    }
    // Measured at the final size, so a digit is centred by its own width within the slot.
    const double left = barcodeVectorTextLeft(item.halign, item.x, width, metrics.width);
    double top = 0;
    if (item.fixed) {
      top = baseTop;
      if (std::abs(size - e) > 0.000000001) {
        // Smaller digits share the baseline of the others.
        const double baselineAtE = measureGlyph(item.text, e).baseline;
        if (std::isfinite(baselineAtE) && std::isfinite(metrics.baseline)) {
          // Top plus baseline is the same for both sizes: with baselines of 12 and 9 the smaller
          // digit starts 3 lower.
          top = baseTop + baselineAtE - metrics.baseline;
        }
      }
      top = std::clamp(top, 0.0, std::max(height - 1.1 * size, 0.0));
    } else {
      top = barcodeVectorTextTop(height, size, maxStringY, item.y, sy);
    }
    if (!std::isfinite(left) || !std::isfinite(top)) {
      return std::nullopt;
    }
    drawItems.push_back(
        {.charIndex = item.charIndex, .text = item.text, .left = left, .top = top, .fontSize = size});
  }
  return drawItems;
}

// Finds the vertical scale at which the digits, which move with the shortest bars, end at the
// bottom of the box. An empty result tells the caller to keep its scale.
std::optional<double> barcodeGs1SegmentedHrtFillVerticalScale(const BarcodeSymbolGeometry &geometry,
                                                              const std::vector<BarcodeHrtDrawItem> &items,
                                                              double maxBarBottom, double height,
                                                              double hrtVerticalOffset,
                                                              double moduleWidthInBox, double verticalScale) {
  if (!geometry.minBarBottom) {
    return std::nullopt;
  }
  const double minBarBottom = *geometry.minBarBottom;
  if (!codePainterFinitePositive(minBarBottom) || !codePainterFinitePositive(verticalScale) ||
      !codePainterFinitePositive(height) || !codePainterFinitePositive(maxBarBottom)) {
    return std::nullopt;
  }
  const BarcodeHrtDrawItem *largest = nullptr;
  for (const auto &item : items) {
    // Only items with a character index of 0 or more count, and the largest of them decides
    // because its line reaches lowest.
    if (item.charIndex >= 0 && (!largest || item.fontSize > largest->fontSize)) {
      largest = &item;
    }
  }
  if (!largest || !codePainterFinitePositive(largest->fontSize) || !codePainterFinitePositive(largest->top)) {
    return std::nullopt;
  }
  const double lineHeight = 1.1 * largest->fontSize;
  if (height - lineHeight < 0) {
    return std::nullopt;
  }
  // The offset is taken off the bars, not added below the digits.
  const double gap = barcodeGs1SegmentedHrtTopGap(moduleWidthInBox, hrtVerticalOffset) -
                     barcodeGs1SegmentedHrtTopGap(moduleWidthInBox);
  if (!std::isfinite(gap)) {
    return std::nullopt;
  }
  // Raising the scale by d moves the digits down by d * minBarBottom. With scale 2, height 100,
  // top 70, size 10, no gap and minBarBottom 38, the spare 100 - 81 = 19 adds 0.5. A negative
  // spare lowers the scale instead.
  double e = verticalScale + (height - (largest->top + lineHeight) - gap) / minBarBottom;
  if (!codePainterFinitePositive(e)) {
    return std::nullopt;
  }
  // The longest bars must still end inside the box, even if the digits then stop short of the
  // bottom.
  e = std::min(e, height / maxBarBottom);
  if (!codePainterFinitePositive(e)) {
    return std::nullopt;
  }
  return e;
}

}  // namespace code_painter

CodeVectorPainter::CodeVectorPainter(std::shared_ptr<const zint::VectorOutput> output, Options options)
    : _output(std::move(output)), _options(std::move(options)) {}

BarcodeHrtGlyphMetrics CodeVectorPainter::measureGlyph(const QString &text, double fontSize) const {
  // Builds the reference font on each call, whereas paint shares one helper for all its texts.
  return CodePainterText(_options.textStyle).measure(text, fontSize);
}

std::optional<CodeVectorPainter::Frame> CodeVectorPainter::frame(const QSizeF &size) const {
  return frameWith(size, CodePainterText(_options.textStyle));
}

// Computes everything paint needs without drawing. A missing font size throws even when there is
// no text to draw; a null output or one without area gives an empty result.
std::optional<CodeVectorPainter::Frame> CodeVectorPainter::frameWith(const QSizeF &size,
                                                                     const CodePainterText &text) const {
  if (!_options.textStyle.fontSize) {
    throw std::invalid_argument("CodeVectorPainter: the text style has no font size");
  }
  const double fs = *_options.textStyle.fontSize;
  if (!_output || !codePainterFinitePositive(_output->width) || !codePainterFinitePositive(_output->height)) {
    return std::nullopt;
  }
  const auto &out = *_output;
  const double w = size.width(), h = size.height();
  const bool keepAspect = _options.maintainAspectRatio;

  Frame f;
  f.sx = w / out.width;
  const bool drawsText = _options.painterDrawsHrt && !out.strings.empty();
  // These bottoms feed the stretched scale below; when the aspect ratio is kept, the scale comes
  // from the output's own height.
  if (!keepAspect) {
    for (const auto &rect : out.rectangles) {
      f.maxBarBottom = std::max(f.maxBarBottom, rect.y + rect.height);
    }
  }
  // Space kept free for the text line. With height 100, size 10 and the longest bar ending at 43,
  // the scale is (100 - 14) / 43 = 2.
  const double textReserve = 1.4 * fs;
  f.barShift = drawsText && _options.textAbove && !keepAspect ? textReserve : 0;
  if (keepAspect || !drawsText) {
    f.sy = !keepAspect && f.maxBarBottom > 0 ? h / f.maxBarBottom : h / out.height;
  } else {
    f.sy = f.maxBarBottom > 0 ? (h - textReserve) / f.maxBarBottom : 1;
  }
  // One factor for both axes, the smaller of the two, so that a symbol with a fixed aspect ratio
  // fits the box.
  f.u = std::min(f.sx, h / out.height);
  if (!_options.painterDrawsHrt) {
    return f;
  }

  std::vector<BarcodeHrtSegmentInput> inputs;
  double maxStringY = 0, maxStringSize = 0;
  for (const auto &string : out.strings) {
    // Only x is converted to box units here. y and the string size stay in output units, which the
    // layout functions expect.
    inputs.push_back({.x = string.x * f.sx,
                      .halign = string.halign,
                      .y = string.y,
                      .fontSize = string.fsize,
                      .text = string.text});
    if (std::isfinite(string.y)) {
      maxStringY = std::max(maxStringY, string.y);
    }
    if (std::isfinite(string.fsize)) {
      maxStringSize = std::max(maxStringSize, string.fsize);
    }
  }
  // The layout may run twice and measures the same digits several times, so the results are kept
  // for this frame.
  CodePainterGlyphCache glyphs(text);
  const code_painter::MeasureGlyph measureGlyph = [&](const QString &text, double fontSize) {
    return glyphs.measure(text, fontSize);
  };

  if (drawsText && _options.autoScaleSegmentedHrt) {
    std::vector<double> bottoms, lefts, widths;
    for (const auto &rect : out.rectangles) {
      bottoms.push_back(rect.y + rect.height);
      lefts.push_back(rect.x);
      widths.push_back(rect.width);
    }
    if (const auto geometry = code_painter::barcodeSymbolGeometryFromRects(bottoms, lefts, widths)) {
      const auto layoutAt = [&](double verticalScale, double offset) {
        return code_painter::barcodeGs1SegmentedHrtLayout(*geometry, measureGlyph, inputs, h, w, fs, offset,
                                                          maxStringY, maxStringSize, f.sx, verticalScale);
      };
      // The first pass ignores the offset and shows how much height is left over; the filling
      // scale is worked out from it.
      if (auto items = layoutAt(f.sy, 0)) {
        const double filled = code_painter::barcodeGs1SegmentedHrtFillVerticalScale(
                                  *geometry, *items, f.maxBarBottom, h, _options.hrtVerticalOffset,
                                  geometry->moduleWidth * f.sx, f.sy)
                                  .value_or(f.sy);
        // The second pass sets the digits under the stretched bars. Texts and scale are replaced
        // together, because digits placed for one scale would not meet bars drawn at another; if
        // this pass fails, the first result stands.
        if (auto second = layoutAt(filled, _options.hrtVerticalOffset)) {
          items = std::move(second);
          f.sy = filled;
        }
        f.texts = std::move(*items);
        return f;
      }
    }
  }

  const code_painter::MeasureText measure = [&](int index, double fontSize) {
    return glyphs.measure(inputs[index].text, fontSize).width;
  };
  // The plain placement, used when auto-scaling is off or the digit layout gave nothing. Without
  // strings it adds no texts.
  const auto placements = code_painter::barcodeSegmentedHrtPlacements(
      _options.autoScaleSegmentedHrt, measure, inputs, h, w, fs, maxStringY, maxStringSize, f.sy);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto &placement = placements[i];
    const double textWidth = measure(static_cast<int>(i), placement.fontSize);
    f.texts.push_back(
        {.text = inputs[i].text,
         .left = code_painter::barcodeVectorTextLeft(inputs[i].halign, inputs[i].x, w, textWidth),
         .top = placement.top,
         .fontSize = placement.fontSize});
  }
  return f;
}

void CodeVectorPainter::paint(QPainter &canvas, const QSizeF &size) const {
  // One helper serves both the layout and the drawing, so the font is set up once per paint.
  const CodePainterText text(_options.textStyle);
  const auto f = frameWith(size, text);
  if (!f) {
    return;  // an output without area has nothing to draw
  }
  const auto &out = *_output;
  const bool reverse = _options.textReverse;
  const QColor marks = reverse ? QColor(Qt::white) : QColor(Qt::black);
  // A reversed code ignores the colour of the text style, as its text stands on black.
  const QColor textColor = reverse ? QColor(Qt::white) : _options.textStyle.color;

  canvas.save();
  if (reverse) {
    // Painted before the marks, which it would otherwise cover.
    canvas.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::black);
  }
  const bool keepAspect = _options.maintainAspectRatio;
  for (const auto &rect : out.rectangles) {
    // With a fixed aspect ratio both axes use u and the bars are not shifted.
    if (keepAspect) {
      canvas.fillRect(QRectF(QPointF(rect.x * f->u, rect.y * f->u),
                             QPointF((rect.x + rect.width) * f->u, (rect.y + rect.height) * f->u)),
                      marks);
      continue;
    }
    const double left = rect.x * f->sx;
    const double top = rect.y * f->sy + f->barShift;
    // A text reserve taller than the box makes the scale negative; the height is then 0 and the
    // bar is left out.
    const double barHeight =
        codePainterFinitePositive(rect.height) && codePainterFinitePositive(f->sy) ? rect.height * f->sy : 0;
    if (barHeight > 0) {
      canvas.fillRect(QRectF(left, top, rect.width * f->sx, barHeight), marks);
    }
  }
  // Without a pen the discs are only filled; an outline would make them larger than their
  // diameter.
  canvas.setPen(Qt::NoPen);
  canvas.setBrush(marks);
  const auto disc = [&](double x, double y, double diameter) {
    if (keepAspect) {
      canvas.drawEllipse(QPointF(x * f->u, y * f->u), f->u * diameter / 2, f->u * diameter / 2);
    } else {
      // The radius uses the horizontal scale in both directions, so a disc stays round when the
      // two scales differ; only its centre follows the vertical one.
      canvas.drawEllipse(QPointF(x * f->sx, y * f->sy + f->barShift), f->sx * diameter / 2,
                         f->sx * diameter / 2);
    }
  };
  for (const auto &hexagon : out.hexagons) {
    // Hexagons are drawn as discs of the same diameter.
    disc(hexagon.x, hexagon.y, hexagon.diameter);
  }
  for (const auto &circle : out.circles) {
    disc(circle.x, circle.y, circle.diameter);
  }

  if (!f->texts.empty()) {
    // Needed because the pen was switched off for the discs and Qt draws text with the pen.
    canvas.setPen(textColor);
    text.draw(canvas, f->texts);
  }
  canvas.restore();
}

// Outputs are compared by pointer, so a new object with equal content also repaints.
bool CodeVectorPainter::shouldRepaint(const CodeVectorPainter &old) const {
  const Options &a = _options, &b = old._options;
  // NaN offsets compare unequal, so they repaint.
  return _output != old._output || !(a.textStyle == b.textStyle) || a.textAlign != b.textAlign ||
         a.maintainAspectRatio != b.maintainAspectRatio || a.isUnregularBarcode != b.isUnregularBarcode ||
         a.textReverse != b.textReverse || a.painterDrawsHrt != b.painterDrawsHrt ||
         a.textAbove != b.textAbove || a.autoScaleSegmentedHrt != b.autoScaleSegmentedHrt ||
         !(a.hrtVerticalOffset == b.hrtVerticalOffset);
}
