#pragma once

#include "label_editor/editor/label_settings_manager.h"

#include <QString>

#include <optional>

// Where a text command puts a text and how large, in printer dots.
struct TextNativeCommandParams {
  int x = 0;
  int y = 0;
  QString rot;   // "0".."3": 0, 90, 180, 270 degrees
  QString font;  // "7" or "8"
  int w = 0;
  int h = 0;
  QString toString() const;
  bool operator==(const TextNativeCommandParams &other) const = default;
};

// The human-readable text of a linear barcode as a text command (width = height).
struct HrtNativeCommandParams {
  int x = 0;
  int y = 0;
  QString font;
  int w = 0;
  int h = 0;
  QString toString() const;
  bool operator==(const HrtNativeCommandParams &other) const = default;
};

enum class HrtNativeAlign { left, center, right, justify };

enum class _DataIssue { empty, lineBreak, quote, controlChar, nonAsciiForWesternFont };

enum class TextNativeCommandRejection {
  notBuiltinFont,
  reverseVideo,
  styledText,
  mirrored,
  sideways,
  letterSpacing,
  multiLine,
  nonRightAngleRotation,
  emptyData,
  lineBreakInData,
  quoteInData,
  controlCharInData,
  nonAsciiForWesternFont,
  invalidFontSize,
  nonPositiveFontDots,
};

enum class HrtNativeCommandRejection {
  notBuiltinFont,
  mobileAdapter,
  rotated,
  segmentedHrt,
  justifyAlign,
  reverseVideo,
  mirrored,
  emptyData,
  lineBreakInData,
  quoteInData,
  controlCharInData,
  nonAsciiForWesternFont,
  unmeasuredTextWidth,
  textWiderThanComponent,
  invalidFontSize,
  nonPositiveFontDots,
};

// The style and placement of a text as the native-command rules read them.
struct NativeTextStyle {
  QString fontFamily;
  QString fontSize;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  double aspectRatio = 1.0;
  double letterSpacing = 0.0;
  double rotation = 0.0;
  bool multiLine = false;
  bool sideways = false;
  bool overLine = false;
  bool bold = false;
  bool italic = false;
  bool strikeThrough = false;
  bool underline = false;
  bool textBackReverse = false;
};

// Whether a text can be drawn by the printer in one of its resident fonts, and with
// what parameters. Pure functions.
namespace text_print_mode {

// "zantor-chn" (trimmed, any case) is font "7", "zantor-en" font "8"; others none.
std::optional<QString> zantorBuiltinFontId(const QString &fontFamily);
bool shouldUseNativeTextCommand(const QString &fontFamily, bool isFromMobileShape, BarcodePrintMode mode);

std::optional<TextNativeCommandRejection> textNativeCommandRejection(const QString &data, int dpi,
                                                                     const NativeTextStyle &style);
// None exactly when the rejection test gives a reason.
std::optional<TextNativeCommandParams> planNativeTextCommand(const QString &data, int dpi,
                                                             const NativeTextStyle &style, double xMm,
                                                             double yMm);

std::optional<HrtNativeCommandRejection> hrtNativeCommandRejection(
    HrtNativeAlign align, const QString &text, int dpi, const QString &fontFamily, const QString &fontSize,
    bool mirrorHorizontal, double textWidth, double rotation, double componentWidth, bool mirrorVertical,
    bool madeByMobileAdapter, bool textBackReverse, bool segmented);
std::optional<HrtNativeCommandParams> planNativeHrtCommand(HrtNativeAlign align, const QString &text, int dpi,
                                                           const QString &fontFamily, const QString &fontSize,
                                                           bool mirrorHorizontal, double xMm, double yMm,
                                                           double textWidth, double verticalOffset,
                                                           double rotation, double componentWidth,
                                                           bool mirrorVertical, bool madeByMobileAdapter,
                                                           bool textBackReverse, bool segmented);

std::optional<_DataIssue> _dataIssue(const QString &data, bool westernFont);
// trunc(size x 2.42002 / canvas units per mm x dpi / 25.4); none for a size that is no
// finite number above 0 (read in the C locale).
std::optional<int> _fontHeightDots(const QString &fontSize, int dpi);
// round(height x aspect), 0 for an aspect that is not finite and above 0.
int _fontWidthDots(int heightDots, double aspectRatio);
QString _rotationCode(double rotation);
bool _isRightAngleRotation(double rotation);
std::optional<int> _hrtFontDots(const QString &fontSize, int dpi);

}  // namespace text_print_mode
