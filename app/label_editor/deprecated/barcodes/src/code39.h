#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

// Code 39: "*" start and stop around the data, 13 modules per character (its narrow
// space after it included), no check character.
class BarcodeCode39 : public Barcode1D {
 public:
  QString name() const override { return QStringLiteral("CODE 39"); }
  // Empty data would be a symbol of start and stop alone.
  int minLength() const override { return 1; }
  std::set<int> charSet() const override;

  QCoro::Generator<bool> convert(QString data) const override;
  // One box per symbol character, the asterisks included, each over its 13 modules.
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
};

}  // namespace deprecated
