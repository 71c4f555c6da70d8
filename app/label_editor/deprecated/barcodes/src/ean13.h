#pragma once

#include "label_editor/deprecated/barcodes/src/ean.h"

namespace deprecated {

// EAN-13: the leading digit chooses the parities of the left half.
class BarcodeEan13 : public BarcodeEan {
 public:
  QString name() const override { return QStringLiteral("EAN 13"); }
  int maxLength() const override { return 13; }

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
