#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

// The start and stop characters a Codabar symbol may use; this encoder always puts A
// before the data and B after it.
enum class BarcodeCodabarStartStop { A, B };

// "BarcodeCodabarStartStop.A" and the like.
QString toString(BarcodeCodabarStartStop startStop);

// Codabar: start A, the data (each character followed by a narrow space), stop B.
class BarcodeCodabar : public Barcode1D {
 public:
  QString name() const override { return QStringLiteral("CODABAR"); }
  // Empty data would be a symbol of start and stop alone.
  int minLength() const override { return 1; }
  std::set<int> charSet() const override;

  QCoro::Generator<bool> convert(QString data) const override;
};

}  // namespace deprecated
