// The results of the template-driven checks: the OCR result with its one template
// resync per new id, and the features the vision PC has no golden for.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"
#include "link/reply_records.h"
#include "visual_check/production_log_predicates.h"
#include "visual_check/visual_passthrough_features.h"

namespace {

// The reply status on which a fetch marks its feature as having no golden.
constexpr int kNoGoldenStatus = -15;
// Failed template fetches tolerated for one result id; the third one ends the retries.
constexpr int kResyncTransientLimit = 3;

// Picks the status or the return code for a log line, and writes null when no reply came at all.
QString featureReplyField(const std::optional<VisualPassthroughReply> &reply, bool status) {
  if (!reply)
    return QStringLiteral("null");
  return QString::number(status ? reply->status() : reply->retCode());
}

QString boolWord(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString idOrNull(const std::optional<QString> &id) {
  return id ? *id : QStringLiteral("null");
}

QString templateFetchStatusText(OcrTemplateFetchStatus status) {
  switch (status) {
    case OcrTemplateFetchStatus::ok:
      return QStringLiteral("OcrTemplateFetchStatus.ok");
    case OcrTemplateFetchStatus::noTemplate:
      return QStringLiteral("OcrTemplateFetchStatus.noTemplate");
    case OcrTemplateFetchStatus::failed:
      break;
  }
  return QStringLiteral("OcrTemplateFetchStatus.failed");
}

}  // namespace

// Decides whether a template id mismatch is worth a fetch. With local A and result B the answer is
// yes; once B has been given up it is no, but a result with id C is tried again. Without a local
// template it is always no.
bool visualcheck_controller::shouldResyncOcrTemplate(const std::optional<QString> &gaveUpId,
                                                     const std::optional<QString> &localId,
                                                     const std::optional<QString> &resultId) {
  return localId && localId != resultId && resultId != gaveUpId;
}

bool VisualCheckController::ocrResultHasError(const std::optional<OcrInspectionResult> &result) {
  return result && production_log_predicates::ocrInspectionResultHasError(*result);
}

// Called when a result is accepted. It also forgets the id that was given up, so that id may be
// tried again later.
void VisualCheckController::_resetOcrResyncState() {
  _ocrResyncTemplateId.reset();
  _ocrResyncGaveUpTemplateId.reset();
  _ocrResyncTransientFailures = 0;
}

// Drops the feature's old result first, so a result from an earlier label cannot stand in for this
// one. The feature is listed once at most: a repeated status is logged again but signals no
// change.
void VisualCheckController::_markFeatureNoGolden(GoldenFeature feature) {
  switch (feature) {
    case GoldenFeature::ocr:
      latestOcrResult.reset();
      break;
    case GoldenFeature::contentShift:
      latestOffsetResult.reset();
      break;
    case GoldenFeature::pixelDiff:
      latestPrintCheckResult.reset();
      break;
  }
  const bool added = !noGoldenFeatures.contains(feature);
  if (added)
    noGoldenFeatures.append(feature);
  _logPt(QStringLiteral("RX ") + golden_baseline::goldenFeatureName(feature) +
         QStringLiteral(" GET_RESULT：status=%1（工控机无基准图）——已清空该特征的旧结果，本张按 NG 处理")
             .arg(kNoGoldenStatus));
  if (added)
    emit changed();
}

void VisualCheckController::_clearFeatureNoGolden(GoldenFeature feature) {
  // Signals only when a mark was really removed, so the fetches can call this on every good reply
  // without causing needless updates.
  if (noGoldenFeatures.removeAll(feature) > 0)
    emit changed();
}

// Accepts a result only if it was made with the template held here, since region ids and roles are
// read from that template. A rejected result changes no field.
void VisualCheckController::onOcrResultReceived(const OcrInspectionResult &result) {
  if (!currentOcrTemplate || currentOcrTemplate->templateId != result.templateId) {
    sdk_func::info(QStringLiteral("[OCR诊断] 结果被丢弃：本地模板 templateId=") +
                   (currentOcrTemplate ? currentOcrTemplate->templateId : QStringLiteral("null")) +
                   QStringLiteral("，结果 templateId=") + result.templateId +
                   QStringLiteral("（两者不一致或本地模板已空，latestOcrResult 不更新）"));
    return;
  }
  latestOcrResult = result;
  // The counter is how the delivery below learns that a result was accepted, as this method
  // returns nothing.
  ++ocrResultSeq;
  // Recomputed for each accepted result: a result without an error clears the mark, and an error
  // seen while the OCR view is open does not raise it.
  ocrErrorUnseen = latestOcrHasError() && viewMode != InspectionViewMode::ocr;
  emit changed();
}

// Tries the result as it is, and on an id mismatch fetches the template and replays the same
// result once. It is taken by value because it is needed again after the wait. Returns whether the
// result was accepted in the end.
QCoro::Task<bool> VisualCheckController::_deliverOcrResultWithTemplateResync(OcrInspectionResult result) {
  const int seqBefore = ocrResultSeq;
  onOcrResultReceived(result);
  if (ocrResultSeq != seqBefore) {
    _resetOcrResyncState();
    co_return true;
  }
  const std::optional<QString> local =
      currentOcrTemplate ? std::optional(currentOcrTemplate->templateId) : std::nullopt;
  const QString &remote = result.templateId;
  if (!visualcheck_controller::shouldResyncOcrTemplate(_ocrResyncGaveUpTemplateId, local, remote))
    co_return false;
  // Failures are counted per result id. After two failures for B, a result with id C starts again
  // from 0.
  if (_ocrResyncTemplateId != remote) {
    _ocrResyncTemplateId = remote;
    _ocrResyncTransientFailures = 0;
  }
  _logPt(QStringLiteral("RX OCR结果(0x0105)：templateId 不一致(本地=") + idOrNull(local) +
         QStringLiteral(" 结果=") + remote + QStringLiteral(")，工控机模板可能已更新 → 重取模板后重放本帧"));
  const OcrTemplateFetchStatus status = co_await fetchOcrTemplateFromPrinter();
  // An answer that there is no template counts as answered: asking again for the same id would not
  // help, unlike after a failed transfer.
  const bool answered = status != OcrTemplateFetchStatus::failed;
  if (!answered)
    ++_ocrResyncTransientFailures;
  // Judged by the template now held, not by the fetch status, because only a matching id lets the
  // replay be accepted.
  if (currentOcrTemplate && currentOcrTemplate->templateId == remote) {
    const int seqReplay = ocrResultSeq;
    onOcrResultReceived(result);
    const bool accepted = ocrResultSeq != seqReplay;
    if (accepted) {
      _resetOcrResyncState();
      _logPt(QStringLiteral("RX OCR结果(0x0105)：模板已同步至 ") + remote + QStringLiteral("，本帧重放成功"));
    }
    co_return accepted;
  }
  // An answer that still does not match gives up at once. Failed fetches leave the id open after
  // the first and second time and give it up on the third.
  const bool giveUp = answered || _ocrResyncTransientFailures >= kResyncTransientLimit;
  if (giveUp)
    _ocrResyncGaveUpTemplateId = remote;
  _logPt(QStringLiteral("RX OCR结果(0x0105)：重取模板未能对上(status=") + templateFetchStatusText(status) +
         QStringLiteral(" 本地=") +
         (currentOcrTemplate ? currentOcrTemplate->templateId : QStringLiteral("null")) +
         QStringLiteral(" 瞬时失败=") + QString::number(_ocrResyncTransientFailures) + QStringLiteral(")，") +
         (giveUp ? QStringLiteral("停止对该 id 重试") : QStringLiteral("下帧可再试")));
  co_return false;
}

// Checks run from the outside in: template, transport, vision status, payload, template id. Only
// the no-template and no-golden cases and a payload with nothing to decode get their own status;
// all else is reported as failed.
QCoro::Task<OcrResultFetchStatus> VisualCheckController::fetchOcrResultFromPrinter() {
  try {
    if (!currentOcrTemplate) {
      // Fetched on demand. The member is tested again afterwards instead of the returned status,
      // since the member is what the later steps use.
      co_await fetchOcrTemplateFromPrinter();
      if (!currentOcrTemplate) {
        sdk_func::info(QStringLiteral(
            "[OCR诊断] 本地无模板(currentOcrTemplate==null)，请先在『OCR设置』配置并下发区域 → noTemplate"));
        // Without a template this feature is not checked, and a leftover mark would keep adding a
        // missing golden to the failure message.
        _clearFeatureNoGolden(GoldenFeature::ocr);
        co_return OcrResultFetchStatus::noTemplate;
      }
    }
    const auto reply = co_await sendVisualPassthrough(ocr_models::encodeOcrGetResult());
    // The return code comes before the status, which is only interpreted once the code is 200. A
    // failure here leaves the no-golden mark as it was.
    if (!reply || reply->retCode() != 200) {
      _logPt(QStringLiteral("RX OCR结果(0x0105)：拉取失败（retCode=") + featureReplyField(reply, false) +
             QStringLiteral(" status=") + featureReplyField(reply, true) + QStringLiteral("）"));
      co_return OcrResultFetchStatus::failed;
    }
    if (reply->status() == kNoGoldenStatus) {
      _markFeatureNoGolden(GoldenFeature::ocr);
      co_return OcrResultFetchStatus::noGolden;
    }
    if (reply->status() != 0) {
      _logPt(QStringLiteral("RX OCR结果(0x0105)：状态异常 status=") + QString::number(reply->status()));
      co_return OcrResultFetchStatus::failed;
    }
    // Status 0 already shows that the golden is no longer missing, so the mark goes even if the
    // payload turns out to be empty.
    _clearFeatureNoGolden(GoldenFeature::ocr);
    const QByteArray payload = reply->payload.toByteArray();
    if (payload.isEmpty()) {
      _logPt(QStringLiteral("RX OCR结果(0x0105)：空回复（已配模板但本张暂无结果）"));
      co_return OcrResultFetchStatus::noResultYet;
    }
    std::optional<OcrInspectionResult> result = ocr_models::decodeOcrResult(payload);
    // A payload that decodes to nothing is treated like an empty one, not as a failure.
    if (!result)
      co_return OcrResultFetchStatus::noResultYet;
    // A copy is handed over, so the decoded result is still intact for the log line after the
    // wait.
    const bool accepted = co_await _deliverOcrResultWithTemplateResync(*result);
    _logPt(QStringLiteral("RX OCR结果(0x0105) frameId=%1 区域=%2 overall=%3 templateId=")
               .arg(result->frameId)
               .arg(result->regions.size())
               .arg(boolWord(result->ok)) +
           result->templateId + QStringLiteral(" 本地=") +
           (currentOcrTemplate ? currentOcrTemplate->templateId : QStringLiteral("null")) +
           QStringLiteral(" 接收=") + boolWord(accepted));
    // A good reply whose template could not be matched still counts as failed, because
    // latestOcrResult was not updated.
    co_return accepted ? OcrResultFetchStatus::ok : OcrResultFetchStatus::failed;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("fetchOcrResultFromPrinter(passthrough) 失败"),
                    QString::fromUtf8(e.what()));
  }
  co_return OcrResultFetchStatus::failed;
}

namespace {

// The status for which the shared fetch below reports that no result is there yet.
constexpr int kNoResultYetStatus = -5;

QString ncc3(double value) {
  return QString::number(value, 'f', 3);
}

// The texts of one feature's result fetch.
struct FeatureResultTexts {
  // Only the start of a line: the return code, the status and the closing bracket are appended, so
  // the text has to end at the equals sign.
  const char *noReply;
  // A complete line; nothing is appended.
  const char *noResultYet;
  // The status number is appended.
  const char *badStatus;
  const char *empty;
  // The decoder's exception text is appended.
  const char *decodeFailed;
  // Title of the error log entry; the exception text goes in as its detail.
  const char *decodeError;
};

// Filled by position, so the order has to follow the fields of the struct. As a file constant it
// also outlives the coroutine, which holds it by reference.
const FeatureResultTexts kOffsetTexts{"RX 偏移结果：无回复（retCode=", "RX 偏移结果：暂无结果（status=-5）",
                                      "RX 偏移结果：状态异常 status=", "RX 偏移结果：空回复（暂无结果）",
                                      "RX 偏移结果解码失败: ",         "decodeOffsetResult 失败"};
const FeatureResultTexts kPrintCheckTexts{
    "RX 印刷校验结果：无回复（retCode=", "RX 印刷校验结果：暂无结果（status=-5）",
    "RX 印刷校验结果：状态异常 status=", "RX 印刷校验结果：空回复（暂无结果）",
    "RX 印刷校验结果解码失败: ",         "decodePrintCheckResult 失败"};

}  // namespace

// The steps both result fetches share; decode turns the payload into the result.
template <class Result>
static QCoro::Task<std::optional<Result>> fetchFeatureResult(VisualCheckController &self,
                                                             GoldenFeature feature, QByteArray request,
                                                             const FeatureResultTexts &texts,
                                                             Result (*decode)(const QByteArray &)) {
  // Both the offset and the print check fetch pass through here. An empty return covers every case
  // without a usable result; the caller cannot tell them apart, so each is logged or marked on the
  // spot.
  const auto reply = co_await self.sendVisualPassthrough(std::move(request));
  if (!reply || reply->retCode() != 200) {
    self._logPt(QString::fromUtf8(texts.noReply) + featureReplyField(reply, false) +
                QStringLiteral(" status=") + featureReplyField(reply, true) + QStringLiteral("）"));
    co_return std::nullopt;
  }
  if (reply->status() == kNoGoldenStatus) {
    // This also resets the feature's latest result, unlike the other empty returns, which leave
    // the earlier one standing.
    self._markFeatureNoGolden(feature);
    co_return std::nullopt;
  }
  if (reply->status() == kNoResultYetStatus) {
    self._logPt(QString::fromUtf8(texts.noResultYet));
    // A pending result is not a missing golden, so the mark is removed. An unknown status further
    // down says nothing about the golden and leaves the mark alone.
    self._clearFeatureNoGolden(feature);
    co_return std::nullopt;
  }
  if (reply->status() != 0) {
    self._logPt(QString::fromUtf8(texts.badStatus) + QString::number(reply->status()));
    co_return std::nullopt;
  }
  self._clearFeatureNoGolden(feature);
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    self._logPt(QString::fromUtf8(texts.empty));
    co_return std::nullopt;
  }
  try {
    // Decoders report bad data by throwing. Catching it here turns the failure into an empty
    // return, so one bad payload does not end the caller's refresh.
    co_return decode(payload);
  } catch (const std::exception &e) {
    self._logPt(QString::fromUtf8(texts.decodeFailed) + QString::fromUtf8(e.what()));
    sdk_func::error(QString::fromUtf8(texts.decodeError), QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

// Makes sure a template is present, runs the shared fetch and stores the result. The template is
// requested again on each call for as long as none is held.
QCoro::Task<std::optional<OffsetResult>> VisualCheckController::fetchOffsetResult() {
  if (!currentOffsetTemplate) {
    co_await fetchOffsetTemplate();
    if (!currentOffsetTemplate) {
      // With no template there is no offset check, so an old no-golden mark must not go on failing
      // labels.
      _clearFeatureNoGolden(GoldenFeature::contentShift);
      co_return std::nullopt;
    }
  }
  const std::optional<OffsetResult> result = co_await fetchFeatureResult<OffsetResult>(
      *this, GoldenFeature::contentShift, visual_passthrough_codec::encodeOffsetGetResult(), kOffsetTexts,
      &visual_passthrough_codec::decodeOffsetResult);
  if (!result)
    co_return std::nullopt;
  // Stored before the signal below, so listeners that read the field on changed see the new
  // result.
  latestOffsetResult = result;
  _logPt(QStringLiteral("RX 偏移结果 valid=%1 net=(%2,%3)px pass=%4 锚NCC=%5 内容NCC=%6")
             .arg(boolWord(result->valid))
             .arg(result->netDx)
             .arg(result->netDy)
             .arg(boolWord(result->pass), ncc3(result->anchorNcc), ncc3(result->contentNcc)));
  emit changed();
  co_return result;
}

// Same course as fetchOffsetResult, but with its own template, texts and decoder, and with the
// pixelDiff mark.
QCoro::Task<std::optional<PrintCheckResult>> VisualCheckController::fetchPrintCheckResult() {
  if (!currentPrintCheckTemplate) {
    co_await fetchPrintCheckTemplate();
    if (!currentPrintCheckTemplate) {
      _clearFeatureNoGolden(GoldenFeature::pixelDiff);
      co_return std::nullopt;
    }
  }
  // Decoder and result type must agree: the function pointer's type is checked against
  // PrintCheckResult when this compiles.
  const std::optional<PrintCheckResult> result = co_await fetchFeatureResult<PrintCheckResult>(
      *this, GoldenFeature::pixelDiff, visual_passthrough_codec::encodePrintCheckGetResult(),
      kPrintCheckTexts, &visual_passthrough_codec::decodePrintCheckResult);
  if (!result)
    co_return std::nullopt;
  latestPrintCheckResult = result;
  int failed = 0;
  // Adds 1 for each region that did not pass: five regions with two failures log 2. The count is
  // only for the log; the overall verdict is the result's own pass value.
  for (const RegionDiffResult &region : result->regions)
    failed += !region.pass;
  _logPt(QStringLiteral("RX 印刷校验结果 valid=%1 整体pass=%2 区域=%3 未通过=%4")
             .arg(boolWord(result->valid), boolWord(result->pass))
             .arg(result->regions.size())
             .arg(failed));
  emit changed();
  co_return result;
}
