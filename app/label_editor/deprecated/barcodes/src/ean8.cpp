/*
 * Lays out eight digits over 67 modules; the numbers in the text and height methods follow from
 * guards at 0 to 2, 31 to 35 and 64 to 66.
 */
#include "label_editor/deprecated/barcodes/src/ean8.h"

namespace deprecated {

QCoro::Generator<bool> BarcodeEan8::convert(QString data) const {
  return leftAndRightHalves(std::move(data), 8);
}

void BarcodeEan8::verifyBytes(const QByteArray &bytes) const {
  verifyWithLength(bytes, 8);
}

std::vector<BarcodeText> BarcodeEan8::makeText(const QString &data, double, double height,
                                               double fontHeight) const {
  const QString digits = checkLength(data, 8);
  std::vector<BarcodeText> boxes;
  for (int k = 1; k <= 8; ++k) {
    // Digit 1 starts at 3 and digit 5 at 3 + 28 + 5 = 36.
    boxes.push_back(
        digitBox(digits.mid(k - 1, 1), 3 + 7 * (k - 1) + (k >= 5 ? 5 : 0), 7, height, fontHeight));
  }
  return boxes;
}

double BarcodeEan8::getHeight(int index, int count, bool drawText, double, double height, double fontHeight,
                              double textPadding) const {
  // The first two tests also use the bar's end, so a bar reaching beyond the guard does not count.
  return guardedHeight(index + count < 4 || (index > 31 && index + count < 36) || index > 63, drawText,
                       height, fontHeight, textPadding);
}

}  // namespace deprecated
