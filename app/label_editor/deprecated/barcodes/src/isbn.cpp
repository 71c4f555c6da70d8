/*
 * Adds a line of text above an EAN-13 symbol and reserves the room for it.
 */
#include "label_editor/deprecated/barcodes/src/isbn.h"

namespace deprecated {

std::vector<BarcodeText> BarcodeIsbn::makeText(const QString &data, double width, double height,
                                               double fontHeight) const {
  auto boxes = BarcodeEan13::makeText(data, width, height, fontHeight);
  const QString digits = checkLength(data, 13);
  BarcodeText line;
  // "9783161484100" gives "ISBN 978-316148410-0".
  line.text = QStringLiteral("ISBN %1-%2-%3").arg(digits.left(3), digits.mid(3, 9), digits.right(1));
  line.left = 0;
  line.top = 0;
  line.width = width;
  line.height = fontHeight;
  line.align = BarcodeTextAlign::center;
  boxes.push_back(line);
  return boxes;
}

// The line's box starts at 0 and is fontHeight high, so textPadding remains below it.
double BarcodeIsbn::marginTop(bool drawText, double, double fontHeight, double textPadding) const {
  return drawText ? fontHeight + textPadding : 0;
}

}  // namespace deprecated
