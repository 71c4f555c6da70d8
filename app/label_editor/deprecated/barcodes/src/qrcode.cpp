/*
 * Joins the QR symbology to its encoder: convert passes the bytes, the level's indicator and the
 * optional version to the QrEncoder, then wraps the returned flags in a Barcode2DMatrix.
 */
#include "label_editor/deprecated/barcodes/src/qrcode.h"

#include <stdexcept>

namespace deprecated {

QString toString(BarcodeQRCorrectionLevel level) {
  switch (level) {
    case BarcodeQRCorrectionLevel::low:
      return QStringLiteral("BarcodeQRCorrectionLevel.low");
    case BarcodeQRCorrectionLevel::medium:
      return QStringLiteral("BarcodeQRCorrectionLevel.medium");
    case BarcodeQRCorrectionLevel::quartile:
      return QStringLiteral("BarcodeQRCorrectionLevel.quartile");
    case BarcodeQRCorrectionLevel::high:
      return QStringLiteral("BarcodeQRCorrectionLevel.high");
  }
  return {};
}

int isoIndicator(BarcodeQRCorrectionLevel level) {
  switch (level) {
    case BarcodeQRCorrectionLevel::low:
      return 1;
    case BarcodeQRCorrectionLevel::medium:
      return 0;
    case BarcodeQRCorrectionLevel::quartile:
      return 3;
    case BarcodeQRCorrectionLevel::high:
      return 2;
  }
  // Reached only by a value outside the enumeration, which counts as low.
  return 1;
}

std::set<int> BarcodeQR::charSet() const {
  std::set<int> bytes;
  for (int b = 0; b < 256; ++b) {
    bytes.insert(b);
  }
  return bytes;
}

Barcode2DMatrix BarcodeQR::convert(const QByteArray &bytes) const {
  const QrModules modules = _encoder->encode(bytes, isoIndicator(_errorCorrectionLevel), _version);
  const int n = modules.size;
  // The lookup below indexes without a bounds check, so the encoder's size and flag count must
  // agree before it runs.
  if (n < 0 || modules.dark.size() != std::size_t(n) * std::size_t(n)) {
    throw std::logic_error("The QR-Code encoder gave a matrix of the wrong size");
  }
  return Barcode2DMatrix::fromXY(n, n, [&](int row, int column) {
    // Rows lie one after another: with n = 21, row 2 and column 3 read flag 2 * 21 + 3 = 45.
    return modules.dark[std::size_t(row) * std::size_t(n) + std::size_t(column)];
  });
}

}  // namespace deprecated
