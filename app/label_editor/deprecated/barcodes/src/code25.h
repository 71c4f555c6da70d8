#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

#include <map>

namespace deprecated {

// Code 25 (Industrial 2 of 5): the information in the bars, wide 3 and narrow 1, every
// space narrow; one space between characters.
class BarcodeCode25 : public Barcode1D {
 public:
  QString name() const override { return QStringLiteral("CODE 25"); }
  // convert encodes digits only, and empty data would be start and stop alone.
  int minLength() const override { return 1; }
  std::set<int> charSet() const override;

  // The patterns as module texts ("1" a bar, "0" a space) by digit, "start" and "stop".
  static const std::map<QString, QString> &patterns();

  QCoro::Generator<bool> convert(QString data) const override;
};

}  // namespace deprecated
