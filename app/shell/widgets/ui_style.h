#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Colours, fonts and cursors that the shared desktop controls have in common.
namespace ui_widgets {

namespace colors {
inline constexpr QRgb orange = 0xFFE77D1F;        // enabled button, chosen option
inline constexpr QRgb disabledFill = 0xFF464442;  // disabled button, hover box, separators
inline constexpr QRgb markerOff = 0xFF3F3E3D;     // option disc not chosen
inline constexpr QRgb markerOn = 0xFF8CA1BF;      // selection marker chosen
inline constexpr QRgb iconOff = 0xFF757575;       // icon toggle off, card border
inline constexpr QRgb closeRed = 0xFFEC6A5E;
inline constexpr QRgb functionBlue = 0xFF516685;  // usable function button, active title chip
inline constexpr QRgb titleInactive = 0xFF3F4958;
inline constexpr QRgb mutedText = 0xFF9B9B9A;  // unusable function button
inline constexpr QRgb iconGrey = 0xFFA3A3A3;   // icon buttons, file rows
inline constexpr QRgb iconDisabled = 0xFF5A5A5A;
inline constexpr QRgb topbarBack = 0xFF2C2C2C;
inline constexpr QRgb subtitle = 0xFF7F7F7F;
inline constexpr QRgb tooltipBack = 0xFF4F4F4F;
inline constexpr QRgb followTooltipBack = 0xFF424242;
inline constexpr QRgb fileRowSelected = 0xFF3F4A59;
inline constexpr QRgb focusRing = 0xFF2F80ED;
inline constexpr QRgb fieldBack = 0xFF3A3938;  // text fields and drop-down faces
inline constexpr QRgb menuBack = 0xFF2F2E2D;   // open lists and menus
inline constexpr QRgb menuBorder = 0xFF5C5B5A;
inline constexpr QRgb menuRowHighlight = 0xFF4A4948;
inline constexpr QRgb hintGrey = 0xFF8E8E8E;
inline constexpr QRgb deleteRed = 0xFFFF4D4F;
inline constexpr QRgb sliderTrack = 0xFF3F3E3D;
inline constexpr QRgb sliderFill = 0xFF8CA1BF;
inline constexpr QRgb sliderFillDim = 0xFF5A5A5A;
inline constexpr QRgb sliderThumbDim = 0xFF9B9B9A;
inline constexpr QRgb headerGrey = 0xFFC8C8C8;
}  // namespace colors

// White at full brightness, or at 50 % opacity for an inactive control.
QColor activeWhite(bool active);
// c with its alpha multiplied by factor.
QColor withOpacity(QColor c, qreal factor);

// The family of all interface text: "Inter", or "noto sans" while the interface
// language is Chinese. The application sets it when the language changes.
QString uiFontFamily();
void setUiFontFamily(const QString &family);
// Whether the interface language is not Chinese (buttons drop their letter spacing
// for Chinese).
bool isNonChineseLanguage();
void setNonChineseLanguage(bool nonChinese);

// The interface font at a pixel size, CSS weight and letter spacing in pixels.
QFont uiFont(qreal pixelSize, int weight = 400, qreal letterSpacing = -0.3);
// uiFont at pixelSize, or smaller down to minPixelSize, the largest at which text fits
// width on one line (a title a translation makes longer than its box).
QFont uiFontFitting(const QString &text, qreal width, qreal pixelSize, int weight = 400,
                    qreal minPixelSize = 11);

}  // namespace ui_widgets
