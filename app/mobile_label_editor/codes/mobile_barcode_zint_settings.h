#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

class MobileShape;
struct ZintRequest;

// What the zint encoder is asked for to draw one phone linear barcode: the editor's
// geometry and the canvas build it from the same shape so both encode alike. An absent
// field is left to the encoder's default.
struct MobileBarcodeZintSettings {
  int symbology = 0;
  QString data;
  bool showText = true;
  std::optional<int> inputMode;
  std::optional<int> option2;
  std::optional<int> outputOptions;
  std::optional<int> borderWidth;
  std::optional<double> guardDescent;

  // One line naming every field, for tests and logs.
  QString dump() const;
  // The request the generation service encodes (which adapts it to the installed zint).
  ZintRequest request() const;
};

// The per-symbology options of a shape, from which its zint symbol settings are built.
struct MobileBarcodeZintOptions {
  int code128EncodingMode = 0;
  int code128CodeSet = 0;
  bool code128Gs1Parens = false;
  bool code39Mod43Check = false;
  bool code93ShowCheck = false;
  bool itfMod10Check = false;
  int itf14BorderType = 0;
  int itf14BorderWidth = 5;
  bool matrix25Mod10Check = false;
  bool codabarMod16Check = false;
  int codabarStartChar = 0;
  int codabarStopChar = 0;
  int addDigitSupplement = 0;
  double guardBarHeight = 5;

  static MobileBarcodeZintOptions ofShape(const MobileShape &shape);
  bool operator==(const MobileBarcodeZintOptions &) const = default;
};

// A builder argument it cannot use: the argument's name, what is wrong and the value.
class MobileBarcodeArgumentError : public std::invalid_argument {
 public:
  MobileBarcodeArgumentError(QString name, QString message, QString invalidValue);
  const QString &name() const { return _name; }
  const QString &message() const { return _message; }
  const QString &invalidValue() const { return _invalidValue; }

 private:
  QString _name;
  QString _message;
  QString _invalidValue;
};

namespace mobile_barcode_zint_settings {
QString normalizeMobileBarcodeType(const QString &type);
// Throws MobileBarcodeArgumentError ("type", "Unsupported 1D barcode type", the name as
// passed in) for a name outside the twelve linear symbologies.
MobileBarcodeZintSettings buildMobileBarcodeZintSettings(const MobileBarcodeZintOptions &options,
                                                         const QString &data, const QString &type);
// zint's add-on syntax: the last 2 or 5 characters behind a "+"; other counts change
// nothing.
QString applyBarcodeSupplement(const QString &data, int addDigits);
}  // namespace mobile_barcode_zint_settings
