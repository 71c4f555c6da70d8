// After each inspected label: the throttled automatic fetch of its data, and the
// printer's image-storage requests and error codes.
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "visual_check/ocr_overlay_save.h"
#include "visual_check/visual_check_controller.h"

#include <QFile>
#include <QPointer>

#include <utility>

#include <nlohmann/json.hpp>

// Suspension wins over the property. The switch must be a real JSON boolean: a missing key, the
// number 1 or the string "true" all count as off.
bool visualcheck_controller::visualAutoFetchAllowed(const nlohmann::ordered_json &properties,
                                                    bool suspended) {
  if (suspended || !properties.is_object())
    return false;
  const auto it = properties.find("visualVerificationSwitch");
  return it != properties.end() && it->is_boolean() && it->get<bool>();
}

QCoro::Task<AutoInspectionFrameFetchResult> VisualCheckController::fetchLatestInspectionFrameForAuto(
    bool isError, bool forceFetch) {
  const bool allowed =
      visualcheck_controller::visualAutoFetchAllowed(globals::allProperty, autoDetectionSuspendDepth > 0);
  // A passed label is fetched only when onlyFetchErrorImages is off or the call is forced. Forcing
  // does not override the switch or a suspension.
  if (allowed && (forceFetch || isError || !onlyFetchErrorImages)) {
    if (autoFrameFetchInFlight && !forceFetch) {
      // A copy is awaited, not the member, because the finishing run resets the member while
      // callers still wait on it.
      const SharedOutcome<AutoInspectionFrameFetchResult> running = *autoFrameFetchInFlight;
      co_return co_await running;
    }
    const qint64 now = core::clock().nowMs();
    // Spacing is measured from the start of the last run, not its end, and applies to failed
    // labels as well. Only a forced call or the very first one ignores it.
    if (forceFetch || !_lastAutoFrameFetchAt || now - *_lastAutoFrameFetchAt >= AutoFetchSpacingMs) {
      _lastAutoFrameFetchAt = now;
      SharedOutcome<AutoInspectionFrameFetchResult> run;
      // Stored before the run starts, so a call that arrives during the run joins it, and the run
      // can recognise its own entry when it ends.
      autoFrameFetchInFlight = run;
      // The run fills the outcome; it is started here and shared with later callers.
      [](VisualCheckController *self, bool failedLabel,
         SharedOutcome<AutoInspectionFrameFetchResult> outcome) -> QCoro::Task<> {
        // The controller may be destroyed while the run is suspended. The guard then skips the
        // member access, but the outcome is still set so that waiting callers resume.
        const QPointer<VisualCheckController> guard(self);
        AutoInspectionFrameFetchResult result = co_await self->_runAutoFrameFetch(failedLabel);
        // A newer run that replaced this one keeps its place.
        if (guard && self->autoFrameFetchInFlight && self->autoFrameFetchInFlight->sameAs(outcome))
          self->autoFrameFetchInFlight.reset();
        // Set after the member is cleared: a caller resumed by this must not find a finished run
        // still marked as in flight.
        outcome.set(std::move(result));
      }(this, isError, run);
      co_return co_await run;
    }
  }
  // Reached when fetching is not allowed, a passed label is filtered out, or the last run is too
  // recent. A failed run returns an error text instead.
  AutoInspectionFrameFetchResult skipped;
  skipped.skipped = true;
  co_return skipped;
}

QCoro::Task<AutoInspectionFrameFetchResult> VisualCheckController::_runAutoFrameFetch(bool isError) {
  // Checked after each wait, before any member is used again. The exception thrown for a closed
  // controller ends in the catch block below, which touches no members.
  const QPointer<VisualCheckController> self(this);
  AutoInspectionFrameFetchResult result;
  try {
    co_await core::clock().delay(isError ? AutoFetchFailedLabelDelayMs : AutoFetchPassedLabelDelayMs);
    if (!self)
      throw std::runtime_error("the visual check controller was closed");
    co_await getVisualData();
    if (!self)
      throw std::runtime_error("the visual check controller was closed");
    for (const QString &text : barcodeData)
      if (!text.trimmed().isEmpty())
        result.barcodeTexts << text;
    const PassthroughRefreshResult views = co_await refreshPassthroughViews();
    if (!self)
      throw std::runtime_error("the visual check controller was closed");
    result.offsetResult = views.offsetResult;
    result.printCheckResult = views.printCheckResult;
    result.ocrStatus = views.ocrStatus;
    result.imagePath = ccImagePath;
    // The bytes are captured together with the path. When no snapshot is taken the result still
    // carries imagePath, so a missing snapshot does not fail the fetch.
    result.frameBytes = _snapshotOcrFrameBytes(ccImagePath);
    result.fetched = true;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("自动获取视觉校验图片失败"), QString::fromUtf8(e.what()));
    // A fresh result is returned so that values gathered before the failure do not travel with the
    // error.
    AutoInspectionFrameFetchResult failed;
    failed.error = QString::fromUtf8(e.what());
    co_return failed;
  }
  co_return result;
}

std::optional<QByteArray> VisualCheckController::_snapshotOcrFrameBytes(const QString &path) const {
  if (!ocr_overlay_save::shouldSnapshotOcrFrameBytes(path, saveOcrImages) || !QFile::exists(path))
    return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::info(QStringLiteral("冻结OCR底图字节失败，回退到路径快照: ") + file.errorString());
    return std::nullopt;
  }
  return file.readAll();
}

void VisualCheckController::handleImageStorageRequest(bool isError) {
  // Set outside the try block, so the frame counts as stale even when recording the label fails.
  frameStale = true;
  try {
    QStringList texts;
    for (const QString &text : barcodeData)
      if (!text.trimmed().isEmpty())
        texts << text.trimmed();
    recordVerifyResult(texts.join(QStringLiteral(" | ")), isError);
    // Queued after recordVerifyResult, so the log index and log size are those that hold once this
    // label has been recorded.
    _imageStorageRequests.append({isError, currentLogIndex, int(productionLog.size())});
    hasPendingImageStorageRequests = true;
    emit changed();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("处理图片存储请求失败: ") + QString::fromUtf8(e.what()));
  }
}

QList<VisualCheckImageStorageRequest> VisualCheckController::takeImageStorageRequests() {
  hasPendingImageStorageRequests = false;
  // Hands over the whole queue and leaves it empty, so each request is taken once and a second
  // call returns an empty list.
  return std::exchange(_imageStorageRequests, {});
}

void VisualCheckController::setPostInfoErrorCodes(const QList<int> &codes) {
  postInfoErrorCodes = codes;
  emit changed();
}
