/*
 * Draws twelve digits as modules and conveys the leading one through the choice of L or G for the
 * six digits after it. The symbol has 95 modules: guards at 0 to 2, 45 to 49 and 92 to 94, with 42
 * modules of digits in each half. The bar heights and text positions rely on these indices, so a
 * change to convert must be carried into them.
 */
#include "label_editor/deprecated/barcodes/src/ean13.h"

#include <array>

namespace deprecated {

namespace {

// The parities of digits 2 to 7 by the leading digit.
constexpr std::array<const char *, 10> kEan13Parity{"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

}  // namespace

QCoro::Generator<bool> BarcodeEan13::convert(QString data) const {
  const QString digits = checkLength(data, 13);
  for (bool module : startGuard()) {
    co_yield module;
  }
  const QChar lead = digits[0];
  // checkLength lets non-digits through, so this test must come before the parity table is
  // indexed.
  if (lead < u'0' || lead > u'9') {
    failOnCharacter(lead);
  }
  const char *parity = kEan13Parity[lead.unicode() - '0'];
  for (int k = 1; k < 13; ++k) {
    if (k == 7) {
      for (bool module : centreGuard()) {
        co_yield module;
      }
    }
    const DigitSet set = k > 6 ? DigitSet::r : parity[k - 1] == 'G' ? DigitSet::g : DigitSet::l;
    for (bool module : digitModules(digits[k], set)) {
      co_yield module;
    }
  }
  for (bool module : startGuard()) {
    co_yield module;
  }
}

void BarcodeEan13::verifyBytes(const QByteArray &bytes) const {
  verifyWithLength(bytes, 13);
}

std::vector<BarcodeText> BarcodeEan13::makeText(const QString &data, double width, double height,
                                                double fontHeight) const {
  const QString digits = checkLength(data, 13);
  std::vector<BarcodeText> boxes{
      digitBox(digits.left(1), 0, fontHeight - 1, height, fontHeight, BarcodeTextAlign::right)};
  for (int k = 2; k <= 13; ++k) {
    // Digit 2 starts at fontHeight + 3, past the margin that marginLeft reserves and the start
    // guard; digit 8 starts at fontHeight + 50, past the centre guard.
    boxes.push_back(digitBox(digits.mid(k - 1, 1), fontHeight + 3 + 7 * (k - 2) + (k >= 8 ? 5 : 0), 7, height,
                             fontHeight));
  }
  return boxes;
}

double BarcodeEan13::getHeight(int index, int, bool drawText, double, double height, double fontHeight,
                               double textPadding) const {
  // The centre guard's bars are at 46 and 48; its modules 45 and 49 are spaces.
  return guardedHeight(index < 3 || (index >= 46 && index <= 48) || index > 91, drawText, height, fontHeight,
                       textPadding);
}

double BarcodeEan13::marginLeft(bool drawText, double, double fontHeight) const {
  return drawText ? fontHeight : 0;
}

}  // namespace deprecated
