#pragma once

#include "mobile_label_editor/mobile_shape_type.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <optional>
#include <vector>

class MobileShape;
class QFont;

// The style a phone text is measured and drawn with, in pixels.
struct MobileTextStyle {
  QStringList families;
  double fontPixelSize = 0;
  int weight = 400;
  bool italic = false;
  double letterSpacing = 0;
  // Every line this many times the font's pixel size tall; absent: the font's own.
  std::optional<double> lineHeightFactor;
  bool underline = false;
  bool overline = false;
  bool lineThrough = false;

  // The font, its pixel size clamped into what the font engine takes; meant for a
  // 96-dpi paint device (a QImage).
  QFont font() const;
};

// Arc settings of one measure, radius in pixels.
struct MobileArcSettings {
  bool clockwise = true;
  bool facingInward = false;
  double angleDeg = 0;
  double radiusPx = 0;
  double sweepDeg = 0;
};

// How the phone editor measures text, so that the canvas, older-content migration
// and the print renderer agree.
class MobileTextLayoutPolicy {
 public:
  static constexpr double kBasePixelsPerMm = 2.50454;
  static constexpr double kTextScaleFactor = 2.42002;
  static constexpr double kDefaultFontSizeMm = 12;
  static constexpr double kLetterSpacingScale = 5;
  // Pixel sizes beyond these never reach the font engine.
  static constexpr double kMinFontPixelSize = 1;
  static constexpr double kMaxFontPixelSize = 100000;
  static inline const char *const kFallbackFamily = "noto sans";

  static MobileTextStyle textStyle(const QString &family, double fontSizeMm, bool bold, bool italic,
                                   bool underline, bool overline, bool strikethrough, double letterSpacing,
                                   double lineSpacing);
  static MobileTextStyle textStyleFor(const MobileShape &shape);

  static bool usesMultiLineLayout(bool multiLine, bool sideways, const QString &text, double arcRadius = 0);
  static QSizeF measure(const QString &text, const MobileTextStyle &style, bool multiLine, bool sideways,
                        const MobileArcSettings &arc, double stretch, double maxWidth, MobileTextAlign align);
  // One left-to-right paragraph without width or line limit (line feeds start new
  // lines): its widest line and its height, in pixels.
  static QSizeF unlimitedParagraphSize(const QString &text, const MobileTextStyle &style);
  static QPointF printExpansionAnchorShift(bool multiLine, MobileTextAlign align, double heightGrowth,
                                           double widthGrowth);
  static double paintTop(bool multiLine, double boxHeight, double textHeight);

  // A line's place in a left-to-right paragraph: start is left and end is right. The
  // measure, the canvas and the print picture align their lines by it alike.
  static Qt::Alignment lineAlignment(MobileTextAlign align);
  // Code points of a text, a surrogate pair as one.
  static QStringList codePoints(const QString &text);

  // Arc text: line feeds removed, one width per code point, the whole layout.
  static QString arcRenderText(const QString &text);
  static std::vector<double> arcGlyphWidths(const QString &text, const MobileTextStyle &style);
  static MobileArcTextLayoutResult arcLayout(bool clockwise, bool facingInward, const MobileTextStyle &style,
                                             const QString &text, double angleDeg, double radiusPx,
                                             double sweepDeg);
};
