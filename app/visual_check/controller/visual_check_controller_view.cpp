// The views: one refresh of the three feature views (their results and a frame to show
// them on), and the geometry of the main image view.
#include "visual_check/visual_check_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "visual_check/view_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString viewSizeText(const QSize &size) {
  return QStringLiteral("Size(%1, %2)")
      .arg(QString::number(double(size.width()), 'f', 1), QString::number(double(size.height()), 'f', 1));
}

}  // namespace

QCoro::Task<PassthroughRefreshResult> VisualCheckController::refreshPassthroughViews() {
  SharedOutcome<PassthroughRefreshResult> outcome;
  if (_refreshViewsInFlight) {
    outcome = *_refreshViewsInFlight;
  } else {
    _refreshViewsInFlight = outcome;
    _doRefreshPassthroughViews(outcome);
  }
  co_return co_await outcome;
}

QCoro::Task<> VisualCheckController::_doRefreshPassthroughViews(
    SharedOutcome<PassthroughRefreshResult> outcome) {
  try {
    PassthroughRefreshResult result;
    const QString ccPathBefore = ccImagePath;
    result.ocrStatus = co_await fetchOcrResultFromPrinter();
    try {
      result.offsetResult = co_await fetchOffsetResult();
    } catch (const std::exception &e) {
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
    _refreshViewsInFlight.reset();
    outcome.set(std::move(result));
  } catch (...) {
    _refreshViewsInFlight.reset();
    outcome.setError(std::current_exception());
  }
}

// --- Main image view geometry.

QSize VisualCheckController::displayImageSize() const {
  if (imageSize.isEmpty())
    return {};
  return rotationQuarterTurns % 2 == 1 ? imageSize.transposed() : imageSize;
}

QRectF VisualCheckController::originalToDisplayRect(const QRectF &rect) const {
  const double W = imageSize.width();
  const double H = imageSize.height();
  const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  switch (rotationQuarterTurns & 3) {
    case 1:
      return {H - y - h, x, h, w};
    case 2:
      return {W - x - w, H - y - h, w, h};
    case 3:
      return {y, W - x - w, h, w};
    default:
      return rect;
  }
}

QPointF VisualCheckController::displayToOriginalOffset(const QPointF &point) const {
  const double W = imageSize.width();
  const double H = imageSize.height();
  switch (rotationQuarterTurns & 3) {
    case 1:
      return {point.y(), H - point.x()};
    case 2:
      return {W - point.x(), H - point.y()};
    case 3:
      return {W - point.y(), point.x()};
    default:
      return point;
  }
}

void VisualCheckController::_publishTransform(const QMatrix4x4 &matrix, bool notify) {
  transformationController->setValue(matrix);
  if (!notify)
    return;
  if (setStateZoomNum)
    setStateZoomNum();
  emit changed();
}

void VisualCheckController::_onTransformChanged() {
  const double scale = view_transform::zoomOf(transformationController->value());
  if (std::abs(scale - _lastSyncedScale) > 0.001) {
    _lastSyncedScale = scale;
    syncZoomValue(scale);
  }
}

void VisualCheckController::syncZoomValue(double scale) {
  zoomValue = scale;
  if (setStateZoomNum)
    setStateZoomNum();
  emit changed();
}

void VisualCheckController::zoomInOut(double zoom, std::optional<QSizeF> viewport) {
  if (viewport)
    viewPortSize = *viewport;
  if (viewPortSize.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("Warning: zoomInOut called before viewPortSize is initialized."));
    zoomValue = zoom;
    if (setStateZoomNum)
      setStateZoomNum();
    emit changed();
    return;
  }
  zoomValue = zoom;
  const QSize display = displayImageSize();
  _publishTransform(
      view_transform::centredOn(QPointF(display.width() / 2.0, display.height() / 2.0), zoom, viewPortSize),
      true);
}

void VisualCheckController::resetPan() {
  if (viewPortSize.isEmpty() || imageSize.isEmpty())
    return;
  zoomValue = defaultZoomValue;
  const QSize display = displayImageSize();
  _publishTransform(view_transform::centredOn(QPointF(display.width() / 2.0, display.height() / 2.0),
                                              zoomValue, viewPortSize),
                    true);
}

void VisualCheckController::rotateClockwise90() {
  rotationQuarterTurns = (rotationQuarterTurns + 1) % 4;
  _saveRotationQuarterTurnsToPrefs();
  if (viewPortSize.isEmpty() || imageSize.isEmpty()) {
    emit changed();
    return;
  }
  // The rotation keeps the magnification.
  zoomValue = view_transform::zoomOf(transformationController->value());
  const QSize display = displayImageSize();
  _publishTransform(view_transform::centredOn(QPointF(display.width() / 2.0, display.height() / 2.0),
                                              zoomValue, viewPortSize),
                    true);
  limitPanBoundaries(viewPortSize);
}

QCoro::Task<> VisualCheckController::_saveRotationQuarterTurnsToPrefs() {
  try {
    co_await core::preferences().whenOpen();
    core::preferences().setInt(RotationKey, rotationQuarterTurns & 3);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("保存旋转角度失败: ") + QString::fromUtf8(e.what()));
  }
}

void VisualCheckController::jumpToRect(const QRectF &rect, double zoom) {
  if (viewPortSize.isEmpty() || imageSize.isEmpty())
    return;
  const QPointF centre = originalToDisplayRect(rect).center();
  zoomValue = std::clamp(zoom, 1.0, 8.0);
  _publishTransform(view_transform::centredOn(centre, zoomValue, viewPortSize), true);
  limitPanBoundaries(viewPortSize);
}

namespace {

// The usable band of the main viewport: the toolbar covers the top 81 pixels, the
// status strip the bottom 30.
constexpr double kBandTop = 81;
constexpr double kBandBottomMargin = 30;
// What shows of an image pulled back after leaving the band entirely.
constexpr double kReturnStrip = 30;

double panCorrection(double lo, double hi, double bandLo, double bandHi, double visible, double size) {
  if (size > bandHi - bandLo) {
    if (hi <= bandLo)
      return bandLo + kReturnStrip - hi;
    if (lo >= bandHi)
      return bandHi - kReturnStrip - lo;
    return 0;
  }
  if (visible >= size / 4)
    return 0;
  if (hi <= bandLo)
    return bandLo + kReturnStrip - hi;
  if (lo >= bandHi)
    return bandHi - kReturnStrip - lo;
  if (lo < bandLo)
    return size / 4 + bandLo - hi;
  if (hi > bandHi)
    return bandHi - size / 4 - lo;
  return 0;
}

}  // namespace

void VisualCheckController::limitPanBoundaries(const QSizeF &viewport) {
  if (viewport.isEmpty() || imageSize.isEmpty() || _panClampInProgress)
    return;
  const QMatrix4x4 m = transformationController->value();
  const double s = view_transform::zoomOf(m);
  const QSize display = displayImageSize();
  const double sw = display.width() * s;
  const double sh = display.height() * s;
  const QPointF tl = view_transform::apply(m, QPointF(0, 0));
  const QPointF br = view_transform::apply(m, QPointF(display.width(), display.height()));
  const double vw = viewport.width();
  const double bandBottom = viewport.height() - kBandBottomMargin;
  if (tl.x() >= 0 && br.x() <= vw && tl.y() >= kBandTop && br.y() <= bandBottom)
    return;
  const double visW = std::clamp(std::min(br.x(), vw) - std::max(tl.x(), 0.0), 0.0, sw);
  const double visH = std::clamp(std::min(br.y(), bandBottom) - std::max(tl.y(), kBandTop), 0.0, sh);
  // The wide-image rule compares with the viewport; the band is 0..vw horizontally.
  const double dx = panCorrection(tl.x(), br.x(), 0, vw, visW, sw);
  const double dy = panCorrection(tl.y(), br.y(), kBandTop, bandBottom, visH, sh);
  if (dx == 0 && dy == 0)
    return;
  _panClampInProgress = true;
  try {
    QMatrix4x4 corrected = m;
    corrected.translate(float(dx / s), float(dy / s));
    transformationController->setValue(corrected);
  } catch (...) {
    _panClampInProgress = false;
    return;
  }
  // The correction is judged again once the frame that shows it has been drawn.
  const QSizeF sameViewport = viewport;
  _runAfterNextFrame([this, sameViewport] {
    _panClampInProgress = false;
    limitPanBoundaries(sameViewport);
  });
}

void VisualCheckController::frameDrawn() {
  auto waiting = std::exchange(_afterNextFrame, {});
  for (auto &fn : waiting)
    fn();
}

void VisualCheckController::toggleRectVisibility(const QString &category) {
  struct Flag {
    const char *category;
    bool VisualCheckController::*field;
  };
  static constexpr Flag kFlags[] = {
      {"normal", &VisualCheckController::showNormalRects},
      {"accepted", &VisualCheckController::showAcceptedRects},
      {"barcode", &VisualCheckController::showBarcodeRects},
      {"error", &VisualCheckController::showErrorRects},
      {"noVerify", &VisualCheckController::showNoVerifyRects},
  };
  for (const Flag &flag : kFlags) {
    if (category == QLatin1String(flag.category))
      this->*flag.field = !(this->*flag.field);
  }
  emit changed();
}

void VisualCheckController::resetAllRectVisibility() {
  showNormalRects = showAcceptedRects = showBarcodeRects = showErrorRects = showNoVerifyRects = true;
  emit changed();
}
