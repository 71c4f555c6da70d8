/*
 * Keeps the interface's font family and language flag in process-wide variables and builds the
 * shared fonts and colour variants. A changed family reaches the fonts built after it; a font
 * already handed out keeps its own.
 */
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>

namespace ui_widgets {

namespace {
QString g_family = QStringLiteral("Inter");
bool g_nonChinese = true;
}  // namespace

QColor activeWhite(bool active) {
  return active ? QColor(Qt::white) : QColor(255, 255, 255, 128);
}

QColor withOpacity(QColor c, qreal factor) {
  c.setAlphaF(c.alphaF() * factor);
  return c;
}

QString uiFontFamily() {
  return g_family;
}
void setUiFontFamily(const QString &family) {
  g_family = family;
}
bool isNonChineseLanguage() {
  return g_nonChinese;
}
void setNonChineseLanguage(bool nonChinese) {
  g_nonChinese = nonChinese;
}

QFont uiFont(qreal pixelSize, int weight, qreal letterSpacing) {
  QFont font;
  // Noto Sans stands in for glyphs the first family lacks (Chinese texts).
  font.setFamilies({g_family, QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
  // At least 1, since Qt refuses a pixel size of zero or less.
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setWeight(QFont::Weight(weight));
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont uiFontFitting(const QString &text, qreal width, qreal pixelSize, int weight, qreal minPixelSize) {
  QFont font = uiFont(pixelSize, weight);
  // uiFont rounds to whole pixels, so 14 and 13.5 both measure as 14. minPixelSize itself is
  // returned unmeasured, so the text may still be too wide there.
  for (qreal size = pixelSize; size > minPixelSize; size -= 0.5) {
    font = uiFont(size, weight);
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) {
      return font;
    }
  }
  return uiFont(minPixelSize, weight);
}

}  // namespace ui_widgets
