#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_operations.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorogenerator.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace deprecated {

enum class BarcodeQRCorrectionLevel;

// The named arguments of make: lengths in the caller's units (horizontally in modules
// unless the caller scales).
struct BarcodeMakeOptions {
  bool drawText = false;
  // Absent reads as 0.
  std::optional<double> fontHeight;
  double height = 0;
  double textPadding = 0;
  double width = 0;
};

// A symbology of the older encoders the phone editor keeps: checks data against its
// rules and lays the symbol out as bars and texts.
class Barcode {
 public:
  virtual ~Barcode() = default;

  static std::unique_ptr<Barcode> code128();
  static std::unique_ptr<Barcode> ean13();
  static std::unique_ptr<Barcode> ean8();
  static std::unique_ptr<Barcode> isbn();
  static std::unique_ptr<Barcode> upcA();
  static std::unique_ptr<Barcode> upcE();
  static std::unique_ptr<Barcode> code39();
  static std::unique_ptr<Barcode> code93();
  static std::unique_ptr<Barcode> codabar();
  static std::unique_ptr<Barcode> code25();
  static std::unique_ptr<Barcode> itf();
  static std::unique_ptr<Barcode> itf14();
  // version 1 to 40, or none to let the encoder choose.
  static std::unique_ptr<Barcode> qrCode(BarcodeQRCorrectionLevel errorCorrectionLevel,
                                         std::optional<int> version = std::nullopt);

  virtual QString name() const = 0;
  virtual int minLength() const { return 0; }
  virtual int maxLength() const { return 1000; }
  // The values a data byte may take.
  virtual std::set<int> charSet() const = 0;

  // The elements of the symbol, one at a time; a rule the data breaks throws
  // BarcodeException when the reader reaches it. Does not verify.
  QCoro::Generator<BarcodeElementValue> make(const QString &data,
                                             const BarcodeMakeOptions &options = {}) const;
  virtual QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray bytes,
                                                          BarcodeMakeOptions options = {}) const = 0;

  // Throws BarcodeException saying why the data cannot be encoded.
  void verify(const QString &data) const;
  virtual void verifyBytes(const QByteArray &bytes) const;

  QString toString() const { return QStringLiteral("Barcode ") + name(); }

 protected:
  // The checks every symbology shares, on the data's values: length, then characters.
  void verifyValues(const std::vector<int> &values) const;
  // UTF-8 bytes as text; malformed input throws std::invalid_argument.
  static QString decodeUtf8(const QByteArray &bytes);
};

}  // namespace deprecated
