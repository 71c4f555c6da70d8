/*
 * Lays out a UPC-A symbol on the helpers of BarcodeEan: twelve digits in two halves, with the text
 * boxes and bar heights matched to the module positions.
 */
#include "label_editor/deprecated/barcodes/src/upca.h"

namespace deprecated {

QCoro::Generator<bool> BarcodeUpcA::convert(QString data) const {
  return leftAndRightHalves(std::move(data), 12);
}

void BarcodeUpcA::verifyBytes(const QByteArray &bytes) const {
  verifyWithLength(bytes, 12);
}

std::vector<BarcodeText> BarcodeUpcA::makeText(const QString &data, double width, double height,
                                               double fontHeight) const {
  const QString digits = checkLength(data, 12);
  std::vector<BarcodeText> boxes{
      digitBox(digits.left(1), 0, fontHeight - 1, height, fontHeight, BarcodeTextAlign::right)};
  for (int k = 2; k <= 11; ++k) {
    // The second digit starts after the 3 guard modules and the 7 of the first digit, hence 10.
    // From k = 7 the 5 modules of the centre guard are added: k = 6 gives fontHeight + 38, k = 7
    // gives fontHeight + 50.
    boxes.push_back(digitBox(digits.mid(k - 1, 1), fontHeight + 10 + 7 * (k - 2) + (k >= 7 ? 5 : 0), 7,
                             height, fontHeight));
  }
  boxes.push_back(digitBox(digits.right(1), width - fontHeight + 1, fontHeight - 1, height, fontHeight,
                           BarcodeTextAlign::left));
  return boxes;
}

double BarcodeUpcA::getHeight(int index, int count, bool drawText, double, double height, double fontHeight,
                              double textPadding) const {
  // The start and end guards with the first and last digit, and the centre guard.
  return guardedHeight(index + count < 11 || (index >= 46 && index <= 48) || index >= 85, drawText, height,
                       fontHeight, textPadding);
}

double BarcodeUpcA::marginLeft(bool drawText, double, double fontHeight) const {
  // makeText starts its inner digits from this same margin, so the two must change together.
  return drawText ? fontHeight : 0;
}

}  // namespace deprecated
