#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class LabelEditorController;
class PrintAndPreviewController;
class PrintJobViewModel;
class PrintTransportService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
namespace shell {
class OverlayControllers;
}

// The right-hand column of the print preview: amount and copies, offsets, speed,
// darkness, print mode, media type and print to file, then Cancel and Print; while a
// job runs, its progress with a Cancel button. Owns the print job for as long as the
// preview is open and gives it its two dialogs (labels outside the label, a failed
// send).
class PrintSidebar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 260;
  static constexpr qint64 kCloseDelayMs = 200;

  PrintSidebar(shell::OverlayControllers &overlayControllers, PrintAndPreviewController &preview,
               LabelEditorController &editor, std::function<void()> closeCallback, QWidget *parent = nullptr);
  ~PrintSidebar() override;

  // Starts printing: commits amount and copies, runs the job, hands its printed count to
  // the editor and closes the preview. Errors the job passes on are logged here.
  QCoro::Task<void> onPrintClick();
  // Reads the printer's speed, darkness, print mode and media type into the preview.
  QCoro::Task<void> _syncPrinterProperty();
  // The texts of the progress area and of the failure tip, as shown.
  QString progressText() const;
  static QString sendFailureText(int sent, int total);

  PrintJobViewModel *printJob() const { return _printJob; }
  QLineEdit *amountField() const { return _amount; }
  QLineEdit *copiesField() const { return _copies; }
  QProgressBar *progressBar() const { return _progress; }
  QPushButton *progressCancelButton() const { return _progressCancel; }
  QPushButton *printButton() const { return _print; }
  bool isShowingProgress() const;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

 private:
  QCoro::Task<bool> _showPrintBoundsDialog();
  void _onPrintJobChanged();
  void _syncFromPreview();
  QCoro::Task<void> _closeOverlay();
  void _runPrint();

  shell::OverlayControllers &_overlay;
  QPointer<PrintAndPreviewController> _preview;
  QPointer<LabelEditorController> _labelEditorController;
  std::function<void()> _closeCallback;
  PrintTransportService *_transport = nullptr;
  PrintJobViewModel *_printJob = nullptr;
  bool _enterLatch = false;

  QLineEdit *_amount = nullptr;
  QLineEdit *_copies = nullptr;
  QLineEdit *_offsetTop = nullptr;
  QLineEdit *_offsetLeft = nullptr;
  QComboBox *_speed = nullptr;
  QComboBox *_darkness = nullptr;
  QComboBox *_mode = nullptr;
  QComboBox *_media = nullptr;
  QCheckBox *_toFile = nullptr;
  QStackedWidget *_actions = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_print = nullptr;
  QPushButton *_titleClose = nullptr;
  QProgressBar *_progress = nullptr;
  QLabel *_progressLabel = nullptr;
  QPushButton *_progressCancel = nullptr;
};
