/*
 * Finds a font size and line layout at which a text fits its box, then draws it with the same
 * values. Search, check and drawing share one PlacedText, so what showsWhole measured is what
 * drawText paints.
 */
#include "shell/widgets/whole_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace ui_widgets {

PlacedText wholeTextIn(const QString &text, const QRectF &box, const QFont &font, int alignment,
                       int smallestPixelSize) {
  PlacedText drawn{text, box, font, alignment | Qt::TextSingleLine};
  if (showsWhole(drawn)) {
    return drawn;
  }
  drawn.flags = alignment | Qt::TextWordWrap;
  // The first wrapped try keeps the font's own size; QFontInfo gives it in pixels even for a font
  // set in points.
  for (int size = QFontInfo(font).pixelSize(); size >= smallestPixelSize; --size) {
    drawn.font.setPixelSize(size);
    if (showsWhole(drawn)) {
      return drawn;
    }
  }
  drawn.font.setPixelSize(smallestPixelSize);
  return drawn;
}

bool showsWhole(const PlacedText &drawn) {
  // Measured in a box of unbounded height, so that nothing is clipped away from the
  // measure itself.
  const QRectF open(drawn.box.left(), drawn.box.top(), drawn.box.width(), 1e6);
  const QRectF needed =
      QFontMetricsF(drawn.font)
          .boundingRect(open, (drawn.flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop, drawn.text);
  // The 0.01 absorbs floating-point rounding, so a text exactly as large as its box still counts
  // as whole.
  return needed.width() <= drawn.box.width() + 0.01 && needed.height() <= drawn.box.height() + 0.01;
}

void drawText(QPainter &painter, const PlacedText &drawn) {
  painter.setFont(drawn.font);
  painter.drawText(drawn.box, drawn.flags, drawn.text);
}

}  // namespace ui_widgets
