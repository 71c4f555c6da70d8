// Stands in for a camera by reading picture files and finding their codes with ZXing. start()
// lists the folder and shows the first picture; showCurrent() decodes a picture once and keeps the
// result in _capture, which the timer then delivers again and again until the picture changes or
// the scanner stops. Any failure goes through fail(), which stops the scanner before it reports.
#define ZX_USE_UTF8 1
#include "platform/camera_scanner/picture_folder_scanner.h"

#include "core/app_config.h"
#include "core/timer.h"

#include <ZXing/ReadBarcode.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

// Only a missing folder falls back to the setting. A folder given as an empty string is kept, and
// start() then fails.
PictureFolderScanner::PictureFolderScanner(std::optional<QString> folder, QObject *parent)
    : CameraBarcodeScanner(parent), _folder(folder ? *folder : configuredFolder()) {
  _timer = new core::Timer(this);
  _timer->setInterval(kCaptureIntervalMs);
  connect(_timer, &core::Timer::timeout, this, [this] { deliver(); });
}

PictureFolderScanner::~PictureFolderScanner() = default;

QString PictureFolderScanner::configuredFolder() {
  const std::shared_ptr<const core::AppConfig> config = core::AppConfig::current();
  return config ? config->value(QStringLiteral("scannerPictureDir")).value_or(QString()) : QString();
}

void PictureFolderScanner::start() {
  if (_running) {
    return;
  }
  // The folder is listed afresh on each start, so files added since then appear, and the scan
  // begins again at the first picture.
  _pictures.clear();
  _index = 0;
  if (_folder.isEmpty() || !QFileInfo(_folder).isDir()) {
    fail(QStringLiteral("no picture folder"));
    return;
  }
  QStringList suffixes;
  for (const QByteArray &format : QImageReader::supportedImageFormats()) {
    // Builds one name filter per format Qt can read here, such as "*.png".
    suffixes.append(QStringLiteral("*.") + QString::fromLatin1(format));
  }
  const QDir dir(_folder);
  const QStringList names = dir.entryList(suffixes, QDir::Files | QDir::Readable, QDir::Name);
  for (const QString &name : names) {
    _pictures.append(dir.absoluteFilePath(name));
  }
  if (_pictures.isEmpty()) {
    fail(QStringLiteral("no pictures in ") + _folder);
    return;
  }
  // Must be set before showCurrent(), which starts the timer only while the scanner runs.
  _running = true;
  showCurrent();
}

void PictureFolderScanner::stop() {
  _running = false;
  _timer->stop();
}

void PictureFolderScanner::switchCamera() {
  if (!_running || _pictures.isEmpty()) {
    return;
  }
  // Wraps at the end: with 3 pictures, index 2 goes to (2 + 1) % 3 = 0. A single picture is simply
  // read and shown again.
  _index = (_index + 1) % int(_pictures.size());
  showCurrent();
}

void PictureFolderScanner::showCurrent() {
  // Stopped first so that the old capture is not delivered for the new picture, whose first
  // delivery comes a full interval after it is shown.
  _timer->stop();
  const QString path = _pictures.value(_index);
  QImageReader reader(path);
  // Within Qt's allocation limit: a picture whose size would pass it is not read.
  reader.setAutoTransform(true);
  QImage picture = reader.read();
  if (picture.isNull()) {
    // One unreadable picture ends the whole scan; switchCamera() then does nothing until the next
    // start().
    fail(QStringLiteral("unreadable picture %1: %2").arg(path, reader.errorString()));
    return;
  }
  _capture = decode(picture);
  emit previewFrame(picture);
  // A slot on previewFrame may have called stop(), and starting the timer regardless would undo
  // that.
  if (_running) {
    _timer->start();
  }
}

void PictureFolderScanner::deliver() {
  // A picture without codes is delivered too, as a capture with an empty list.
  if (_running) {
    emit detected(_capture);
  }
}

void PictureFolderScanner::fail(const QString &detail) {
  // Stopping comes first, so a slot on failed() sees isRunning() as false and may call start()
  // again.
  stop();
  emit failed(ScannerError{ScannerError::Kind::other, detail});
}

Capture PictureFolderScanner::decode(const QImage &picture) {
  Capture capture;
  if (picture.isNull()) {
    return capture;
  }
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  // The view only points into image, which has to outlive both reads. The row length is passed
  // because QImage pads rows to 4 bytes: a picture 101 pixels wide has rows of 104.
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                              int(image.bytesPerLine()));
  // ZXing 1.4 asserts (and so aborts) when it compares two multi-row reads of a linear
  // code while collecting several symbols: linear codes are read one symbol per frame,
  // matrix codes all at once.
  const auto readAll = [&](ZXing::BarcodeFormats formats, int maxSymbols) {
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setFormats(formats);
    hints.setMaxNumberOfSymbols(uint8_t(maxSymbols));
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
      if (!result.isValid()) {
        continue;
      }
      DetectedCode code;
      code.format = formatOfZxing(int(result.format()));
      // Binary content keeps its format but gets no text.
      if (result.contentType() != ZXing::ContentType::Binary) {
        // fromStdString() expects UTF-8, which text() returns because ZX_USE_UTF8 is defined
        // before the ZXing header is included.
        code.text = QString::fromStdString(result.text());
      }
      capture.codes.append(code);
    }
  };
  // Matrix codes come first in the capture, up to 255 of them (the most a uint8_t holds), followed
  // by at most one linear code.
  readAll(ZXing::BarcodeFormat::MatrixCodes, 0xff);
  readAll(ZXing::BarcodeFormat::LinearCodes, 1);
  return capture;
}

MobileScanFormat PictureFolderScanner::formatOfZxing(int zxingFormat) {
  switch (ZXing::BarcodeFormat(zxingFormat)) {
    case ZXing::BarcodeFormat::Aztec:
      return MobileScanFormat::aztec;
    case ZXing::BarcodeFormat::Codabar:
      return MobileScanFormat::codabar;
    case ZXing::BarcodeFormat::Code39:
      return MobileScanFormat::code39;
    case ZXing::BarcodeFormat::Code93:
      return MobileScanFormat::code93;
    case ZXing::BarcodeFormat::Code128:
      return MobileScanFormat::code128;
    case ZXing::BarcodeFormat::DataMatrix:
      return MobileScanFormat::dataMatrix;
    case ZXing::BarcodeFormat::EAN8:
      return MobileScanFormat::ean8;
    case ZXing::BarcodeFormat::EAN13:
      return MobileScanFormat::ean13;
    case ZXing::BarcodeFormat::ITF:
      return MobileScanFormat::itf;
    case ZXing::BarcodeFormat::PDF417:
      return MobileScanFormat::pdf417;
    case ZXing::BarcodeFormat::QRCode:
      return MobileScanFormat::qrCode;
    case ZXing::BarcodeFormat::UPCA:
      return MobileScanFormat::upcA;
    case ZXing::BarcodeFormat::UPCE:
      return MobileScanFormat::upcE;
    default:
      return MobileScanFormat::unknown;
  }
}
