#include "label_editor/deprecated/barcodes/src/ean8.h"

namespace deprecated {

QCoro::Generator<bool> BarcodeEan8::convert(QString data) const {
  const QString digits = checkLength(data, 8);
  for (bool module : startGuard()) {
    co_yield module;
  }
  for (int k = 0; k < 8; ++k) {
    if (k == 4) {
      for (bool module : centreGuard()) {
        co_yield module;
      }
    }
    for (bool module : digitModules(digits[k], k < 4 ? DigitSet::l : DigitSet::r)) {
      co_yield module;
    }
  }
  for (bool module : startGuard()) {
    co_yield module;
  }
}

void BarcodeEan8::verifyBytes(const QByteArray &bytes) const {
  checkLength(decodeUtf8(bytes), 8);
  Barcode::verifyBytes(bytes);
}

std::vector<BarcodeText> BarcodeEan8::makeText(const QString &data, double, double height,
                                               double fontHeight) const {
  const QString digits = checkLength(data, 8);
  std::vector<BarcodeText> boxes;
  for (int k = 1; k <= 8; ++k) {
    boxes.push_back(
        digitBox(digits.mid(k - 1, 1), 3 + 7 * (k - 1) + (k >= 5 ? 5 : 0), 7, height, fontHeight));
  }
  return boxes;
}

double BarcodeEan8::getHeight(int index, int count, bool drawText, double, double height, double fontHeight,
                              double textPadding) const {
  if (!drawText) {
    return height;
  }
  const bool guard = index + count < 4 || (index > 31 && index + count < 36) || index > 63;
  return guard ? height - fontHeight / 2 : height - fontHeight - textPadding;
}

}  // namespace deprecated
