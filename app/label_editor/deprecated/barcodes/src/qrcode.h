#pragma once

#include "label_editor/deprecated/barcodes/src/barcode_2d.h"
#include "label_editor/deprecated/barcodes/src/qr_encoder.h"

namespace deprecated {

enum class BarcodeQRCorrectionLevel { low, medium, quartile, high };

// "BarcodeQRCorrectionLevel.low" and the like.
QString toString(BarcodeQRCorrectionLevel level);
// The level's indicator of ISO/IEC 18004: L 1, M 0, Q 3, H 2.
int isoIndicator(BarcodeQRCorrectionLevel level);

// A QR symbol of any bytes, from the platform's QR encoder.
class BarcodeQR : public Barcode2D {
 public:
  explicit BarcodeQR(BarcodeQRCorrectionLevel errorCorrectionLevel = BarcodeQRCorrectionLevel::low,
                     std::optional<int> version = std::nullopt,
                     std::shared_ptr<const QrEncoder> encoder = QrEncoder::standard())
      : _errorCorrectionLevel(errorCorrectionLevel), _version(version), _encoder(std::move(encoder)) {}

  BarcodeQRCorrectionLevel errorCorrectionLevel() const { return _errorCorrectionLevel; }
  // 1 to 40, or none to let the encoder choose.
  std::optional<int> version() const { return _version; }

  QString name() const override { return QStringLiteral("QR-Code"); }
  // The encoder makes no symbol of nothing.
  int minLength() const override { return 1; }
  int maxLength() const override { return 2953; }
  std::set<int> charSet() const override;

  Barcode2DMatrix convert(const QByteArray &bytes) const override;

 private:
  BarcodeQRCorrectionLevel _errorCorrectionLevel;
  std::optional<int> _version;
  std::shared_ptr<const QrEncoder> _encoder;
};

}  // namespace deprecated
