// The feature templates on the vision PC: upload (skipped when the same as the last
// one accepted), fetch and clear, and the OCR match tolerance.
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"
#include "link/reply_records.h"
#include "visual_check/visual_passthrough_codec.h"

#include <nlohmann/json.hpp>

namespace codec = visual_passthrough_codec;
using nlohmann::ordered_json;

namespace {

bool templateReplyOk(const std::optional<VisualPassthroughReply> &reply) {
  return reply && reply->retCode() == 200 && reply->status() == 0;
}

QString templateReplyField(const std::optional<VisualPassthroughReply> &reply, bool status) {
  if (!reply)
    return QStringLiteral("null");
  return QString::number(status ? reply->status() : reply->retCode());
}

QString okWord(bool ok) {
  return ok ? QStringLiteral("true") : QStringLiteral("false");
}

QString compactJson(const ordered_json &value) {
  return QString::fromStdString(value.dump());
}

}  // namespace

QString VisualCheckController::_ocrTemplateSig(const OcrTemplateConfig &templ) {
  ordered_json json = templ.toJson();
  json.erase("templateId");
  return compactJson(json);
}

QCoro::Task<bool> VisualCheckController::uploadOcrTemplate(OcrTemplateConfig templ) {
  if (!templ.validate()) {
    _logPt(QStringLiteral("OCR SET 本地校验失败(validate=false) regions=") +
           compactJson(templ.toJson()["regions"]));
    co_return false;
  }
  const QString sig = _ocrTemplateSig(templ);
  if (_lastSubmittedOcrSig == sig) {
    _logPt(QStringLiteral("OCR SET(0x0101)：与上次已提交一致，跳过下发（避免 golden 漂移）"));
    co_return true;
  }
  int baselines = 0;
  int compares = 0;
  for (const OcrRegionConfig &r : templ.regions) {
    baselines += r.role == OcrBoxRole::baseline;
    compares += r.role == OcrBoxRole::compare;
  }
  _logPt(QStringLiteral("OCR SET(0x0101) 下发 baselines=%1 compares=%2 区域=%3")
             .arg(baselines)
             .arg(compares)
             .arg(templ.regions.size()));
  const auto reply = co_await sendVisualPassthrough(ocr_models::encodeOcrSetTemplate(templ));
  const bool ok = templateReplyOk(reply);
  _logPt(QStringLiteral("OCR SET(0x0101) 回复 ok=") + okWord(ok) + QStringLiteral(" retCode=") +
         templateReplyField(reply, false) + QStringLiteral(" status=") + templateReplyField(reply, true));
  if (ok) {
    currentOcrTemplate = std::move(templ);
    _lastSubmittedOcrSig = sig;
    latestOcrResult.reset();
    ocrErrorUnseen = false;
    emit changed();
  }
  co_return ok;
}

QCoro::Task<OcrTemplateFetchStatus> VisualCheckController::fetchOcrTemplateFromPrinter() {
  const auto reply = co_await sendVisualPassthrough(ocr_models::encodeOcrGetTemplate());
  if (!templateReplyOk(reply)) {
    _logPt(QStringLiteral("RX OCR模板(0x0103)：拉取失败（保留本地兜底）"));
    co_return OcrTemplateFetchStatus::failed;
  }
  std::optional<OcrTemplateConfig> templ;
  try {
    templ = ocr_models::decodeOcrTemplate(reply->payload.toByteArray());
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX OCR模板(0x0103) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodeOcrTemplate 失败"), QString::fromUtf8(e.what()));
    co_return OcrTemplateFetchStatus::failed;
  }
  if (!templ) {
    currentOcrTemplate.reset();
    emit changed();
    co_return OcrTemplateFetchStatus::noTemplate;
  }
  _logPt(QStringLiteral("RX OCR模板(0x0103) templateId=") + templ->templateId + QStringLiteral(" 区域=") +
         QString::number(templ->regions.size()));
  currentOcrTemplate = std::move(templ);
  emit changed();
  co_return OcrTemplateFetchStatus::ok;
}

QCoro::Task<bool> VisualCheckController::clearOcrTemplate() {
  bool ok = false;
  try {
    const auto reply = co_await sendVisualPassthrough(ocr_models::encodeOcrClearTemplate());
    ok = templateReplyOk(reply);
    _logPt(QStringLiteral("OCR CLEAR(0x0102) ok=") + okWord(ok) + QStringLiteral(" retCode=") +
           templateReplyField(reply, false) + QStringLiteral(" status=") + templateReplyField(reply, true));
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("clearOcrTemplate(passthrough) 失败"), QString::fromUtf8(e.what()));
  }
  // The printer may have cleared it without answering: the local copy goes either way.
  currentOcrTemplate.reset();
  _lastSubmittedOcrSig.reset();
  latestOcrResult.reset();
  noGoldenFeatures.removeAll(GoldenFeature::ocr);
  ocrErrorUnseen = false;
  if (viewMode == InspectionViewMode::ocr)
    viewMode = InspectionViewMode::normal;
  emit changed();
  co_return ok;
}

QCoro::Task<std::optional<OcrMatchLevel>> VisualCheckController::fetchOcrMatchLevel() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeOcrMatchLevelGet());
  if (!templateReplyOk(reply)) {
    _logPt(QStringLiteral("RX OCR比对宽松度(0x0107)：拉取失败（工控机未实现/未连接）"));
    co_return std::nullopt;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("RX OCR比对宽松度(0x0107)：空回复"));
    co_return std::nullopt;
  }
  try {
    const OcrMatchLevel level = codec::decodeOcrMatchLevel(payload);
    _logPt(
        QStringLiteral("RX OCR比对宽松度(0x0107) level=%1 maxSubs=%2").arg(level.level).arg(level.maxSubs));
    co_return level;
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX OCR比对宽松度(0x0107) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodeOcrMatchLevel 失败"), QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<bool> VisualCheckController::uploadOcrMatchLevel(int level, std::optional<int> maxSubs) {
  _logPt(QStringLiteral("SET OCR比对宽松度(0x0106) level=%1 maxSubs=").arg(level) +
         (maxSubs ? QString::number(*maxSubs) : QStringLiteral("null")));
  const auto reply = co_await sendVisualPassthrough(codec::encodeOcrMatchLevelSet(level, maxSubs));
  const bool ok = templateReplyOk(reply);
  _logPt(QStringLiteral("SET OCR比对宽松度(0x0106) 回复 ok=") + okWord(ok) + QStringLiteral(" retCode=") +
         templateReplyField(reply, false) + QStringLiteral(" status=") + templateReplyField(reply, true));
  co_return ok;
}
