// The bar's completion of each inspected label: after the printer's report the frame
// and results are fetched, the OCR verdict settled, the log row corrected, the images
// written, and the result reported and passed to the PLC, one label after another.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/ocr_overlay_save.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace visual_check {

namespace {

// Goes to the PLC through _sendPlcAlarmStatus when a label's record is withdrawn, in place of an
// alarm derived from an OK or NG verdict.
constexpr int kVoidInspectionStatus = 240;

QString storageBoolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString storageErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// Used for the log line of a voided label. The switch has no default, so a compiler that warns
// about unhandled enum values points here when a status is added; the last return covers a value
// outside the enum.
QString ocrStatusName(const std::optional<OcrResultFetchStatus> &status) {
  if (!status)
    return QStringLiteral("null");
  switch (*status) {
    case OcrResultFetchStatus::ok:
      return QStringLiteral("OcrResultFetchStatus.ok");
    case OcrResultFetchStatus::noTemplate:
      return QStringLiteral("OcrResultFetchStatus.noTemplate");
    case OcrResultFetchStatus::noResultYet:
      return QStringLiteral("OcrResultFetchStatus.noResultYet");
    case OcrResultFetchStatus::noGolden:
      return QStringLiteral("OcrResultFetchStatus.noGolden");
    case OcrResultFetchStatus::failed:
      return QStringLiteral("OcrResultFetchStatus.failed");
  }
  return QStringLiteral("null");
}

// Swallows a failure to show the tip and logs it instead. It is also called from the catch block
// of _handleImageStorageRequest, where a second exception would leave that handler.
void showStorageTip(const QString &text) {
  try {
    shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, text),
                          QStringLiteral("tips"))
        .show();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("显示图片存储提示失败: ") + storageErrorText(e));
  }
}

// Throws when no controller is registered. _handleImageStorageRequest calls this before its own
// try block, so there the exception travels up to _runImageStorageStep, which logs it and still
// releases the queue.
VisualCheckController &visualController() {
  auto *controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (!controller)
    throw std::logic_error("no visual check controller is registered");
  return *controller;
}

// An index does not identify a row, because the log can change while a step waits; the serial
// does. An index outside the log gives nullopt, so callers must also rule out two empty results
// comparing equal.
std::optional<quint64> serialAt(const VisualCheckController &controller, int index) {
  if (index < 0 || index >= controller.productionLog.size())
    return std::nullopt;
  return controller.productionLog[index].serial;
}

// A short write counts as a failure, just like a failed open. The explicit flush brings buffered
// write errors out here, where they can be thrown, rather than in the destructor, where they would
// be lost.
void writeImageFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.flush())
    throw std::runtime_error(
        (QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString()).toStdString());
}

}  // namespace

// Thins out a backlog: with requests A, B and C waiting, A and B get only a result report and C
// gets the full treatment. They are queued in arrival order, so C starts after the reports for A
// and B have finished.
void TopbarState::_onImageStorageRequestsTaken(const QList<VisualCheckImageStorageRequest> &requests) {
  if (requests.isEmpty())
    return;
  const qsizetype n = requests.size();
  if (n >= 2)
    sdk_func::info(QStringLiteral("图片存储请求积压 ") + QString::number(n) +
                   QStringLiteral(" 条：仅最新一条完整处理，其余 ") + QString::number(n - 1) +
                   QStringLiteral(" 条发\"仅结果\"上报"));
  // The bound leaves out the last request; with a single request the loop body does not run at
  // all.
  for (qsizetype i = 0; i + 1 < n; ++i)
    _enqueueStaleResultReport(requests[i]);
  _enqueueImageStorageRequest(requests.last());
}

// Chains the steps without a worker loop: the present tail becomes this step's gate, and a fresh
// outcome becomes the new tail. The tail must be replaced before the step is started, so that a
// request arriving while this one runs waits for it and not for its predecessor.
void TopbarState::_enqueueImageStorageRequest(VisualCheckImageStorageRequest request) {
  const SharedOutcome<Completed> gate = _imageStorageQueue;
  SharedOutcome<Completed> done;
  _imageStorageQueue = done;
  _runImageStorageStep(gate, done, request, true);
}

// Shares the chain with the full requests and differs only in the last flag, so a short report
// cannot overtake a full step queued before it.
void TopbarState::_enqueueStaleResultReport(VisualCheckImageStorageRequest request) {
  const SharedOutcome<Completed> gate = _imageStorageQueue;
  SharedOutcome<Completed> done;
  _imageStorageQueue = done;
  _runImageStorageStep(gate, done, request, false);
}

// The parameters are taken by value because the coroutine goes on after the enqueuing method has
// returned. The bar may be destroyed while the gate is awaited, hence the guarded pointer taken
// before the first wait.
QCoro::Task<> TopbarState::_runImageStorageStep(SharedOutcome<Completed> gate, SharedOutcome<Completed> done,
                                                VisualCheckImageStorageRequest request, bool full) {
  const QPointer<TopbarState> self(this);
  co_await gate;
  // A bar closed meanwhile drops its steps; the rows keep the printer's verdict.
  if (self && self->mounted) {
    try {
      if (full)
        co_await _handleImageStorageRequest(request.isError, request.logIndex, request.logCount);
      else
        co_await _sendCheckResultToServer(request.isError,
                                          ResultReportOptions{.errorMsgOverride = QString()});
    } catch (const std::exception &e) {
      sdk_func::info(full ? QStringLiteral("自动校验结果队列处理失败: ") + storageErrorText(e)
                          : QStringLiteral("积压旧标签\"仅结果\"上报失败: ") + storageErrorText(e));
    }
  }
  // Has to be reached on the dropped and the failed path as well as after success, since the next
  // step waits on this outcome and the queue would stand still without it. It touches only a
  // parameter, so it works even when the bar is gone.
  done.set({});
}

// Answers whether this label needs an OCR result before it can be judged. A template already held
// settles it without asking the printer. Only a definite noTemplate answer gives false; a failed
// fetch or an exception gives true, so that an unknown state cannot let a label pass without OCR.
QCoro::Task<bool> TopbarState::_resolveOcrVerdictRequirement(VisualCheckController &controller) {
  if (controller.currentOcrTemplate)
    co_return true;
  const QPointer<TopbarState> self(this);
  try {
    const OcrTemplateFetchStatus status = co_await controller.fetchOcrTemplateFromPrinter();
    // A bar closed while the printer answered: the caller drops the step.
    if (!self)
      co_return true;
    if (status == OcrTemplateFetchStatus::noTemplate)
      co_return false;
    if (status == OcrTemplateFetchStatus::failed)
      _debug(QStringLiteral("OCR模板状态未知，按需要OCR结果处理，避免误把OCR异常记为OK"));
    co_return true;
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("OCR模板状态探测异常，按需要OCR结果处理: ") + storageErrorText(e));
    co_return true;
  }
}

// Takes one label from fetch to report. The bar and the controller can both disappear during a
// wait, so both guards are tested before either is used again, and the log row is checked by
// serial because logIndex may point to another label by then.
QCoro::Task<> TopbarState::_handleImageStorageRequest(bool isError, int logIndex, int logCount) {
  Q_UNUSED(logCount);
  const QPointer<TopbarState> self(this);
  VisualCheckController &controller = visualController();
  const QPointer<VisualCheckController> controllerGuard(&controller);
  const bool ocrRequired = co_await _resolveOcrVerdictRequirement(controller);
  if (!self || !controllerGuard)
    co_return;
  // The fetch is skipped only when all four conditions hold. A printer error, a needed OCR verdict
  // or enabled sending is each enough to go on to the fetch.
  if (_onlyFetchErrorImages && !isError && !ocrRequired && !_isSendEnabled()) {
    _debug(QStringLiteral("仅获取错误图片功能已开启，跳过非错误图片的获取，但继续发送校验结果"));
    // A QCoro task starts running when it is created, so both are under way before the first
    // co_await and the PLC alarm does not wait for the report to finish.
    QCoro::Task<> report = _sendCheckResultToServer(isError);
    QCoro::Task<> alarm = _handlePlcAlarmForResult(isError, false);
    co_await std::move(report);
    co_await std::move(alarm);
    co_return;
  }
  try {
    // The sequence number and the row's serial must be read before the fetch; they are the marks
    // against which the state after it is compared.
    const int sequenceBefore = controller.ocrResultSeq;
    const std::optional<quint64> rowBefore = serialAt(controller, logIndex);
    const AutoInspectionFrameFetchResult fetch =
        co_await controller.fetchLatestInspectionFrameForAuto(isError, ocrRequired || _isSendEnabled());
    if (!self || !controllerGuard)
      co_return;
    // If index 4 held serial 120 before the fetch and holds 121 after it, the row belongs to
    // another label and this is false. The test of rowBefore keeps a row that was missing both
    // times from counting as unchanged.
    const bool rowUnchanged = rowBefore && serialAt(controller, logIndex) == rowBefore;
    if (rowUnchanged && fetch.fetched) {
      // The barcodes of this label's own fetch, not those the report found held.
      controller.updateEntryBarcode(logIndex, fetch.barcodeTexts.join(QStringLiteral(" | ")));
    } else {
      _debug(rowUnchanged ? QStringLiteral("条码回填跳过：本次未获取到新的校验数据")
                          : QStringLiteral("条码/OCR回填跳过：日志行已变化，避免写错行"));
    }
    std::optional<OcrInspectionResult> ocrResult;
    // The controller keeps its latest OCR result, so its mere presence proves nothing about this
    // label. With the sequence at 7 before and after the fetch the result stays empty; at 8 a new
    // one arrived and is taken.
    if (rowUnchanged && controller.ocrResultSeq > sequenceBefore)
      ocrResult = controller.latestOcrResult;
    const bool goldenMissing = rowUnchanged && controller.hasGoldenMissingFeature();
    const QString goldenNames = goldenMissing ? controller.goldenMissingFeatureNames() : QString();
    // A needed but absent result has three outcomes. With noTemplate or noGolden the label goes on
    // to the final verdict below; any other status, or none, voids the record and ends the step
    // without images or a result report.
    if (ocrRequired && !ocrResult) {
      if (fetch.ocrStatus == OcrResultFetchStatus::noTemplate) {
        sdk_func::info(
            QStringLiteral("OCR模板状态最终确认为未配置，跳过OCR判定，避免误报已配置OCR但未取到结果"));
      } else if (fetch.ocrStatus == OcrResultFetchStatus::noGolden) {
        sdk_func::info(QStringLiteral("OCR 结果为「工控机无基准图」(-15)，按 NG 处理而非撤销记录"));
      } else {
        co_await _handleOcrResultFetchFailure(controller, rowBefore, fetch, logIndex);
        co_return;
      }
    }
    // A result is held only when the row was found unchanged, so writing by index is valid here.
    // Clearing the notice lets the next OCR failure be announced again, even for the same
    // template.
    if (ocrResult) {
      controller.updateEntryOcrResultFromSnapshot(logIndex, *ocrResult);
      _ocrUnavailableNotice.clear();
    }
    const bool ocrError = VisualCheckController::ocrResultHasError(ocrResult);
    std::optional<QString> ocrSummary;
    // Read back from the log row only after the snapshot has been written to it. The row check
    // also protects the index, which might otherwise point to another label or past the end.
    if (ocrError && rowBefore && rowUnchanged)
      ocrSummary = controller.productionLog[logIndex].ocrResult;
    // One cause is enough: a label the printer passed becomes NG when a golden image is missing.
    // For a changed row goldenMissing is false by construction.
    const bool ng = isError || ocrError || goldenMissing;
    controller.updateEntryFinalResult(logIndex, ng);
    // The operator is asked only about labels the printer itself passed, and at most once: a
    // missing golden image takes precedence over an OCR mismatch.
    if (!isError && rowUnchanged) {
      if (goldenMissing)
        controller.notifyGoldenMissingForManualDecision(logIndex);
      else if (ocrError)
        controller.notifyOcrCompareFailureForManualDecision(logIndex);
    }
    _debug(QStringLiteral("开始自动获取图像数据，视觉错误：") + storageBoolText(isError) +
           QStringLiteral(", OCR错误：") + storageBoolText(ocrError) + QStringLiteral(", 无基准图：") +
           storageBoolText(goldenMissing) + QStringLiteral(", 最终错误：") + storageBoolText(ng));
    if (_imageStorageEnabled && !_imageStoragePath.isEmpty()) {
      // Tests the final verdict and not the printer's, so a label that failed on OCR alone still
      // has its images saved.
      if (_onlySaveErrorImages && !ng) {
        _debug(QStringLiteral("仅保存错误图片功能已开启，跳过非错误图片落盘"));
      } else if (QFileInfo(_imageStoragePath).isDir()) {
        // The folder is there again, so a later loss of the same path is announced anew.
        _missingFolderNotice.clear();
        co_await _saveImageToPath(ng, fetch.frameBytes, fetch.imagePath, ocrResult, rowUnchanged);
        if (!self)
          co_return;
      } else if (_missingFolderNotice.shouldShow(_imageStoragePath)) {
        showStorageTip(i18n::tr(QStringLiteral("visualCheckCurrentStoragePathInvalid")));
      }
    }
    ResultReportOptions options;
    options.includeOcrError = ocrError;
    options.ocrErrorSummary = ocrSummary;
    options.includeGoldenMissing = goldenMissing;
    options.goldenMissingSummary = goldenNames;
    QCoro::Task<> report = _sendCheckResultToServer(ng, options);
    QCoro::Task<> alarm = _handlePlcAlarmForResult(ng, false);
    co_await std::move(report);
    co_await std::move(alarm);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("自动校验结果处理失败: ") + storageErrorText(e));
    if (self && _imageStorageEnabled)
      showStorageTip(i18n::tr(QStringLiteral("visualCheckSaveImageFailed"))
                         .replace(QStringLiteral("@error"), storageErrorText(e)));
  }
}

// Withdraws a label that cannot be judged: its row is discarded and the PLC gets the void status.
// The serial and the fetch result are copies, so they stay valid across the wait.
QCoro::Task<> TopbarState::_handleOcrResultFetchFailure(VisualCheckController &controller,
                                                        std::optional<quint64> rowBefore,
                                                        AutoInspectionFrameFetchResult fetch, int logIndex) {
  const QPointer<TopbarState> self(this);
  // Only the row of this label, when it is still there.
  const bool discarded = rowBefore && controller.discardProductionLogEntry(logIndex, rowBefore);
  sdk_func::info(QStringLiteral("OCR结果获取失败，本次校验无效，已撤销生产记录: discarded=") +
                 storageBoolText(discarded) + QStringLiteral(", ocrStatus=") +
                 ocrStatusName(fetch.ocrStatus) + QStringLiteral(", visualFetched=") +
                 storageBoolText(fetch.fetched) + QStringLiteral(", skipped=") +
                 storageBoolText(fetch.skipped) + QStringLiteral(", error=") +
                 fetch.error.value_or(QStringLiteral("null")));
  co_await _sendPlcAlarmStatus(kVoidInspectionStatus);
  // Told once per OCR template: the next labels of the same template void silently.
  const QString templateCause = controller.currentOcrTemplate
                                    ? QString::fromStdString(controller.currentOcrTemplate->toJson().dump())
                                    : QString();
  if (self && self->mounted && _ocrUnavailableNotice.shouldShow(templateCause))
    showStorageTip(i18n::tr(QStringLiteral("visualCheckOcrResultUnavailableInvalid")));
}

// Turns a product name into a single path segment: "A/B: 10 mm" becomes "A_B__10_mm". A run of
// blanks yields one underscore, so a name of three spaces gives "_", and only an empty result
// makes _labelImagePaths use its fallback name.
QString TopbarState::_sanitizePathSegment(const QString &text) {
  static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|]"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const QRegularExpression onlyDots(QStringLiteral("^\\.+$"));
  QString out = text;
  out.replace(forbidden, QStringLiteral("_"));
  out.replace(blanks, QStringLiteral("_"));
  out = out.trimmed();
  // "." and ".." would name this folder or its parent.
  if (onlyDots.match(out).hasMatch())
    out.fill(u'_');
  return out;
}

// For root "/img", product "Tea" and an NG label at 07:08:09 the folder is
// "/img/Tea/yyyyMMdd/error", with the date filled in, and the actual image is
// "actual/error_Tea_070809.png" below it.
TopbarState::LabelImagePaths TopbarState::_labelImagePaths(const QString &root, const QString &productName,
                                                           bool ng, const QDateTime &at) {
  const QString date = at.toString(QStringLiteral("yyyyMMdd"));
  const QString time = at.toString(QStringLiteral("HHmmss"));
  const QString tag = ng ? QStringLiteral("error") : QStringLiteral("correct");
  const QString safe = _sanitizePathSegment(productName);
  const QString product = safe.isEmpty() ? QStringLiteral("未命名产品") : safe;
  // Without a usable product name the folder takes the placeholder name, while the file stem takes
  // the date instead.
  const QString stem = tag + u'_' + (safe.isEmpty() ? date : safe) + u'_' + time;
  LabelImagePaths paths;
  paths.folder = root + u'/' + product + u'/' + date + u'/' + tag;
  // Two labels within one second keep their own files.
  QString unique = stem;
  // A second such label in the same second gets "error_Tea_070809_1". The test looks at the actual
  // image, and the OCR and template files take the same suffix, so the files of one label can be
  // matched by name.
  for (int n = 1;
       QFileInfo::exists(paths.folder + QStringLiteral("/actual/") + unique + QStringLiteral(".png")); ++n)
    unique = stem + u'_' + QString::number(n);
  paths.actual = paths.folder + QStringLiteral("/actual/") + unique + QStringLiteral(".png");
  paths.ocr = paths.folder + QStringLiteral("/actual/ocr_") + unique + QStringLiteral(".png");
  paths.templ = paths.folder + QStringLiteral("/Template/Template_") + unique + QStringLiteral(".png");
  return paths;
}

QCoro::Task<> TopbarState::_saveImageToPath(bool ng, std::optional<QByteArray> frameBytes, QString framePath,
                                            std::optional<OcrInspectionResult> ocrResult, bool rowUnchanged) {
  try {
    VisualCheckController &controller = visualController();
    const QPointer<VisualCheckController> controllerGuard(&controller);
    // The paths are fixed once, before the first wait, so the label's files share one time stamp
    // however long rendering takes.
    const LabelImagePaths paths = _labelImagePaths(_imageStoragePath, _productName, ng, core::clock().now());
    const QString label = ng ? QStringLiteral("错误") : QStringLiteral("正确");
    // Opening a QFile for writing does not create directories, so both folders must exist before
    // the first write. mkpath creates missing parents and also succeeds when the folder is already
    // there.
    for (const QString &sub : {QStringLiteral("/Template"), QStringLiteral("/actual")})
      if (!QDir().mkpath(paths.folder + sub))
        throw std::runtime_error((QStringLiteral("cannot create ") + paths.folder + sub).toStdString());
    std::optional<QByteArray> actual = co_await controller.renderActualImageWithOverlay();
    if (!controllerGuard)
      throw std::runtime_error("the visual check controller was closed");
    // Falls back to the result image the controller holds when rendering returned nothing. If that
    // is missing or empty too, a warning is logged and the remaining images are still tried.
    if (!actual)
      actual = controller.resultImageBytes;
    if (!actual || actual->isEmpty()) {
      sdk_func::info(QStringLiteral("警告: 实际图片数据为空"));
    } else {
      writeImageFile(paths.actual, *actual);
      _debug(label + QStringLiteral("校验实际图片已保存（含标注）: ") + paths.actual);
    }
    if (_saveOcrImages) {
      OcrOverlayRenderResult overlay;
      // A changed row means the OCR data can no longer be tied to this label, so only the OCR
      // image is left out; the others are still written.
      if (!rowUnchanged)
        overlay.skipReason = OcrOverlaySkipReason::staleLogEntry;
      else
        overlay = co_await controller.renderOcrImageWithOverlay(frameBytes, framePath, ocrResult);
      if (!controllerGuard)
        throw std::runtime_error("the visual check controller was closed");
      if (!overlay.pngBytes) {
        sdk_func::info(QStringLiteral("跳过保存OCR图片：") +
                       ocr_overlay_save::skipReasonText(overlay.skipReason));
      } else {
        writeImageFile(paths.ocr, *overlay.pngBytes);
        _debug(label + QStringLiteral("校验OCR图片已保存（含标注）: ") + paths.ocr);
      }
    }
    if (!controller.templateImageBytes) {
      sdk_func::info(QStringLiteral("警告: 模板图片数据为空"));
    } else {
      writeImageFile(paths.templ, *controller.templateImageBytes);
      _debug(label + QStringLiteral("校验模板图片已保存: ") + paths.templ);
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("保存图片文件失败: ") + storageErrorText(e));
    // Passed on so that _handleImageStorageRequest, which awaits this, can show the operator the
    // tip.
    throw;
  }
}

}  // namespace visual_check
