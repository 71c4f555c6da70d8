#pragma once

#include "platform/camera_scanner/camera_barcode_scanner.h"

// A scanner played by a script: tests (and a demo) send captures, frames and errors on
// demand and read how often it was started and stopped.
class ScriptedCameraScanner : public CameraBarcodeScanner {
  Q_OBJECT

 public:
  using CameraBarcodeScanner::CameraBarcodeScanner;

  void start() override { ++starts; }
  void stop() override { ++stops; }
  void toggleTorch() override { ++torchToggles; }
  void switchCamera() override { ++cameraSwitches; }

  void sendFrame(const QImage &frame) { emit previewFrame(frame); }
  void sendCapture(const Capture &capture) { emit detected(capture); }
  void sendError(ScannerError::Kind kind, const QString &detail = {}) {
    emit failed(ScannerError{kind, detail});
  }

  int starts = 0;
  int stops = 0;  // every call, so a test sees a second release
  int torchToggles = 0;
  int cameraSwitches = 0;
};
