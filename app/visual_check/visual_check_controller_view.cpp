// One refresh of the three feature views: their results and a frame to show them on.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"

namespace {

// One decimal is always written, so 640 by 480 gives "Size(640.0, 480.0)".
QString viewSizeText(const QSize &size) {
  return QStringLiteral("Size(%1, %2)")
      .arg(QString::number(double(size.width()), 'f', 1), QString::number(double(size.height()), 'f', 1));
}

}  // namespace

// Calls that overlap join the refresh already running and receive the same result or the same
// exception.
QCoro::Task<PassthroughRefreshResult> VisualCheckController::refreshPassthroughViews() {
  SharedOutcome<PassthroughRefreshResult> outcome;
  if (_refreshViewsInFlight) {
    outcome = *_refreshViewsInFlight;
  } else {
    // Stored before the work starts, because the task clears this slot when it ends; storing it
    // afterwards could leave a finished outcome there for later calls to join.
    _refreshViewsInFlight = outcome;
    _doRefreshPassthroughViews(outcome);
  }
  co_return co_await outcome;
}

QCoro::Task<> VisualCheckController::_doRefreshPassthroughViews(
    SharedOutcome<PassthroughRefreshResult> outcome) {
  try {
    PassthroughRefreshResult result;
    // Kept from before the OCR fetch, so that a changed path below shows that the fetch brought a
    // new frame.
    const QString ccPathBefore = ccImagePath;
    result.ocrStatus = co_await fetchOcrResultFromPrinter();
    try {
      result.offsetResult = co_await fetchOffsetResult();
    } catch (const std::exception &e) {
      // A failed offset fetch leaves offsetResult at its default and the refresh goes on; an
      // exception from the OCR fetch above ends it instead.
      sdk_func::error(QStringLiteral("refreshPassthroughViews 拉取偏移结果失败"),
                      QString::fromUtf8(e.what()));
    }
    try {
      result.printCheckResult = co_await fetchPrintCheckResult();
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("refreshPassthroughViews 拉取印刷内容校验结果失败"),
                      QString::fromUtf8(e.what()));
    }
    // A new OCR frame already on disk is taken by its PNG header; otherwise the frame
    // is fetched by the kind of template held.
    std::optional<QSize> newSize;
    if (result.ocrStatus == OcrResultFetchStatus::ok && !ccImagePath.isEmpty() && ccImagePath != ccPathBefore)
      newSize = _pngSizeOf(ccImagePath);
    if (newSize) {
      ccImageSize = *newSize;
      _logPt(QStringLiteral("[ccSize写入] 来源=pngSizeOf/refresh => ") + viewSizeText(*newSize));
      frameImagePath = ccImagePath;
      frameImageSize = *newSize;
      emit changed();
    } else if (currentOcrTemplate && co_await fetchCcImageFromPrinter()) {
      frameImagePath = ccImagePath;
      frameImageSize = ccImageSize;
      emit changed();
    } else if (currentOffsetTemplate || currentPrintCheckTemplate) {
      co_await fetchFrameViaPassthrough();
    }
    // Cleared before the outcome is set, so a waiter that asks again on resuming starts a new
    // refresh.
    _refreshViewsInFlight.reset();
    outcome.set(std::move(result));
  } catch (...) {
    // The slot is cleared on failure too; otherwise every later call would join this failed
    // outcome.
    _refreshViewsInFlight.reset();
    outcome.setError(std::current_exception());
  }
}
