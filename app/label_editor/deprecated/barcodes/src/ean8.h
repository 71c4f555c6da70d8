/*
 * Ties the shared EAN steps to a length of eight, with its own text positions and bar heights.
 */
#pragma once

#include "label_editor/deprecated/barcodes/src/ean.h"

namespace deprecated {

// EAN-8: four digits in L, four in R.
class BarcodeEan8 : public BarcodeEan {
 public:
  QString name() const override { return QStringLiteral("EAN 8"); }
  // Seven digits are enough, as checkLength appends the eighth; when eight are given, the last
  // must be the correct check digit.
  int minLength() const override { return 7; }
  int maxLength() const override { return 8; }

  QCoro::Generator<bool> convert(QString data) const override;
  void verifyBytes(const QByteArray &bytes) const override;
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
  double getHeight(int index, int count, bool drawText, double width, double height, double fontHeight,
                   double textPadding) const override;
};

}  // namespace deprecated
