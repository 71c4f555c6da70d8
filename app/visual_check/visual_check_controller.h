#pragma once

#include "core/clock.h"
#include "core/json_fwd.h"
#include "core/timer.h"
#include "visual_check/auto_inspection.h"
#include "visual_check/golden_baseline.h"
#include "visual_check/golden_sidecar_issue.h"
#include "visual_check/ocr_models.h"
#include "visual_check/ocr_overlay_save.h"
#include "visual_check/operation_chain.h"
#include "visual_check/product_config_progress.h"
#include "visual_check/product_config_results.h"
#include "visual_check/production_log_entry.h"
#include "visual_check/regions_import_plan.h"
#include "visual_check/selectable_rect.h"
#include "visual_check/shared_outcome.h"
#include "visual_check/visual_passthrough_features.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ProductConfigArchive;
struct ProductConfigReadResult;
struct ResolvedGoldens;
class ProductSwitchHttpServer;
struct SwitchHttpRequest;
struct SwitchHttpResponse;

class QFile;
class SdkReplyValue;
class QMatrix4x4;
class TransformationController;
struct VisualPassthroughReply;

namespace visual_passthrough_codec {
struct CategoryReport;
}

// How one OCR result fetch ended.
enum class OcrResultFetchStatus { ok, noTemplate, noResultYet, noGolden, failed };
// How one OCR template fetch ended.
enum class OcrTemplateFetchStatus { ok, noTemplate, failed };

// The advanced settings as read, with whether the read succeeded.
struct AdvancedConfigFetchResult {
  bool ok = false;
  AdvancedConfig values;
};
// The two debug files of one print-check region.
struct RegionDebugPaths {
  QString goldenPath;
  QString currentPath;
};
// What one refresh of the feature views brought.
struct PassthroughRefreshResult {
  OcrResultFetchStatus ocrStatus = OcrResultFetchStatus::failed;
  std::optional<OffsetResult> offsetResult;
  std::optional<PrintCheckResult> printCheckResult;
};

namespace visualcheck_controller {
// The content sits within tolerance while the anchor match is poor (NCC under 0.93):
// the anchor was probably lost rather than the content shifted.
bool offsetAnchorLostHintNeeded(const OffsetResult &result, std::optional<int> tolX, std::optional<int> tolY);
// Whether a result of another template id is worth one template fetch: the app holds
// a template, its id differs from the result's, and the result's id was not given up.
bool shouldResyncOcrTemplate(const std::optional<QString> &gaveUpId, const std::optional<QString> &localId,
                             const std::optional<QString> &resultId);
}  // namespace visualcheck_controller

// The one long-lived object behind the visual check: what the application knows of
// the camera's vision PC (the last frame, the last full result, the manual boxes), the
// serialized command path to it, and the running inspection's production figures.
// Main thread only; "changed" is its one notification.
// Its methods are defined in the files of controller/ beside this header; each section
// below names its own.
class VisualCheckController : public QObject {
  Q_OBJECT

 public:
  // Defined in visual_check_controller.cpp.
  VisualCheckController();
  ~VisualCheckController() override;

  static constexpr int MaxHistory = 100;
  static constexpr int DefaultProductSwitchPort = 10066;
  // Preference keys.
  static inline const QString ProductNameKey = QStringLiteral("visual_check_current_product_name");
  static inline const QString ProductOrderKey = QStringLiteral("visual_check_current_product_order");
  static inline const QString RotationKey = QStringLiteral("visual_check_rotation_quarter_turns");
  static inline const QString ProductSwitchPortKey = QStringLiteral("visual_check_product_switch_port");
  static inline const QString OffsetGoldenPathKey = QStringLiteral("visual_offset_golden_path");

  // Defined in visual_check_controller.cpp.
  // --- Lifecycle. Construction starts nothing.
  // Loads the stored rotation, product-switch port, product name and order and the
  // content-shift golden path; each loader runs on its own.
  void onInit();
  void onClose();

  // --- Command path and logging.
  int pendingVisualCommands = 0;

  // Defined in visual_check_controller_passthrough.cpp
  // and visual_check_controller_product_config.cpp.
  // Wraps the sub-command payload into "visualPassthrough" and sends it through the
  // queue; the reply, or none when the link failed. Never throws.
  QCoro::Task<std::optional<VisualPassthroughReply>> sendVisualPassthrough(QByteArray payload,
                                                                           int jsonTimeoutMs = 3000,
                                                                           int sdkTimeoutMs = 8000);
  QCoro::Task<SdkReplyValue> _sendSdkDataPackQueued(QByteArray packet, int sdkTimeoutMs);
  // Runs action once every command queued before it has ended; its result or error
  // goes to this caller only.
  template <class T>
  QCoro::Task<T> _runVisualPrinterCommand(QString label, std::function<QCoro::Task<T>()> action);
  // Replaces the printer's configuration file "config.json" (type 3), through the queue.
  QCoro::Task<bool> _uploadPrinterConfig(QByteArray bytes);
  // The "fileDelete" list for the first file of a type-3 listing whose name ends in
  // "config.json" ({"name", "type"}, type 3 when the listing gives none), or none.
  static std::optional<nlohmann::ordered_json> _configFileToDelete(const nlohmann::ordered_json &listing);
  // Appends one line to the vision command log; errors are swallowed.
  void _logPt(const QString &text);
  // "0x" and the payload's first four bytes as an unsigned little-endian number in
  // lowercase hex, at least four digits; "0x????" under four bytes.
  static QString _subCmdHex(const QByteArray &payload);
  // The index of the first payload byte behind a JSON text of jsonLength bytes that
  // still carries "payloadOffset":0: the least b with b = jsonLength + digits(b).
  static qint64 _payloadOffsetFor(qint64 jsonLength);

  // --- Frames and the full result.
  QString ccImagePath;
  QSize ccImageSize;
  std::optional<QString> _lastOcrCcPngPath;
  std::optional<QString> frameImagePath;
  QSize frameImageSize;
  std::optional<QString> _lastFramePngPath;
  bool frameStale = true;
  std::optional<QByteArray> resultImageBytes;
  std::optional<QByteArray> templateImageBytes;
  QSize imageSize;
  QList<SelectableRect> selectableRects;
  QList<SelectableRect> errorRects;
  QList<SelectableRect> barcodeRects;
  QStringList barcodeData;
  QStringList categoryDescriptions;
  bool hasOffsetError = false;
  bool hasContentError = false;
  QList<SelectableRect> userAdhesionRects;
  QList<SelectableRect> noVerifyRects;
  std::optional<SharedOutcome<Completed>> visualDataInFlight;

  // --- Rect bookkeeping and the image views.
  // Distinct positions in the order they were accepted: payloads and exports follow it.
  QList<int> acceptedRectIndexes;
  QSet<int> sentAcceptedRectIndexes;
  QSet<QString> sentRectKeys;
  MouseMode mouseMode = MouseMode::normal;
  // Set once the operator chose a mode from the toolbar's drop-down.
  bool mouseModeMenuUsed = false;
  int rotationQuarterTurns = 0;
  bool showNormalRects = true;
  bool showAcceptedRects = true;
  bool showBarcodeRects = true;
  bool showErrorRects = true;
  bool showNoVerifyRects = true;

  // Defined in visual_check_controller_view.cpp.
  // --- Main image view geometry. Camera rects turn by rotationQuarterTurns into
  // display rects; the transform maps display to viewport coordinates.
  std::unique_ptr<TransformationController> transformationController;
  double zoomValue = 1.0;
  double defaultZoomValue = 1.0;
  double _lastSyncedScale = 0.0;
  bool imagePanZoomActive = false;
  bool _panClampInProgress = false;
  // Set by the image canvas whenever it lays out.
  QSizeF viewPortSize;
  // Installed by the image toolbar: refreshes its zoom display from zoomValue.
  std::function<void()> setStateZoomNum;
  QSize displayImageSize() const;
  QRectF originalToDisplayRect(const QRectF &rect) const;
  QPointF displayToOriginalOffset(const QPointF &point) const;
  // Records the zoom; without a viewport only that (and a console warning).
  void zoomInOut(double zoom, std::optional<QSizeF> viewPortSize = std::nullopt);
  void resetPan();
  void rotateClockwise90();
  QCoro::Task<> _saveRotationQuarterTurnsToPrefs();
  // Centres the view on a camera rect, the zoom clamped to 1..8.
  void jumpToRect(const QRectF &rect, double zoom);
  // Pulls an image panned out of the band (x 0..vw, y 81..vh-30) back into sight.
  void limitPanBoundaries(const QSizeF &viewport);
  // "normal", "accepted", "barcode", "error" or "noVerify".
  void toggleRectVisibility(const QString &category);
  void resetAllRectVisibility();
  void syncZoomValue(double scale);
  // The canvas calls this after each frame it painted; runs what waited for it.
  void frameDrawn();
  void _runAfterNextFrame(std::function<void()> fn) { _afterNextFrame.push_back(std::move(fn)); }

  // Defined in visual_check_controller_regions.cpp.
  // The rect counts, computed on every read. Every entry of userAdhesionRects is
  // active (a withdrawn region leaves the list).
  QList<SelectableRect> acceptedSelectableRects() const;
  int acceptedSelectableRectCount() const;
  int normalAdhesionRectCount() const;
  QList<std::pair<int, SelectableRect>> activeUserAdhesionRectEntries() const;
  QList<SelectableRect> activeUserAdhesionRects() const;
  int activeUserAdhesionRectCount() const;
  int acceptedRegionCount() const;

  // Defined in visual_check_controller_regions_send.cpp.
  // --- Region changes on the printer ("sendTargetInfo"). Each operation changes the
  // local lists only after the printer took the change; true: done or nothing to do.
  QCoro::Task<bool> sendSingleSelectableRectToPrinter(int index);
  QCoro::Task<bool> sendSelectionAcceptedRectsToPrinter(QRectF selection);
  QCoro::Task<bool> addSelectionAsAcceptedRectToPrinter(QRectF rect);
  QCoro::Task<bool> removeSelectableAcceptedRegionFromPrinter(int index);
  QCoro::Task<bool> sendUserCancelAdhesionRectsToPrinter(QList<int> positions);
  QCoro::Task<bool> addNoVerifyRectToPrinter(QRectF rect);
  QCoro::Task<bool> removeNoVerifyRectAtOriginalPointFromPrinter(QPointF point);
  QCoro::Task<> resetAdhesionRects();

  // Defined in visual_check_controller_regions.cpp
  // and visual_check_controller_regions_send.cpp.
  // One message of the visual command queue; the limit runs from when the job starts,
  // and when it passes the result is onTimeout's. Errors of the send reach the caller.
  QCoro::Task<bool> _sendTargetInfoQueued(nlohmann::ordered_json data, std::function<bool()> onTimeout,
                                          qint64 limitMs);
  // [x, y, w, h], each truncated toward zero.
  static std::array<int, 4> _rectToPrinterPayload(const QRectF &rect);
  // Left, top, width and height on a 0.1 grid, in their shortest exact decimal form.
  static QString _getRectKey(const QRectF &rect);
  static bool _isSameRect(const QRectF &a, const QRectF &b);
  bool _isRectAlreadySent(const QRectF &rect) const { return sentRectKeys.contains(_getRectKey(rect)); }
  void _markRectAsSent(const QRectF &rect);
  void _unmarkRectAsSent(const QRectF &rect);
  bool _existsInPrinterAcceptedRects(const QRectF &rect) const;
  void _setSelectableAcceptedState(int index, bool accepted, bool markAsSent = false);
  // Rebuilds the sent marks from the accepted entries and the user regions; no notice.
  void _syncSentAcceptedTrackingFromCurrentState();
  QList<std::array<int, 4>> _buildAcceptedRegionPayload(const QSet<int> &excluded = {}) const;
  QList<std::array<int, 4>> _buildNoVerifyPayload(std::optional<int> excludedIndex = std::nullopt,
                                                  std::optional<QRectF> appendedRect = std::nullopt) const;
  void _removeUserAdhesionRectsAtPrinterIndexes(QList<int> positions);
  // The printer's manual boxes (0x601) without touching the local lists; none when
  // the read failed.
  QCoro::Task<std::optional<std::pair<QList<QRectF>, QList<QRectF>>>> _fetchManualBoxesSnapshotOnly();

  // The bottom notice of one region operation, shown busy with a text key and then
  // finished. The page installs the factory; without one notices go nowhere.
  class OperationNotice {
   public:
    // Defined in visual_check_controller_regions_send.cpp.
    virtual ~OperationNotice() = default;
    virtual void finish(const QString &textKey, bool success) = 0;
  };
  std::function<std::unique_ptr<OperationNotice>(const QString &textKey)> operationNoticeFactory;
  // Sees every console line the controller prints.
  std::function<void(const QString &)> consoleListener;
  void _console(const QString &text);

  // --- The inspection views. The OCR view (also the offset and print-check views)
  // shows the camera frame turned by ocrQuarterTurns under its own transform.
  int ocrQuarterTurns = 0;
  std::unique_ptr<TransformationController> ocrTransform;
  // Set by the OCR view whenever it lays out.
  QSizeF ocrViewportSize;
  std::optional<int> ocrSelectedRegionId;
  // Bumped by every category jump: the OCR view brings the selection into sight.
  int ocrFocusRequestSeq = 0;
  std::map<QString, int> ocrCategoryCursor;
  bool _frameAutoFetchRunning = false;

  // Defined in visual_check_controller_ocr_view.cpp.
  // Nothing when the mode is shown already; entering the OCR view clears its
  // unseen-error mark, selection and zoom. A feature view may fetch a fresh frame.
  void setViewMode(InspectionViewMode mode);
  void _maybeAutoFetchFrameForView(InspectionViewMode mode);
  // The OCR view, when a template is held; no frame fetch.
  void showOcrResultView();
  // Loads the current frame and result for the failed-inspection card, once at a time;
  // nothing while a product switch is applied. Never throws.
  QCoro::Task<> ensureCurrentFrameLoaded();
  bool _ensureFrameLoading = false;
  QSize ocrDisplayImageSize() const;
  QRectF ocrRectToDisplay(const QRectF &rect) const;
  // Zooms about the viewport centre, within 0.5..8; no notification.
  void ocrZoomBy(double factor);
  void ocrZoomReset();
  void ocrRotateClockwise90();
  void ocrSelectRegion(std::optional<int> id);
  // "baseline", "recognize", "pass", "fail" (in this order): the template's region ids.
  QList<std::pair<QString, QList<int>>> ocrRegionIdsByCategory() const;
  // Selects the category's next region, cycling.
  void ocrJumpToCategory(const QString &category);
  static constexpr double OcrMinZoom = 0.5;
  static constexpr double OcrMaxZoom = 8.0;

  // Defined in visual_check_controller_regions_replay.cpp,
  // visual_check_controller_regions_export.cpp,
  // and visual_check_controller_product_config.cpp.
  // --- Regions files: export, read back and replay onto the vision PC.
  // The envelope last exported or fully imported: what a consistency check compares.
  std::optional<RegionsEnvelope> lastRegionsEnvelope;
  // Set only while a replay runs.
  std::optional<RegionsEnvelope> replayEnvelope;
  // Read from the vision PC by the last fillNullFeaturesForExport.
  std::optional<OcrMatchLevel> exportOcrMatchLevel;
  std::optional<AdvancedConfig> exportAdvancedConfig;
  std::optional<GoldenBundle> exportGoldenBundle;
  // Coordinate maps {"x", "y", "width", "height"} of the accepted and given regions, not rounded.
  QList<QVariantMap> exportAcceptedRectsList() const;
  static QList<QVariantMap> _exportRectList(const QList<SelectableRect> &entries);
  // From the local state alone: no printer traffic.
  RegionsEnvelope buildRegionsEnvelope() const;
  // Reads what the envelope lacks from the vision PC; each failure is logged and skipped.
  QCoro::Task<> fillNullFeaturesForExport();
  // The file text, base64 and JSON encoded on a worker thread.
  QCoro::Task<QByteArray> exportRegionsEnvelope();
  // Read and decoded on a worker thread, parsed here; errors reach the caller.
  QCoro::Task<RegionsEnvelope> parseRegionsFileAtPath(QString path);
  QCoro::Task<RegionsEnvelope> snapshotEnvelopeFromPrinterGets(
      std::optional<std::pair<QList<QRectF>, QList<QRectF>>> boxes);
  QCoro::Task<ConsistencyReport> runConsistencyCheck(RegionsEnvelope envelope);
  QCoro::Task<ImportReplayResult> importRegionsEnvelopeAndReplay(
      RegionsEnvelope envelope, regions_import_plan::ReplayProgress onProgress);
  void resetSubmittedTemplateSigsForReplay();
  QCoro::Task<bool> _dispatchReplayStep(ReplayStep step);
  QCoro::Task<bool> _clearClassicBoxesForReplay();
  QCoro::Task<bool> _replaySetClassicAccepted(RectBucket bucket);
  QCoro::Task<bool> _replaySetClassicSkip(RectBucket bucket);
  void _applyAcceptedBucketToLocalForReplay(const RectBucket &bucket);
  QList<std::array<int, 4>> _buildAcceptedRectPayloadForReplay() const;
  // The first entry within 1.5 px on left, top, width and height; -1 when none.
  int _findSelectableRectIndexByCoords(double x, double y, double w, double h) const;
  // Every local region cleared: accepted marks, sent tracking, user and no-verify lists.
  void _clearAllAcceptedRegions();

  // --- Feature templates and results (OCR).
  std::optional<OcrTemplateConfig> currentOcrTemplate;
  std::optional<QString> _lastSubmittedOcrSig;
  std::optional<OcrInspectionResult> latestOcrResult;
  int ocrResultSeq = 0;
  bool ocrErrorUnseen = false;
  // In the order the features entered it.
  QList<GoldenFeature> noGoldenFeatures;
  InspectionViewMode viewMode = InspectionViewMode::normal;
  std::optional<QString> _ocrResyncTemplateId;
  std::optional<QString> _ocrResyncGaveUpTemplateId;
  int _ocrResyncTransientFailures = 0;
  bool saveOcrImages = false;
  // Settings the visual check page hands over (it reads them from the preferences).
  bool onlyFetchErrorImages = false;
  bool secondaryConfirmEnabled = false;
  bool logStorageEnabled = false;
  QString logStoragePath;

  // Defined in visual_check_controller_feature_results.cpp
  // and visual_check_controller_templates.cpp.
  // Sends the template unless it is invalid or the same as the last one accepted
  // (the template id alone does not count: a resend would let the golden drift).
  QCoro::Task<bool> uploadOcrTemplate(OcrTemplateConfig templ);
  // Never touches the signature: a fetched template is sent again by the next upload.
  QCoro::Task<OcrTemplateFetchStatus> fetchOcrTemplateFromPrinter();
  // The local template, signature and result go whatever the vision PC answers.
  QCoro::Task<bool> clearOcrTemplate();
  QCoro::Task<std::optional<OcrMatchLevel>> fetchOcrMatchLevel();
  QCoro::Task<bool> uploadOcrMatchLevel(int level, std::optional<int> maxSubs = std::nullopt);
  // The signature: the template's JSON without "templateId", compact.
  static QString _ocrTemplateSig(const OcrTemplateConfig &templ);

  QCoro::Task<OcrResultFetchStatus> fetchOcrResultFromPrinter();
  // Accepts the result only when it belongs to the template held.
  void onOcrResultReceived(const OcrInspectionResult &result);
  // Offers the result; on a template id mismatch fetches the vision PC's template once
  // per new id and replays the result. True when it was accepted.
  QCoro::Task<bool> _deliverOcrResultWithTemplateResync(OcrInspectionResult result);
  void _resetOcrResyncState();
  static bool ocrResultHasError(const std::optional<OcrInspectionResult> &result);
  bool latestOcrHasError() const { return ocrResultHasError(latestOcrResult); }
  // The vision PC has no golden for the feature: its latest result goes, the label
  // counts as failed.
  void _markFeatureNoGolden(GoldenFeature feature);
  void _clearFeatureNoGolden(GoldenFeature feature);

  // --- Feature templates and results (content shift, print check) and vision settings.
  std::optional<OffsetTemplate> currentOffsetTemplate;
  std::optional<PrintCheckTemplate> currentPrintCheckTemplate;
  std::optional<QString> _lastSubmittedOffsetSig;
  std::optional<QString> _lastSubmittedPrintCheckSig;
  std::optional<OffsetResult> latestOffsetResult;
  std::optional<PrintCheckResult> latestPrintCheckResult;
  std::optional<QString> _lastDebugGoldenPngPath;
  std::optional<QString> _lastDebugCurrentPngPath;
  std::optional<SharedOutcome<PassthroughRefreshResult>> _refreshViewsInFlight;

  // Defined in visual_check_controller_feature_templates.cpp,
  // visual_check_controller_feature_results.cpp,
  // visual_check_controller_failure_texts.cpp,
  // and visual_check_controller_view.cpp.
  // {"id","anchor":[x,y,w,h],"content":[…],"tolX","tolY"}: the id counts here.
  static QString _offsetTemplateSig(const OffsetTemplate &templ);
  // " anchor=… content=… tol=(x,y)px" of the vision log.
  static QString _offsetTemplateText(const OffsetTemplate &templ);
  static QString _printCheckTemplateSig(const PrintCheckTemplate &templ);
  QCoro::Task<bool> uploadOffsetTemplate(OffsetTemplate templ);
  QCoro::Task<std::optional<OffsetTemplate>> fetchOffsetTemplate();
  // Also drops the local content-shift golden copy and its preference.
  QCoro::Task<bool> clearOffsetTemplate();
  QCoro::Task<bool> uploadPrintCheckTemplate(PrintCheckTemplate templ);
  QCoro::Task<std::optional<PrintCheckTemplate>> fetchPrintCheckTemplate();
  QCoro::Task<bool> clearPrintCheckTemplate();
  QCoro::Task<AdvancedConfigFetchResult> fetchAdvancedConfigWithStatus();
  QCoro::Task<bool> uploadAdvancedConfig(AdvancedConfig values);
  // Only the newest pair of debug files stays on disk.
  QCoro::Task<std::optional<RegionDebugPaths>> fetchPrintCheckRegionDebug(int regionIndex);
  QString _saveDebugPng(const QByteArray &png, bool golden);

  QCoro::Task<std::optional<OffsetResult>> fetchOffsetResult();
  QCoro::Task<std::optional<PrintCheckResult>> fetchPrintCheckResult();
  // The three feature results and a frame for their views; concurrent callers share
  // one run.
  QCoro::Task<PassthroughRefreshResult> refreshPassthroughViews();
  // The content-shift lines of the failed-inspection details: the two NCCs, and the
  // anchor-lost hint when it applies; empty without a content-shift failure.
  QStringList offsetErrorDiagnosticLines() const;

  // Defined in visual_check_controller_failure_texts.cpp.
  // --- Failure texts.
  // One line by region role ("基准…/比对…(通过)", "只读…", "区域…"); the plain form
  // without a template.
  static QString _formatOcrResultForLog(const OcrInspectionResult &result,
                                        const std::optional<OcrTemplateConfig> &templ);
  QString _formatLatestOcrResultForLog() const;
  struct ErrorMessageArgs {
    std::optional<QString> goldenMissingSummary;
    std::optional<bool> includeGoldenMissing;
    bool includeOcrError = false;
    std::optional<QString> ocrErrorSummary;
  };
  // The region, OCR and missing-golden parts joined with "; ".
  QString getErrorMessage(const ErrorMessageArgs &args) const;
  QString goldenMissingFeatureNames() const;

  // --- Goldens, product switch and production.
  std::optional<QString> offsetGoldenPath;
  // Feature label key -> reason key of every feature whose golden gate blocked, in
  // the order they blocked; kept until the next apply clears them.
  QList<std::pair<QString, QString>> goldenBlocks;
  // The features the last capture could not read.
  QList<GoldenFeature> lastCaptureMissingGoldenFeatures;

  // Defined in visual_check_controller_golden.cpp,
  // visual_check_controller_switch_server.cpp,
  // visual_check_controller_frames.cpp,
  // and visual_check_controller_results.cpp.
  // Reads the goldens of every feature whose template is held; nothing is notified.
  QCoro::Task<GoldenCaptureResult> captureGoldensForConfiguredFeatures(
      std::function<void(const ProductConfigProgress &)> onProgress = {});
  bool _isGoldenFeatureConfigured(GoldenFeature feature) const;
  // None unless the vision PC sent a golden whose digest matches its PNG.
  QCoro::Task<std::optional<GoldenSnapshot>> fetchGoldenSnapshot(GoldenFeature feature);
  // Up to three whole-image attempts, then the digest read back and classified.
  QCoro::Task<GoldenPushOutcome> pushGoldenSnapshot(GoldenSnapshot snapshot, QString templateId);
  QCoro::Task<GoldenInfoFetch> fetchGoldenInfo(GoldenFeature feature);
  // True when the template may be set; a blocked feature is recorded.
  QCoro::Task<bool> applyGoldenBeforeSet(GoldenFeature feature, std::optional<GoldenSnapshot> snapshot,
                                         QString templateId);
  // True when the vision PC still holds the golden pushed (or none was).
  QCoro::Task<bool> verifyGoldenAfterSet(GoldenFeature feature, std::optional<GoldenSnapshot> snapshot);
  void _recordGoldenBlock(GoldenFeature feature, const QString &reason);
  void _clearGoldenBlocks();
  // Takes the feature's template off the vision PC and locally; never fails.
  QCoro::Task<> _clearFeatureAfterGoldenBlock(GoldenFeature feature);
  static QString _goldenRefusalHint(int status, int chunkIndex);
  // The first 6 bytes as lower-case hex.
  static QString _hexPreview(const QByteArray &bytes);
  bool goldenBaselineBlocked() const { return !goldenBlocks.isEmpty(); }
  // "<feature>: <reason>" per block, translated, one per line.
  QString goldenBaselineBlockMessage() const;
  bool hasGoldenMissingFeature() const { return !noGoldenFeatures.isEmpty(); }
  // Keeps a copy of the camera image as the content-shift golden picture.
  QCoro::Task<> saveOffsetGolden();
  bool offsetTemplateChangedFromLastSubmitted(const OffsetTemplate &templ) const;
  int productSwitchPort = DefaultProductSwitchPort;
  // Takes a port of 1..65535 other than the current one: stored, and the server moved.
  QCoro::Task<> updateProductSwitchPort(int port);
  // The product-switch server (visual_check_controller_switch_server.cpp): its listen
  // address and the peers it serves come from the deployment's configuration.
  std::unique_ptr<ProductSwitchHttpServer> _productSwitchServer;
  bool _productSwitchServerStarting = false;
  QCoro::Task<> _startProductSwitchServer();
  QCoro::Task<> _restartProductSwitchServer();
  void _closeProductSwitchServer();
  QCoro::Task<SwitchHttpResponse> _handleSwitchRequest(SwitchHttpRequest request);
  QCoro::Task<SwitchHttpResponse> _handleRepeatedFailRequest(SwitchHttpRequest request);
  QCoro::Task<SwitchHttpResponse> _handlePeriodFailRequest(SwitchHttpRequest request);
  QCoro::Task<> _notifyPlcSwitchFailed();
  // A bottom notice of a switch the line asked for (its text, then its outcome); the
  // page installs it.
  std::function<void(const QString &text, bool success)> productSwitchNotice;
  // Installed by the PLC service; each completes when its writes are done.
  // (register, value): one value into a PLC register.
  std::function<QCoro::Task<>(int, int)> onPlcSwitchFailed;
  // (minutes, failures): the alarm of too many failures within a window.
  std::function<QCoro::Task<>(int, int)> onPeriodFail;
  // (failures): the alarm of too many failures in a row.
  std::function<QCoro::Task<>(int)> onRepeatedFail;
  // Installed by the page's top bar: reports an operator's re-judgement of a label
  // (isError, resultOverride) to the result server and the PLC.
  std::function<QCoro::Task<>(bool, std::optional<int>)> onRejudgment;

  QCoro::Task<bool> fetchCcImageFromPrinter();
  QCoro::Task<bool> fetchFrameViaPassthrough();
  QCoro::Task<ResultFetchOutcome> fetchFullResultViaPassthrough();
  // The full result with one retry 500 ms later; concurrent callers share one run.
  // Throws std::runtime_error with the text the page shows when both tries miss.
  QCoro::Task<> getVisualData();
  // Re-reads the user-adhesion and no-verify boxes; a failed read keeps the local ones.
  QCoro::Task<> fetchManualBoxesViaPassthrough();
  void setImageDims(int width, int height);
  // One line per counter above zero, in English or Chinese by the interface language.
  static QStringList _buildCategoryDescriptions(const visual_passthrough_codec::CategoryReport &report);
  // The IHDR size of a PNG file, or none (not a PNG, shorter than 24 bytes, a zero side).
  static std::optional<QSize> _pngSizeOf(const QString &path);
  QString _saveCcPng(const QByteArray &png);
  QString _saveFramePng(const QByteArray &png);

  // Defined in visual_check_controller_product_config.cpp,
  // visual_check_controller_product_config_apply.cpp,
  // and visual_check_controller.cpp.
  // --- Product configurations: saved under a product name, listed, loaded and deleted
  // (visual_check_controller_product_config*.cpp).
  using ProductConfigProgressFn = std::function<void(ProductConfigProgress)>;
  // A debug line to the application log and the debug listener.
  void _debug(const QString &text);
  // The product name's file name: \ / : * ? " < > | as "_", white-space runs as "_", trimmed.
  static QString productConfigSafeName(const QString &productName);
  // The store, made at its first use with the key of the deployment's secret.
  ProductConfigArchive &_archiveStore();
  // Whether the deployment set the archives' secret: without it nothing is saved.
  bool productConfigSecretSet();
  // Runs saves, applies and deletes one at a time, in call order; the action's error
  // reaches this caller only.
  template <class T>
  QCoro::Task<T> _runProductConfigOperation(QString label, std::function<QCoro::Task<T>()> action);
  QCoro::Task<QString> _ensureProductConfigDir();
  QCoro::Task<QString> _productConfigFile(QString productName);
  QCoro::Task<std::optional<ProductConfigReadResult>> _readProductConfigArchive(
      QString file, ProductConfigProgressFn onProgress = {});
  // None when the file is missing, cannot be decoded or names another product.
  QCoro::Task<std::optional<ProductConfigReadResult>> loadProductConfigArchive(
      QString productName, ProductConfigProgressFn onProgress = {});
  QCoro::Task<ProductConfigSaveResult> saveCurrentProductConfig(ProductConfigProgressFn onProgress,
                                                                QString productName);
  QCoro::Task<QString> saveProductConfig(QList<QVariantMap> accepted, QByteArray configBytes,
                                         GoldenBundle goldens, QList<QVariantMap> noVerify,
                                         std::optional<nlohmann::ordered_json> ocrTemplate,
                                         std::optional<nlohmann::ordered_json> offsetTemplate,
                                         std::optional<nlohmann::ordered_json> printCheckTemplate,
                                         ProductConfigProgressFn onProgress, QString productName);
  // The display maps of the saved products, newest first.
  QCoro::Task<QList<QVariantMap>> listProductConfigFiles();
  // False for a missing file and for another product's file (kept).
  QCoro::Task<bool> deleteProductConfig(QString productName);
  // The printer writes its visual configuration out as "config.json", which is polled
  // for and downloaded into a folder of this command's own; none when it never shows.
  QCoro::Task<std::optional<QByteArray>> _fetchLatestPrinterConfigBytes();
  static constexpr int ConfigFilePolls = 6;
  static constexpr qint64 ConfigFilePollMs = 500;
  QCoro::Task<bool> _refreshTemplatesForProductConfigSave();
  // Unlike the plain fetches they leave the submitted signatures alone.
  QCoro::Task<ProductConfigTemplateReadStatus> _refreshOffsetTemplateForProductSave();
  QCoro::Task<ProductConfigTemplateReadStatus> _refreshPrintCheckTemplateForProductSave();
  // std::logic_error when the file holds another product whose name maps to the same file.
  QCoro::Task<> _ensureProductFileNameAvailable(QString file, QString productName);
  QCoro::Task<std::optional<QString>> _storedProductNameFromFile(QString file);
  // Applies a loaded configuration with automatic inspection suspended; on success the
  // production statistics start afresh under the name (and the order, when given).
  QCoro::Task<bool> applyProductConfigAndReset(nlohmann::ordered_json document, ResolvedGoldens goldens,
                                               QString productName,
                                               std::optional<QString> newProductOrder = std::nullopt);
  QCoro::Task<bool> _withAutoDetectionSuspended(std::function<QCoro::Task<bool>()> action);
  // The first failing step ends it with false; nothing is undone.
  QCoro::Task<bool> _applyProductConfigLocked(nlohmann::ordered_json document, ResolvedGoldens goldens);
  QCoro::Task<bool> _applyOcrTemplateFromProductConfig(nlohmann::ordered_json value,
                                                       std::optional<GoldenSnapshot> golden);
  QCoro::Task<bool> _applyOffsetTemplateFromProductConfig(nlohmann::ordered_json value,
                                                          std::optional<GoldenSnapshot> golden);
  QCoro::Task<bool> _applyPrintCheckTemplateFromProductConfig(nlohmann::ordered_json value,
                                                              std::optional<GoldenSnapshot> golden);
  QCoro::Task<> _clearFeatureBeforeProductConfigSet(GoldenFeature feature);
  // Coordinate maps to the printer: its adhesion regions replaced, the no-verify ones set.
  QCoro::Task<bool> _sendRegionsToPrinter(nlohmann::ordered_json accepted, nlohmann::ordered_json noVerify);
  void _applyRegionsFromConfig(const nlohmann::ordered_json &accepted,
                               const nlohmann::ordered_json &noVerify);
  // {"grayRects": [...], "noVerifyRects": [...]}; std::runtime_error "Import failed: …".
  void importGrayRectsData(const QString &text);
  // The golden side-file issues of the configuration last applied.
  QList<GoldenSidecarIssue> lastApplyDegradedGoldenFeatures;
  static constexpr qint64 VisualUpdateSettleMs = 500;
  std::unique_ptr<ProductConfigArchive> _productConfigArchive;
  SharedOutcome<Completed> _productConfigOpQueue = SharedOutcome<Completed>::completed({});

  // Defined in visual_check_controller.cpp.
  // Where the vision log and the image files go: the user's documents folder unless set.
  void setDocumentsFolder(const QString &folder) { _documentsFolder = folder; }
  QString documentsFolder() const;
  // Sees every debug line the controller writes (debug entries are not kept by the
  // application log).
  std::function<void(const QString &)> debugListener;

  // --- Production figures.
  QString currentProductName;
  QString currentProductOrder;
  int passCount = 0;
  int failCount = 0;
  // Cumulative pass rate in percent after each result, oldest first.
  QList<double> passRateSamples;
  QList<QDateTime> resultTimestamps;
  // Labels per minute, one sample every 5 s, at most 60.
  QList<int> speedSamples;
  QList<ProductionLogEntry> productionLog;
  // The entry of the label last recorded; -1 without one.
  int currentLogIndex = -1;
  static constexpr int MaxSpeedSamples = 60;
  static constexpr qint64 ProductionStatsTickMs = 5000;

  // Defined in visual_check_controller_production.cpp.
  // Adds the entry of one inspected label (now, from the clock seam); barcode: the
  // decoded texts as the caller joined them.
  void recordVerifyResult(const QString &barcode, bool failed);
  // Recounts both counts and the history from the log rows (after a row's result was
  // changed); rows that are neither "OK" nor "NG" are skipped.
  void _rebuildProductionResultStats();
  // Starts the figures of a new product (an empty order number for none).
  void resetProductionStats(const QString &productName, const QString &orderNumber);
  // Each does nothing for an index outside the log or a value already held.
  void updateEntryFinalResult(int index, bool failed);
  void updateEntryOcrResultFromSnapshot(int index, const OcrInspectionResult &result);
  // The barcode texts of the label's own fetch (joined by the caller).
  void updateEntryBarcode(int index, const QString &barcode);
  // The operator's verdict, set once; index: the current entry when none.
  void updateLastManualResult(bool ok, std::optional<int> index = std::nullopt);
  // Drops the entry of a label whose data could not be fetched; false when the index
  // is outside the log or the entry there is not the expected one (its serial).
  bool discardProductionLogEntry(int index, std::optional<quint64> expectedSerial = std::nullopt);
  // The 5 s speed sampler (started by onInit, stopped by onClose).
  void initProductionStats();
  void disposeProductionStats();

  // Defined in visual_check_controller_production.cpp.
  // OK / (OK + NG) x 100, or 100 with no results.
  double passRate() const;
  // Results of the last minute; older times are dropped.
  int productionSpeed();

  // Defined in visual_check_controller_overlay.cpp.
  // --- The annotated pictures of an inspected label, PNG at the image's own size.
  // The result image with the region rects; none without a result image. Throws when
  // the image does not decode.
  QCoro::Task<std::optional<QByteArray>> renderActualImageWithOverlay();
  // The frame (the bytes, else the file) with the OCR template's regions in the colours
  // of their roles and verdicts. Throws when the frame cannot be read or decoded.
  QCoro::Task<OcrOverlayRenderResult> renderOcrImageWithOverlay(std::optional<QByteArray> frameBytes,
                                                                QString framePath,
                                                                std::optional<OcrInspectionResult> result);

  // Defined in visual_check_controller_workbook.cpp.
  // --- The day's workbook of the log, written while logStorageEnabled. Writes run one
  // at a time, in the order the log changed, each reading the entry when it runs.
  void _enqueueExcelOp(std::function<void()> op);
  // Runs the writes still queued; a failed one is logged and the next goes on.
  QCoro::Task<> flushPendingLogWrites();
  void _drainExcelQueue();
  // logStoragePath, or "visual_check_logs" in the documents folder.
  QString _productionLogFolder() const;
  // The entry of that serial in the log, or none.
  ProductionLogEntry *_logEntryBySerial(quint64 serial);
  void _appendOneLogToExcel(quint64 serial);
  void _updateExcelRow(quint64 serial);
  void _updateExcelVisionResult(quint64 serial);
  void _updateExcelOcrResult(quint64 serial);
  void _updateExcelBarcode(quint64 serial);
  // The row of an entry already gone from the log (held in _excelDeletedEntries until
  // its delete has run, so earlier deletes move its row too).
  void _deleteExcelLogEntry(quint64 serial);
  QList<ProductionLogEntry> _excelDeletedEntries;
  void _shiftExcelRowsAfterDelete(const QString &path, int deletedRow);
  QList<std::function<void()>> _excelQueue;
  bool _excelDrainPosted = false;

  // Defined in visual_check_controller_production.cpp.
  // --- Labels waiting for the operator's decision, at most one per log index.
  QList<PendingManualDecision> pendingManualDecisions;
  // Raised with each notice, so the decision card takes the next one up.
  int manualDecisionSeq = 0;
  void notifyOcrCompareFailureForManualDecision(int logIndex);
  void notifyGoldenMissingForManualDecision(int logIndex);
  // Without an index the first pending decision, with one every decision of it.
  void clearOcrCompareFailureManualDecision(std::optional<int> logIndex = std::nullopt);
  std::optional<int> pendingOcrFailureLogIndex() const;
  std::optional<QString> pendingManualDecisionReasonKey() const;
  QString pendingManualDecisionGoldenFeatureNames() const;

  // Defined in visual_check_controller_auto_inspection.cpp.
  // --- The automatic fetch after each label and the printer's requests.
  // Above 0 while a product switch is applied: no automatic fetch runs.
  int autoDetectionSuspendDepth = 0;
  std::optional<SharedOutcome<AutoInspectionFrameFetchResult>> autoFrameFetchInFlight;
  std::optional<qint64> _lastAutoFrameFetchAt;
  static constexpr qint64 AutoFetchSpacingMs = 300;
  static constexpr qint64 AutoFetchFailedLabelDelayMs = 650;
  static constexpr qint64 AutoFetchPassedLabelDelayMs = 450;
  // Joins the running fetch unless forced; skipped when not allowed, filtered by
  // onlyFetchErrorImages or within 300 ms of the last start. Never throws.
  QCoro::Task<AutoInspectionFrameFetchResult> fetchLatestInspectionFrameForAuto(bool isError,
                                                                                bool forceFetch = false);
  QCoro::Task<AutoInspectionFrameFetchResult> _runAutoFrameFetch(bool isError);
  // The frame file's bytes when OCR images are saved and the path is a file of ours.
  std::optional<QByteArray> _snapshotOcrFrameBytes(const QString &path) const;
  QList<VisualCheckImageStorageRequest> _imageStorageRequests;
  bool hasPendingImageStorageRequests = false;
  // Records the label and queues its image-storage request for the page.
  void handleImageStorageRequest(bool isError);
  QList<VisualCheckImageStorageRequest> takeImageStorageRequests();
  // The error codes of the failed label's groups, in order.
  QList<int> postInfoErrorCodes;
  void setPostInfoErrorCodes(const QList<int> &codes);

 signals:
  void changed();

 private:
  // Defined in visual_check_controller.cpp,
  // visual_check_controller_view.cpp,
  // visual_check_controller_production.cpp,
  // visual_check_controller_frames.cpp,
  // and visual_check_controller_results.cpp.
  void appendPassRate();
  void _productionStatsTick();
  core::Timer _productionStatsTimer;
  quint64 _nextEntrySerial = 1;
  QString _savePng(const QByteArray &png, const QString &prefix, std::optional<QString> &last);
  QCoro::Task<> _doGetVisualDataViaPassthrough(SharedOutcome<Completed> outcome);
  QCoro::Task<> _doRefreshPassthroughViews(SharedOutcome<PassthroughRefreshResult> outcome);
  QCoro::Task<> _loadRotation();
  QCoro::Task<> _loadProductSwitchPort();
  QCoro::Task<> _loadProductSwitchPortAndStartServer();
  QCoro::Task<> _loadProductNameAndOrder();
  QCoro::Task<> _loadOffsetGoldenPath();

  void _publishTransform(const QMatrix4x4 &matrix, bool notify);
  void _onTransformChanged();
  std::vector<std::function<void()>> _afterNextFrame;
  SharedOutcome<Completed> _visualCmdQueue = SharedOutcome<Completed>::completed({});
  std::unique_ptr<QFile> _passthroughLogFile;
  QString _documentsFolder;
};

template <class T>
QCoro::Task<T> VisualCheckController::_runVisualPrinterCommand(QString label,
                                                               std::function<QCoro::Task<T>()> action) {
  ++pendingVisualCommands;
  std::function<void(qint64)> waited = [this, label](qint64 ms) {
    if (ms > 50)
      _debug(QStringLiteral("[VisualCmdQueue] ") + label + QStringLiteral(" waited ") + QString::number(ms) +
             QStringLiteral("ms"));
  };
  auto running = runChained<T>(_visualCmdQueue, std::move(waited), std::move(action),
                               [this] { --pendingVisualCommands; });
  co_return co_await std::move(running);
}
