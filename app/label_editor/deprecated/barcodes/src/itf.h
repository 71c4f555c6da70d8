#pragma once

#include "label_editor/deprecated/barcodes/src/ean.h"

#include <optional>

namespace deprecated {

// How an ITF symbol treats its digits and whether bearer bars frame it.
struct BarcodeItfOptions {
  // Append a modulo-10 check digit.
  bool addChecksum = false;
  // Prepend "0" so that the digits come to an even number.
  bool zeroPrepend = false;
  // Bearer bars around the symbol.
  bool drawBorder = false;
  // A required number of digits (with the check digit), or none.
  std::optional<int> fixedLength;
};

// Interleaved 2 of 5: pairs of digits, the first in the bars and the second in the
// spaces, narrow 1 and wide 3.
class BarcodeItf : public BarcodeEan {
 public:
  explicit BarcodeItf(BarcodeItfOptions options = {}) : _options(options) {}

  const BarcodeItfOptions &options() const { return _options; }

  QString name() const override { return QStringLiteral("ITF"); }
  int minLength() const override { return _options.fixedLength ? *_options.fixedLength - 1 : 1; }
  int maxLength() const override { return _options.fixedLength ? *_options.fixedLength : 1000; }

  QCoro::Generator<bool> convert(QString data) const override;
  void verifyBytes(const QByteArray &bytes) const override;
  QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray bytes,
                                                  BarcodeMakeOptions options = {}) const override;
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
  double getHeight(int index, int count, bool drawText, double width, double height, double fontHeight,
                   double textPadding) const override;
  double marginTop(bool drawText, double width, double fontHeight, double textPadding) const override;
  double marginLeft(bool drawText, double width, double fontHeight) const override;

 protected:
  // The digits the symbol carries: without a fixed length, the zero and check digit
  // the options ask for; with one, the data checked to that length.
  QString prepare(const QString &data) const;

 private:
  [[noreturn]] void failOnOddCount() const;
  // The width of the bearer bars.
  static double bearer(double width) { return 0.015 * width; }

  BarcodeItfOptions _options;
};

}  // namespace deprecated
