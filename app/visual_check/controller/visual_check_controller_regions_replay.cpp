// An imported regions file replayed onto the vision PC one step at a time, the local
// region lists rebuilt as it goes.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using nlohmann::ordered_json;

// Turns an imported envelope into a plan of steps and carries them out one by one through
// _dispatchReplayStep. While the plan runs, replayEnvelope holds the file's content, from which
// the golden steps take their template ids; a guard clears it at the end. The classic box steps
// change both the vision PC's lists and the local ones, using the same two target keys for
// clearing and setting. Only a replay that succeeds as a whole becomes lastRegionsEnvelope.
constexpr qint64 kReplaySendLimitMs = 10000;

ordered_json replayTargetInfo(const char *key, ordered_json value) {
  ordered_json data = ordered_json::object();
  data[key] = std::move(value);
  return data;
}

// Each rect becomes an array of left, top, width and height, the order _rectToPrinterPayload
// delivers.
ordered_json replayRectList(const QList<std::array<int, 4>> &rects) {
  ordered_json list = ordered_json::array();
  for (const auto &r : rects)
    list.push_back(ordered_json::array({r[0], r[1], r[2], r[3]}));
  return list;
}

// Built from two corners, so the size is added to the origin: x 10 and w 30 give a right edge of
// 40. Adding in double keeps large whole numbers from overflowing an int.
QRectF replayRect(const AcceptedRect &r) {
  return QRectF(QPointF(r.x, r.y), QPointF(double(r.x) + r.w, double(r.y) + r.h));
}

// Clears the flag when the replay ends, also by an exception.
struct ReplayEnvelopeGuard {
  // A reference, so the destructor empties the controller's own member and not a copy.
  std::optional<RegionsEnvelope> &slot;
  ~ReplayEnvelopeGuard() { slot.reset(); }
};

}  // namespace

void VisualCheckController::resetSubmittedTemplateSigsForReplay() {
  _lastSubmittedOcrSig.reset();
  _lastSubmittedOffsetSig.reset();
  _lastSubmittedPrintCheckSig.reset();
}

QCoro::Task<ImportReplayResult> VisualCheckController::importRegionsEnvelopeAndReplay(
    RegionsEnvelope envelope, regions_import_plan::ReplayProgress onProgress) {
  // Every template of the file is really sent, even one the vision PC seems to hold.
  resetSubmittedTemplateSigsForReplay();
  _clearGoldenBlocks();
  // A copy, because the envelope itself is still needed for the plan and, after success, for
  // lastRegionsEnvelope.
  replayEnvelope = envelope;
  ImportReplayResult result;
  {
    // The inner block ends the guard's life before the result is looked at, so replayEnvelope is
    // already empty when changed() is emitted.
    ReplayEnvelopeGuard guard{replayEnvelope};
    // Named first: temporaries inside a co_await expression are not safe with this compiler.
    QList<ReplayStep> steps = regions_import_plan::buildImportReplayPlan(envelope);
    regions_import_plan::ReplayDispatch dispatch = [this](const ReplayStep &step) {
      return _dispatchReplayStep(step);
    };
    QCoro::Task<ImportReplayResult> run =
        regions_import_plan::runReplayPlan(std::move(steps), std::move(dispatch), std::move(onProgress));
    result = co_await std::move(run);
  }
  // On failure nothing here undoes the steps that have already run; the previous
  // lastRegionsEnvelope simply stays.
  if (result.ok) {
    lastRegionsEnvelope = std::move(envelope);
    emit changed();
  }
  co_return result;
}

// The step is taken by value and lives in the coroutine's frame, so references into its payload
// stay valid across an await. The payload type must fit the kind, otherwise std::get throws.
QCoro::Task<bool> VisualCheckController::_dispatchReplayStep(ReplayStep step) {
  // Gives the id from the file's template for the feature, or a fixed name when the file has none.
  // The ocr case leaves the switch and is answered by the last return.
  const auto templateIdFor = [this](GoldenFeature feature) {
    const std::optional<RegionsEnvelope> &e = replayEnvelope;
    switch (feature) {
      case GoldenFeature::contentShift:
        return e && e->contentShift ? e->contentShift->templateId : QStringLiteral("offset");
      case GoldenFeature::pixelDiff:
        return e && e->pixelDiff ? e->pixelDiff->templateId : QStringLiteral("printcheck");
      case GoldenFeature::ocr:
        break;
    }
    return e && e->ocrTemplate ? e->ocrTemplate->templateId : QStringLiteral("ocr");
  };
  switch (step.kind) {
    case ReplayStepKind::clearClassic:
      co_return co_await _clearClassicBoxesForReplay();
    case ReplayStepKind::clearOcr:
      co_return co_await clearOcrTemplate();
    case ReplayStepKind::clearOffset:
      co_return co_await clearOffsetTemplate();
    case ReplayStepKind::clearPrintCheck:
      co_return co_await clearPrintCheckTemplate();
    case ReplayStepKind::setClassicAccepted:
      co_return co_await _replaySetClassicAccepted(std::get<RectBucket>(step.payload));
    case ReplayStepKind::setClassicSkip:
      co_return co_await _replaySetClassicSkip(std::get<RectBucket>(step.payload));
    case ReplayStepKind::pushGolden: {
      const GoldenSnapshot &golden = std::get<GoldenSnapshot>(step.payload);
      co_return co_await applyGoldenBeforeSet(golden.feature, golden, templateIdFor(golden.feature));
    }
    case ReplayStepKind::verifyGolden: {
      const GoldenSnapshot golden = std::get<GoldenSnapshot>(step.payload);
      if (co_await verifyGoldenAfterSet(golden.feature, golden))
        co_return true;
      // A golden that fails its check takes its feature down with it before the step reports
      // failure.
      co_await _clearFeatureAfterGoldenBlock(golden.feature);
      co_return false;
    }
    case ReplayStepKind::setOcr:
      co_return co_await uploadOcrTemplate(std::get<OcrTemplateConfig>(step.payload));
    case ReplayStepKind::setMatchLevel: {
      const OcrMatchLevelFeature level = std::get<OcrMatchLevelFeature>(step.payload);
      co_return co_await uploadOcrMatchLevel(level.level, level.maxSubs);
    }
    case ReplayStepKind::setOffset:
      co_return co_await uploadOffsetTemplate(std::get<OffsetTemplate>(step.payload));
    case ReplayStepKind::setPrintCheck:
      co_return co_await uploadPrintCheckTemplate(std::get<PrintCheckTemplate>(step.payload));
    case ReplayStepKind::setConfig:
      co_return co_await uploadAdvancedConfig(std::get<AdvancedConfig>(step.payload));
  }
  // Reached only by a kind that no case handles, which then counts as a failed step.
  co_return false;
}

// The selectable rects themselves stay and lose only their accepted flag, so later marked boxes
// can be matched to them again. No signal is emitted here; _clearClassicBoxesForReplay does that.
void VisualCheckController::_clearAllAcceptedRegions() {
  for (SelectableRect &entry : selectableRects)
    entry.isAccepted = false;
  acceptedRectIndexes.clear();
  sentAcceptedRectIndexes.clear();
  sentRectKeys.clear();
  userAdhesionRects.clear();
  noVerifyRects.clear();
  sdk_func::info(QStringLiteral("已清空所有区域（可接受、不检测）"));
}

// Both remote lists are emptied before the local ones, so a failed send returns with the local
// regions unchanged.
QCoro::Task<bool> VisualCheckController::_clearClassicBoxesForReplay() {
  const auto never = [] { return false; };
  if (!co_await _sendTargetInfoQueued(replayTargetInfo("userAdhesionRects", ordered_json::array()), never,
                                      kReplaySendLimitMs))
    co_return false;
  if (!co_await _sendTargetInfoQueued(replayTargetInfo("noVerifyRects", ordered_json::array()), never,
                                      kReplaySendLimitMs))
    co_return false;
  _clearAllAcceptedRegions();
  emit changed();
  co_return true;
}

// The export truncates coordinates to whole numbers, so an exact comparison would miss: a left
// edge of 10.9 is written as 10 and differs by 0.9, inside the 1.5 allowed. The first match is
// returned, not the nearest, and -1 if there is none.
int VisualCheckController::_findSelectableRectIndexByCoords(double x, double y, double w, double h) const {
  for (int i = 0; i < selectableRects.size(); ++i) {
    const QRectF &r = selectableRects[i].rect;
    if (std::abs(r.left() - x) <= 1.5 && std::abs(r.top() - y) <= 1.5 && std::abs(r.width() - w) <= 1.5 &&
        std::abs(r.height() - h) <= 1.5)
      return i;
  }
  return -1;
}

// Boxes are added to the lists as they stand, so these must have been cleared beforehand or old
// regions remain beside the file's. A marked box that finds its selectable rect is accepted there,
// and two boxes matching the same rect count once. A marked box without a match is kept as a drawn
// one.
void VisualCheckController::_applyAcceptedBucketToLocalForReplay(const RectBucket &bucket) {
  int fallbacks = 0;
  for (const AcceptedRect &r : bucket.rects) {
    if (r.src == QStringLiteral("marked")) {
      const int p = _findSelectableRectIndexByCoords(r.x, r.y, r.w, r.h);
      if (p >= 0) {
        if (!acceptedRectIndexes.contains(p))
          acceptedRectIndexes.append(p);
        selectableRects[p].isAccepted = true;
        continue;
      }
      ++fallbacks;
    }
    SelectableRect drawn;
    drawn.index = int(userAdhesionRects.size());
    drawn.rect = replayRect(r);
    drawn.type = RectType::userAdhesion;
    userAdhesionRects.append(drawn);
  }
  if (fallbacks > 0)
    sdk_func::info(QStringLiteral("导入重放：") + QString::number(fallbacks) +
                   QStringLiteral(" 个 marked 框回配 selectableRects 失败，已回落为手绘"));
}

// Unlike _buildAcceptedRegionPayload it also requires the accepted flag, so a position whose flag
// is off is not sent.
QList<std::array<int, 4>> VisualCheckController::_buildAcceptedRectPayloadForReplay() const {
  QList<std::array<int, 4>> payload;
  for (int p : acceptedRectIndexes)
    if (p >= 0 && p < selectableRects.size() && selectableRects[p].isAccepted)
      payload.append(_rectToPrinterPayload(selectableRects[p].rect));
  for (const SelectableRect &entry : activeUserAdhesionRects())
    payload.append(_rectToPrinterPayload(entry.rect));
  return payload;
}

QCoro::Task<bool> VisualCheckController::_replaySetClassicAccepted(RectBucket bucket) {
  // The local lists come first because the payload is read from them. A matched box is therefore
  // sent with the selectable rect's coordinates: 10 in the file matched to 11.2 goes out as 11.
  _applyAcceptedBucketToLocalForReplay(bucket);
  const QList<std::array<int, 4>> payload = _buildAcceptedRectPayloadForReplay();
  if (!payload.isEmpty() && !co_await _sendTargetInfoQueued(
                                replayTargetInfo("userAdhesionRects", replayRectList(payload)),
                                [] { return false; }, kReplaySendLimitMs))
    co_return false;
  // Runs only after a successful send, or when there was nothing to send, so the sent marks do not
  // run ahead of the vision PC.
  _syncSentAcceptedTrackingFromCurrentState();
  emit changed();
  co_return true;
}

// Replaces the local list and sends the file's own whole numbers, not values read back from the
// rebuilt rects. Unlike the accepted boxes, an empty list is sent too.
QCoro::Task<bool> VisualCheckController::_replaySetClassicSkip(RectBucket bucket) {
  noVerifyRects.clear();
  ordered_json list = ordered_json::array();
  for (qsizetype i = 0; i < bucket.rects.size(); ++i) {
    const AcceptedRect &r = bucket.rects[i];
    SelectableRect entry;
    entry.index = int(i);
    entry.rect = replayRect(r);
    entry.type = RectType::noVerify;
    noVerifyRects.append(entry);
    list.push_back(ordered_json::array({r.x, r.y, r.w, r.h}));
  }
  const bool ok = co_await _sendTargetInfoQueued(
      replayTargetInfo("noVerifyRects", std::move(list)), [] { return false; }, kReplaySendLimitMs);
  if (ok)
    emit changed();
  co_return ok;
}
