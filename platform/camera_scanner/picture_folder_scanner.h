#pragma once

#include "platform/camera_scanner/camera_barcode_scanner.h"

#include <QImage>
#include <QStringList>

namespace core {
class Timer;
}

// The scanner of a desktop without a camera: its "cameras" are the picture files of a
// folder (setting "scannerPictureDir", environment ZANTOR_SCANNER_PICTURE_DIR), in name
// order. Started, it shows the current picture and, every 200 ms on the app clock,
// delivers one capture with every code found in it. Switching the camera moves to the
// next picture; the torch is remembered and changes nothing.
class PictureFolderScanner : public CameraBarcodeScanner {
  Q_OBJECT

 public:
  static constexpr qint64 kCaptureIntervalMs = 200;

  // The configured folder when none is given.
  explicit PictureFolderScanner(std::optional<QString> folder = std::nullopt, QObject *parent = nullptr);
  ~PictureFolderScanner() override;

  void start() override;
  void stop() override;
  void toggleTorch() override { _torch = !_torch; }
  void switchCamera() override;

  bool isRunning() const { return _running; }
  bool torchOn() const { return _torch; }
  QString folder() const { return _folder; }
  // The picture files, in name order, as the last start found them.
  QStringList pictures() const { return _pictures; }
  int currentIndex() const { return _index; }

  // Every code in a picture (all formats, harder tries, rotations).
  static Capture decode(const QImage &picture);
  // The scan format of a ZXing format value; unknown for ZXing's others (DataBar,
  // MaxiCode, Micro QR). ZXing reads ITF-14 as plain ITF, so a scanned ITF-14 is itf.
  static MobileScanFormat formatOfZxing(int zxingFormat);
  // The configured folder ("" when none).
  static QString configuredFolder();

 private:
  void showCurrent();
  void fail(const QString &detail);
  void deliver();

  QString _folder;
  QStringList _pictures;
  int _index = 0;
  bool _running = false;
  bool _torch = false;
  Capture _capture;
  core::Timer *_timer = nullptr;
};
