// The inspection views: switching between them (with the frame the feature views
// need), and the OCR view's own turn, zoom, selection and category jumps.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"

#include "link/globals.h"
#include "visual_check/view_transform.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// A camera rect in the coordinates of the image turned q quarter turns clockwise.
QRectF ocrTurnedRect(const QRectF &rect, double W, double H, int q) {
  // Each case maps the rect's camera position to its place after the turn. Cases 1 and 3 also swap
  // the rect's width and height, because the turned image is H wide and W high.
  const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  // The mask keeps the low two bits, so a count of 5 acts as 1 and -1 acts as 3.
  switch (q & 3) {
    case 1:
      return {H - y - h, x, h, w};
    // With W=100, H=50 and the rect (10, 5, 20, 8), one clockwise turn gives (50-5-8=37, 10, 8,
    // 20) in an image of 50 by 100. The old bottom edge becomes the new left edge.
    case 2:
      return {W - x - w, H - y - h, w, h};
    case 3:
      return {y, W - x - w, h, w};
    default:
      return rect;
  }
}

}  // namespace

// Switches the view and then looks for a frame to show. Choosing the view already shown does
// nothing, so it neither resets the zoom nor starts a fetch.
void VisualCheckController::setViewMode(InspectionViewMode mode) {
  if (mode == viewMode)
    return;
  viewMode = mode;
  if (mode == InspectionViewMode::ocr) {
    // Entering the OCR view counts as having seen its error, and starts with no selection and an
    // identity transform. The quarter turns are kept.
    ocrErrorUnseen = false;
    ocrSelectedRegionId.reset();
    ocrTransform->setValue(QMatrix4x4());
  }
  emit changed();
  _maybeAutoFetchFrameForView(mode);
}

// Starts a fetch and returns at once; the result arrives later through the detached coroutine
// below. The normal view does not ask for a frame here.
void VisualCheckController::_maybeAutoFetchFrameForView(InspectionViewMode mode) {
  if (mode == InspectionViewMode::normal)
    return;
  // A fetch needs a stale or absent frame, no automatic fetch under way and a connection. The
  // running flag is set before the coroutine starts, so a quick second switch does not start a
  // second fetch.
  if ((!frameStale && frameImagePath) || _frameAutoFetchRunning || !globals::isConnected)
    return;
  _frameAutoFetchRunning = true;
  // The pointer is a parameter and not a capture, because a coroutine copies its parameters into
  // its own frame, whereas captures would die with the temporary lambda at the end of this
  // statement. QPointer turns null if the controller is destroyed during the await.
  [](QPointer<VisualCheckController> self) -> QCoro::Task<> {
    bool fetched = false;
    try {
      fetched = co_await self->fetchFrameViaPassthrough();
    } catch (...) {
      // A failed fetch is swallowed: the frame keeps its stale mark, so a later view switch can
      // try again.
      fetched = false;
    }
    if (!self)
      co_return;
    if (fetched)
      self->frameStale = false;
    // Cleared after success and failure alike; left set, it would block each later automatic
    // fetch.
    self->_frameAutoFetchRunning = false;
  }(QPointer<VisualCheckController>(this));
}

// Brings up the OCR view for a result. Unlike setViewMode it needs a template and requests no
// frame.
void VisualCheckController::showOcrResultView() {
  if (!currentOcrTemplate || viewMode == InspectionViewMode::ocr)
    return;
  viewMode = InspectionViewMode::ocr;
  ocrErrorUnseen = false;
  ocrSelectedRegionId.reset();
  ocrTransform->setValue(QMatrix4x4());
  emit changed();
}

// Loads the visual data first and then refreshes the passthrough views, unless automatic detection
// is suspended or a load is already running.
QCoro::Task<> VisualCheckController::ensureCurrentFrameLoaded() {
  if (autoDetectionSuspendDepth > 0) {
    _logPt(QStringLiteral("[切产品] 跳过失败弹窗的自动补取当前帧——自动检测挂起中"));
    co_return;
  }
  if (_ensureFrameLoading)
    co_return;
  // The controller can go away during either await, so each later use of its members is guarded by
  // this pointer.
  const QPointer<VisualCheckController> self(this);
  _ensureFrameLoading = true;
  try {
    co_await getVisualData();
    if (self)
      co_await refreshPassthroughViews();
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("ensureCurrentFrameLoaded 失败"), QString::fromUtf8(e.what()));
  }
  if (self)
    _ensureFrameLoading = false;
}

// Width and height swap for one or three quarter turns: 1600 by 1200 is shown as 1200 by 1600.
QSize VisualCheckController::ocrDisplayImageSize() const {
  return ocrQuarterTurns % 2 == 1 ? ccImageSize.transposed() : ccImageSize;
}

// Takes the unturned camera size, since the turn formulas are written in terms of the original
// width and height.
QRectF VisualCheckController::ocrRectToDisplay(const QRectF &rect) const {
  return ocrTurnedRect(rect, ccImageSize.width(), ccImageSize.height(), ocrQuarterTurns);
}

// Multiplies the current zoom by the factor within the zoom limits, and shifts the translation to
// match.
void VisualCheckController::ocrZoomBy(double factor) {
  // Without a laid-out viewport there is no centre to zoom about. Written as a negated comparison,
  // the test would turn away NaN as well as zero and negative sizes.
  if (!(ocrViewportSize.width() > 0) || !(ocrViewportSize.height() > 0))
    return;
  const QMatrix4x4 current = ocrTransform->value();
  const double s = view_transform::zoomOf(current);
  if (!(s > 0))
    return;
  // The limits apply to the resulting zoom and not to the factor, so at a limit a further step the
  // same way changes nothing and returns below.
  const double next = std::clamp(factor * s, OcrMinZoom, OcrMaxZoom);
  if (next == s)
    return;
  // The content under the viewport centre stays there.
  const QPointF c(ocrViewportSize.width() / 2.0, ocrViewportSize.height() / 2.0);
  // The translation sits in the fourth column of the matrix.
  const QPointF t(current(0, 3), current(1, 3));
  // With the centre at x=100, no translation and a zoom from 1 to 2, the new translation is 100 +
  // (0-100)*2 = -100. Content point 100 then lands at 100*2-100 = 100, where it was.
  const QPointF moved = c + (t - c) * (next / s);
  QMatrix4x4 m;
  // Translate comes before scale, so the offset stays in viewport pixels and is not multiplied by
  // the zoom.
  m.translate(float(moved.x()), float(moved.y()));
  m.scale(float(next));
  ocrTransform->setValue(m);
}

void VisualCheckController::ocrZoomReset() {
  ocrTransform->setValue(QMatrix4x4());
}

// Three turns wrap to zero on the fourth. The zoom and pan are dropped because they were set for
// the image in its former orientation.
void VisualCheckController::ocrRotateClockwise90() {
  ocrQuarterTurns = (ocrQuarterTurns + 1) % 4;
  ocrTransform->setValue(QMatrix4x4());
  emit changed();
}

// An empty optional clears the selection. An unchanged choice emits nothing.
void VisualCheckController::ocrSelectRegion(std::optional<int> id) {
  if (id == ocrSelectedRegionId)
    return;
  ocrSelectedRegionId = id;
  emit changed();
}

// Sorts the template's regions into four named lists, keeping template order within each. All four
// names are returned even when their lists are empty or no template is loaded.
QList<std::pair<QString, QList<int>>> VisualCheckController::ocrRegionIdsByCategory() const {
  QList<int> baseline, recognize, pass, fail;
  if (currentOcrTemplate) {
    for (const OcrRegionConfig &region : currentOcrTemplate->regions) {
      switch (region.role) {
        case OcrBoxRole::baseline:
          baseline << region.regionId;
          break;
        case OcrBoxRole::standalone:
          recognize << region.regionId;
          break;
        case OcrBoxRole::compare: {
          const OcrRegionResult *result =
              latestOcrResult ? latestOcrResult->regionById(region.regionId) : nullptr;
          // A compare region without a result, or with one that carries no verdict yet, is listed
          // with the regions that are merely recognised.
          if (!result || !result->passed)
            recognize << region.regionId;
          else
            (*result->passed ? pass : fail) << region.regionId;
          break;
        }
      }
    }
  }
  return {{QStringLiteral("baseline"), baseline},
          {QStringLiteral("recognize"), recognize},
          {QStringLiteral("pass"), pass},
          {QStringLiteral("fail"), fail}};
}

// Steps through the regions of one category, one per call, wrapping at the end. An unknown or
// empty category leaves the selection and cursor alone.
void VisualCheckController::ocrJumpToCategory(const QString &category) {
  QList<int> ids;
  for (const auto &[name, list] : ocrRegionIdsByCategory())
    if (name == category)
      ids = list;
  if (ids.isEmpty())
    return;
  // Each category has its own cursor; an unused one starts at -1, so the first jump lands on index
  // 0.
  const auto found = ocrCategoryCursor.find(category);
  const int cursor = found == ocrCategoryCursor.end() ? -1 : found->second;
  // The modulo also brings an old cursor back into range after the list has shrunk: cursor 5 with
  // 2 regions gives 6 % 2 = 0. The sum is made in 64 bits so that it cannot overflow an int.
  const int next = int((qint64(cursor) + 1) % ids.size());
  ocrCategoryCursor[category] = next;
  ocrSelectedRegionId = ids[next];
  // The counter moves on even if the same region is chosen again, as in a category of one, so a
  // repeated jump still differs from the last.
  ++ocrFocusRequestSeq;
  emit changed();
}
