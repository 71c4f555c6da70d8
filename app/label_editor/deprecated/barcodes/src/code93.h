#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

// Code 93: 9 modules per character, the check characters C and K, a termination bar.
class BarcodeCode93 : public Barcode1D {
 public:
  QString name() const override { return QStringLiteral("CODE 93"); }
  // Empty data would be a symbol of start, checks and stop alone.
  int minLength() const override { return 1; }
  std::set<int> charSet() const override;

  QCoro::Generator<bool> convert(QString data) const override;
  // The check characters C and K of data (its characters' values, 0 to 46).
  static std::pair<int, int> checkValues(const std::vector<int> &values);
};

}  // namespace deprecated
