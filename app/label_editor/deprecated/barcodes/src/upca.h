#pragma once

#include "label_editor/deprecated/barcodes/src/ean.h"

namespace deprecated {

// UPC-A: six digits in L, six in R; the outer digits beside the bars.
class BarcodeUpcA : public BarcodeEan {
 public:
  QString name() const override { return QStringLiteral("UPC A"); }
  int minLength() const override { return 11; }

  QCoro::Generator<bool> convert(QString data) const override;
  void verifyBytes(const QByteArray &bytes) const override;
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
  double getHeight(int index, int count, bool drawText, double width, double height, double fontHeight,
                   double textPadding) const override;
  // The bars leave room for the first digit beside them.
  double marginLeft(bool drawText, double width, double fontHeight) const override;
};

}  // namespace deprecated
