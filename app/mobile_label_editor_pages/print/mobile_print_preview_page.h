#pragma once

#include "core/json_fwd.h"
#include "mobile_label_editor/print/preview_barcode_verification.h"
#include "mobile_label_editor/print/print_preparation_policy.h"
#include "mobile_label_editor/print/print_quality_preflight.h"
#include "mobile_label_editor_pages/print/mobile_print_parameters.h"
#include "mobile_label_editor_pages/print/mobile_print_printer_targets.h"
#include "mobile_pages/phone_shell.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class LabelEditorDropdown;
class MobileDashboardController;
class MobileLabelContentEditorController;
class MobileShape;
class MobilePrintJob;
class MobilePrintParameterRows;
class MobilePrintPreviewArea;
class MobilePrintProgressArea;
class MobilePrintQualityBanner;
class MobilePrintRow;
class MobilePrintVerificationOverlay;
class PrintAndPreviewController;
class QGraphicsOpacityEffect;
namespace ui_widgets {
class ClockAnimation;
}
class QFont;
class QLabel;
class QPushButton;
class QStackedLayout;

// The phone's print screen: it asks a newer printer for its resolution, fills the
// desktop editor with the phone label at that resolution, prepares the print data
// (fingerprint and print-quality check) and only then takes a print request. Closing
// it puts the desktop editor back as it was. Back is refused while a job prints.
class MobilePrintPreviewPage : public QWidget, public PhonePopGuard {
  Q_OBJECT

 public:
  // The dashboard, when none is given, is the registered one (may be none).
  explicit MobilePrintPreviewPage(MobileLabelContentEditorController &document, QWidget *parent = nullptr,
                                  MobileDashboardController *dashboard = nullptr);
  ~MobilePrintPreviewPage() override;

  bool initializing() const { return _initializing; }
  const std::optional<QString> &initError() const { return _initError; }
  int pipelineDpi() const { return _pipelineDpi; }
  bool pipelineCompat() const { return _pipelineCompat; }
  PrintAndPreviewController *printController() const { return _printController.get(); }
  const PrintPreparationCoordinator &preparation() const { return _preparation; }
  const PrintQualityReport &shownReport() const { return _shownReport; }
  MobilePrintQualityBanner *banner() const { return _banner; }
  // Shown instead of the button row while a job runs.
  MobilePrintProgressArea *progressArea() const { return _progress; }
  QWidget *buttonRow() const { return _buttons; }
  const QStringList &printerItems() const { return _printerItems; }

  // The failure screen's Retry; ignored while initializing.
  QCoro::Task<> retryInitialization();
  // A print request, checked in order: components the phone cannot draw block it; a
  // printer switch, a starting or running print refuse it; then the preparation decides.
  // Each refusal shows its toast (lastRequestMessage); a ready one goes to onPrintHandOff.
  enum class RequestOutcome { blocked, switching, busy, processing, failed, disposed, handedOff };
  RequestOutcome requestPrint();
  const QString &lastRequestMessage() const { return _lastRequestMessage; }
  // Told of each ready request, before its print job starts.
  std::function<void()> onPrintHandOff;
  // The print job a ready request starts (one at a time; stopped with the screen).
  MobilePrintJob &printJob() const { return *_printJob; }
  const PreviewBoundsWarningGate &boundsWarning() const { return _boundsWarning; }
  // Stops the running job before its next label; ignored when none runs.
  void _cancelPrint();
  // The "Export Command" button: the first label's commands (from the start record) into
  // a file the user picks; its toast text is kept in lastExportMessage.
  QCoro::Task<> _exportCommands();
  const QString &lastExportMessage() const { return _lastExportMessage; }
  // Set by the print run and the printer switch.
  void setPrintActivity(bool starting, bool printing);
  void setSwitchingPrinter(bool switching);

  // Compatibility printing for the current printer: older printers, and network or
  // Bluetooth printers on the compatibility lists.
  static void _applyCompatModeForSelected();
  const MobilePrintPrinterTargets &printerTargets() const { return _targets; }
  bool switchingPrinter() const { return _switchingPrinter; }
  // The printer drop-down fades to 60 % while the printer changes.
  static constexpr int kPrinterFadeMs = 150;
  double printerDropdownOpacity() const;
  int selectedPrinterIndex() const { return _targets.selectedIndex; }

  // The drop-down's choice: the dashboard makes the entry the print target, then the
  // pipeline is rebuilt at the new printer's resolution. Ignored while switching, for an
  // index outside the list and without a dashboard.
  QCoro::Task<> _switchTarget(int index);
  // After the dashboard announces a change: the list reloaded, a notice when the chosen
  // printer has gone (only when nothing explains it), the selection following the
  // current target.
  void _syncFromDash();
  // The end of a print run: a disconnect within 2 s of it goes without notice.
  void notePrintEnded();
  // The text of the last disconnect notice (shown after the frame), for the record.
  const QString &lastDisconnectNotice() const { return _lastDisconnectNotice; }
  // Whether the shape (its centre, size and turn, in mm) reaches outside a label of W × H
  // mm by more than 0.01 mm; a shape below 0.05 mm both ways never does.
  static bool _isShapeOutOfBounds(const MobileShape &shape, double labelWidth, double labelHeight);
  // The settings of the prepared-print fingerprint.
  nlohmann::ordered_json _fingerprintSettings() const;

  // The failure screen's error text: wrapped at width, at most maxLines lines, the last
  // cut with an ellipsis when more follows.
  static QString _errorLines(const QString &text, const QFont &font, int width, int maxLines);

  // Leaving while a job prints is refused with a notice.
  bool canPopNow() const override;
  void popRefused() override;
  // The bottom row's Cancel: leaves the page (a pop of its phone-shell route).
  void _close();

  // The hooks a representative barcode verification drives: the banner's verifying
  // state, and the overlay over the page while the samples of targetPage (none: the
  // page shown) are checked, with per-page reviews in the review cache.
  void _showVerificationOverlay(std::optional<int> targetPage);
  // The overlay's Cancel: the running check goes stale, the target page is shown with
  // its cached review or the full report.
  void _cancelRepresentativeVerification();
  bool verifying() const { return _verifying; }
  bool verificationOverlayShown() const { return _verificationOverlay; }
  MobilePrintVerificationOverlay *verificationOverlay() const { return _overlay; }
  int previewPage() const { return _previewPage; }
  // The page buttons and swipes of the preview: the page moved by delta within
  // 1..pages; a move re-reads the review cached for the new page under a fresh
  // fingerprint and starts a new verification generation.
  void _changePreviewPage(int delta);
  MobilePrintPreviewArea *previewArea() const { return _previewArea; }
  PreviewBarcodeReviewCache<PrintQualityReport> &reviewCache() { return _reviewCache; }
  const PreviewBarcodeVerificationGate &verificationGate() const { return _verificationGate; }
  MobilePrintRow *printerRow() const { return _printerRow; }
  MobilePrintRow *darknessRow() const;
  // The print parameters and their rows.
  MobilePrintParameters &parameters() { return _parameters; }
  MobilePrintParameterRows *parameterRows() const { return _parameterRows; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QCoro::Task<> _initAsync();
  QCoro::Task<> _refreshNewPrinterDpi();
  QCoro::Task<> _prepareStaticPrintData();
  QCoro::Task<> _rebuildPrintPipelineForCurrentDpi();
  // Steps shared by the first build and a rebuild: resolution, desktop controller, print
  // controller.
  void _buildPipeline();
  void _startPreparation();
  void _dispose();
  void rebuild();
  QCoro::Task<> _runPrintJob();
  void _syncPrintActivity();
  int _safePreviewPage() const;
  QString _freshFingerprint() const;

  MobileLabelContentEditorController &_document;
  QPointer<MobileDashboardController> _dashboard;
  bool _initializing = true;
  bool _closed = false;
  std::optional<QString> _initError;
  int _pipelineDpi = 0;
  bool _pipelineCompat = false;
  MobilePrintParameters _parameters{_document};
  std::unique_ptr<PrintAndPreviewController> _printController;
  PrintPreparationCoordinator _preparation;
  PreviewBarcodeVerificationGate _verificationGate;
  PreviewBarcodeReviewCache<PrintQualityReport> _reviewCache;
  // The records' symbol sizes, kept for the page's life: a preparation made again (another
  // printer, another setting) finds every datum it already encoded.
  std::shared_ptr<PrintSymbolSizes> _symbolSizes = std::make_shared<PrintSymbolSizes>();
  PrintQualityReport _fullReport;
  PrintQualityReport _shownReport;
  bool _verifying = false;
  bool _verificationOverlay = false;
  std::optional<int> _verificationPage;
  int _previewPage = 1;
  MobilePrintPrinterTargets _targets;
  QStringList _printerItems;
  QString _lastRequestMessage;
  QString _lastExportMessage;
  bool _switchingPrinter = false;
  std::optional<qint64> _lastPrintEndedAtMs;
  QString _lastDisconnectNotice;
  bool _printStarting = false;
  bool _printing = false;
  // Whether the present print attempt warned of shapes outside the label.
  PreviewBoundsWarningGate _boundsWarning;
  MobilePrintJob *_printJob = nullptr;

  QStackedLayout *_screens = nullptr;
  QWidget *_loading = nullptr;
  QWidget *_failure = nullptr;
  QLabel *_failureText = nullptr;
  QWidget *_main = nullptr;
  MobilePrintQualityBanner *_banner = nullptr;
  LabelEditorDropdown *_printers = nullptr;
  QGraphicsOpacityEffect *_printersDim = nullptr;
  ui_widgets::ClockAnimation *_printersFade = nullptr;
  MobilePrintRow *_printerRow = nullptr;
  MobilePrintParameterRows *_parameterRows = nullptr;
  MobilePrintPreviewArea *_previewArea = nullptr;
  MobilePrintVerificationOverlay *_overlay = nullptr;
  QWidget *_buttons = nullptr;
  QPushButton *_appBarPrint = nullptr;
  QPushButton *_bottomPrint = nullptr;
  MobilePrintProgressArea *_progress = nullptr;
};
