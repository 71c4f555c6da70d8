// The content-shift and print-check templates on the vision PC, its advanced settings
// and the debug images of one print-check region.
#include "visual_check/visual_check_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "link/reply_records.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace codec = visual_passthrough_codec;
using nlohmann::ordered_json;

namespace {

// Sends the content-shift template, the print-check template and the advanced settings to the
// vision PC through sendVisualPassthrough, and counts a request as done only when a reply exists
// with retCode 200 and status 0. An accepted template upload is kept together with its signature,
// so that an identical one is skipped later. Fetching replaces the local template with what the PC
// holds, and clearing drops the local state even when the PC does not confirm. Template changes
// are announced through changed(), after the members have been updated.
bool featureTemplateOk(const std::optional<VisualPassthroughReply> &reply) {
  return reply && reply->retCode() == 200 && reply->status() == 0;
}

// Without a reply the text is "null", so a log line tells "no answer" apart from a real code 0.
QString featureTemplateField(const std::optional<VisualPassthroughReply> &reply, bool status) {
  if (!reply)
    return QStringLiteral("null");
  return QString::number(status ? reply->status() : reply->retCode());
}

QString featureOkWord(bool ok) {
  return ok ? QStringLiteral("true") : QStringLiteral("false");
}

// Gives left, top, width and height, not four edges. The width is rounded from the exact
// difference: left 0.4 and right 10.6 give 0 and 10, whereas subtracting rounded edges would give
// 11.
ordered_json rectWords(const QRectF &rect) {
  return ordered_json::array({codec::roundHalfAway(rect.left()), codec::roundHalfAway(rect.top()),
                              codec::roundHalfAway(rect.right() - rect.left()),
                              codec::roundHalfAway(rect.bottom() - rect.top())});
}

// The toolkit's text form of a rectangle: left, top, right, bottom, one decimal each.
QString rectText(const QRectF &rect) {
  auto d = [](double v) { return QString::number(v, 'f', 1); };
  return QStringLiteral("Rect.fromLTRB(%1, %2, %3, %4)")
      .arg(d(rect.left()), d(rect.top()), d(rect.right()), d(rect.bottom()));
}

}  // namespace

// The leading space lets uploadOffsetTemplate and fetchOffsetTemplate append this directly to
// their log label.
QString VisualCheckController::_offsetTemplateText(const OffsetTemplate &t) {
  return QStringLiteral(" anchor=") + rectText(t.anchor) + QStringLiteral(" content=") + rectText(t.content) +
         QStringLiteral(" tol=(%1,%2)px").arg(t.tolXPx).arg(t.tolYPx);
}

// Two templates count as equal when this text is equal. The ordered JSON keeps the keys in
// insertion order, which makes the text repeatable. Rectangles go in rounded, so anchors starting
// at 10.2 and 10.4 give the same signature and the second is not sent again.
QString VisualCheckController::_offsetTemplateSig(const OffsetTemplate &templ) {
  ordered_json sig = ordered_json::object();
  sig["id"] = templ.templateId.toStdString();
  sig["anchor"] = rectWords(templ.anchor);
  sig["content"] = rectWords(templ.content);
  sig["tolX"] = templ.tolXPx;
  sig["tolY"] = templ.tolYPx;
  return QString::fromStdString(sig.dump());
}

// Every field that toJson writes takes part in the comparison, so a change in any of them makes
// uploadPrintCheckTemplate send again.
QString VisualCheckController::_printCheckTemplateSig(const PrintCheckTemplate &templ) {
  return QString::fromStdString(templ.toJson().dump());
}

// The template is taken by value because the coroutine still needs it after the reply arrives.
// True means the PC accepted this template, now or in an earlier upload. On a refusal nothing
// local changes, so a retry with the same template is really sent.
QCoro::Task<bool> VisualCheckController::uploadOffsetTemplate(OffsetTemplate templ) {
  const QString sig = _offsetTemplateSig(templ);
  // An unset signature equals no text, so the first upload, and the first one after a clear, goes
  // out.
  if (_lastSubmittedOffsetSig == sig) {
    _logPt(QStringLiteral("SET 偏移模板：与上次已提交一致，跳过下发（避免 golden 漂移）"));
    co_return true;
  }
  _logPt(QStringLiteral("SET 偏移模板") + _offsetTemplateText(templ));
  const auto reply = co_await sendVisualPassthrough(
      codec::encodeOffsetSet(templ.anchor, templ.content, templ.templateId, templ.tolXPx, templ.tolYPx));
  const bool ok = featureTemplateOk(reply);
  if (ok) {
    // The signature was computed at the top, before this move empties templ.
    currentOffsetTemplate = std::move(templ);
    _lastSubmittedOffsetSig = sig;
    // The last result was measured against the previous template and says nothing about the new
    // one.
    latestOffsetResult.reset();
    emit changed();
  }
  co_return ok;
}

// A failed request or an undecodable payload keeps the local template, while an empty payload
// means the PC has none and drops it. All three return nullopt, so a caller that must tell them
// apart has to look at currentOffsetTemplate.
QCoro::Task<std::optional<OffsetTemplate>> VisualCheckController::fetchOffsetTemplate() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeOffsetGetTemplate());
  if (!featureTemplateOk(reply)) {
    _logPt(QStringLiteral("RX 偏移模板：拉取失败（保留本地）"));
    co_return std::nullopt;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("RX 偏移模板：空回复（工控机无模板）"));
    currentOffsetTemplate.reset();
    emit changed();
    co_return std::nullopt;
  }
  // Decoding goes into a local first, so an exception leaves currentOffsetTemplate as it was.
  std::optional<OffsetTemplate> templ;
  try {
    templ = codec::decodeOffsetTemplate(payload);
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 偏移模板解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodeOffsetTemplate 失败"), QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
  currentOffsetTemplate = templ;
  _logPt(QStringLiteral("RX 偏移模板") + _offsetTemplateText(*templ));
  emit changed();
  co_return templ;
}

// The result only tells whether the PC confirmed. Local state is dropped in either case, so false
// can mean that the template is gone here but still active on the PC.
QCoro::Task<bool> VisualCheckController::clearOffsetTemplate() {
  bool ok = false;
  // An exception while sending is logged and treated as "not confirmed", so the local cleanup
  // below still runs.
  try {
    ok = featureTemplateOk(co_await sendVisualPassthrough(codec::encodeOffsetClear()));
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("clearOffsetTemplate 失败"), QString::fromUtf8(e.what()));
  }
  currentOffsetTemplate.reset();
  // With the signature forgotten, uploading the very same template again reaches the PC instead of
  // being skipped.
  _lastSubmittedOffsetSig.reset();
  latestOffsetResult.reset();
  noGoldenFeatures.removeAll(GoldenFeature::contentShift);
  // The local golden copy belonged to the cleared template.
  try {
    if (offsetGoldenPath && QFile::exists(*offsetGoldenPath))
      QFile::remove(*offsetGoldenPath);
    offsetGoldenPath.reset();
    core::preferences().remove(OffsetGoldenPathKey);
  } catch (...) {
    // Reached when the file check or the preference store throws. The path is dropped here too, so
    // the clear finishes the same way.
    offsetGoldenPath.reset();
  }
  // The offset view has no template left to show, so the display falls back to the normal one.
  if (viewMode == InspectionViewMode::offset)
    viewMode = InspectionViewMode::normal;
  emit changed();
  co_return ok;
}

// Works like uploadOffsetTemplate: an unchanged signature returns true without sending, and only
// an accepted upload replaces the template and its signature and drops the old result.
QCoro::Task<bool> VisualCheckController::uploadPrintCheckTemplate(PrintCheckTemplate templ) {
  const QString sig = _printCheckTemplateSig(templ);
  if (_lastSubmittedPrintCheckSig == sig) {
    _logPt(QStringLiteral("SET 印刷校验模板：与上次已提交一致，跳过下发（避免 golden 漂移）"));
    co_return true;
  }
  // The tolerance is logged in ten-thousandths: a diffThreshX10000 of 250 stands for 0.025, or 2.5
  // percent.
  _logPt(QStringLiteral("SET 印刷校验模板 区域=%1 差异容差=%2/10000")
             .arg(templ.regions.size())
             .arg(templ.diffThreshX10000));
  const auto reply = co_await sendVisualPassthrough(
      codec::encodePrintCheckSet(templ.diffThreshX10000, templ.regions, templ.templateId));
  const bool ok = featureTemplateOk(reply);
  if (ok) {
    currentPrintCheckTemplate = std::move(templ);
    _lastSubmittedPrintCheckSig = sig;
    latestPrintCheckResult.reset();
    emit changed();
  }
  co_return ok;
}

// Follows the same rules as fetchOffsetTemplate: only an empty payload in a successful reply
// removes the local template, while a refusal or a decoding error leaves it in place.
QCoro::Task<std::optional<PrintCheckTemplate>> VisualCheckController::fetchPrintCheckTemplate() {
  const auto reply = co_await sendVisualPassthrough(codec::encodePrintCheckGetTemplate());
  if (!featureTemplateOk(reply)) {
    _logPt(QStringLiteral("RX 印刷校验模板：拉取失败（保留本地）"));
    co_return std::nullopt;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("RX 印刷校验模板：空回复（工控机无模板）"));
    currentPrintCheckTemplate.reset();
    emit changed();
    co_return std::nullopt;
  }
  std::optional<PrintCheckTemplate> templ;
  try {
    templ = codec::decodePrintCheckTemplate(payload);
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 印刷校验模板解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodePrintCheckTemplate 失败"), QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
  currentPrintCheckTemplate = templ;
  _logPt(QStringLiteral("RX 印刷校验模板 区域=") + QString::number(templ->regions.size()));
  emit changed();
  co_return templ;
}

// Like clearOffsetTemplate, it cleans up locally whatever the PC answers, but this feature has no
// local golden file or stored path to remove.
QCoro::Task<bool> VisualCheckController::clearPrintCheckTemplate() {
  bool ok = false;
  try {
    ok = featureTemplateOk(co_await sendVisualPassthrough(codec::encodePrintCheckClear()));
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("clearPrintCheckTemplate 失败"), QString::fromUtf8(e.what()));
  }
  currentPrintCheckTemplate.reset();
  _lastSubmittedPrintCheckSig.reset();
  latestPrintCheckResult.reset();
  noGoldenFeatures.removeAll(GoldenFeature::pixelDiff);
  if (viewMode == InspectionViewMode::printCheck)
    viewMode = InspectionViewMode::normal;
  emit changed();
  co_return ok;
}

// The flag is set to true only after the payload has been decoded. A refused reply and a decoding
// error both end in the default result, and the log tells which it was.
QCoro::Task<AdvancedConfigFetchResult> VisualCheckController::fetchAdvancedConfigWithStatus() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeAdvancedConfigGet());
  if (!featureTemplateOk(reply)) {
    _logPt(QStringLiteral("RX 高级设置(0x0501)：拉取失败（retCode=") + featureTemplateField(reply, false) +
           QStringLiteral(" status=") + featureTemplateField(reply, true) +
           QStringLiteral("，工控机未实现/未连接）"));
    co_return AdvancedConfigFetchResult{};
  }
  try {
    AdvancedConfig values = codec::decodeAdvancedConfig(reply->payload.toByteArray());
    // Logged before the next line moves the entries out of values.
    _logPt(QStringLiteral("RX 高级设置(0x0501) %1 项: ").arg(values.entries.size()) + values.toLogText());
    co_return AdvancedConfigFetchResult{true, std::move(values)};
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 高级设置(0x0501) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodeAdvancedConfig 失败"), QString::fromUtf8(e.what()));
  }
  co_return AdvancedConfigFetchResult{};
}

// Nothing is cached and changed() is not emitted, so a caller that wants to show the PC's values
// has to fetch them. Both reply codes are logged, on success as well.
QCoro::Task<bool> VisualCheckController::uploadAdvancedConfig(AdvancedConfig values) {
  _logPt(QStringLiteral("SET 高级设置(0x0502) ") + values.toLogText());
  const auto reply = co_await sendVisualPassthrough(codec::encodeAdvancedConfigSet(values));
  const bool ok = featureTemplateOk(reply);
  _logPt(QStringLiteral("SET 高级设置(0x0502) 回复 ok=") + featureOkWord(ok) + QStringLiteral(" retCode=") +
         featureTemplateField(reply, false) + QStringLiteral(" status=") + featureTemplateField(reply, true));
  co_return ok;
}

// Each of the two pictures has its own prefix and its own last path, so saving one never deletes
// the other.
QString VisualCheckController::_saveDebugPng(const QByteArray &png, bool golden) {
  return golden ? _savePng(png, QStringLiteral("visual_dbg_golden_"), _lastDebugGoldenPngPath)
                : _savePng(png, QStringLiteral("visual_dbg_current_"), _lastDebugCurrentPngPath);
}

// Nullopt covers a refusal, an empty or undecodable payload and a failed file write, since
// _savePng throws inside the try. The returned paths last only until the next successful call,
// because saving new pictures deletes the earlier ones.
QCoro::Task<std::optional<RegionDebugPaths>> VisualCheckController::fetchPrintCheckRegionDebug(
    int regionIndex) {
  // The request and its task are named, never temporaries inside co_await (GCC 12
  // destroys those twice).
  const QByteArray request = codec::encodePrintCheckGetRegionDebug(regionIndex);
  auto sending = sendVisualPassthrough(request);
  const auto reply = co_await std::move(sending);
  if (!featureTemplateOk(reply)) {
    _logPt(QStringLiteral("RX 区域调试图：拉取失败 region=") + QString::number(regionIndex));
    co_return std::nullopt;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("RX 区域调试图：空回复（工控机未实现 0x0406 或无该区域） region=") +
           QString::number(regionIndex));
    co_return std::nullopt;
  }
  try {
    const std::optional<RegionDebugImages> images = codec::decodePrintCheckRegionDebug(payload);
    if (!images)
      co_return std::nullopt;
    // Braces evaluate from left to right, so the golden picture is written first. If the second
    // write throws, that file stays as the newest golden, but no paths are returned.
    RegionDebugPaths paths{_saveDebugPng(images->goldenPng, true), _saveDebugPng(images->currentPng, false)};
    _logPt(QStringLiteral("RX 区域调试图 region=%1 golden=%2x%3 current=%4x%5")
               .arg(regionIndex)
               .arg(images->goldenWidth)
               .arg(images->goldenHeight)
               .arg(images->currentWidth)
               .arg(images->currentHeight));
    co_return paths;
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 区域调试图解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("decodePrintCheckRegionDebug 失败"), QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}
