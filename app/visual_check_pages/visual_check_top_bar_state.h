#pragma once

#include "visual_check/auto_inspection.h"
#include "visual_check/golden_baseline.h"
#include "visual_check/ocr_models.h"
#include "visual_check/plc_service.h"
#include "visual_check/product_config_progress.h"
#include "visual_check/product_config_results.h"
#include "visual_check/regions_import_plan.h"
#include "visual_check/shared_outcome.h"
#include "visual_check_pages/notice_once_per_cause.h"
#include "visual_check_pages/settings_menu_entries.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class VisualCheckController;

namespace ocr_area_dialog {
struct OcrBoxDraft;
struct OcrAreaDialogResult;
}  // namespace ocr_area_dialog

namespace visual_check {

struct AdvancedConfigForm;
struct SendSettingsForm;

// What one result report carries besides the verdict.
struct ResultReportOptions {
  // For a failed label: the report's error text in place of the controller's.
  std::optional<QString> errorMsgOverride;
  std::optional<QString> goldenMissingSummary;
  std::optional<bool> includeGoldenMissing;
  bool includeOcrError = false;
  bool isRejudgment = false;
  std::optional<QString> ocrErrorSummary;
  // For a failed label: the "result" sent in place of 1.
  std::optional<int> resultOverride;
};
// The visual check top bar's state: the page's local settings (image and log storage,
// result reporting, the NG alarm rules, the second confirmation) kept in the
// preferences, the PLC settings reached through the registered PlcService, and the
// bar's busy state. "changed" asks the bar to rebuild. Main thread only.
// Its methods are defined in the files of top_bar/ beside this header; each section
// below names its own.
class TopbarState : public QObject {
  Q_OBJECT

 public:
  // Defined in visual_check_top_bar_state.cpp.
  // Follows the product of the registered controller (see _productName).
  explicit TopbarState(QObject *parent = nullptr);

  // Preference keys of the page's own settings (the PLC link's are PlcService's).
  static inline const QString ImageStorageEnabledKey = QStringLiteral("visual_check_image_storage_enabled");
  static inline const QString ImageStoragePathKey = QStringLiteral("visual_check_image_storage_path");
  static inline const QString OnlyFetchErrorImagesKey =
      QStringLiteral("visual_check_only_fetch_error_images");
  static inline const QString OnlySaveErrorImagesKey = QStringLiteral("visual_check_only_save_error_images");
  static inline const QString SaveOcrImagesKey = QStringLiteral("visual_check_save_ocr_images");
  static inline const QString LogStoragePathKey = QStringLiteral("visual_check_log_storage_path");
  static inline const QString LogStorageEnabledKey = QStringLiteral("visual_check_log_storage_enabled");
  static inline const QString PrinterIdKey = QStringLiteral("visual_check_send_printer_id");
  static inline const QString EqIdKey = QStringLiteral("visual_check_send_eq_id");
  static inline const QString SendAddressKey = QStringLiteral("visual_check_send_address");
  static inline const QString ContinuousNgThresholdKey =
      QStringLiteral("visual_check_plc_continuous_ng_threshold");
  static inline const QString WindowMinutesKey = QStringLiteral("visual_check_plc_window_minutes");
  static inline const QString WindowFailThresholdKey =
      QStringLiteral("visual_check_plc_window_fail_threshold");
  static inline const QString ContinuousNgEnabledKey =
      QStringLiteral("visual_check_plc_continuous_ng_enabled");
  static inline const QString WindowNgEnabledKey = QStringLiteral("visual_check_plc_window_ng_enabled");
  static inline const QString SecondaryConfirmEnabledKey =
      QStringLiteral("visual_check_secondary_confirm_enabled");

  // Defined in visual_check_top_bar_state.cpp.
  // Starts the load.
  void initState();
  // True while the bar is on screen; a rebuild is asked for only then.
  bool mounted = false;

  bool _isOperating = false;
  QString _operationMessage;
  QString _imageStoragePath;
  bool _imageStorageEnabled = false;
  bool _onlySaveErrorImages = false;
  bool _saveOcrImages = false;
  QString _logStoragePath;
  bool _logStorageEnabled = false;
  // Names the image folders and files: the controller's product, whatever switched it
  // (the dialog, a regions import, the line controller over HTTP, the PLC).
  QString _productName;
  bool _onlyFetchErrorImages = false;
  QString _printerId;
  QString _eqId;
  QString _sendAddress;
  bool _sendSettingsDialogOpen = false;
  int _continuousNgThreshold = 3;
  int _windowMinutes = 1;
  int _windowFailThreshold = 3;
  int _continuousNgCount = 0;
  bool _continuousNgAlarmSent = false;
  bool _windowNgAlarmSent = false;
  QList<QDateTime> _ngTimestamps;
  bool _continuousNgEnabled = true;
  bool _windowNgEnabled = true;
  int _titleClickCount = 0;
  std::optional<QDateTime> _lastTitleClickTime;
  bool _secondaryConfirmEnabled = false;

  // Defined in visual_check_top_bar_state.cpp.
  // --- The PLC settings, held by the registered PlcService (each throws
  // std::logic_error when none is registered). Only the send flag notifies.
  PlcService &_plcService() const;
  bool _isSendEnabled() const { return _plcService().isSendEnabled(); }
  void _setIsSendEnabled(bool value) { _plcService().setSendEnabled(value); }
  bool _plcEnabled() const { return _plcService().plcEnabled; }
  void _setPlcEnabled(bool value) { _plcService().plcEnabled = value; }
  QString _plcIp() const { return _plcService().plcIp; }
  void _setPlcIp(const QString &value) { _plcService().plcIp = value; }
  int _plcPort() const { return _plcService().plcPort; }
  void _setPlcPort(int value) { _plcService().plcPort = value; }
  bool _plcHeartbeatEnabled() const { return _plcService().plcHeartbeatEnabled; }
  void _setPlcHeartbeatEnabled(bool value) { _plcService().plcHeartbeatEnabled = value; }
  int _plcHeartbeatIntervalMs() const { return _plcService().plcHeartbeatIntervalMs; }
  void _setPlcHeartbeatIntervalMs(int value) { _plcService().plcHeartbeatIntervalMs = value; }
  PlcValueType _plcValueType() const { return _plcService().plcValueType; }
  void _setPlcValueType(PlcValueType value) { _plcService().plcValueType = value; }
  // Sending and the PLC both on.
  bool _plcAllowed() const;

  QCoro::Task<> _loadLocalSettings();
  QCoro::Task<> _saveLocalSettings();
  void _syncSettingsToController();
  QCoro::Task<> _initializeDefaultPath();
  // The folder proposed for the images when none is stored: the user's downloads
  // folder (else the documents folder), which need not exist yet.
  static QString proposedImageStorageFolder();
  void _restartPlcHeartbeat();
  void _resetPlc0x10Detection();
  void _setOperationState(bool running, const QString &message = {});

  // Defined in visual_check_top_bar_state.cpp.
  // The fetch button's action: the frame and full result, then the feature views,
  // with the bottom panel.
  QCoro::Task<> _fetchInspectionData();
  // The panel's message: the fetching text, with a note when a vision command is busy.
  QString _fetchingMessage() const;

  // Defined in visual_check_top_bar_settings.cpp
  // and visual_check_top_bar_templates.cpp.
  // --- The settings menu and its own dialogs.
  // The widget the dialogs are shown over (the bar sets it; its window is used).
  QPointer<QWidget> host;
  // Runs the action of a menu value; other values do nothing.
  QCoro::Task<> _onSettingsMenuSelected(QString value);
  // Reads the advanced settings and the OCR match level, then shows the dialog.
  QCoro::Task<> _showAdvancedConfigDialog();
  // The menu entry "advanced": a fresh camera image and the printer's three templates,
  // then the template editor (nothing while an operation runs).
  QCoro::Task<> _openAdvancedSettings();
  // Runs the editor and applies its result: one kind cleared, or the drawn templates
  // sent in the order OCR, content shift, print check.
  QCoro::Task<> _openOcrAreaDialog(VisualCheckController &controller);
  // The second half of _openOcrAreaDialog: what the editor returned, carried out.
  QCoro::Task<> _applyOcrAreaResult(VisualCheckController &controller,
                                    ocr_area_dialog::OcrAreaDialogResult result);
  // Whether a drawn box turns from its region's rotation (0 for a new region).
  static bool _ocrRotationChanged(const QList<ocr_area_dialog::OcrBoxDraft> &boxes,
                                  const std::optional<OcrTemplateConfig> &templ);
  // Asks before the printer re-captures its golden; answers once.
  QCoro::Task<bool> _confirmRotationChange();
  // Writes the dialog's settings; true when both writes it made succeeded.
  QCoro::Task<bool> _saveAdvancedConfig(AdvancedConfigForm form);
  // Shows the preferences and completes when they close.
  QCoro::Task<> _showPreferencesDialog();
  // The preferences' switch: flip, hand on and store at once.
  void _toggleSecondaryConfirm();
  // The dialog on screen, if any (for tests and the bar).
  QPointer<QWidget> openDialog;

  // Defined in visual_check_top_bar_printer_actions.cpp.
  // --- The printer actions behind the administrator gate.
  // A pause longer than this between title taps starts a new series.
  static constexpr qint64 TitleTapSeriesGapMs = 2000;
  static constexpr int TitleTapsToUpdate = 5;
  // True when the caller may go on: connected (else the connect-failed tip) and the
  // administrator logged in, or accounts off; an error of the login gives its tip.
  QCoro::Task<bool> _checkLoginAndShowDialog();
  // The menu entry "light_calibration": nothing while an operation runs.
  QCoro::Task<> _handleLightCalibration();
  // Every tap on the title; the fifth of a quick series starts the configuration update.
  void _handleVisionOsrClick();
  QCoro::Task<> _triggerUpdateConfiguration();
  // One raw visual command: the gate, the question, then the command sent with its
  // bottom notice while the bar is busy.
  struct VisualRawCommand {
    QByteArray command;
    QString confirmKey;
    QString operation;  // the busy message
    QString runningKey;
    QString successKey;
    QString failureKey;
    QString errorKey;
    QString errorLine;  // logged before a send's error
  };
  QCoro::Task<> _runVisualRawCommand(VisualRawCommand step);

  // --- The result report to the line's server and the PLC alarms.

  // Defined in visual_check_top_bar_report.cpp
  // and visual_check_top_bar_product_config.cpp.
  // The report's time limit, on the clock seam.
  static constexpr qint64 ResultReportTimeoutMs = 10000;
  // Posts one verdict to the configured address, once; a failure writes PLC status 210
  // and, unless it timed out, shows a tip. Never throws.
  QCoro::Task<> _sendCheckResultToServer(bool isError, ResultReportOptions options = {});
  // The operator's re-judgement: the report and the PLC handling run together. The
  // controller's onRejudgment.
  QCoro::Task<> sendRejudgmentResult(bool isError, std::optional<int> resultOverride = std::nullopt);
  // The PLC status of one verdict and the NG streak and window alarms; nothing while
  // sending or the PLC is off.
  QCoro::Task<> _handlePlcAlarmForResult(bool isNg, bool isRejudgment,
                                         std::optional<int> resultOverride = std::nullopt);
  QCoro::Task<> _sendPlcAlarmStatus(int statusCode, std::optional<int> param1 = std::nullopt,
                                    std::optional<int> param2 = std::nullopt);
  void _resetNgCounters();
  // The features' display names joined with "、".
  static QString _goldenFeatureNames(const QList<GoldenFeature> &features);

  // Defined in visual_check_top_bar_image_storage.cpp.
  // --- Completing each inspected label: its frame, OCR verdict and log row, its images,
  // its report and PLC status, one label at a time.
  // The tail of the chain of queued steps.
  SharedOutcome<Completed> _imageStorageQueue = SharedOutcome<Completed>::completed({});
  // The labels' warnings, each told once per cause: the image folder that is missing,
  // the OCR template for which no usable result came.
  NoticeOncePerCause _missingFolderNotice;
  NoticeOncePerCause _ocrUnavailableNotice;
  // The requests the bar took: the newest handled fully, the older ones only reported.
  void _onImageStorageRequestsTaken(const QList<VisualCheckImageStorageRequest> &requests);
  void _enqueueImageStorageRequest(VisualCheckImageStorageRequest request);
  void _enqueueStaleResultReport(VisualCheckImageStorageRequest request);
  QCoro::Task<> _runImageStorageStep(SharedOutcome<Completed> gate, SharedOutcome<Completed> done,
                                     VisualCheckImageStorageRequest request, bool full);
  QCoro::Task<> _handleImageStorageRequest(bool isError, int logIndex, int logCount);
  // Whether this label needs an OCR verdict: unless the printer says it has no template.
  QCoro::Task<bool> _resolveOcrVerdictRequirement(VisualCheckController &controller);
  // Voids the label: its row is removed (when still the same one), PLC status 240, a tip.
  QCoro::Task<> _handleOcrResultFetchFailure(VisualCheckController &controller,
                                             std::optional<quint64> rowBefore,
                                             AutoInspectionFrameFetchResult fetch, int logIndex);
  // A product name as a folder name and file-name part.
  static QString _sanitizePathSegment(const QString &text);
  // The three files of one label under root, at the local time given.
  struct LabelImagePaths {
    QString folder;
    QString actual;
    QString ocr;
    QString templ;
  };
  static LabelImagePaths _labelImagePaths(const QString &root, const QString &productName, bool ng,
                                          const QDateTime &at);
  // Writes the label's pictures; throws on a file error.
  QCoro::Task<> _saveImageToPath(bool ng, std::optional<QByteArray> frameBytes, QString framePath,
                                 std::optional<OcrInspectionResult> ocrResult, bool rowUnchanged);

  // Defined in visual_check_top_bar_storage_settings.cpp.
  // --- The image and log storage settings dialog.
  // Opens the dialog (a press outside closes it); completes when it has closed.
  QCoro::Task<> _showImageStorageSettingsDialog();
  // The dialog's image-storage switch: flipped and saved at once.
  QCoro::Task<> _toggleImageStorageFromDialog();
  // The dialog's other switches: 0 failed only, 1 OCR images, 2 log storage.
  void _toggleStorageSwitch(int which);
  // A change-path button: closes the dialog, runs the picker, opens the dialog again.
  QCoro::Task<> _changePathFromDialog(bool logFolder);
  QCoro::Task<> _selectImageStoragePath();
  QCoro::Task<> _selectLogStoragePath();
  // A picked folder, when it exists, becomes *path and is saved (and handed to the
  // controller when toController); a failure is logged after failureLine.
  QCoro::Task<> _selectStorageFolder(QString TopbarState::*path, bool toController, QString failureLine);
  // Confirm & Enable: the folder checked again (the proposed one is made when it does
  // not exist yet), then storage switched on.
  QCoro::Task<> _confirmImageStorage();
  QCoro::Task<> _enableImageStorage();
  // The menu entry "only_fetch_error".
  QCoro::Task<> _toggleOnlyFetchErrorImages();
  // The folder picker; tests put their own.
  std::function<QCoro::Task<std::optional<QString>>()> directoryPicker;

  // Defined in visual_check_top_bar_regions.cpp.
  // --- The region menu: clear, export, import and verify the printer's inspection setup.
  // The four entries in display order, their enabled flags from the bar's state now.
  QList<SettingsMenuEntry> _areaMenuEntries(bool connected) const;
  // Runs the action of a menu value; other values do nothing.
  QCoro::Task<> _onAreaMenuSelected(QString value);
  QCoro::Task<> _clearRegions();
  QCoro::Task<> _exportRegions();
  QCoro::Task<> _importRegions();
  QCoro::Task<> _verifyRegions();
  // Completes when the dialog has closed.
  QCoro::Task<> _showConsistencyReportDialog(ConsistencyReport report);
  QCoro::Task<> _showImportPartialFailureDialog(ImportReplayResult result);
  // True when the operator confirms; only the first answer counts.
  QCoro::Task<bool> _confirmImportOverwrite();
  // The file dialogs of export and import; tests put their own.
  std::function<QCoro::Task<std::optional<QString>>()> regionsSavePicker;
  std::function<QCoro::Task<std::optional<QString>>()> regionsOpenPicker;

  // Defined in visual_check_top_bar_product_config.cpp.
  // --- Product configurations (visual_check_top_bar_product_config.cpp).
  QCoro::Task<> _openProductConfigAfterLogin();
  // Completes when the dialog has closed.
  QCoro::Task<> _showProductConfigDialog();
  // The stage's text, with "@done/@total" filled when the stage has items.
  static QString _productConfigStageMessage(const ProductConfigProgress &progress);
  static QString _productConfigSaveFailMessage(ProductConfigSaveResult result);

  // Defined in visual_check_top_bar_send_settings.cpp.
  // --- The send settings dialog.
  // Opens the dialog, or closes it when it is open; completes when it has closed.
  QCoro::Task<> _showSendSettingsDialog();
  // The dialog's master switch: applied and stored at once.
  QCoro::Task<> _applySendEnabledFromDialog(bool enabled);
  // The dialog's Confirmed: applies the form, stores it, restarts the heartbeat and
  // closes the dialog.
  QCoro::Task<> _confirmSendSettings(SendSettingsForm form);
  QPointer<QWidget> sendSettingsDialog;

  // Sees every debug line the state writes (debug entries are not kept by the log).
  std::function<void(const QString &)> debugListener;

 signals:
  void changed();

 private:
  // Defined in visual_check_top_bar_state.cpp.
  void _debug(const QString &text);
};

}  // namespace visual_check
