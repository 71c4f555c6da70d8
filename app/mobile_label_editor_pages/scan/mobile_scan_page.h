#pragma once

#include "platform/camera_scanner/camera_barcode_scanner.h"

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;
class PhoneShell;

// What a scan gives: a code's text (never empty) and its format.
struct MobileScanResult {
  QString text;
  MobileScanFormat format = MobileScanFormat::unknown;
};

// The camera preview and the square guide frame (drawn; touches pass through it).
class MobileScanPreview : public QWidget {
 public:
  static constexpr double kGuideSize = 240;  // scaled units

  explicit MobileScanPreview(QWidget *parent = nullptr);
  void setFrame(const QImage &frame);
  QRect guideRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QImage _frame;
};

// The scan page: the camera fills the body under a black app bar (torch, camera
// switch). The first usable code closes the page with its result; going back closes it
// with none. The scanner is made when the page is built and released when it closes.
class MobileScanPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char *kRoute = "/scan";

  explicit MobileScanPage(QWidget *parent = nullptr);
  ~MobileScanPage() override;

  // Pushes a scan page on the shell and waits until it closes; none when the user went
  // back or the page could not be opened.
  static QCoro::Task<std::optional<MobileScanResult>> open(QPointer<PhoneShell> shell);

  CameraBarcodeScanner *scanner() const { return _controller.get(); }
  bool handled() const { return _handled; }
  bool showsError() const;
  QWidget *errorView() const { return _error; }
  QLabel *errorMessage() const { return _errorMessage; }
  QPushButton *openSettingsButton() const { return _openSettings; }
  QToolButton *torchButton() const { return _torch; }
  QToolButton *switchCameraButton() const { return _switch; }
  QToolButton *backButton() const { return _back; }
  MobileScanPreview *preview() const { return _preview; }
  QLabel *hint() const { return _hint; }

  void _onDetect(const Capture &capture);
  void _buildError(const ScannerError &error);
  void goBack();

 signals:
  // Once: the result, or none when the page went away without one.
  void finished(std::optional<MobileScanResult> result);

 private:
  void finish(std::optional<MobileScanResult> result);
  void release();

  std::unique_ptr<CameraBarcodeScanner> _controller;
  bool _handled = false;
  bool _finished = false;
  bool _released = false;
  QStackedLayout *_body = nullptr;
  MobileScanPreview *_preview = nullptr;
  QLabel *_hint = nullptr;
  QWidget *_error = nullptr;
  QLabel *_errorIcon = nullptr;
  QLabel *_errorMessage = nullptr;
  QPushButton *_openSettings = nullptr;
  QToolButton *_back = nullptr;
  QToolButton *_torch = nullptr;
  QToolButton *_switch = nullptr;
};
