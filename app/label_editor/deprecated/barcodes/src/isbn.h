#pragma once

#include "label_editor/deprecated/barcodes/src/ean13.h"

namespace deprecated {

// ISBN: an EAN-13 symbol with the "ISBN 978-...-..." line above the bars.
class BarcodeIsbn : public BarcodeEan13 {
 public:
  QString name() const override { return QStringLiteral("ISBN"); }

  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
  double marginTop(bool drawText, double width, double fontHeight, double textPadding) const override;
};

}  // namespace deprecated
