// The goldens of the vision PC: read when a configuration is saved, pushed back in
// chunks and verified around a template set, the blocks of features whose golden is
// in doubt, and the local golden picture of the content shift.
#include "visual_check/visual_check_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/reply_records.h"
#include "visual_check/visual_passthrough_golden.h"

#include <QDir>
#include <QFile>

namespace codec = visual_passthrough_codec;
using golden_baseline::goldenFeatureName;
using golden_baseline::goldenOutcomeName;

namespace {

// Reads goldens from the vision PC, pushes saved ones back and checks by SHA-256 digest that the
// PC holds the expected picture. Around a template set, applyGoldenBeforeSet runs first and
// verifyGoldenAfterSet afterwards; each returns whether to go on and records a refusal in
// goldenBlocks. goldenBaselineBlockMessage turns those entries into text, and
// _clearFeatureAfterGoldenBlock removes the template of a blocked feature. Push and verification
// both rely on fetchGoldenInfo for the digest read back. The local picture of the content shift is
// kept apart from this exchange, as a file whose path is stored in the preferences.
QString goldenReplyField(const std::optional<VisualPassthroughReply> &reply, bool status) {
  if (!reply)
    return QStringLiteral("null");
  return QString::number(status ? reply->status() : reply->retCode());
}

QString goldenBool(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The first 12 hex digits are enough to recognise a digest in the log; comparisons use the full
// bytes.
QString goldenShaShort(const GoldenSnapshot &snapshot) {
  return snapshot.sha256.left(12) + QStringLiteral("…");
}

QString goldenErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// Statuses another attempt cannot cure.
bool goldenGiveUpStatus(int status, int chunkIndex) {
  // Status -11 is final only for chunk 0, where the header fields themselves were refused. (-11,
  // 0) gives up, while (-11, 2) allows a restart from chunk 0. Status -2 is missing here on
  // purpose of the count in pushGoldenSnapshot: it is retried and its streak is reported.
  return status == -14 || status == -13 || status == -10 || status == -3 || status == -1 ||
         (status == -11 && chunkIndex == 0);
}

// Stands for a missing reply or a retCode other than 200. It matches none of the give-up statuses,
// so a link failure is retried.
constexpr int kGoldenNoReplyStatus = -1000;
// Counts the first push too, so at most two repeats follow.
constexpr int kGoldenAttempts = 3;

}  // namespace

// A feature counts as configured when its template is held locally; the PC is not asked. The OCR
// case leaves the switch and is answered by the last line.
bool VisualCheckController::_isGoldenFeatureConfigured(GoldenFeature feature) const {
  switch (feature) {
    case GoldenFeature::contentShift:
      return currentOffsetTemplate.has_value();
    case GoldenFeature::pixelDiff:
      return currentPrintCheckTemplate.has_value();
    case GoldenFeature::ocr:
      break;
  }
  return currentOcrTemplate.has_value();
}

// One feature's failure does not stop the others: it lands in result.missing, and the caller
// decides whether an incomplete bundle is acceptable.
QCoro::Task<GoldenCaptureResult> VisualCheckController::captureGoldensForConfiguredFeatures(
    std::function<void(const ProductConfigProgress &)> onProgress) {
  // The list is fixed before the first co_await, so the total reported to onProgress stays the
  // same even if a template changes during the fetches.
  QList<GoldenFeature> configured;
  for (GoldenFeature feature : {GoldenFeature::ocr, GoldenFeature::contentShift, GoldenFeature::pixelDiff})
    if (_isGoldenFeatureConfigured(feature))
      configured << feature;
  GoldenCaptureResult result;
  for (int k = 0; k < configured.size(); ++k) {
    const GoldenFeature feature = configured[k];
    // Progress is reported before each fetch and counts from zero: two features give 0 of 2 and 1
    // of 2, and 2 of 2 is never sent.
    if (onProgress)
      onProgress(ProductConfigProgress{ProductConfigStage::fetchGolden, k, int(configured.size())});
    std::optional<GoldenSnapshot> snapshot;
    try {
      snapshot = co_await fetchGoldenSnapshot(feature);
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("captureGoldensForConfiguredFeatures: ") + goldenFeatureName(feature) +
                     QStringLiteral(" 取基准异常 ") + goldenErrorText(e));
    }
    if (snapshot)
      result.bundle.insert(std::move(*snapshot));
    else
      result.missing << feature;
  }
  // Overwritten on each run, so a complete capture also empties the list left by an earlier one.
  lastCaptureMissingGoldenFeatures = result.missing;
  co_return result;
}

// Returns a snapshot only if the reply succeeded, the picture is not empty, the echoed feature
// matches and the digest agrees. Each other case is nullopt, with the reason only in the log.
QCoro::Task<std::optional<GoldenSnapshot>> VisualCheckController::fetchGoldenSnapshot(GoldenFeature feature) {
  const QString name = goldenFeatureName(feature);
  const QString rx = QStringLiteral("RX golden(0x0702) ") + name;
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetGolden(feature), 15000, 30000);
  // Remembered because a cut-off reply can decode to an empty picture, which would otherwise be
  // logged as the PC having no golden.
  const bool truncated = reply && reply->truncated;
  if (truncated)
    _logPt(QStringLiteral("[GOLDEN] 回包截断 0x0702 ") + name +
           QStringLiteral("：data.size 超出数据段，本次取基准按失败处理（不等于工控机无基准）"));
  if (!reply || reply->retCode() != 200 || reply->status() != 0) {
    _logPt(rx + QStringLiteral("：无回复/不支持(retCode=") + goldenReplyField(reply, false) +
           QStringLiteral(" status=") + goldenReplyField(reply, true) + QStringLiteral(")"));
    co_return std::nullopt;
  }
  try {
    const std::optional<GoldenImage> image = codec::decodeGoldenImage(reply->payload.toByteArray());
    if (!image || image->pngBytes.isEmpty()) {
      _logPt(rx + (truncated ? QStringLiteral("：回包截断导致 body 为空（非「工控机无基准」）")
                             : QStringLiteral("：工控机当前无基准")));
      co_return std::nullopt;
    }
    // An answer for another feature would store, say, the OCR golden under the content shift, so
    // it is dropped even if the picture itself is intact.
    if (image->feature != feature) {
      _logPt(rx + QStringLiteral("：特征回显不符（收到 ") + goldenFeatureName(image->feature) +
             QStringLiteral("，png=") + QString::number(image->pngBytes.size()) +
             QStringLiteral("B），丢弃"));
      co_return std::nullopt;
    }
    GoldenSnapshot snapshot = GoldenSnapshot::fromPng(feature, image->width, image->height, image->pngBytes);
    // A golden whose digest does not match its PNG is never used.
    if (snapshot.sha256Bytes() != image->sha256) {
      _logPt(rx + QStringLiteral("：工控机自报 sha256 与 PNG 不符，丢弃"));
      co_return std::nullopt;
    }
    _logPt(rx +
           QStringLiteral(" %1x%2 png=%3B sha=")
               .arg(snapshot.width)
               .arg(snapshot.height)
               .arg(snapshot.pngBytes.size()) +
           goldenShaShort(snapshot));
    co_return snapshot;
  } catch (const std::exception &e) {
    _logPt(rx + QStringLiteral(" 解码失败: ") + goldenErrorText(e));
    sdk_func::error(QStringLiteral("decodeGoldenImage 失败"), goldenErrorText(e));
  }
  co_return std::nullopt;
}

// Sends the PNG chunk by chunk, restarts the whole sequence after a failure, and finally reads the
// digest back. The outcome rests on that read-back as well as on the accepted chunks. Snapshot and
// templateId are taken by value because they must outlive each co_await.
QCoro::Task<GoldenPushOutcome> VisualCheckController::pushGoldenSnapshot(GoldenSnapshot snapshot,
                                                                         QString templateId) {
  const QString name = goldenFeatureName(snapshot.feature);
  const QString tx = QStringLiteral("TX golden(0x0701) ") + name;
  // Each chunk is made just before it leaves (a push holds one chunk, not a second
  // copy of the PNG); the first is made here, so a PNG or digest the vision PC could
  // not take fails before anything is sent.
  int chunkCount = 0;
  QByteArray firstChunk;
  QByteArray digest;
  // Captures by reference, which holds because these variables live in the coroutine frame until
  // the push ends. The digest must be filled before the first call, as it goes into each chunk.
  const auto chunkAt = [&snapshot, &digest, &templateId](int index) {
    return codec::encodeSetGoldenChunkOf(snapshot.pngBytes, index, snapshot.feature, snapshot.width,
                                         snapshot.height, digest, templateId);
  };
  const auto chunkingFailed = [this, &tx](const std::exception &e) {
    _logPt(tx + QStringLiteral(" 分片失败: ") + goldenErrorText(e));
    sdk_func::error(QStringLiteral("encodeSetGoldenChunks 失败"), goldenErrorText(e));
  };
  try {
    digest = snapshot.sha256Bytes();
    chunkCount = codec::goldenChunkCount(snapshot.pngBytes);
    firstChunk = chunkAt(0);
  } catch (const std::exception &e) {
    chunkingFailed(e);
    co_return GoldenPushOutcome::pushFailed;
  }
  _logPt(tx +
         QStringLiteral(" %1x%2 png=%3B 分 %4 片 sha=")
             .arg(snapshot.width)
             .arg(snapshot.height)
             .arg(snapshot.pngBytes.size())
             .arg(chunkCount) +
         goldenShaShort(snapshot));

  bool accepted = false;
  // streak counts -2 replies in a row, and any other status resets it: -2, -2, -2 gives 3, while
  // -2, no reply, -2 gives 1.
  int lastStatus = 0, lastChunk = 0, streak = 0;
  for (int attempt = 0; attempt < kGoldenAttempts; ++attempt) {
    if (attempt > 0)
      _logPt(tx + QStringLiteral(
                      " 整张重推 第 %1/%2 次（从 chunkIndex=0 重开序列，上次失败 status=%3 chunkIndex=%4）")
                      .arg(attempt)
                      .arg(kGoldenAttempts - 1)
                      .arg(lastStatus)
                      .arg(lastChunk));
    int failedChunk = -1;
    std::optional<VisualPassthroughReply> failedReply;
    // The next chunk leaves only after the previous one was confirmed. The first unconfirmed chunk
    // ends the attempt, and the next attempt starts again at chunk 0.
    for (int i = 0; i < chunkCount; ++i) {
      QByteArray payload;
      try {
        // The first chunk is kept for the whole push, so a repeated attempt does not build it
        // again.
        payload = i == 0 ? firstChunk : chunkAt(i);
      } catch (const std::exception &e) {
        chunkingFailed(e);  // made like the first chunk, so only a want of memory gets here
        co_return GoldenPushOutcome::pushFailed;
      }
      auto reply = co_await sendVisualPassthrough(std::move(payload), 10000, 15000);
      if (reply && reply->retCode() == 200 && reply->status() == 0)
        continue;
      failedChunk = i;
      failedReply = std::move(reply);
      break;
    }
    // No failed chunk means that all of them were confirmed in this one attempt; progress from
    // earlier attempts does not count.
    if (failedChunk < 0) {
      accepted = true;
      break;
    }
    // With a retCode other than 200 the status field is not used, and the failure is handled like
    // a missing reply.
    const int status =
        !failedReply || failedReply->retCode() != 200 ? kGoldenNoReplyStatus : int(failedReply->status());
    _logPt(tx + QStringLiteral(" 第 %1/%2 片未确认 retCode=").arg(failedChunk + 1).arg(chunkCount) +
           goldenReplyField(failedReply, false) + QStringLiteral(" status=") +
           (status == kGoldenNoReplyStatus ? QStringLiteral("无回复/链路失败") : QString::number(status)) +
           QStringLiteral(" chunkIndex=%1（本轮 attempt=%2）").arg(failedChunk).arg(attempt));
    streak = status == -2 ? streak + 1 : 0;
    lastStatus = status;
    lastChunk = failedChunk;
    // Stops on the third attempt or on a status that repeating cannot change. lastStatus and
    // lastChunk are set above, so they describe this final failure.
    if (attempt == kGoldenAttempts - 1 || goldenGiveUpStatus(status, failedChunk)) {
      _logPt(tx +
             QStringLiteral(" 放弃重推（attempt=%1 status=%2 chunkIndex=%3）")
                 .arg(attempt)
                 .arg(status)
                 .arg(failedChunk) +
             _goldenRefusalHint(status, failedChunk));
      break;
    }
  }

  GoldenInfoFetch fetch;
  // Only an accepted push is read back. Otherwise fetch keeps its default values and the outcome
  // follows from the last status.
  if (accepted)
    fetch = co_await fetchGoldenInfo(snapshot.feature);
  // After success 0 is passed instead of lastStatus, which may still hold an earlier failure: a
  // push that got -2 first and was accepted on the second attempt has lastStatus -2.
  const GoldenPushOutcome outcome = golden_baseline::classifyGoldenPush(
      accepted, digest, fetch.info, fetch.status, {accepted ? 0 : lastStatus, streak});
  if (outcome == GoldenPushOutcome::persistFailed)
    _logPt(tx + QStringLiteral(
                    " 连续 %1 次 status=-2（落盘失败，工控机旧基准完好）——按工控机磁盘故障上报，不再重推")
                    .arg(streak));
  _logPt(tx + QStringLiteral(" 结果=") + goldenOutcomeName(outcome) + QStringLiteral(" present=") +
         (fetch.info ? goldenBool(fetch.info->present) : QStringLiteral("null")) +
         QStringLiteral(" infoStatus=") + QString::number(fetch.status) + QStringLiteral(" 回读sha=") +
         (fetch.info ? _hexPreview(fetch.info->sha256) : QStringLiteral("n/a")));
  co_return outcome;
}

// Keeps two kinds of failure apart. A status the PC really answered with is returned with false as
// the last member; a missing, truncated, undecodable or mismatched reply has true there. The
// status is -1 for a missing or truncated reply and 0 when only the content was unusable.
QCoro::Task<GoldenInfoFetch> VisualCheckController::fetchGoldenInfo(GoldenFeature feature) {
  const QString name = goldenFeatureName(feature);
  const QString rx = QStringLiteral("RX goldenInfo(0x0703) ") + name;
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetGoldenInfo(feature));
  // Tested before the codes, since a cut-off reply may carry a good retCode and status without a
  // usable digest.
  if (reply && reply->truncated) {
    _logPt(QStringLiteral("[GOLDEN] 回包截断 0x0703 ") + name +
           QStringLiteral("：data.size 超出数据段，本次回读摘要按失败处理（不等于工控机无基准）"));
    co_return GoldenInfoFetch{-1, std::nullopt, true};
  }
  if (!reply || reply->retCode() != 200) {
    _logPt(rx + QStringLiteral("：无回复(retCode=") + goldenReplyField(reply, false) +
           QStringLiteral(" status=") + goldenReplyField(reply, true) + QStringLiteral(")"));
    co_return GoldenInfoFetch{-1, std::nullopt, true};
  }
  const int status = int(reply->status());
  if (status != 0) {
    // The range from -15 to -10 only changes the wording of the log; the returned result is the
    // same.
    _logPt(rx + QStringLiteral("：status=") + QString::number(status) +
           (status >= -15 && status <= -10 ? QStringLiteral("（契约码）")
                                           : QStringLiteral("（非契约码/未知）")));
    co_return GoldenInfoFetch{status, std::nullopt, false};
  }
  std::optional<GoldenInfo> info;
  try {
    info = codec::decodeGoldenInfo(reply->payload.toByteArray(), feature);
  } catch (const std::exception &e) {
    _logPt(rx + QStringLiteral(" 解码失败: ") + goldenErrorText(e));
    sdk_func::error(QStringLiteral("decodeGoldenInfo 失败"), goldenErrorText(e));
    co_return GoldenInfoFetch{0, std::nullopt, true};
  }
  // The digest of another feature must not confirm this one. If decoding yields no info at all,
  // the test is passed over and the result below has status 0 and no info.
  if (info && info->feature != feature) {
    _logPt(rx + QStringLiteral("：特征回显不符（收到 ") + goldenFeatureName(info->feature) +
           QStringLiteral("/raw=%1，present=").arg(info->rawFeature) + goldenBool(info->present) +
           QStringLiteral("），按失败处理"));
    co_return GoldenInfoFetch{0, std::nullopt, true};
  }
  co_return GoldenInfoFetch{0, std::move(info), false};
}

// Run before the template is sent; false means the caller must not send it. A missing snapshot is
// not decided here: decideGoldenGate gets "no snapshot, no outcome" and chooses.
QCoro::Task<bool> VisualCheckController::applyGoldenBeforeSet(GoldenFeature feature,
                                                              std::optional<GoldenSnapshot> snapshot,
                                                              QString templateId) {
  std::optional<GoldenPushOutcome> outcome;
  if (snapshot)
    outcome = co_await pushGoldenSnapshot(*snapshot, templateId);
  const GoldenGateResult gate = golden_baseline::decideGoldenGate(snapshot.has_value(), outcome);
  if (gate.reason)
    _logPt(QStringLiteral("golden 判据 ") + goldenFeatureName(feature) + QStringLiteral(": allowSet=") +
           goldenBool(gate.allowSet) + QStringLiteral(" blocked=") + goldenBool(gate.blocked) +
           QStringLiteral(" reason=") + *gate.reason);
  if (gate.allowSet)
    co_return true;
  // Reasons are translation keys, not finished text. The fallback makes sure that a block always
  // has one to show.
  _recordGoldenBlock(feature, gate.reason.value_or(QStringLiteral("visualCheckGoldenPushFailed")));
  co_return false;
}

// Checks that the golden pushed earlier is still in place once the template has been set. Without
// a snapshot there is nothing to compare, so the answer is true and no request is sent.
QCoro::Task<bool> VisualCheckController::verifyGoldenAfterSet(GoldenFeature feature,
                                                              std::optional<GoldenSnapshot> snapshot) {
  if (!snapshot)
    co_return true;
  const GoldenInfoFetch fetch = co_await fetchGoldenInfo(feature);
  QByteArray expected;
  try {
    expected = snapshot->sha256Bytes();
  } catch (const std::exception &) {
    // A snapshot with an unreadable digest cannot match anything read back.
  }
  // The first argument is true because the push was settled before the set; only the digest read
  // back now can change the outcome.
  const GoldenPushOutcome outcome =
      golden_baseline::classifyGoldenPush(true, expected, fetch.info, fetch.status);
  const std::optional<GoldenGateResult> gate = golden_baseline::decideGoldenPostSetGate(outcome);
  // No gate result counts as a refusal, so an undecided outcome blocks the feature too.
  const bool allowSet = gate && gate->allowSet;
  _logPt(QStringLiteral("golden SET 后复验 ") + goldenFeatureName(feature) + QStringLiteral(": 结局=") +
         goldenOutcomeName(outcome) + QStringLiteral(" ok=") + goldenBool(allowSet) +
         QStringLiteral(" present=") +
         (fetch.info ? goldenBool(fetch.info->present) : QStringLiteral("null")) +
         QStringLiteral(" infoStatus=") + QString::number(fetch.status) + QStringLiteral(" 回读sha=") +
         (fetch.info ? _hexPreview(fetch.info->sha256) : QStringLiteral("n/a")) +
         QStringLiteral(" 期望sha=") + _hexPreview(expected));
  if (allowSet)
    co_return true;
  _recordGoldenBlock(feature,
                     gate && gate->reason ? *gate->reason : QStringLiteral("visualCheckGoldenVerifyFailed"));
  co_return false;
}

// Holds at most one entry per feature. If the same feature is blocked again, the later reason
// replaces the earlier one at the same position, so the message does not repeat the feature.
void VisualCheckController::_recordGoldenBlock(GoldenFeature feature, const QString &reason) {
  const QString key = golden_baseline::goldenFeatureLabelKey(feature);
  bool replaced = false;
  for (auto &entry : goldenBlocks)
    if (entry.first == key) {
      entry.second = reason;
      replaced = true;
    }
  if (!replaced)
    goldenBlocks.append({key, reason});
  emit changed();
}

void VisualCheckController::_clearGoldenBlocks() {
  // Read before the clear below, because changed() is emitted only if one of the two lists had
  // content.
  const bool hadNoGolden = !noGoldenFeatures.isEmpty();
  noGoldenFeatures.clear();
  if (goldenBlocks.isEmpty() && !hadNoGolden)
    return;
  goldenBlocks.clear();
  emit changed();
}

// Used after a block, so that a feature does not stay active with a golden in doubt. An
// unconfirmed or failed clear is only logged, and the caller gets no result to test.
QCoro::Task<> VisualCheckController::_clearFeatureAfterGoldenBlock(GoldenFeature feature) {
  const QString name = goldenFeatureName(feature);
  try {
    bool confirmed = false;
    switch (feature) {
      case GoldenFeature::ocr:
        confirmed = co_await clearOcrTemplate();
        break;
      case GoldenFeature::contentShift:
        confirmed = co_await clearOffsetTemplate();
        break;
      case GoldenFeature::pixelDiff:
        confirmed = co_await clearPrintCheckTemplate();
        break;
    }
    if (!confirmed)
      sdk_func::info(QStringLiteral("[ProductConfig] golden 拦停后清除 ") + name +
                     QStringLiteral(" 模板未确认：该特征可能仍留在工控机上"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[ProductConfig] golden 拦停后清除 ") + name +
                   QStringLiteral(" 模板失败: ") + goldenErrorText(e));
  }
}

// Adds an explanation to the give-up log line. Statuses without a text, such as -10 or the
// no-reply value, yield an empty string, which leaves that line unchanged.
QString VisualCheckController::_goldenRefusalHint(int status, int chunkIndex) {
  switch (status) {
    case -14:
      return QStringLiteral(" —— sha 已校验通过、字节无损，是 PNG 本身解不开或与 imgW/imgH 不符，重推无用");
    case -13:
      return QStringLiteral(" —— 请检查 CLEAR 是否送达/生效（clear-first 之后这是 -13 唯一残留触发点）");
    case -11:
      // The same split as in goldenGiveUpStatus: only on the first chunk does -11 point to the
      // header fields.
      return chunkIndex == 0
                 ? QStringLiteral(" —— 首片头部字段非法（chunkCount/imgW,imgH/feature），确定性拒绝")
                 : QString();
    case -3:
      return QStringLiteral(" —— 请求 body 畸形（不足 4 字节），确定性拒绝");
    case -1:
      return QStringLiteral(" —— feature 非法，或对端回包缺 status 字段；两种读法都不该重推");
    default:
      return {};
  }
}

// Six bytes become 12 hex digits, the same length goldenShaShort prints, so both can be compared
// by eye in the log. An empty digest gives an empty string.
QString VisualCheckController::_hexPreview(const QByteArray &bytes) {
  return QString::fromLatin1(bytes.left(6).toHex());
}

// One line per blocked feature, in the order of the first block. Label and reason are both
// translated here, so the text follows the current language; no blocks give an empty string.
QString VisualCheckController::goldenBaselineBlockMessage() const {
  QStringList lines;
  for (const auto &[key, reason] : goldenBlocks)
    lines << i18n::tr(key) + QStringLiteral(": ") + i18n::tr(reason);
  return lines.join(QLatin1Char('\n'));
}

// Makes a copy of the current picture because _savePng deletes the original when the next one of
// its series arrives. Without a real file on disk, or with a bundled picture under assets/, it
// returns and keeps the previous golden.
QCoro::Task<> VisualCheckController::saveOffsetGolden() {
  const QString source = ccImagePath;
  if (source.isEmpty() || source.startsWith(QStringLiteral("assets/")) || !QFile::exists(source))
    co_return;
  try {
    // QFile::copy does not overwrite an existing file, so each copy gets a new name from the
    // clock.
    const QString destination =
        QDir(documentsFolder()).filePath(QStringLiteral("offset_golden_%1.png").arg(core::clock().nowUs()));
    if (!QFile::copy(source, destination))
      throw std::runtime_error("copy " + source.toStdString() + " -> " + destination.toStdString() +
                               " failed");
    // The old path is remembered first, and its file is deleted only after offsetGoldenPath names
    // the new copy. If copying fails, the earlier golden remains in use.
    const std::optional<QString> previous = offsetGoldenPath;
    offsetGoldenPath = destination;
    try {
      core::preferences().setString(OffsetGoldenPathKey, destination);
    } catch (const std::exception &) {
      // The copy is in use already; only its survival across a restart is lost.
    }
    if (previous && *previous != destination && QFile::exists(*previous))
      QFile::remove(*previous);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("saveOffsetGolden 失败"), goldenErrorText(e));
  }
}

// Compares by the same signature as uploadOffsetTemplate, so it is false exactly when that upload
// would be skipped. Before the first accepted upload and after a clear it is true for any
// template.
bool VisualCheckController::offsetTemplateChangedFromLastSubmitted(const OffsetTemplate &templ) const {
  return !_lastSubmittedOffsetSig || *_lastSubmittedOffsetSig != _offsetTemplateSig(templ);
}
