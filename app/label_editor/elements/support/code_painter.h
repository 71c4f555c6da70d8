#pragma once

#include "zint/zint_api.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class CodePainterText;

// Style of the human-readable text the painter draws.
struct CodeTextStyle {
  QColor color = Qt::black;
  // Required whenever the painter paints; absent only by a caller's mistake.
  std::optional<double> fontSize = 12.0;
  int fontWeight = 400;
  // The first family installed wins.
  QStringList fontFamilies = {QStringLiteral("Inter"), QStringLiteral("noto sans")};

  bool operator==(const CodeTextStyle &) const = default;
};

// One vector string as the text layout sees it: x already in box units, y and size in
// the output's units.
struct BarcodeHrtSegmentInput {
  double x = 0;
  // zint's: 0 centred on x, 1 left edge at x, 2 right edge at x.
  int halign = 0;
  double y = 0;
  double fontSize = 0;
  QString text;
};

struct BarcodeHrtSegmentPlacement {
  double fontSize = 0;
  double top = 0;
};

// Width of a one-line text and the distance from its top to its alphabetic baseline.
struct BarcodeHrtGlyphMetrics {
  double width = 0;
  double baseline = 0;
};

// An EAN/UPC symbol recognised in the bars, in the output's units.
struct BarcodeSymbolGeometry {
  double moduleWidth = 0;
  double left = 0;
  double right = 0;
  int moduleCount = 0;
  std::optional<double> minBarBottom;
};

// One text of the segmented layout before it is sized and placed.
struct _Gs1HrtItem {
  int segmentIndex = 0;
  // -1 for a whole string.
  int charIndex = -1;
  QString text;
  double fontSize = 0;
  double x = 0;
  int halign = 0;
  double slotWidth = 0;
  // Placed by the layout rather than where zint put it.
  bool fixed = false;
  double y = 0;
};

// One text to draw, in box units.
struct BarcodeHrtDrawItem {
  int charIndex = -1;
  QString text;
  double left = 0;
  double top = 0;
  double fontSize = 0;

  bool operator==(const BarcodeHrtDrawItem &) const = default;
};

// The layout of barcode texts: pure functions, total on non-finite input.
namespace code_painter {

// Width of input i's text at a font size.
using MeasureText = std::function<double(int index, double fontSize)>;
using MeasureGlyph = std::function<BarcodeHrtGlyphMetrics(const QString &text, double fontSize)>;

double barcodeVectorTextLeft(int halign, double anchorX, double width, double textWidth);
double barcodeVectorTextTop(double height, double fontSize, double maxStringY, double stringY,
                            double verticalScale);
double barcodeVectorFontSize(double fontSize, double maxStringSize, double stringSize);

std::vector<BarcodeHrtSegmentPlacement> barcodeSegmentedHrtPlacements(
    bool autoScale, const MeasureText &measure, const std::vector<BarcodeHrtSegmentInput> &inputs,
    double height, double width, double fontSize, double maxStringY, double maxStringSize,
    double verticalScale);

std::vector<double> barcodeSegmentedHrtFontSizes(const std::vector<double> &anchors,
                                                 const std::vector<double> &sizes,
                                                 const std::vector<int> &haligns, const MeasureText &measure,
                                                 double width);

// The common shrink factor in [0.15, 1] that fits every text into the box and keeps
// neighbours one unit apart.
double barcodeSegmentedHrtScale(const std::vector<double> &anchors, const std::vector<int> &haligns,
                                const std::vector<double> &widths, double width);

// Bars on a whole-module grid with the one-module guard bars at both ends; an add-on
// behind a gap of more than four modules is left out.
std::optional<BarcodeSymbolGeometry> barcodeSymbolGeometryFromRects(const std::vector<double> &bottoms,
                                                                    const std::vector<double> &lefts,
                                                                    const std::vector<double> &widths);

// Digits under their seven-module groups, the outer digits beside the guard bars.
std::optional<std::vector<BarcodeHrtDrawItem>> barcodeGs1SegmentedHrtLayout(
    const BarcodeSymbolGeometry &geometry, const MeasureGlyph &measureGlyph,
    const std::vector<BarcodeHrtSegmentInput> &inputs, double height, double width, double fontSize,
    double hrtVerticalOffset, double maxStringY, double maxStringSize, double horizontalScale,
    double verticalScale);

// The vertical scale that makes the lowest digits end at the bottom of the box.
std::optional<double> barcodeGs1SegmentedHrtFillVerticalScale(const BarcodeSymbolGeometry &geometry,
                                                              const std::vector<BarcodeHrtDrawItem> &items,
                                                              double maxBarBottom, double height,
                                                              double hrtVerticalOffset,
                                                              double moduleWidthInBox, double verticalScale);

double barcodeGs1SegmentedHrtTopGap(double moduleWidthInBox, double hrtVerticalOffset = 0);

}  // namespace code_painter

// The painter's settings besides its output.
struct CodeVectorPainterOptions {
  CodeTextStyle textStyle;
  // Compared for repainting only.
  Qt::Alignment textAlign = Qt::AlignHCenter;
  bool maintainAspectRatio = true;
  // Compared for repainting only.
  bool isUnregularBarcode = false;
  bool textReverse = false;
  bool painterDrawsHrt = false;
  bool textAbove = false;
  bool autoScaleSegmentedHrt = false;
  // Canvas units added to the gap between the bars and segmented text.
  double hrtVerticalOffset = 0;
};

// Draws a zint vector output into a box: background, bars, dots and, when asked, the
// output's texts (for EAN/UPC laid out under their digit groups). Immutable; a new
// one is made for every rebuild and shouldRepaint tells whether the canvas redraws.
class CodeVectorPainter {
 public:
  using Options = CodeVectorPainterOptions;

  // What one paint works out before it draws.
  struct Frame {
    double sx = 0, sy = 0, u = 0, barShift = 0, maxBarBottom = 0;
    std::vector<BarcodeHrtDrawItem> texts;
  };

  explicit CodeVectorPainter(std::shared_ptr<const zint::VectorOutput> output, Options options = {});

  // Throws std::invalid_argument when the text style has no font size.
  void paint(QPainter &canvas, const QSizeF &size) const;
  // The scales and texts paint uses for a box; none when the output has no area.
  std::optional<Frame> frame(const QSizeF &size) const;
  bool shouldRepaint(const CodeVectorPainter &old) const;

  // A one-line text in the style at a size.
  BarcodeHrtGlyphMetrics measureGlyph(const QString &text, double fontSize) const;

  const std::shared_ptr<const zint::VectorOutput> &output() const { return _output; }
  const Options &options() const { return _options; }

 private:
  std::optional<Frame> frameWith(const QSizeF &size, const CodePainterText &text) const;

  std::shared_ptr<const zint::VectorOutput> _output;
  Options _options;
};
