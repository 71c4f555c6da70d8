#pragma once

#include "label_editor/deprecated/barcodes/src/ean.h"

namespace deprecated {

// UPC-E: a UPC-A number with zeros compressed to six digits, their parities chosen by
// the check digit and the number system.
class BarcodeUpcE : public BarcodeEan {
 public:
  QString name() const override { return QStringLiteral("UPC E"); }
  int minLength() const override { return 6; }
  int maxLength() const override { return 12; }

  // 6 to 8 digits (number system and check digit optional) to the 12-digit UPC-A number.
  static QString upceToUpca(const QString &data);
  // A 12-digit UPC-A number of number system 0 or 1 to its six UPC-E digits. Where
  // several forms expand to the number, the first of the rules tried in the order of
  // the sixth digit 0-2, 3, 4, 5-9 wins (000000000000 gives 000000).
  static QString upcaToUpce(const QString &data);

  QCoro::Generator<bool> convert(QString data) const override;
  void verifyBytes(const QByteArray &bytes) const override;
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
  double getHeight(int index, int count, bool drawText, double width, double height, double fontHeight,
                   double textPadding) const override;
  double marginLeft(bool drawText, double width, double fontHeight) const override;
};

}  // namespace deprecated
