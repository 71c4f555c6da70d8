/*
 * Turns millimetre text settings into a pixel style and measures text with it on one fixed device.
 * measure tries the arc layout first; when that yields nothing it lays out a straight paragraph
 * and adapts the size to sideways, wrapped or single-line text. Straight text and the glyph sizes
 * handed to the arc layout all go through layoutParagraph. Millimetres end in textStyle; from
 * there on sizes are pixels.
 */
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_fonts.h"

#include <QFont>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Measuring uses a 96-dpi device, never the screen's.
const QImage &measuringDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return device;
}

// Does not show up in a result: the width returned is the natural text width, not the width given
// to the line.
constexpr double kUnlimitedLineWidth = 1e7;

// One left-to-right paragraph: its widest line and its height.
QSizeF layoutParagraph(const QString &text, const MobileTextStyle &style, bool oneLine,
                       std::optional<double> widthLimit, Qt::Alignment alignment) {
  QString paragraph = text;
  // QTextLayout lays out one paragraph and does not break at a line feed; a line separator starts
  // a new line even when wrapping is off.
  paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(paragraph, style.font(), const_cast<QImage *>(&measuringDevice()));
  QTextOption option(alignment);
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(widthLimit ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  // For a finite size this is the same clamp as in font(), so a line height factor multiplies the
  // size the font really has.
  const double pixelSize = std::clamp(style.fontPixelSize, MobileTextLayoutPolicy::kMinFontPixelSize,
                                      MobileTextLayoutPolicy::kMaxFontPixelSize);
  double width = 0;
  double height = 0;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      break;
    }
    // Without a limit the line is as wide as its text (no wrapping).
    line.setLineWidth(widthLimit ? *widthLimit : kUnlimitedLineWidth);
    line.setPosition(QPointF(0, height));
    width = std::max(width, line.naturalTextWidth());
    height += style.lineHeightFactor ? *style.lineHeightFactor * pixelSize : line.height();
    if (oneLine) {
      break;
    }
  }
  layout.endLayout();
  return {width, height};
}

}  // namespace

QFont MobileTextStyle::font() const {
  QFont font;
  font.setFamilies(mobile_fonts::resolvedFamilies(families));
  // Any stored size is finite but may be huge; the engine takes a bounded size.
  const double pixels = std::isfinite(fontPixelSize)
                            ? std::clamp(fontPixelSize, MobileTextLayoutPolicy::kMinFontPixelSize,
                                         MobileTextLayoutPolicy::kMaxFontPixelSize)
                            : MobileTextLayoutPolicy::kMinFontPixelSize;
  // Points on a 96-dpi device, so fractional pixel sizes survive.
  font.setPointSizeF(pixels * 72.0 / 96.0);
  font.setWeight(QFont::Weight(weight));
  font.setItalic(italic);
  // Zero or non-finite spacing leaves the font's default spacing in place.
  if (std::isfinite(letterSpacing) && letterSpacing != 0) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  }
  font.setUnderline(underline);
  font.setOverline(overline);
  font.setStrikeOut(lineThrough);
  return font;
}

MobileTextStyle MobileTextLayoutPolicy::textStyle(const QString &family, double fontSizeMm, bool bold,
                                                  bool italic, bool underline, bool overline,
                                                  bool strikethrough, double letterSpacing,
                                                  double lineSpacing) {
  MobileTextStyle style;
  // The order matters: the fallback serves only what the chosen family cannot.
  style.families = QStringList{family, QString::fromLatin1(kFallbackFamily)};
  const double mm = std::isfinite(fontSizeMm) && fontSizeMm > 0 ? fontSizeMm : kDefaultFontSizeMm;
  // The default 12 mm gives 12 * 2.50454 * 2.42002, about 72.7 pixels.
  style.fontPixelSize = mm * kBasePixelsPerMm * kTextScaleFactor;
  style.weight = bold ? 700 : 400;
  style.italic = italic;
  style.letterSpacing = letterSpacing * kLetterSpacingScale;
  // A spacing of 1 leaves the factor absent, which means the font's own line height; a stored
  // factor of 1 would mean exactly one pixel size and could give other heights.
  if (lineSpacing != 1) {
    style.lineHeightFactor = lineSpacing;
  }
  style.underline = underline;
  style.overline = overline;
  style.lineThrough = strikethrough;
  return style;
}

MobileTextStyle MobileTextLayoutPolicy::textStyleFor(const MobileShape &shape) {
  return textStyle(shape.textFontFamily, shape.textFontSize, shape.isTextBold, shape.isTextItalic,
                   shape.isTextUnderline, shape.isTextOverline, shape.isTextStrikethrough,
                   shape.textLetterSpacing, shape.textLineSpacing);
}

bool MobileTextLayoutPolicy::usesMultiLineLayout(bool multiLine, bool sideways, const QString &text,
                                                 double arcRadius) {
  // Arc and sideways text have their own arrangement, so they win over both the multi-line flag
  // and line feeds in the text.
  if (MobileArcTextLayout::isEnabledRadius(arcRadius) || sideways) {
    return false;
  }
  return multiLine || text.contains(QLatin1Char('\n'));
}

QSizeF MobileTextLayoutPolicy::measure(const QString &text, const MobileTextStyle &style, bool multiLine,
                                       bool sideways, const MobileArcSettings &arc, double stretch,
                                       double maxWidth, MobileTextAlign align) {
  // Not laid out when the radius is not an enabled one or no text is left after removing line
  // feeds; the text is then measured as a straight one.
  const auto arcResult =
      arcLayout(arc.clockwise, arc.facingInward, style, text, arc.angleDeg, arc.radiusPx, arc.sweepDeg);
  if (arcResult.isLaidOut) {
    return arcResult.size;
  }
  const bool wraps = usesMultiLineLayout(multiLine, sideways, text);
  const QString laidOut = sideways ? MobileTextLayoutPolicy::codePoints(text).join(QLatin1Char('\n')) : text;
  // A missing or tiny width still leaves one pixel to wrap in.
  const double limit = std::isfinite(maxWidth) ? std::max(maxWidth, 1.0) : 1.0;
  const QSizeF paragraph = layoutParagraph(
      laidOut, style, !(wraps || sideways), wraps ? std::optional<double>(limit) : std::nullopt,
      MobileTextLayoutPolicy::lineAlignment(sideways ? MobileTextAlign::center : align));
  if (sideways) {
    return paragraph.transposed();
  }
  if (wraps) {
    // Wrapped text reports the width it was given, not its widest line, so the box keeps its width
    // and only the height follows the text.
    return {limit, paragraph.height()};
  }
  // Stretch applies to single-line text alone: 100 pixels at 1.5 become 150. Zero, negative or NaN
  // counts as 1.
  return {paragraph.width() * (stretch > 0 ? stretch : 1.0), paragraph.height()};
}

QSizeF MobileTextLayoutPolicy::unlimitedParagraphSize(const QString &text, const MobileTextStyle &style) {
  return layoutParagraph(text, style, false, std::nullopt, Qt::AlignLeft);
}

// Keeps the text's anchor in place when its box grows. With a width growth of 8, centred text
// moves left by 4 and right-aligned text by 8. With a height growth of 6, a single line moves up
// by 3, while multi-line text keeps its top.
QPointF MobileTextLayoutPolicy::printExpansionAnchorShift(bool multiLine, MobileTextAlign align,
                                                          double heightGrowth, double widthGrowth) {
  double dx = 0;
  if (align == MobileTextAlign::center) {
    dx = -widthGrowth / 2;
  } else if (align == MobileTextAlign::right) {
    dx = -widthGrowth;
  }
  return {dx, multiLine ? 0.0 : -heightGrowth / 2};
}

double MobileTextLayoutPolicy::paintTop(bool multiLine, double boxHeight, double textHeight) {
  // Multi-line text starts at the top. A single line is centred: 40 high in a box of 100 starts at
  // 30, and a line taller than the box starts at 0 instead of above it.
  return multiLine ? 0.0 : std::max(0.0, (boxHeight - textHeight) / 2);
}

QString MobileTextLayoutPolicy::arcRenderText(const QString &text) {
  QString out = text;
  // The pair has to go first: removing line feeds alone would leave its carriage return in the
  // text.
  out.remove(QStringLiteral("\r\n"));
  out.remove(QLatin1Char('\n'));
  return out;
}

// Lays out each code point by itself, so kerning and ligatures between neighbours do not enter the
// widths. The result runs parallel to codePoints of the rendered text.
std::vector<double> MobileTextLayoutPolicy::arcGlyphWidths(const QString &text,
                                                           const MobileTextStyle &style) {
  std::vector<double> widths;
  for (const QString &point : MobileTextLayoutPolicy::codePoints(arcRenderText(text))) {
    widths.push_back(layoutParagraph(point, style, true, std::nullopt, Qt::AlignLeft).width());
  }
  return widths;
}

MobileArcTextLayoutResult MobileTextLayoutPolicy::arcLayout(bool clockwise, bool facingInward,
                                                            const MobileTextStyle &style, const QString &text,
                                                            double angleDeg, double radiusPx,
                                                            double sweepDeg) {
  if (!MobileArcTextLayout::isEnabledRadius(radiusPx)) {
    return MobileArcTextLayoutResult::empty();
  }
  const QString rendered = arcRenderText(text);
  if (rendered.isEmpty()) {
    return MobileArcTextLayoutResult::empty();
  }
  // One height for the whole line, shared by all its glyphs, whereas the widths are taken one by
  // one.
  const double height = layoutParagraph(rendered, style, true, std::nullopt, Qt::AlignLeft).height();
  return MobileArcTextLayout::layout(clockwise, facingInward, arcGlyphWidths(rendered, style), height,
                                     angleDeg, radiusPx, sweepDeg);
}

Qt::Alignment MobileTextLayoutPolicy::lineAlignment(MobileTextAlign align) {
  switch (align) {
    case MobileTextAlign::left:
    case MobileTextAlign::start:
      return Qt::AlignLeft;
    case MobileTextAlign::right:
    case MobileTextAlign::end:
      return Qt::AlignRight;
    case MobileTextAlign::justify:
      return Qt::AlignJustify;
    case MobileTextAlign::center:
      break;
  }
  return Qt::AlignHCenter;
}

QStringList MobileTextLayoutPolicy::codePoints(const QString &text) {
  QStringList points;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An unpaired surrogate fails this test and becomes an entry of its own, so joining the
    // entries gives the text back unchanged.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      points.append(text.mid(i, 2));
      ++i;
    } else {
      points.append(text.mid(i, 1));
    }
  }
  return points;
}
