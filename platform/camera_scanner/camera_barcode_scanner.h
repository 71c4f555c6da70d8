#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The symbologies a scan reports.
enum class MobileScanFormat {
  code128,
  code39,
  code93,
  itf,
  itf14,
  ean8,
  ean13,
  upcA,
  upcE,
  codabar,
  qrCode,
  dataMatrix,
  pdf417,
  aztec,
  unknown
};

// Every format, in the order above.
const QList<MobileScanFormat> &allMobileScanFormats();
// The format's text form ("code128", "qrCode", ...).
QString mobileScanFormatText(MobileScanFormat format);
// The format of a text form; unknown for any other text.
MobileScanFormat mobileScanFormatFromText(const QString &text);

// One code found in a camera frame; a code whose content is not text has none.
struct DetectedCode {
  std::optional<QString> text;
  MobileScanFormat format = MobileScanFormat::unknown;
};

// Everything one frame held.
struct Capture {
  QList<DetectedCode> codes;
};

struct ScannerError {
  enum class Kind { permissionDenied, other };
  Kind kind = Kind::other;
  QString detail;
};

Q_DECLARE_METATYPE(Capture)
Q_DECLARE_METATYPE(ScannerError)

// A camera that looks for barcodes and QR codes. One per scan page: start() opens the
// camera, stop() releases it (a second stop does nothing).
class CameraBarcodeScanner : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~CameraBarcodeScanner() override = default;

  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void toggleTorch() = 0;
  virtual void switchCamera() = 0;

 signals:
  void previewFrame(const QImage &frame);
  void detected(const Capture &capture);
  void failed(const ScannerError &error);
};

// Makes the scanner of a scan page. Registered in core::ServiceLocator so tests and the
// demo choose the source; without a registration the picture-folder stand-in is used.
class CameraBarcodeScannerFactory {
 public:
  virtual ~CameraBarcodeScannerFactory() = default;
  virtual std::unique_ptr<CameraBarcodeScanner> create() = 0;
};

// The registered factory's scanner, or the picture-folder stand-in.
std::unique_ptr<CameraBarcodeScanner> createCameraBarcodeScanner();
