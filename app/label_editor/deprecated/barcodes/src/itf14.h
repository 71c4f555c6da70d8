#pragma once

#include "label_editor/deprecated/barcodes/src/itf.h"

namespace deprecated {

// ITF-14: 13 digits and their check digit in bearer bars, the text in groups 1-2-5-5-1.
class BarcodeItf14 : public BarcodeItf {
 public:
  BarcodeItf14()
      : BarcodeItf({.addChecksum = true, .zeroPrepend = true, .drawBorder = true, .fixedLength = 14}) {}

  QString name() const override { return QStringLiteral("ITF 14"); }

  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
};

}  // namespace deprecated
