// The full inspection result (0x0201), its failure categories and the manual boxes (0x0601).
#include "visual_check/visual_check_controller.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/reply_records.h"
#include "visual_check/visual_passthrough_codec.h"

#include <stdexcept>

namespace codec = visual_passthrough_codec;

namespace {

// Says which extra text follows a category's wording; suffixOf holds the matching branch for each
// value.
enum class Suffix { none, barcode1d, code2d, count, offset, content };

// Ties one counter of the report to its wording in both languages. The counter is a pointer to
// member, so one loop can read any category from any report, and a new category needs only a new
// row.
struct CategoryRow {
  int codec::CategoryReport::*counter;
  const char *chinese;
  const char *english;
  Suffix suffix;
};

// In the order the lines are shown.
const CategoryRow kCategoryRows[] = {
    {&codec::CategoryReport::barcode1dMissing, "一维条码缺失(缺墨/断条/白洞)",
     "1D barcode missing (no-ink / broken bar / white hole)", Suffix::barcode1d},
    {&codec::CategoryReport::barcode1dStained, "一维条码沾污(多印/条变粗)",
     "1D barcode stained (over-print / thickened bar)", Suffix::barcode1d},
    {&codec::CategoryReport::code2dMissing, "二维码缺失", "QR code missing", Suffix::code2d},
    {&codec::CategoryReport::code2dStained, "二维码沾污", "QR code stained", Suffix::code2d},
    {&codec::CategoryReport::lineMissing, "线条缺失", "Line missing", Suffix::none},
    {&codec::CategoryReport::textMissing, "文字缺失/断墨", "Text missing / ink break", Suffix::none},
    {&codec::CategoryReport::textStained, "文字沾污/多墨", "Text stained / excess ink", Suffix::none},
    {&codec::CategoryReport::labelStained, "标签沾污(未匹配的多余印刷/脏污)",
     "Label stained (unmatched excess print / dirt)", Suffix::none},
    {&codec::CategoryReport::prePrintMissing, "来料印刷缺失", "Incoming pre-print missing", Suffix::none},
    {&codec::CategoryReport::prePrintStained, "来料印刷沾污", "Incoming pre-print stained", Suffix::none},
    {&codec::CategoryReport::ocrMismatch, "数据对比结果不一致", "OCR: data mismatch", Suffix::count},
    {&codec::CategoryReport::ocrMissing, "数据对比结果缺失", "OCR: data missing", Suffix::count},
    {&codec::CategoryReport::ocrExtra, "数据对比结果多余", "OCR: extra data", Suffix::count},
    {&codec::CategoryReport::ocrUnrecognizable, "数据无法识别", "OCR: text unrecognizable", Suffix::count},
    {&codec::CategoryReport::offsetExceeded, "位置偏移大于阈值", "Position offset exceeds threshold",
     Suffix::offset},
    {&codec::CategoryReport::contentMissingExceeded, "印刷内容缺失大于阈值",
     "Print content missing exceeds threshold", Suffix::content},
};

// Unreadable wins over readable: with 1 unreadable and 3 readable codes, the line says
// undecodable. When both are zero, nothing is added.
QString readabilitySuffix(int unreadable, int readable, bool english) {
  if (unreadable >= 1)
    return english ? QStringLiteral(" — undecodable / bar count mismatch (unreadable)")
                   : QStringLiteral("，打印码不可解码/条数不符(不可读)");
  if (readable >= 1)
    return english ? QStringLiteral(" — still decodable (readable)")
                   : QStringLiteral("，打印码仍可解码(可读)");
  return {};
}

QString suffixOf(const CategoryRow &row, const codec::CategoryReport &r, bool english) {
  switch (row.suffix) {
    case Suffix::none:
      return {};
    case Suffix::barcode1d:
      return readabilitySuffix(r.barcode1dUnreadable, r.barcode1dReadable, english);
    case Suffix::code2d:
      return readabilitySuffix(r.code2dUnreadable, r.code2dReadable, english);
    case Suffix::count: {
      // A single finding needs no number: 1 adds nothing, 3 adds " ×3".
      const int n = r.*row.counter;
      return n >= 2 ? QStringLiteral(" ×") + QString::number(n) : QString();
    }
    case Suffix::offset: {
      const QString xy = QStringLiteral(" X=%1 Y=%2").arg(r.offsetX).arg(r.offsetY);
      return english ? xy + QStringLiteral(" (tol %1/%2)").arg(r.offsetTolX).arg(r.offsetTolY)
                     : xy + QStringLiteral("（容差 %1/%2）").arg(r.offsetTolX).arg(r.offsetTolY);
    }
    case Suffix::content: {
      // The report holds percentages in hundredths, and dividing by 100.0 keeps the decimals. A
      // value of 1234 against a threshold of 500 reads " 12.34% > 5.00%" in English.
      const QString p = QString::number(r.contentMissingPctX100 / 100.0, 'f', 2);
      const QString t = QString::number(r.contentMissingThresholdPctX100 / 100.0, 'f', 2);
      return english ? QStringLiteral(" %1% > %2%").arg(p, t) : QStringLiteral(" %1% > 阈值 %2%").arg(p, t);
    }
  }
  // Reached only if suffix holds a value outside the enum.
  return {};
}

// Takes the getter as a pointer to member function, so one helper prints either reply field, or
// "null" when there was no reply.
QString orNull(const std::optional<VisualPassthroughReply> &reply,
               qint64 (VisualPassthroughReply::*field)() const) {
  return reply ? QString::number(((*reply).*field)()) : QStringLiteral("null");
}

}  // namespace

// Builds one line for each category with a positive counter, in table order. The language is read
// once per call and the finished text is stored, so a later language switch shows only when the
// descriptions are built again.
QStringList VisualCheckController::_buildCategoryDescriptions(const codec::CategoryReport &report) {
  const bool english = globals::isNonChineseLanguage;
  QStringList lines;
  for (const CategoryRow &row : kCategoryRows) {
    // Zero and negative counters both mean there is no line.
    if (report.*row.counter <= 0)
      continue;
    lines.append(QString::fromUtf8(english ? row.english : row.chinese) + suffixOf(row, report, english));
  }
  return lines;
}

// Emits changed itself, so a caller that is in the middle of updating other fields lets listeners
// run at this point.
void VisualCheckController::setImageDims(int width, int height) {
  imageSize = QSize(width, height);
  // In double: a height of 0 gives inf or nan in the line, never a trap.
  _debug(QStringLiteral("setImageDims: %1x%2 ratio=%3 realRatio=%4")
             .arg(width)
             .arg(height)
             .arg(QString::number(double(width) / double(height)))
             .arg(QString::number(double(height) / 520.0)));
  emit changed();
}

// Fetches the whole inspection result and replaces the controller's result state with it.
// Everything that can fail comes before the first assignment, so on failed or noResult the
// previous result stays on display.
QCoro::Task<ResultFetchOutcome> VisualCheckController::fetchFullResultViaPassthrough() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetFullResult());
  // The negative values here and on the next two lines stand for a missing reply, so the log line
  // below can be written in either case.
  const qint64 r = reply ? reply->retCode() : -1;
  const qint64 s = reply ? reply->status() : -999;
  const qint64 l = reply ? reply->payload.size() : -1;
  sdk_func::info(
      QStringLiteral("getFullResult(0x0201) → retCode=%1 status=%2 replyLen=%3").arg(r).arg(s).arg(l));
  if (!reply || r != 200) {
    _logPt(QStringLiteral("RX 整标签结果(0x0201)：失败 retCode=") + QString::number(r));
    co_return ResultFetchOutcome::failed;
  }
  // Two forms of "nothing inspected yet": status -5, or status 0 with an empty payload. Both give
  // noResult, whereas any other nonzero status, such as -3, is a failure.
  if (s == -5 || (s == 0 && l == 0)) {
    _logPt(QStringLiteral("RX 整标签结果(0x0201)：暂无结果（status=%1 replyLen=%2）").arg(s).arg(l));
    co_return ResultFetchOutcome::noResult;
  }
  if (s != 0) {
    _logPt(QStringLiteral("RX 整标签结果(0x0201)：状态异常 status=%1 replyLen=%2").arg(s).arg(l));
    sdk_func::error(QStringLiteral("getFullResult(0x0201) 状态异常 status=") + QString::number(s) +
                    QStringLiteral(" （-3=命令未到达处理器/解析失败；请确认所连工控机已部署 0x0201 修复）"));
    co_return ResultFetchOutcome::failed;
  }
  codec::FullResult result;
  try {
    // Decoded into a local first; an exception here leaves the members untouched.
    result = codec::decodeFullResult(reply->payload.toByteArray());
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 整标签结果(0x0201) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("fetchFullResultViaPassthrough 失败"), QString::fromUtf8(e.what()));
    co_return ResultFetchOutcome::failed;
  }
  // A result without its image is rejected as a whole, while a missing template image is tolerated
  // further down.
  if (result.resultPng.isEmpty()) {
    _logPt(QStringLiteral("RX 整标签结果(0x0201)：结果图 PNG 为空"));
    co_return ResultFetchOutcome::failed;
  }

  // From here to the end nothing is awaited. The accepted and sent indexes are cleared along with
  // the lists because they are positions in the old selectableRects.
  selectableRects.clear();
  errorRects.clear();
  barcodeRects.clear();
  barcodeData.clear();
  acceptedRectIndexes.clear();
  sentAcceptedRectIndexes.clear();
  sentRectKeys.clear();
  resultImageBytes = result.resultPng;
  templateImageBytes = result.templatePng.isEmpty() ? std::nullopt : std::optional(result.templatePng);
  // This already emits changed, while the region lists are still empty. The emit at the end
  // announces the filled lists.
  setImageDims(result.width, result.height);
  for (int i = 0; i < result.adhesionRects.size(); ++i)
    selectableRects.append({i, result.adhesionRects[i], false, false, RectType::normal, std::nullopt});
  const int printErrors = int(result.printErrorRects.size());
  // Details form one list covering print errors first and template errors after them. If it is
  // shorter than the errors, the remaining ones simply get no detail.
  auto detailAt = [&result](int i) -> std::optional<std::array<int, 4>> {
    if (i < result.details.size())
      return result.details[i];
    return std::nullopt;
  };
  for (int i = 0; i < printErrors; ++i)
    errorRects.append({i, result.printErrorRects[i], false, true, RectType::error, detailAt(i)});
  // Template errors continue the numbering. With 3 print errors, the first template error gets
  // index 3 and the detail at position 3.
  for (int j = 0; j < result.templateErrorRects.size(); ++j)
    errorRects.append({printErrors + j, result.templateErrorRects[j], false, false, RectType::templateError,
                       detailAt(printErrors + j)});
  for (int j = 0; j < result.barcodeRects.size(); ++j)
    barcodeRects.append({j, result.barcodeRects[j], false, false, RectType::normal, std::nullopt});
  barcodeData.append(result.barcodeTexts);
  // The report is optional; without it the old descriptions are replaced by an empty list and both
  // flags below become false.
  categoryDescriptions =
      result.categoryReport ? _buildCategoryDescriptions(*result.categoryReport) : QStringList();
  hasOffsetError = result.categoryReport && result.categoryReport->offsetExceeded > 0;
  hasContentError = result.categoryReport && result.categoryReport->contentMissingExceeded > 0;
  _logPt(
      QStringLiteral("RX 整标签结果(0x0201)：ret=%1 frameId=%2 %3x%4 粘连=%5 打印错误=%6 模板错误=%7 明细=%8 "
                     "条码=%9 result=%10B tmpl=%11B")
          .arg(result.ret)
          .arg(result.frameId)
          .arg(result.width)
          .arg(result.height)
          .arg(result.adhesionRects.size())
          .arg(printErrors)
          .arg(result.templateErrorRects.size())
          .arg(result.details.size())
          .arg(result.barcodeRects.size())
          .arg(result.resultPng.size())
          .arg(result.templatePng.size()));
  emit changed();
  // Not awaited, so ok is returned without waiting for the manual boxes. They arrive later with
  // their own changed signal, and if that fetch fails this result still stands.
  fetchManualBoxesViaPassthrough();  // runs on its own
  co_return ResultFetchOutcome::ok;
}

// Callers that arrive while a fetch is running join it and don't start a second one. All of them
// wait on the same shared outcome and get the same success or error.
QCoro::Task<> VisualCheckController::getVisualData() {
  SharedOutcome<Completed> outcome;
  if (visualDataInFlight) {
    outcome = *visualDataInFlight;
  } else {
    // Stored before the fetch starts, because the task begins running at once and clears this
    // member when it ends. Stored afterwards, a fetch that finished immediately would leave a
    // stale outcome behind.
    visualDataInFlight = outcome;
    _doGetVisualDataViaPassthrough(outcome);
  }
  co_await outcome;
}

// Tries at most twice, with half a second before the second try only. Both failed and noResult are
// retried, and the last attempt decides the error text: failed followed by noResult is reported as
// no result yet.
QCoro::Task<> VisualCheckController::_doGetVisualDataViaPassthrough(SharedOutcome<Completed> outcome) {
  ResultFetchOutcome last = ResultFetchOutcome::failed;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0)
      co_await core::clock().delay(500);
    last = co_await fetchFullResultViaPassthrough();
    if (last == ResultFetchOutcome::ok)
      break;
  }
  // Cleared before the outcome is settled, so a caller that wakes up and asks again starts a new
  // fetch and doesn't join the finished one.
  visualDataInFlight.reset();
  if (last == ResultFetchOutcome::ok) {
    outcome.set({});
  } else {
    const char *text = last == ResultFetchOutcome::noResult ? "暂无校验结果：尚未完成校验，请先打印后再获取"
                                                            : "获取失败：暂无可获取的校验结果，请稍后重试";
    outcome.setError(std::make_exception_ptr(std::runtime_error(text)));
  }
}

// Replaces the local drawn and skip-check regions with the ones the printer holds. Any failure
// returns before the lists are cleared, so the local boxes stay.
QCoro::Task<> VisualCheckController::fetchManualBoxesViaPassthrough() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeGetManualBoxes());
  sdk_func::info(QStringLiteral("getManualBoxes(0x0601) → retCode=%1 status=%2 replyLen=%3")
                     .arg(reply ? reply->retCode() : -1)
                     .arg(reply ? reply->status() : -999)
                     .arg(reply ? reply->payload.size() : -1));
  if (!reply || reply->retCode() != 200 || reply->status() != 0) {
    _logPt(QStringLiteral("RX 手动框(0x0601)：无回复/不支持(retCode=") +
           orNull(reply, &VisualPassthroughReply::retCode) + QStringLiteral(" status=") +
           orNull(reply, &VisualPassthroughReply::status) + QStringLiteral(")，保留本地框"));
    co_return;
  }
  codec::ManualBoxes boxes;
  try {
    // Decoding into a local keeps a broken payload from emptying the lists below.
    boxes = codec::decodeManualBoxes(reply->payload.toByteArray());
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 手动框(0x0601) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("fetchManualBoxesViaPassthrough 失败"), QString::fromUtf8(e.what()));
    co_return;
  }
  // Both lists are rebuilt from scratch, with indexes that follow the printer's order from 0. An
  // empty answer with a good status therefore empties them.
  userAdhesionRects.clear();
  noVerifyRects.clear();
  for (int i = 0; i < boxes.userBoxes.size(); ++i)
    userAdhesionRects.append({i, boxes.userBoxes[i], false, false, RectType::userAdhesion, std::nullopt});
  for (int i = 0; i < boxes.noVerifyBoxes.size(); ++i)
    noVerifyRects.append({i, boxes.noVerifyBoxes[i], false, false, RectType::noVerify, std::nullopt});
  _logPt(QStringLiteral("RX 手动框(0x0601)：忽略粘连=%1 不检测=%2")
             .arg(boxes.userBoxes.size())
             .arg(boxes.noVerifyBoxes.size()));
  emit changed();
}
