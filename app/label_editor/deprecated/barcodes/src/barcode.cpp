/*
 * Builds the concrete encoders behind the Barcode interface and implements the text entry points
 * and the shared checks. Text becomes UTF-8 bytes first and then goes to the virtual makeBytes or
 * verifyBytes, so a symbology customises the byte forms. Making a symbol does not go through
 * verify, so a caller who wants the length and character checks up front has to ask for them
 * separately.
 */
#include "label_editor/deprecated/barcodes/src/barcode.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"
#include "label_editor/deprecated/barcodes/src/codabar.h"
#include "label_editor/deprecated/barcodes/src/code128.h"
#include "label_editor/deprecated/barcodes/src/code25.h"
#include "label_editor/deprecated/barcodes/src/code39.h"
#include "label_editor/deprecated/barcodes/src/code93.h"
#include "label_editor/deprecated/barcodes/src/ean8.h"
#include "label_editor/deprecated/barcodes/src/isbn.h"
#include "label_editor/deprecated/barcodes/src/itf14.h"
#include "label_editor/deprecated/barcodes/src/qrcode.h"
#include "label_editor/deprecated/barcodes/src/upca.h"
#include "label_editor/deprecated/barcodes/src/upce.h"

#include <QStringDecoder>
#include <QStringList>

#include <stdexcept>

namespace deprecated {

std::unique_ptr<Barcode> Barcode::code128() {
  return std::make_unique<BarcodeCode128>();
}

// The includes above name no header for BarcodeEan13. Its declaration arrives through another
// symbology header, so removing a seemingly unrelated include can break this line.
std::unique_ptr<Barcode> Barcode::ean13() {
  return std::make_unique<BarcodeEan13>();
}

std::unique_ptr<Barcode> Barcode::ean8() {
  return std::make_unique<BarcodeEan8>();
}

std::unique_ptr<Barcode> Barcode::isbn() {
  return std::make_unique<BarcodeIsbn>();
}

std::unique_ptr<Barcode> Barcode::upcA() {
  return std::make_unique<BarcodeUpcA>();
}

std::unique_ptr<Barcode> Barcode::upcE() {
  return std::make_unique<BarcodeUpcE>();
}

std::unique_ptr<Barcode> Barcode::code39() {
  return std::make_unique<BarcodeCode39>();
}

std::unique_ptr<Barcode> Barcode::code93() {
  return std::make_unique<BarcodeCode93>();
}

std::unique_ptr<Barcode> Barcode::codabar() {
  return std::make_unique<BarcodeCodabar>();
}

std::unique_ptr<Barcode> Barcode::code25() {
  return std::make_unique<BarcodeCode25>();
}

std::unique_ptr<Barcode> Barcode::itf() {
  return std::make_unique<BarcodeItf>();
}

std::unique_ptr<Barcode> Barcode::itf14() {
  return std::make_unique<BarcodeItf14>();
}

std::unique_ptr<Barcode> Barcode::qrCode(BarcodeQRCorrectionLevel errorCorrectionLevel,
                                         std::optional<int> version) {
  return std::make_unique<BarcodeQR>(errorCorrectionLevel, version);
}

QCoro::Generator<BarcodeElementValue> Barcode::make(const QString &data,
                                                    const BarcodeMakeOptions &options) const {
  // The UTF-8 array is a temporary, but makeBytes takes both arguments by value, so the generator
  // can still be read after this call returns.
  return makeBytes(data.toUtf8(), options);
}

void Barcode::verify(const QString &data) const {
  verifyBytes(data.toUtf8());
}

void Barcode::verifyBytes(const QByteArray &bytes) const {
  std::vector<int> values;
  for (char byte : bytes) {
    // Plain char may be signed: without the cast, byte 0xC3 could arrive as -61 instead of 195.
    // Values are bytes here, so "é" (0xC3 0xA9) uses up two of the allowed length.
    values.push_back(static_cast<unsigned char>(byte));
  }
  verifyValues(values);
}

void Barcode::verifyValues(const std::vector<int> &values) const {
  const auto listed = [&] {
    QStringList numbers;
    for (int value : values) {
      numbers << QString::number(value);
    }
    return '[' + numbers.join(QStringLiteral(", ")) + ']';
  };
  const int count = static_cast<int>(values.size());
  if (count > maxLength()) {
    throw BarcodeException(QStringLiteral("Unable to encode \"%1\", maximum length is %2 for %3 Barcode")
                               .arg(listed())
                               .arg(maxLength())
                               .arg(name()));
  }
  if (count < minLength()) {
    throw BarcodeException(QStringLiteral("Unable to encode \"%1\", minimum length is %2 for %3 Barcode")
                               .arg(listed())
                               .arg(minLength())
                               .arg(name()));
  }
  // Fetched once, because charSet returns a new set by value. Values are tested in data order, so
  // the message names the first one outside the set.
  const auto allowed = charSet();
  for (int value : values) {
    if (!allowed.contains(value)) {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to %2 Barcode")
                                 .arg(QString(QChar(char16_t(value))), name()));
    }
  }
}

QString Barcode::decodeUtf8(const QByteArray &bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode returns a lazy proxy and the conversion to QString does the work, so it has to happen
  // before hasError is read. Stateless makes a sequence cut off at the end an error instead of
  // state kept for a later call.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    throw std::invalid_argument("Malformed UTF-8 data");
  }
  return text;
}

}  // namespace deprecated
