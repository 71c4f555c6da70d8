/*
 * Runs the phone print screen from opening to printing: it applies the chosen printer's mode,
 * builds a desktop print controller from the phone document, checks the records in slices and
 * starts the print job on request. State is held in members, and rebuild() carries it into the
 * loading, failure or main screen, so handlers change state first and call rebuild() after. The
 * long steps are coroutines that test a QPointer to the page and _closed after a wait, because the
 * page may have gone meanwhile. _preparation numbers its runs, so a newer preparation ends an
 * older one that is still checking.
 */
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/models/rfid_data_validation.h"
#include "label_editor/services/globals_printer_profile.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_printer_action.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_background_print_recovery.h"
#include "mobile_label_editor/print/mobile_print_command_export.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/printer_resolution_refresh.h"
#include "mobile_label_editor_pages/back_arrow.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_rows.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/print/mobile_print_parameter_rows.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_area.h"
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "mobile_label_editor_pages/print/mobile_print_row.h"
#include "mobile_label_editor_pages/print/mobile_print_spinner.h"
#include "mobile_label_editor_pages/print/mobile_print_verification_overlay.h"
#include "mobile_label_editor_pages/print/print_darkness_field.h"
#include "mobile_label_editor_pages/text_line_cut.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/clock_animation.h"

#include <nlohmann/json.hpp>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>

#include <qcoro/qcorotimer.h>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read afresh at each use, since _applyCompatModeForSelected and _switchTarget change the mode
// while the page lives. _pipelineCompat holds the value the present pipeline was built with.
bool compatNow() {
  return globals::isOldPrinter || globals::compatibilityMode;
}

// The processed data a code prints for a record.
QString codeDataForRecord(const MobileShape &shape, int record) {
  // PDF417 and Han Xin shapes keep their data in qrData as well, so they take the last branch
  // together with the QR codes.
  const QString &data = shape.type == MobileShapeType::barcode      ? shape.barcodeData
                        : shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData
                                                                    : shape.qrData;
  return shape.processedDataAt(data, record);
}

// What one slice of the records' check may take: under a third of a frame at 60 Hz, so that
// a paint and the answer to a tap fit in the rest of the frame on a busy machine too (the
// check's first turns also carry the page's first paints and the first tap's message, 5-7 ms
// of the thread more; with half a frame for the slice such a turn reached 16.9 ms under load).
constexpr qint64 kPreflightSliceNs = 5'000'000;

// Ends on the event loop's next turn, after the events already waiting (input, paints).
QCoro::Task<> nextEventLoopTurn() {
  QTimer turn;
  turn.setSingleShot(true);
  turn.start(0);
  // The timer's own awaiter: qCoro on its private timeout signal hands the signal's
  // private argument over as a null reference.
  co_await turn;
}

// Starts one of the page's own tasks: it runs only while the page lives, and a throw is
// logged under failure instead of being lost with the task.
using PageTask = QCoro::Task<> (MobilePrintPreviewPage::*)();
// The page, the task and the text are parameters of the inner coroutine, not captures: parameters
// are copied into the coroutine's frame, while captures would die with the lambda object at the
// first wait. The returned task is dropped on purpose of this scheme; a QCoro coroutine starts at
// once and runs on without it.
void startOnPage(MobilePrintPreviewPage *page, PageTask task, QString failure) {
  [](QPointer<MobilePrintPreviewPage> shown, PageTask run, QString what) -> QCoro::Task<> {
    try {
      if (shown)
        co_await (shown.data()->*run)();
    } catch (const std::exception &error) {
      Logger::error(what, QString::fromUtf8(error.what()));
    }
  }(QPointer<MobilePrintPreviewPage>(page), task, std::move(failure));
}

// What a failure tells the user: the elements that could not be prepared by the names
// the interface shows them under, else the failure's own text.
QString shownFailureText(const std::exception &error) {
  const auto *build = dynamic_cast<const MobilePrintPreviewBuildException *>(&error);
  if (!build || build->failedKinds().empty()) {
    return QString::fromUtf8(error.what());
  }
  QStringList kinds;
  // Kinds that share an interface name are listed once, in the order in which they first failed.
  for (const MobileShapeType kind : build->failedKinds()) {
    ComponentItem item;
    item.type = kind;
    const QString name = component_list_rows::componentName(item);
    if (!kinds.contains(name)) {
      kinds << name;
    }
  }
  return i18n::tr(QStringLiteral("mobilePrintElementsNotPrepared"))
      .replace(QStringLiteral("@elements"), kinds.join(QStringLiteral(", ")));
}

}  // namespace

// The widgets are built once and in full before the first rebuild(), which dereferences most of
// them. Starting _initAsync comes last, because a QCoro coroutine runs right away up to its first
// wait and its code may already call rebuild().
MobilePrintPreviewPage::MobilePrintPreviewPage(MobileLabelContentEditorController &document, QWidget *parent,
                                               MobileDashboardController *dashboard)
    : QWidget(parent),
      _document(document),
      _dashboard(dashboard ? dashboard
                           : core::ServiceLocator::instance().tryFind<MobileDashboardController>()) {
  setObjectName(QStringLiteral("mobilePrintPreviewPage"));
  // A QWidget subclass paints the background of its style sheet just when this attribute is set.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#mobilePrintPreviewPage { background: #1E1E1E; }"
                     "#printPreviewRetry { color: white; background: #2C2C2C; border: 1px solid #555555;"
                     " border-radius: 8px; padding: 8px 24px; }"));
  _printJob = new MobilePrintJob(this);
  // The dashboard asks the job before it offers to reconnect after a resume.
  MobileBackgroundPrintRecovery::registered().track(_printJob);
  // The job is the source of the print flags; the page mirrors them at each change and redraws
  // itself.
  connect(_printJob, &MobilePrintJob::changed, this, [this] { _syncPrintActivity(); });
  // The title stands over all three screens; its Print belongs to the main one.
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto *appBar = new QHBoxLayout;
  appBar->setContentsMargins(9, 9, 9, 0);
  // Back to the editor from each of the three screens, as the system back does: the
  // failure and loading screens have no Cancel of their own.
  auto *back = new QToolButton(this);
  back->setObjectName(QStringLiteral("printPreviewBack"));
  back->setAutoRaise(true);
  back->setFixedSize(36, 36);
  showBackArrow(*back);
  back->setStyleSheet(QStringLiteral("QToolButton { border: none; color: white; font-size: 22px; }"));
  connect(back, &QToolButton::clicked, this, [this] { _close(); });
  appBar->addWidget(back);
  auto *title = new QLabel(i18n::tr(QStringLiteral("printAndPreview")), this);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 600;"));
  appBar->addWidget(title);
  appBar->addStretch(1);
  // The app bar's Print stays while a job runs; a press then gets the busy notice.
  _appBarPrint = new QPushButton(i18n::tr(QStringLiteral("print")), this);
  _appBarPrint->setObjectName(QStringLiteral("printPreviewAppBarPrint"));
  _appBarPrint->setFlat(true);
  _appBarPrint->setStyleSheet(
      QStringLiteral("QPushButton { color: #8AB4F8; border: none; padding: 4px 8px; font-weight: 600; }"
                     " QPushButton:disabled { color: #666666; }"));
  connect(_appBarPrint, &QPushButton::clicked, this, [this] { requestPrint(); });
  appBar->addWidget(_appBarPrint);
  page->addLayout(appBar);
  _screens = new QStackedLayout;
  page->addLayout(_screens, 1);

  _loading = new QWidget(this);
  auto *loadingColumn = new QVBoxLayout(_loading);
  loadingColumn->addStretch(1);
  loadingColumn->addWidget(new MobilePrintSpinner(_loading), 0, Qt::AlignHCenter);
  loadingColumn->addStretch(1);
  _screens->addWidget(_loading);

  _failure = new QWidget(this);
  auto *failureColumn = new QVBoxLayout(_failure);
  failureColumn->setSpacing(12);
  auto *failureIcon = new QLabel(QStringLiteral("⊗"), _failure);
  failureIcon->setAlignment(Qt::AlignCenter);
  failureIcon->setStyleSheet(QStringLiteral("color: #C94F4F; font-size: 48px;"));
  auto *failureTitle =
      new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorLoadCancelledOrFailed")), _failure);
  failureTitle->setAlignment(Qt::AlignCenter);
  failureTitle->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
  _failureText = new QLabel(_failure);
  _failureText->setObjectName(QStringLiteral("printPreviewFailureText"));
  _failureText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  _failureText->setStyleSheet(QStringLiteral("color: #BDBDBD;"));
  // The ignored width keeps a long error text from widening the page; rebuild() cuts the text to
  // the width there is.
  _failureText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto *retry = new QPushButton(i18n::tr(QStringLiteral("retry")), _failure);
  retry->setObjectName(QStringLiteral("printPreviewRetry"));
  connect(retry, &QPushButton::clicked, this, [this] {
    startOnPage(this, &MobilePrintPreviewPage::retryInitialization, QStringLiteral("[PRINT] retry failed"));
  });
  failureColumn->addStretch(1);
  failureColumn->addWidget(failureIcon);
  failureColumn->addWidget(failureTitle);
  failureColumn->addWidget(_failureText);
  failureColumn->addWidget(retry, 0, Qt::AlignHCenter);
  failureColumn->addStretch(1);
  _screens->addWidget(_failure);

  _main = new QWidget(this);
  auto *column = new QVBoxLayout(_main);
  _previewArea = new MobilePrintPreviewArea(_document, _main);
  column->addWidget(_previewArea);
  // Under the preview, the banner, the printer and the parameters scroll.
  auto *scroll = new QScrollArea(_main);
  scroll->setObjectName(QStringLiteral("printPreviewScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // scrolled by touch, as on the phone
  scroll->setStyleSheet(QStringLiteral("QScrollArea, #printPreviewScrollBody { background: transparent; }"));
  auto *body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("printPreviewScrollBody"));
  auto *bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  _banner = new MobilePrintQualityBanner({}, body);
  bodyColumn->addWidget(_banner);
  _targets = MobilePrintPrinterTargets::load(_dashboard.data());
  _printerItems = _targets.items();
  _printers = new LabelEditorDropdown({200,
                                       42,
                                       _printerItems,
                                       std::clamp(_targets.selectedIndex, 0, int(_printerItems.size()) - 1),
                                       {},
                                       std::nullopt,
                                       std::nullopt},
                                      body);
  _printers->setObjectName(QStringLiteral("printPreviewPrinters"));

  bodyColumn->addWidget(mobilePrintSectionTitle(i18n::tr(QStringLiteral("printer")), body));
  _printerRow =
      new MobilePrintRow(i18n::tr(QStringLiteral("selectPrinter")) + QStringLiteral(":"), _printers, body);
  bodyColumn->addWidget(_printerRow);
  bodyColumn->addWidget(mobilePrintSectionTitle(i18n::tr(QStringLiteral("mobilePrintParameters")), body));
  // The offered handling modes are built before the rows, which are made from _parameters.
  _parameters._buildSeparateModeValues();
  _parameterRows = new MobilePrintParameterRows(
      _parameters,
      [this] {
        // A changed parameter changes the prepared print: prepared again.
        rebuild();
        _startPreparation();
      },
      body);
  bodyColumn->addWidget(_parameterRows);
  bodyColumn->addStretch(1);
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  _progress = new MobilePrintProgressArea({}, _main);
  column->addWidget(_progress);
  _buttons = new QWidget(_main);
  auto *buttonRow = new QHBoxLayout(_buttons);
  buttonRow->setContentsMargins(0, 8, 0, 8);
  buttonRow->addStretch(1);
  auto *exportButton = new QPushButton(i18n::tr(QStringLiteral("mobilePrintExportCommand")), _buttons);
  exportButton->setObjectName(QStringLiteral("printPreviewExport"));
  exportButton->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: #2C2C2C; border: 1px solid"
                     " #555555; border-radius: 8px; padding: 8px 16px; }"));
  connect(exportButton, &QPushButton::clicked, this, [this] {
    startOnPage(this, &MobilePrintPreviewPage::_exportCommands, QStringLiteral("[PRINT] export failed"));
  });
  buttonRow->addWidget(exportButton);
  auto *cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")), _buttons);
  cancel->setObjectName(QStringLiteral("printPreviewCancel"));
  cancel->setStyleSheet(exportButton->styleSheet());
  connect(cancel, &QPushButton::clicked, this, [this] { _close(); });
  buttonRow->addWidget(cancel);
  auto *print = new QPushButton(i18n::tr(QStringLiteral("print")), _buttons);
  _bottomPrint = print;
  print->setObjectName(QStringLiteral("printPreviewPrint"));
  print->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: #2F80ED; border: none;"
                     " border-radius: 8px; padding: 8px 24px; }"
                     " QPushButton:disabled { color: #9E9E9E; background: #3A4A60; }"));
  connect(print, &QPushButton::clicked, this, [this] { requestPrint(); });
  buttonRow->addWidget(print);
  column->addWidget(_buttons);
  _screens->addWidget(_main);

  QPointer<MobilePrintPreviewPage> self(this);
  // The overlay reports a cancel through this callback; it stays hidden until _verificationOverlay
  // is set and rebuild() runs.
  _overlay = new MobilePrintVerificationOverlay(
      [self] {
        if (self)
          self->_cancelRepresentativeVerification();
      },
      this);

  // There is no print controller yet, so this first call selects the loading screen.
  rebuild();
  if (_dashboard)
    connect(_dashboard.data(), &MobileDashboardController::changed, this, [this] { _syncFromDash(); });
  startOnPage(this, &MobilePrintPreviewPage::_initAsync,
              QStringLiteral("[PRINT] preview initialization failed"));
}

MobilePrintPreviewPage::~MobilePrintPreviewPage() {
  _dispose();
}

// Runs its body once, guarded by _closed, which also tells waiting coroutines to stop. The preview
// controllers are cleared while the print controller still exists, and the desktop settings are
// restored last, when the page no longer holds a pipeline built on them.
void MobilePrintPreviewPage::_dispose() {
  if (_closed)
    return;
  // Set before the job is cancelled: if that reports a change, _syncPrintActivity sees _closed and
  // leaves the widgets alone.
  _closed = true;
  // A job still running stops with the screen: nothing more is sent.
  _printJob->cancel();
  _preparation.dispose();
  _verificationGate.invalidate();
  _reviewCache.clear();
  if (_printController)
    _printController->clearPreviewControllers();
  _printController.reset();
  MobilePrintPreviewAdapter::restoreDesktopSettings();
}

// Derives the compatibility mode from the current printer's record. Connection type 2 is matched
// by its BLE id and other types by their IP address, and an old printer is in the mode either way.
// An empty address or id matches nothing, so a printer that is not old then stays in normal mode.
void MobilePrintPreviewPage::_applyCompatModeForSelected() {
  // A missing entry or one that is not a boolean counts as not old.
  const auto oldEntry = globals::currentMobilePrinter.find("isOldPrinter");
  const bool old =
      oldEntry != globals::currentMobilePrinter.end() && oldEntry->is_boolean() && oldEntry->get<bool>();
  // The record's own connection type goes before the global one, which serves when the entry is
  // missing or not a whole number.
  const auto typeEntry = globals::currentMobilePrinter.find("connectType");
  const int type = typeEntry != globals::currentMobilePrinter.end() && typeEntry->is_number_integer()
                       ? typeEntry->get<int>()
                       : globals::connectType;
  const bool ble = type == 2;
  const bool net = !ble && (old || (!globals::currentIp.isEmpty() &&
                                    globals::mobileCompatPrinterIps.contains(globals::currentIp)));
  const bool bleCompat =
      ble &&
      (old || (!globals::currentBleId.isEmpty() && globals::isMobileCompatBlePrinter(globals::currentBleId)));
  globals::compatibilityMode = net || bleCompat;
  // Leaving the mode does not touch the port; _switchTarget writes the same pair of values when it
  // turns to an old printer.
  if (globals::compatibilityMode) {
    globals::allProperty["networkPort"] = 9100;
    globals::compatPrinterPort = 9100;
  }
  const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  Logger::debug(QStringLiteral("[PRINT] compatMode=") + flag(globals::compatibilityMode) +
                QStringLiteral(" (net=") + flag(net) + QStringLiteral(" ble=") + flag(bleCompat) +
                QStringLiteral(") useOldPrinterUI=") + flag(compatNow()) + QStringLiteral(" connectType=") +
                QString::number(globals::connectType) + QStringLiteral(" newIp=") + globals::currentIp +
                QStringLiteral(" bleId=") + globals::currentBleId);
}

QCoro::Task<> MobilePrintPreviewPage::_refreshNewPrinterDpi() {
  co_await printer_resolution_refresh::refresh(_dashboard.data());
}

// The order matters: the mode decides whether the printer's resolution is refreshed, and the
// resolution must be settled before the pipeline is built for it. The spreadsheet caches are
// warmed before the build too. _initializing stays set until the end, which keeps the loading
// screen up and makes retryInitialization return at once.
QCoro::Task<> MobilePrintPreviewPage::_initAsync() {
  QPointer<MobilePrintPreviewPage> shown(this);
  try {
    _applyCompatModeForSelected();
    if (!compatNow()) {
      auto refreshing = _refreshNewPrinterDpi();
      co_await refreshing;
      // The QPointer is tested first, because reading _closed through a destroyed page would be
      // invalid.
      if (!shown || _closed)
        co_return;
      // The constructor built this list before the refresh; it is built again because it depends
      // on the printer's series, which may be known better now.
      _parameters._buildSeparateModeValues();
    }
    auto warming = MobilePrintPreviewAdapter::warmExcelCaches(_document);
    co_await warming;
    if (!shown || _closed)
      co_return;
    _buildPipeline();
    sdk_func::info(QStringLiteral("[MobilePrintPreview/Dpi] 打印管线已创建: dpi=") +
                   QString::number(_pipelineDpi) + QStringLiteral(" compat=") +
                   (_pipelineCompat ? QStringLiteral("true") : QStringLiteral("false")));
    // Cleared before rebuild(), which would otherwise stay on the loading screen, and before the
    // preparation, whose progress the banner on the main screen shows.
    _initializing = false;
    rebuild();
    _startPreparation();
  } catch (const std::exception &error) {
    Logger::debug(QStringLiteral("[PRINT] preview initialization failed: ") +
                  QString::fromUtf8(error.what()) + QStringLiteral("\n"));
    // The exception may come from the middle of _buildPipeline, so the desktop settings are put
    // back before the failure screen is shown.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    if (shown && !_closed) {
      _initializing = false;
      _initError = shownFailureText(error);
      rebuild();
    }
  }
}

// Expects that no pipeline is in place: retryInitialization and _rebuildPrintPipelineForCurrentDpi
// drop the old controller and restore the desktop settings before they get here. Exceptions go to
// the caller, which shows the failure.
void MobilePrintPreviewPage::_buildPipeline() {
  LabelEditorController &editor = LabelEditorController::instance();
  const int dpi = editor.tphDpi();
  // Done before the desktop elements are made from the document, so that they are built from
  // barcodes already matched to this resolution.
  _document.codes().synchronizeBarcodesForDpi(dpi);
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(_document, false, nullptr, _symbolSizes);
  _printController = std::make_unique<PrintAndPreviewController>(&editor);
  // Given a callback, the desktop shows no out-of-label dialog of its own.
  _printController->onPreviewBoundsDetected = [] {};
  _pipelineDpi = editor.tphDpi();
  // _switchTarget compares this with the chosen printer's mode to tell whether the present
  // pipeline can be kept.
  _pipelineCompat = compatNow();
  // The stored settings go into the controller first, then the quantity is set automatically, and
  // the result is written back, so that the document's print settings match what the controller
  // holds.
  _parameters._applyStoredPrintSettingsToPreview(*_printController);
  _parameters._autoSetPrintAmount(*_printController);
  _parameters._persistPreviewParametersToMobile(*_printController);
}

// Activates the chosen printer, takes over its mode, finds its place in the list and rebuilds the
// pipeline. _switchingPrinter is set throughout: it turns away a second switch, makes requestPrint
// refuse and dims the drop-down, so each way out on a living page has to clear it.
QCoro::Task<> MobilePrintPreviewPage::_switchTarget(int index) {
  if (_switchingPrinter || index < 0 || index >= _targets.entries.size() || !_dashboard || _closed)
    co_return;
  QPointer<MobilePrintPreviewPage> shown(this);
  // A copy, because _syncFromDash may replace _targets while the activation is awaited, and a
  // reference into the list would then dangle.
  const nlohmann::ordered_json entry = _targets.entries[index];
  const auto oldEntry = entry.find("isOldPrinter");
  const bool old = oldEntry != entry.end() && oldEntry->is_boolean() && oldEntry->get<bool>();
  // The printer the pipeline already prints to, in the same mode: there is nothing to
  // switch, and a fresh activation would only disturb a working link.
  if (_printController && globals::isConnected && old == _pipelineCompat &&
      MobilePrintPrinterTargets::targetKey(entry) == MobilePrintPrinterTargets::currentTargetKey())
    co_return;
  _switchingPrinter = true;
  rebuild();
  try {
    auto activating = _dashboard->activatePrinterForAction(entry, MobilePrinterAction::print);
    const bool active = co_await activating;
    if (!shown)
      co_return;
    // The pipeline has not been touched up to here, so a refused activation just ends the switch
    // and the earlier one stays in use.
    if (!active || _closed) {
      _switchingPrinter = false;
      rebuild();
      co_return;
    }
    // Set before the pipeline is rebuilt, which reads the mode to decide whether to refresh the
    // resolution.
    globals::compatibilityMode = old;
    if (old) {
      globals::compatPrinterIp = globals::currentIp;
      globals::compatPrinterPort = 9100;
      globals::allProperty["networkPort"] = 9100;
    }
    // The selection follows the printer that is connected now, not the index that was pressed. For
    // an old printer without an entry under that key, the chosen entry's own key is tried next.
    const QString current = MobilePrintPrinterTargets::currentTargetKey();
    int found = -1;
    for (qsizetype i = 0; i < _targets.entries.size() && found < 0; ++i)
      if (MobilePrintPrinterTargets::targetKey(_targets.entries[i]) == current)
        found = int(i);
    if (found < 0 && !old) {
      _switchingPrinter = false;
      rebuild();
      co_return;
    }
    // The list may have been reloaded while the dashboard worked: the chosen printer is
    // looked up again, and the chosen index is never used past the list's end.
    if (found < 0) {
      const QString chosenKey = MobilePrintPrinterTargets::targetKey(entry);
      for (qsizetype i = 0; i < _targets.entries.size() && found < 0; ++i)
        if (MobilePrintPrinterTargets::targetKey(_targets.entries[i]) == chosenKey)
          found = int(i);
    }
    // With neither key found, the pressed index is held inside the present list: index 4 in a list
    // that shrank to 3 entries becomes 2, and an empty list gives 0.
    _targets.selectedIndex =
        found >= 0 ? found : std::clamp(index, 0, std::max(int(_targets.entries.size()) - 1, 0));
    _targets.selectedKey = MobilePrintPrinterTargets::targetKey(entry);
    _targets.selectedName = MobilePrintPrinterTargets::nameOf(entry);
    if (found >= 0) {
      _targets.selectedKey = MobilePrintPrinterTargets::targetKey(_targets.entries[found]);
      _targets.selectedName = MobilePrintPrinterTargets::nameOf(_targets.entries[found]);
    }
    // Awaited, so the switch counts as running until the new print data is prepared as well. An
    // exception from the rebuild lands in the handler below.
    auto rebuilding = _rebuildPrintPipelineForCurrentDpi();
    co_await rebuilding;
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("[MobilePrintPreview] 切换打印机失败: ") + QString::fromUtf8(error.what()) +
                  QStringLiteral("\n"));
    // With _initError set and no controller, rebuild() turns to the failure screen, and its retry
    // button starts again from _initAsync.
    if (shown && !_closed) {
      // The old printer's pipeline does not print on the new target: nothing stays built.
      _preparation.fail(_preparation.generation());
      _verificationGate.invalidate();
      _reviewCache.clear();
      if (_printController)
        _printController->clearPreviewControllers();
      _printController.reset();
      MobilePrintPreviewAdapter::restoreDesktopSettings();
      _initError = i18n::tr(QStringLiteral("getPrinterInfoFail"));
    }
  }
  // Reached after a finished rebuild and after a failure; the earlier returns clear the flag
  // themselves.
  if (shown) {
    _switchingPrinter = false;
    rebuild();
  }
}

MobilePrintRow *MobilePrintPreviewPage::darknessRow() const {
  return _parameterRows->darknessRow();
}

void MobilePrintPreviewPage::notePrintEnded() {
  _lastPrintEndedAtMs = core::clock().nowMs();
}

// Reloads the printer list after a dashboard change. The old key and name are saved first, because
// they decide whether a printer was lost or merely replaced, and because they are carried over
// into the new list while a link or a job still stands.
void MobilePrintPreviewPage::_syncFromDash() {
  if (!_dashboard || _closed)
    return;
  const QString selectedKey = _targets.selectedKey;
  const QString selectedName = _targets.selectedName;
  MobilePrintPrinterTargets reloaded = MobilePrintPrinterTargets::load(_dashboard.data());
  const auto hasKey = [&](const QString &key) {
    return std::any_of(reloaded.entries.begin(), reloaded.entries.end(),
                       [&](const auto &entry) { return MobilePrintPrinterTargets::targetKey(entry) == key; });
  };
  const QString current = MobilePrintPrinterTargets::currentTargetKey();
  // When another listed printer has become the current one, a missing old key means a switch and
  // not a loss, so no notice is due.
  const bool switchedAway =
      !current.isEmpty() && hasKey(current) && !selectedKey.isEmpty() && selectedKey != current;
  const bool present = hasKey(selectedKey);
  if (!selectedKey.isEmpty() && !present && !switchedAway) {
    const bool recentPrint =
        _lastPrintEndedAtMs && (core::clock().nowMs() - *_lastPrintEndedAtMs) / 1000 <= 2;
    // Each of these states explains by itself why the entry is missing: the link still stands, a
    // job runs or has just ended, a connection is being made, or the disconnect was intended.
    const bool explained = globals::isConnected || _printing || _printStarting || recentPrint ||
                           globals::isConnecting || _dashboard->isIntentionalDisconnectWindow() ||
                           globals::userDisconnectCleanupRunning;
    if (!explained) {
      const QString notice = i18n::tr(QStringLiteral("mobilePrintPrinterDisconnected"))
                                 .replace(QStringLiteral("@name"), selectedName);
      QPointer<MobilePrintPreviewPage> page(this);
      // The notice waits for the next turn of the event loop and is dropped if the page has been
      // closed or hidden by then.
      QTimer::singleShot(0, this, [page, notice] {
        if (!page || page->_closed || !page->isVisible())
          return;
        page->_lastDisconnectNotice = notice;
        ToastManager::instance().showError(notice);
      });
    }
  }
  int index = -1;
  for (qsizetype i = 0; i < reloaded.entries.size() && index < 0; ++i)
    if (!current.isEmpty() && MobilePrintPrinterTargets::targetKey(reloaded.entries[i]) == current)
      index = int(i);
  const bool inside = index >= 0;
  // The drop-down needs an index even without a match, so it falls back to 0; the key and the name
  // tell whether a printer is really selected.
  reloaded.selectedIndex = std::max(index, 0);
  if (inside) {
    reloaded.selectedKey = MobilePrintPrinterTargets::targetKey(reloaded.entries[index]);
    reloaded.selectedName = MobilePrintPrinterTargets::nameOf(reloaded.entries[index]);
  } else if (globals::isConnected || _printing || _printStarting) {
    reloaded.selectedKey = selectedKey;
    reloaded.selectedName = selectedName;
  } else {
    // An empty key also silences the loss notice, so a printer reported as lost is not reported
    // again at the next dashboard change.
    reloaded.selectedKey.clear();
    reloaded.selectedName.clear();
  }
  _targets = std::move(reloaded);
  _printerItems = _targets.items();
  rebuild();
}

// Replaces the whole pipeline after a change of printer. The controller cannot simply be kept,
// since the desktop elements were built for the old resolution and mode.
QCoro::Task<> MobilePrintPreviewPage::_rebuildPrintPipelineForCurrentDpi() {
  if (_closed)
    co_return;
  QPointer<MobilePrintPreviewPage> shown(this);
  if (!compatNow()) {
    auto refreshing = _refreshNewPrinterDpi();
    co_await refreshing;
    if (!shown || _closed)
      co_return;
  }
  // Reports gathered so far belong to the old resolution, so they are dropped before anything new
  // is built.
  _verificationGate.invalidate();
  _reviewCache.clear();
  _verifying = false;
  if (_printController)
    _printController->clearPreviewControllers();
  _printController.reset();
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  _buildPipeline();
  sdk_func::info(QStringLiteral("[MobilePrintPreview/Dpi] 打印目标变化后已重建管线: dpi=") +
                 QString::number(_pipelineDpi) + QStringLiteral(" compat=") +
                 (_pipelineCompat ? QStringLiteral("true") : QStringLiteral("false")));
  rebuild();
  // Awaited instead of started on its own, so that _switchTarget keeps the drop-down locked until
  // the preparation has ended.
  auto preparing = _prepareStaticPrintData();
  co_await preparing;
}

// Goes back to the state before the first initialization and runs it again. A second press finds
// _initializing set and does nothing.
QCoro::Task<> MobilePrintPreviewPage::retryInitialization() {
  if (_initializing || _closed)
    co_return;
  if (_printController)
    _printController->clearPreviewControllers();
  _printController.reset();
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  _initializing = true;
  // rebuild() looks at the error before the loading state, so the error must be gone for the
  // spinner to appear.
  _initError.reset();
  rebuild();
  auto again = _initAsync();
  co_await again;
}

// The settings that make one print differ from another with the same content. A setting left out
// here would not change the fingerprint, and cached reports would then outlive a change of it. The
// values come from three places: the document, the desktop settings and _parameters.
nlohmann::ordered_json MobilePrintPreviewPage::_fingerprintSettings() const {
  const LabelSettingsManager &m = *LabelEditorController::instance().settingsManager();
  return {{"printMode", _document.document().printMode()},
          {"separateType", _document.document().labelSeparateType()},
          {"direction", _document.document().printDirection()},
          {"amount", m.printAmount},
          {"startRecord", _parameters.startRecord()},
          {"copies", m.printCopies},
          {"speed", m.printSpeed},
          {"density", m.printDensity},
          {"offsetTop", m.offsetTop},
          {"offsetLeft", m.offsetLeft},
          {"mediaType", _document.document().isContinuousPaper() ? 1 : 0},
          {"compatMode", compatNow()}};
}

// Content, resolution and settings together identify a prepared print. It is computed anew on each
// call, and the review cache is reset with it before cached reports are read after a page turn or
// a preparation.
QString MobilePrintPreviewPage::_freshFingerprint() const {
  return PreparedPrintFingerprint::create(_document.document().createContentSnapshot(),
                                          LabelEditorController::instance().tphDpi(), _fingerprintSettings());
}

// _previewPage is not corrected when the quantity drops; it is clamped when read. With page 8 open
// and the quantity lowered from 10 to 3, this gives 3.
int MobilePrintPreviewPage::_safePreviewPage() const {
  return std::clamp(_previewPage, 1, MobilePrintPreviewArea::_previewTotalPages(_printController.get()));
}

// Turns the page by delta and stops at both ends: on page 1 of 5 a step of -1 gives 1 again, and
// the method returns without a redraw.
void MobilePrintPreviewPage::_changePreviewPage(int delta) {
  if (_closed || !_printController)
    return;
  const int target = std::clamp(_safePreviewPage() + delta, 1,
                                MobilePrintPreviewArea::_previewTotalPages(_printController.get()));
  if (target == _previewPage)
    return;
  // The cache is matched to the present content and settings first, so that the report read next
  // cannot belong to an earlier state of the label.
  _reviewCache.resetForFingerprint(_freshFingerprint());
  const std::optional<PrintQualityReport> cached = _reviewCache.read(target);
  _verificationGate.begin();
  _previewPage = target;
  // A page without a report of its own shows the report over all records.
  _shownReport = cached.value_or(_fullReport);
  _verifying = false;
  rebuild();
}

// Started without waiting, so the caller goes on at once; the state of the preparation reaches the
// user through the banner and the answer of requestPrint.
void MobilePrintPreviewPage::_startPreparation() {
  startOnPage(this, &MobilePrintPreviewPage::_prepareStaticPrintData,
              QStringLiteral("[PRINT] print data preparation failed"));
}

// Checks the label's records and sets the preparation to ready or failed, which is what
// requestPrint goes by. It may be started again while an earlier run is still waiting, as when two
// parameters change quickly; the earlier run then sees a newer generation and returns without
// touching the result.
QCoro::Task<> MobilePrintPreviewPage::_prepareStaticPrintData() {
  if (!_printController || _closed)
    co_return;
  QPointer<MobilePrintPreviewPage> shown(this);
  // Marks this run; the loop below compares it with the current generation after each turn of the
  // event loop.
  const int g = _preparation.begin();
  _parameters._syncPreviewParametersIntoPrintCommand(*_printController);
  _verificationGate.begin();
  _verifying = false;
  // Shows the preparation in the banner before the first slice of work starts.
  rebuild();
  try {
    LabelEditorController &editor = LabelEditorController::instance();
    const int dpi = editor.tphDpi();
    _reviewCache.resetForFingerprint(_freshFingerprint());
    // The font size is passed when the label has a text widget or text content; otherwise the
    // check gets none.
    const bool layer = _document.document().hasTextWidget() || !_document.document().textContent().isEmpty();
    PrintQualityRecordCheck check = PrintQualityPreflight::begin(
        _document.document().shapes(), _document.document().labelWidth(), _document.document().labelHeight(),
        dpi, layer ? std::optional<double>(_document.document().textFontSize()) : std::nullopt,
        _document.codes().dynamicRecordCount(), codeDataForRecord, _symbolSizes);
    // The records are checked a slice at a time between turns of the event loop, so that
    // the page paints and answers taps within a frame however many records there are; the
    // banner shows the preparation meanwhile. A newer preparation ends this one.
    while (!check.runFor(kPreflightSliceNs)) {
      auto turn = nextEventLoopTurn();
      co_await turn;
      if (!shown || _closed || _preparation.generation() != g)
        co_return;
    }
    const PrintQualityReport report = check.takeReport();
    if (!shown || _closed)
      co_return;
    _preparation.succeed(g);
    // The status is read back instead of assumed, and the reports shown are replaced just when it
    // is ready.
    if (_preparation.status() == PrintPreparationStatus::ready) {
      _fullReport = report;
      // A cached report for the page in view goes before the fresh report over all records.
      _shownReport = _reviewCache.read(_safePreviewPage()).value_or(report);
    }
    rebuild();
    if (_preparation.status() == PrintPreparationStatus::ready) {
      try {
        // Runs after the page is already ready, so printing need not wait for it. Its failure is
        // caught here and logged on its own, and the outer handler does not mark the preparation
        // as failed because of it.
        auto warming = MobilePrintPreviewAdapter::prewarmStaticImagePrintData(editor);
        co_await warming;
      } catch (const std::exception &error) {
        sdk_func::info(
            QStringLiteral("[MobilePrintPreview/Prepare] 静态图片缓存预热未完成，正式打印时将按需生成: ") +
            QString::fromUtf8(error.what()) + QStringLiteral("\n"));
      }
    }
  } catch (const std::exception &error) {
    _preparation.fail(g);
    Logger::error(QStringLiteral("[MobilePrintPreview/Prepare] 打印数据预处理失败: ") +
                  QString::fromUtf8(error.what()) + QStringLiteral("\n"));
    if (shown && !_closed)
      rebuild();
  }
}

void MobilePrintPreviewPage::setPrintActivity(bool starting, bool printing) {
  _printStarting = starting;
  _printing = printing;
}

// Answers both Print buttons. The label itself is tested first, then a running switch, a running
// job and the preparation, and the first obstacle decides the outcome. Each refusal with a notice
// also leaves its text in _lastRequestMessage, which is emptied at the start of a request.
MobilePrintPreviewPage::RequestOutcome MobilePrintPreviewPage::requestPrint() {
  const auto refuse = [this](RequestOutcome outcome, const QString &message, bool error) {
    _lastRequestMessage = message;
    if (error)
      ToastManager::instance().showError(message);
    else
      ToastManager::instance().showInfo(message);
    return outcome;
  };
  _lastRequestMessage.clear();
  if (!_document.document().canPrintCurrentLabel())
    return refuse(
        RequestOutcome::blocked,
        i18n::tr(QStringLiteral("mobileEditorZntePrintBlocked"))
            .replace(QStringLiteral("@components"), _document.document().unsupportedZnteWidgetDetails()),
        true);
  if (_switchingPrinter)
    return refuse(RequestOutcome::switching, i18n::tr(QStringLiteral("connectingPrinter")), false);
  if (_printStarting || _printing) {
    // A hidden page reports that it is busy without a notice, which would otherwise appear over
    // another screen.
    if (!isVisible())
      return RequestOutcome::busy;
    return refuse(RequestOutcome::busy, i18n::tr(QStringLiteral("mobilePrintBusyCancelFirst")), false);
  }
  switch (_preparation.decision()) {
    case PrintRequestDecision::processing:
      return refuse(RequestOutcome::processing, i18n::tr(QStringLiteral("printDataPreparing")), false);
    case PrintRequestDecision::failed:
      return refuse(RequestOutcome::failed, i18n::tr(QStringLiteral("printDataPreparationFailed")), true);
    // The page is closing in this case, so there is no message.
    case PrintRequestDecision::disposed:
      return RequestOutcome::disposed;
    case PrintRequestDecision::ready:
      break;
  }
  if (onPrintHandOff)
    onPrintHandOff();
  startOnPage(this, &MobilePrintPreviewPage::_runPrintJob, QStringLiteral("[PRINT] print job failed"));
  // This tells that the job was handed over, not that it printed: _runPrintJob may still stop at
  // the question about shapes outside the label, and a failure is shown by it later.
  return RequestOutcome::handedOff;
}

void MobilePrintPreviewPage::_syncPrintActivity() {
  _printStarting = _printJob->printStarting();
  _printing = _printJob->printing();
  // A job without an end time leaves the last known one in place, which _syncFromDash uses to
  // explain a link that drops just after a print.
  if (_printJob->lastPrintEndedAtMs())
    _lastPrintEndedAtMs = _printJob->lastPrintEndedAtMs();
  if (!_closed)
    rebuild();
}

// Does nothing without a running job or when a cancel was already asked for, so repeated presses
// count once.
void MobilePrintPreviewPage::_cancelPrint() {
  if (!_printJob->printing() || _printJob->cancelRequested())
    return;
  ToastManager::instance().dismiss();
  _printJob->cancel();
}

namespace {

QString exportFailedText(const QString &error) {
  return i18n::tr(QStringLiteral("mobilePrintExportFailed")).replace(QStringLiteral("@error"), error);
}

}  // namespace

// Builds the print commands from the chosen start record and writes them to a file the user picks,
// without going through the print job. The outcome is kept in _lastExportMessage and shown as a
// toast while the page is open.
QCoro::Task<> MobilePrintPreviewPage::_exportCommands() {
  if (_closed || !_printController)
    co_return;
  QPointer<MobilePrintPreviewPage> shown(this);
  // The editor is watched apart from the page, because its elements have to be reset after the
  // waits even if the page has gone.
  QPointer<LabelEditorController> editor(&LabelEditorController::instance());
  _lastExportMessage.clear();
  // A failure is noted here and reported after the elements have been reset, so the reset happens
  // on success, cancel and failure alike.
  std::optional<QString> failure;
  try {
    MobilePrintPreviewAdapter::applyExcelStartRecord(*editor, _parameters.startRecord());
    auto building = editor->generateGlobalCommand(1);
    const QByteArray bytes = co_await building;
    if (shown && !_closed) {
      const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
      std::optional<QString> chosen;
      if (picker) {
        auto asking = picker->saveFile(i18n::tr(QStringLiteral("mobilePrintExportCommand")),
                                       QStringLiteral("command"), {QStringLiteral("txt")});
        chosen = co_await asking;
      }
      // A missing picker and a dialog closed without a choice both leave no path, and both are
      // reported as cancelled.
      if (chosen && !chosen->isEmpty()) {
        const QString path = mobile_print_command_export::commandFilePath(*chosen);
        QString error;
        if (!mobile_print_command_export::writeCommandFile(path, bytes, &error))
          failure = error;
        else if (shown && !_closed) {
          _lastExportMessage = i18n::tr(QStringLiteral("mobilePrintExportSuccess"))
                                   .replace(QStringLiteral("@bytes"), QString::number(bytes.size()));
          ToastManager::instance().showSuccess(_lastExportMessage);
        }
      } else if (shown && !_closed) {
        _lastExportMessage = i18n::tr(QStringLiteral("mobilePrintExportCancelled"));
        ToastManager::instance().showInfo(_lastExportMessage);
      }
    }
  } catch (const RfidDataFormatException &error) {
    failure = error.toString();
  } catch (const std::exception &error) {
    failure = shownFailureText(error);
  }
  // The elements show the first record again, whatever happened.
  if (editor)
    for (const auto &element : editor->labelItemsDisplay())
      element->updatePageIndex(0);
  if (failure) {
    Logger::error(QStringLiteral("[PRINT] export commands failed"), *failure);
    if (shown && !_closed) {
      _lastExportMessage = exportFailedText(*failure);
      ToastManager::instance().showError(_lastExportMessage);
    }
  }
}

// Sizes are taken by magnitude, so a shape stored with a negative width or height is judged like
// its positive twin.
bool MobilePrintPreviewPage::_isShapeOutOfBounds(const MobileShape &shape, double labelWidth,
                                                 double labelHeight) {
  const double w = std::abs(shape.width);
  const double h = std::abs(shape.height);
  if (w < 0.05 && h < 0.05)
    return false;
  return MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(shape.x, shape.y, w, h, shape.rotation, labelWidth,
                                                          labelHeight);
}

// Asks about shapes outside the label, then runs the job and shows its failure. It returns at once
// when a job is already printing, since the job object is shared by all attempts of this page.
QCoro::Task<> MobilePrintPreviewPage::_runPrintJob() {
  if (_closed || !_printController || _printJob->printing())
    co_return;
  QPointer<MobilePrintPreviewPage> shown(this);
  QPointer<MobilePrintJob> job(_printJob);
  // Asked once per attempt: shapes outside the label print clipped or not at all.
  _boundsWarning.beginPrintAttempt();
  const double labelWidth = _document.document().labelWidth();
  const double labelHeight = _document.document().labelHeight();
  const auto shapes = _document.document().shapes();
  // Null and hidden shapes do not count, so a hidden shape beyond the edge raises no question.
  const bool outside = std::any_of(shapes.begin(), shapes.end(), [&](const auto &shape) {
    return shape && shape->isVisible && _isShapeOutOfBounds(*shape, labelWidth, labelHeight);
  });
  if (outside && !_boundsWarning.warned) {
    _boundsWarning.warned = true;
    // Raised while the question is open, so that another press on Print gets the busy answer
    // instead of a second dialog.
    _printStarting = true;
    MobileConfirmOptions options;
    options.context = this;
    auto asking = ShowMobileDialogTips::confirm(i18n::tr(QStringLiteral("printWidgetOutOfBounds")), options);
    const bool confirmed = co_await asking;
    if (!shown || _closed)
      co_return;
    // Lowered before the job starts; from then on _syncPrintActivity sets the flags from the job.
    _printStarting = false;
    if (!confirmed) {
      rebuild();
      co_return;
    }
  }
  // The job gets a plain pointer while the page keeps ownership, so the controller has to stay in
  // place for as long as the run uses it.
  auto running = _printJob->run(LabelEditorController::instance(), _printController.get(),
                                _parameters.startRecord(), _dashboard.data());
  const bool ok = co_await running;
  if (!shown || !job || _closed)
    co_return;
  // A run that failed without a message ends without a toast.
  if (!ok && !job->lastMessage().isEmpty())
    ToastManager::instance().showError(job->lastMessage());
  rebuild();
}

// Looks up the parents for the nearest phone shell. The page pops itself just when it is the
// shell's current page, so that a late call does not remove a page that lies above it.
void MobilePrintPreviewPage::_close() {
  // In the phone shell the page is its route; elsewhere it is a window of its own.
  for (QWidget *up = parentWidget(); up; up = up->parentWidget())
    if (auto *shell = qobject_cast<PhoneShell *>(up)) {
      if (shell->currentPage() == this)
        shell->pop();
      return;
    }
  close();
}

QString MobilePrintPreviewPage::_errorLines(const QString &text, const QFont &font, int width, int maxLines) {
  return text_line_cut::cutToLines(text, font, width, maxLines);
}

void MobilePrintPreviewPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The error text is cut to its lines at the new width.
  if (_initError)
    rebuild();
}

void MobilePrintPreviewPage::setSwitchingPrinter(bool switching) {
  _switchingPrinter = switching;
  rebuild();
}

// The effect is made when the main screen is first shown; until then the drop-down counts as fully
// opaque.
double MobilePrintPreviewPage::printerDropdownOpacity() const {
  return _printersDim ? _printersDim->opacity() : 1.0;
}

// Both are asked because setPrintActivity can set the flag without a job behind it.
bool MobilePrintPreviewPage::canPopNow() const {
  return !_printing && !_printJob->printing();
}

void MobilePrintPreviewPage::popRefused() {
  if (!_closed && isVisible())
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobilePrintBusyCancelFirst")));
}

void MobilePrintPreviewPage::_showVerificationOverlay(std::optional<int> targetPage) {
  if (_closed)
    return;
  _verifying = true;
  _verificationOverlay = true;
  _verificationPage = targetPage;
  rebuild();
}

// Leaves the overlay on the page it was opened for, or on the page in view if none was given, and
// shows that page's cached report or else the report over all records.
void MobilePrintPreviewPage::_cancelRepresentativeVerification() {
  if (!_verificationOverlay || _closed)
    return;
  const int target = _verificationPage.value_or(_safePreviewPage());
  _verificationGate.begin();
  _previewPage = target;
  _shownReport = _reviewCache.read(target).value_or(_fullReport);
  _verificationOverlay = false;
  _verificationPage.reset();
  _verifying = false;
  rebuild();
}

// Brings the widgets in line with the members and may be called at any time after construction. An
// error goes before the loading state, and both return early, so the widgets of the main screen
// are updated just when a controller exists.
void MobilePrintPreviewPage::rebuild() {
  if (_overlay) {
    if (_verificationOverlay)
      _overlay->showFor(_fullReport.barcodeCount);
    else
      _overlay->hide();
  }
  _appBarPrint->setVisible(!_initError && !_initializing && _printController);
  if (_initError) {
    _failureText->setText(_errorLines(*_initError, _failureText->font(), std::max(width() - 48, 120), 4));
    _screens->setCurrentWidget(_failure);
    return;
  }
  if (_initializing || !_printController) {
    _screens->setCurrentWidget(_loading);
    return;
  }
  _screens->setCurrentWidget(_main);
  // The opacity effect and its animation are made once and kept, since rebuild() runs on many
  // small changes.
  if (!_printersDim) {
    _printersDim = new QGraphicsOpacityEffect(_printers);
    _printersDim->setOpacity(1.0);
    _printers->setGraphicsEffect(_printersDim);
    _printersFade = new ui_widgets::ClockAnimation(1.0, this);
    connect(_printersFade, &ui_widgets::ClockAnimation::valueChanged, _printersDim,
            &QGraphicsOpacityEffect::setOpacity);
  }
  const qreal dim = _switchingPrinter ? 0.6 : 1.0;
  // The fade starts when its target changes; without this test a rebuild() in the middle of a fade
  // would start it over.
  if (_printersFade->target() != dim)
    _printersFade->animateTo(dim, kPrinterFadeMs);
  _appBarPrint->setEnabled(!_switchingPrinter);
  _bottomPrint->setEnabled(!_switchingPrinter);
  // The drop-down stays enabled but no longer receives mouse events, so no other printer can be
  // picked during a switch.
  _printers->setAttribute(Qt::WA_TransparentForMouseEvents, _switchingPrinter);
  QPointer<MobilePrintPreviewPage> page(this);
  _printers->setParams({200, 42, _printerItems,
                        std::clamp(_targets.selectedIndex, 0, int(_printerItems.size()) - 1),
                        [page](int index) {
                          // The page and the index are passed as parameters so that they live in
                          // the coroutine's frame through the wait, as in startOnPage.
                          [](QPointer<MobilePrintPreviewPage> shown, int chosen) -> QCoro::Task<> {
                            if (shown)
                              co_await shown->_switchTarget(chosen);
                          }(page, index);
                        },
                        std::nullopt, std::nullopt});
  _banner->setParams({_shownReport, _preparation.status(), _verifying});
  QPointer<MobilePrintPreviewPage> turning(this);
  // Hands over the clamped page, so the preview stays inside the range after the quantity was
  // lowered.
  _previewArea->setParams(
      {_printController.get(), _safePreviewPage(), _parameters.startRecord(), [turning](int delta) {
         if (turning)
           turning->_changePreviewPage(delta);
       }});
  _parameterRows->refresh(_printController.get());
  // The parameters are locked while a job prints, because a change would start a new preparation
  // on the controller that the job is using.
  _parameterRows->setEnabled(!_printing && !_printJob->printing());
  const bool running = _printing || _printJob->printing();
  // The button row and the progress area take turns: during a job the progress area is shown, and
  // its cancel goes to _cancelPrint.
  _buttons->setVisible(!running);
  _progress->setVisible(running);
  QPointer<MobilePrintPreviewPage> self(this);
  // Without Bluetooth progress the byte counts are passed as 0, and the label counts are still
  // given.
  const std::optional<FeasyBleProgress> &ble = _printJob->bleProgress();
  _progress->setParams({_printJob->sentLabels(), _printJob->totalLabels(), ble ? ble->sentBytes : 0,
                        ble ? ble->totalBytes : 0, _printJob->cancelRequested(), [self] {
                          if (self)
                            self->_cancelPrint();
                        }});
}
