#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

// The EAN/UPC family: digits only, a modulo-10 check digit, the number sets L, G and R.
class BarcodeEan : public Barcode1D {
 public:
  enum class DigitSet { l, g, r };

  std::set<int> charSet() const override;

  // The check digit of digits as one character: weights 3, 1, 3, ... from the right.
  static QString checkSumModulo10(const QString &digits);
  // The data with a correct check digit, n characters long.
  QString checkLength(const QString &data, int n) const;

 protected:
  // A digit's seven modules in a number set; a character that is no digit throws.
  std::vector<bool> digitModules(QChar digit, DigitSet set) const;
  static const std::vector<bool> &startGuard();
  static const std::vector<bool> &centreGuard();
  BarcodeText digitBox(const QString &digit, double left, double width, double height, double fontHeight,
                       BarcodeTextAlign align = BarcodeTextAlign::center) const;
  void failOnCharacter(QChar character) const;
  // Start guard, the first half in L, centre guard, the second half in R, end guard.
  QCoro::Generator<bool> leftAndRightHalves(QString data, int length) const;
  // The length and check digit, then the checks every symbology shares.
  void verifyWithLength(const QByteArray &bytes, int length) const;
  // With text, guard bars reach halfway into the digits' line; the others end above it.
  static double guardedHeight(bool guard, bool drawText, double height, double fontHeight,
                              double textPadding);
};

}  // namespace deprecated
