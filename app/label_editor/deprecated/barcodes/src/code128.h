#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_1d.h"

namespace deprecated {

// Code 128 with its own choice of the code sets A, B and C: a shortest-code search
// from the last character to the first, switching with CODE A/B/C, never SHIFT. The
// code units 250 to 253 stand for FNC1 to FNC4.
class BarcodeCode128 : public Barcode1D {
 public:
  static constexpr char16_t fnc1 = 250, fnc2 = 251, fnc3 = 252, fnc4 = 253;

  QString name() const override { return QStringLiteral("CODE 128"); }
  std::set<int> charSet() const override;

  QCoro::Generator<bool> convert(QString data) const override;
  // The symbol values from the start character to the last data value (no check
  // character, no stop).
  static std::vector<int> shortestCode(const QString &codeUnits);

  void verifyBytes(const QByteArray &bytes) const override;
  std::vector<BarcodeText> makeText(const QString &data, double width, double height,
                                    double fontHeight) const override;
};

}  // namespace deprecated
