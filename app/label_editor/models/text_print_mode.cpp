/*
 * Decides whether a text or a barcode's caption can be printed in a resident font and works out
 * its position and size in whole dots. Both kinds follow the same path: a rejection function
 * returns the first reason against it, and the plan function calls that test before it computes
 * anything. The plan then repeats the helper calls the test has already seen succeed, so it reads
 * their optional results without checking again. A condition moved out of a rejection function
 * must therefore be tested in the plan itself. Nothing is kept between calls.
 */
#include "label_editor/models/text_print_mode.h"

#include <cmath>

QString TextNativeCommandParams::toString() const {
  return QStringLiteral("TextNativeCommandParams(x: %1, y: %2, rot: %3, font: %4, w: %5, h: %6)")
      .arg(x)
      .arg(y)
      .arg(rot, font)
      .arg(w)
      .arg(h);
}

QString HrtNativeCommandParams::toString() const {
  return QStringLiteral("HrtNativeCommandParams(x: %1, y: %2, font: %3, w: %4, h: %5)")
      .arg(x)
      .arg(y)
      .arg(font)
      .arg(w)
      .arg(h);
}

namespace text_print_mode {

namespace {

constexpr double kTextScale = 2.42002;

std::optional<double> textModePositiveNumber(const QString &text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || !(value > 0))
    return std::nullopt;
  return value;
}

// Both rejection enums name the five data reasons alike, so one template serves texts and
// captions. The last case leaves the switch for the final return, which gives the function a
// result on every path.
template <class Rejection>
Rejection textModeDataRejection(_DataIssue issue) {
  switch (issue) {
    case _DataIssue::empty:
      return Rejection::emptyData;
    case _DataIssue::lineBreak:
      return Rejection::lineBreakInData;
    case _DataIssue::quote:
      return Rejection::quoteInData;
    case _DataIssue::controlChar:
      return Rejection::controlCharInData;
    case _DataIssue::nonAsciiForWesternFont:
      break;
  }
  return Rejection::nonAsciiForWesternFont;
}

// Cuts towards zero instead of rounding: 10 mm at 203 dpi is 79.92 and gives 79 dots.
int textModeDots(double mm, int dpi) {
  return static_cast<int>(std::trunc(mm * dpi / 25.4));
}

}  // namespace

std::optional<QString> zantorBuiltinFontId(const QString &fontFamily) {
  const QString id = fontFamily.trimmed().toLower();
  if (id == QLatin1String("zantor-chn"))
    return QStringLiteral("7");
  if (id == QLatin1String("zantor-en"))
    return QStringLiteral("8");
  return std::nullopt;
}

// Looks at the font, the shape's origin and the print mode alone. A true result can still be
// followed by a rejection for the style or the data.
bool shouldUseNativeTextCommand(const QString &fontFamily, bool isFromMobileShape, BarcodePrintMode mode) {
  return !isFromMobileShape && mode == BarcodePrintMode::command &&
         zantorBuiltinFontId(fontFamily).has_value();
}

// The order decides the reason given: line breaks are looked for first because CR and LF are also
// below 32 and would otherwise be reported as control characters. A tab does end up as
// controlChar. The test runs over UTF-16 units, and both halves of a surrogate pair are above 127,
// so such a character is refused for the western font too.
std::optional<_DataIssue> _dataIssue(const QString &data, bool westernFont) {
  if (data.isEmpty())
    return _DataIssue::empty;
  if (data.contains(QLatin1Char('\n')) || data.contains(QLatin1Char('\r')))
    return _DataIssue::lineBreak;
  if (data.contains(QLatin1Char('"')))
    return _DataIssue::quote;
  for (const QChar unit : data) {
    if (unit.unicode() < 32 || unit.unicode() == 127)
      return _DataIssue::controlChar;
  }
  if (westernFont) {
    for (const QChar unit : data) {
      if (unit.unicode() > 127)
        return _DataIssue::nonAsciiForWesternFont;
    }
  }
  return std::nullopt;
}

std::optional<int> _fontHeightDots(const QString &fontSize, int dpi) {
  const std::optional<double> size = textModePositiveNumber(fontSize);
  if (!size)
    return std::nullopt;
  return static_cast<int>(std::trunc(*size * kTextScale / canvas_units::perMm * dpi / 25.4));
}

// The 0 for an unusable aspect needs no error path of its own: the rejection test refuses a width
// below 1. A height of 30 with aspect 0.5 gives 15; a height of 1 with aspect 0.4 rounds to 0 and
// is refused.
int _fontWidthDots(int heightDots, double aspectRatio) {
  if (!std::isfinite(aspectRatio) || !(aspectRatio > 0))
    return 0;
  return static_cast<int>(std::round(heightDots * aspectRatio));
}

// Masking the quarter turns with 3 wraps full turns and negative angles alike: 450 gives 5 and
// then "1", -90 gives -1 and then "3". The angle must be finite, which the rejection test has made
// sure of before the plan calls this.
QString _rotationCode(double rotation) {
  const long long quarters = static_cast<long long>(std::trunc(rotation / 90));
  return QString::number(quarters & 3);
}

// The sign is dropped after the full turns are removed, so -90 and 450 both count as 90 and pass,
// while 45 does not.
bool _isRightAngleRotation(double rotation) {
  if (!std::isfinite(rotation))
    return false;
  const double r = std::abs(std::fmod(rotation, 360.0));
  const double n = std::round(r);
  return std::abs(r - n) < 0.000001 && static_cast<long long>(n) % 90 == 0;
}

// The same conversion as _fontHeightDots but without kTextScale, so one font size gives a smaller
// caption than text.
std::optional<int> _hrtFontDots(const QString &fontSize, int dpi) {
  const std::optional<double> size = textModePositiveNumber(fontSize);
  if (!size)
    return std::nullopt;
  return static_cast<int>(std::trunc(*size / canvas_units::perMm * dpi / 25.4));
}

std::optional<TextNativeCommandRejection> textNativeCommandRejection(const QString &data, int dpi,
                                                                     const NativeTextStyle &style) {
  using R = TextNativeCommandRejection;
  // Looked up first because the data check further down depends on it: only font "8" refuses
  // characters above 127. When several reasons apply, the caller sees the earliest in this
  // sequence.
  const std::optional<QString> font = zantorBuiltinFontId(style.fontFamily);
  if (!font)
    return R::notBuiltinFont;
  if (style.textBackReverse)
    return R::reverseVideo;
  if (style.bold || style.italic || style.underline || style.strikeThrough || style.overLine)
    return R::styledText;
  if (style.mirrorHorizontal || style.mirrorVertical)
    return R::mirrored;
  if (style.sideways)
    return R::sideways;
  if (style.letterSpacing != 0)
    return R::letterSpacing;
  if (style.multiLine)
    return R::multiLine;
  if (!_isRightAngleRotation(style.rotation))
    return R::nonRightAngleRotation;
  if (const std::optional<_DataIssue> issue = _dataIssue(data, *font == QLatin1String("8")))
    return textModeDataRejection<R>(*issue);
  const std::optional<int> height = _fontHeightDots(style.fontSize, dpi);
  if (!height)
    return R::invalidFontSize;
  if (*height < 1 || _fontWidthDots(*height, style.aspectRatio) < 1)
    return R::nonPositiveFontDots;
  return std::nullopt;
}

std::optional<TextNativeCommandParams> planNativeTextCommand(const QString &data, int dpi,
                                                             const NativeTextStyle &style, double xMm,
                                                             double yMm) {
  if (textNativeCommandRejection(data, dpi, style))
    return std::nullopt;
  TextNativeCommandParams params;
  params.x = textModeDots(xMm, dpi);
  params.y = textModeDots(yMm, dpi);
  params.rot = _rotationCode(style.rotation);
  params.font = *zantorBuiltinFontId(style.fontFamily);
  params.h = *_fontHeightDots(style.fontSize, dpi);
  // The width comes from the height already cut to whole dots, just as in the rejection test, so
  // the value tested there is the value sent.
  params.w = _fontWidthDots(params.h, style.aspectRatio);
  return params;
}

std::optional<HrtNativeCommandRejection> hrtNativeCommandRejection(
    HrtNativeAlign align, const QString &text, int dpi, const QString &fontFamily, const QString &fontSize,
    bool mirrorHorizontal, double textWidth, double rotation, double componentWidth, bool mirrorVertical,
    bool madeByMobileAdapter, bool textBackReverse, bool segmented) {
  using R = HrtNativeCommandRejection;
  const std::optional<QString> font = zantorBuiltinFontId(fontFamily);
  if (!font)
    return R::notBuiltinFont;
  if (madeByMobileAdapter)
    return R::mobileAdapter;
  // Captions are stricter than texts: any angle other than 0 is refused, even 90 or 360.
  if (rotation != 0)
    return R::rotated;
  if (segmented)
    return R::segmentedHrt;
  if (align == HrtNativeAlign::justify)
    return R::justifyAlign;
  if (textBackReverse)
    return R::reverseVideo;
  if (mirrorHorizontal || mirrorVertical)
    return R::mirrored;
  if (const std::optional<_DataIssue> issue = _dataIssue(text, *font == QLatin1String("8")))
    return textModeDataRejection<R>(*issue);
  if (!std::isfinite(textWidth) || !(textWidth > 0))
    return R::unmeasuredTextWidth;
  // Both widths are in canvas units. A caption exactly as wide as its barcode is accepted; a wider
  // one would make the free space negative and push a centred or right-aligned text out to the
  // left.
  if (!std::isfinite(componentWidth) || textWidth > componentWidth)
    return R::textWiderThanComponent;
  const std::optional<int> dots = _hrtFontDots(fontSize, dpi);
  if (!dots)
    return R::invalidFontSize;
  if (*dots <= 0)
    return R::nonPositiveFontDots;
  return std::nullopt;
}

std::optional<HrtNativeCommandParams> planNativeHrtCommand(HrtNativeAlign align, const QString &text, int dpi,
                                                           const QString &fontFamily, const QString &fontSize,
                                                           bool mirrorHorizontal, double xMm, double yMm,
                                                           double textWidth, double verticalOffset,
                                                           double rotation, double componentWidth,
                                                           bool mirrorVertical, bool madeByMobileAdapter,
                                                           bool textBackReverse, bool segmented) {
  if (hrtNativeCommandRejection(align, text, dpi, fontFamily, fontSize, mirrorHorizontal, textWidth, rotation,
                                componentWidth, mirrorVertical, madeByMobileAdapter, textBackReverse,
                                segmented))
    return std::nullopt;
  // The position is not part of the rejection test, so the plan can be none here although
  // hrtNativeCommandRejection gives no reason.
  if (!std::isfinite(xMm) || !std::isfinite(yMm) || !std::isfinite(verticalOffset))
    return std::nullopt;
  // With a barcode 200 wide and a caption 120 wide, 80 is free: left shifts by 0, centre by 40,
  // right by 80. Justify has been refused by now and cannot fall into the last branch.
  const double free = componentWidth - textWidth;
  const double shift = align == HrtNativeAlign::left ? 0 : align == HrtNativeAlign::center ? free / 2 : free;
  HrtNativeCommandParams params;
  // The shift is turned from canvas units into millimetres and added before the conversion to
  // dots, so the sum is cut only once.
  params.x = textModeDots(xMm + shift / canvas_units::perMm, dpi);
  params.y = textModeDots(yMm + verticalOffset / canvas_units::perMm, dpi);
  params.font = *zantorBuiltinFontId(fontFamily);
  params.w = params.h = *_hrtFontDots(fontSize, dpi);
  return params;
}

}  // namespace text_print_mode
