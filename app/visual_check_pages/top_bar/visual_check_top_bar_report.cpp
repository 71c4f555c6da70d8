// The bar's result report to the line's server and its PLC alarms.
#include "cloud/http_exchange.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QNetworkRequest>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace visual_check {

namespace {

// Status codes for _sendPlcAlarmStatus. The continuous alarm also carries its threshold, and the
// window alarm carries its minutes and its fail threshold; the other codes go out without
// parameters.
constexpr int kReportFailedStatus = 210;
constexpr int kAutomaticNgStatus = 220;
constexpr int kRejudgedNgStatus = 230;
constexpr int kContinuousNgStatus = 260;
constexpr int kWindowNgStatus = 270;
constexpr qint64 kMsPerMinute = 60000;

QString reportErrorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// An exception while the tip is being shown is logged and ends here, so it does not replace the
// send failure that is being reported.
void showReportFailureTip(const QString &text) {
  try {
    shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false, text),
                          QStringLiteral("tips"))
        .show();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("显示发送失败提示失败: ") + reportErrorText(e));
  }
}

}  // namespace

QString TopbarState::_goldenFeatureNames(const QList<GoldenFeature> &features) {
  return golden_baseline::goldenFeatureDisplayNames(features);
}

// Without a registered PLC service this does nothing and reports no error, so callers need not
// test for one.
QCoro::Task<> TopbarState::_sendPlcAlarmStatus(int statusCode, std::optional<int> param1,
                                               std::optional<int> param2) {
  PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>();
  if (!plc)
    co_return;
  co_await plc->sendAlarmStatus(statusCode, param1, param2);
}

// Clears the two sent flags along with the counts. Clearing the counts alone would keep both
// alarms silent the next time their thresholds are reached.
void TopbarState::_resetNgCounters() {
  _continuousNgCount = 0;
  _continuousNgAlarmSent = false;
  _windowNgAlarmSent = false;
  _ngTimestamps.clear();
}

// Posts one result as JSON and turns a failed delivery into a PLC alarm, in most cases with a tip.
// It leaves early, with only a log line, when sending is off or an id or the address is empty.
QCoro::Task<> TopbarState::_sendCheckResultToServer(bool isError, ResultReportOptions options) {
  const QPointer<TopbarState> self(this);
  try {
    // The send switch lives in the PLC service, so without that service the report to the server
    // is skipped as well.
    const PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>();
    if (!plc || !plc->isSendEnabled()) {
      sdk_func::info(QStringLiteral("发送设置未开启，跳过发送校验结果"));
      co_return;
    }
    // Blanks alone count as configured: only the stored text's length is looked at.
    if (_printerId.isEmpty() || _eqId.isEmpty() || _sendAddress.isEmpty()) {
      sdk_func::info(QStringLiteral("printerId、eqId 或发送地址未配置，跳过发送校验结果"));
      co_return;
    }
    QString errorMsg;
    // A good result keeps the message empty. For an error, the caller's override wins over the
    // text built by the controller.
    if (isError) {
      if (options.errorMsgOverride) {
        errorMsg = *options.errorMsgOverride;
      } else {
        const VisualCheckController &c = core::ServiceLocator::instance().find<VisualCheckController>();
        errorMsg = c.getErrorMessage({.goldenMissingSummary = options.goldenMissingSummary,
                                      .includeGoldenMissing = options.includeGoldenMissing,
                                      .includeOcrError = options.includeOcrError,
                                      .ocrErrorSummary = options.ocrErrorSummary});
      }
    }
    const QString printerId = _printerId.trimmed();
    nlohmann::ordered_json body;
    body["printorId"] = printerId.toStdString();
    // The override counts only for an error, while isNg below ignores it. An error with override 0
    // is sent as result 0 with isNg 1; without an override both are 1.
    body["result"] = isError ? options.resultOverride.value_or(1) : 0;
    body["reJresult"] = options.isRejudgment ? "Y" : "N";
    body["errorMsg"] = errorMsg.toStdString();
    body["eqpId"] = _eqId.toStdString();
    body["isNg"] = isError ? 1 : 0;
    // Compact output. Bytes that are not valid UTF-8 are replaced, where the default handler would
    // throw and the report would be lost.
    const QByteArray json = QByteArray::fromStdString(
        body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    const QString jsonText = QString::fromUtf8(json);
    const QString url = _sendAddress.trimmed();

    sdk_func::info(QStringLiteral("[VisualCheckSend] url=") + url + QStringLiteral(" printorId=") +
                   printerId + QStringLiteral("(固定) payload=") + jsonText);
    _debug(QStringLiteral("========== 发送校验结果到服务器 =========="));
    _debug(QStringLiteral("URL: ") + url);
    _debug(QStringLiteral("是否复判: ") +
           (options.isRejudgment ? QStringLiteral("是") : QStringLiteral("否")));
    _debug(QStringLiteral("JSON数据: ") + jsonText);
    _debug(QStringLiteral("=========================================="));

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The bar may go away during the exchange. After that no alarm or tip follows, because both
    // are reached through the bar.
    const cloud::HttpOutcome outcome =
        co_await cloud::exchange(QByteArrayLiteral("POST"), request, json, nullptr, ResultReportTimeoutMs);
    if (!self)
      co_return;

    using Failure = cloud::HttpOutcome::Failure;
    // Failure::None means only that a reply arrived. A status of 500 also lands here, and the
    // range test below sorts it out.
    if (outcome.failure == Failure::None) {
      const QString responseBody = QString::fromUtf8(outcome.body);
      if (outcome.status >= 200 && outcome.status <= 299) {
        _debug(QStringLiteral("发送校验结果成功: HTTP ") + QString::number(outcome.status) +
               QStringLiteral(", 响应: ") + responseBody);
        co_return;
      }
      sdk_func::info(QStringLiteral("发送校验结果失败: HTTP ") + QString::number(outcome.status));
      _debug(QStringLiteral("响应内容: ") + responseBody);
      // The alarm is awaited before the tip, so the bar has to be tested again afterwards.
      co_await _sendPlcAlarmStatus(kReportFailedStatus);
      if (self && mounted)
        showReportFailureTip(i18n::tr(QStringLiteral("visualCheckInspectionResultHttpFailed"),
                                      {{QStringLiteral("status"), QString::number(outcome.status)}}));
      co_return;
    }
    // A timeout raises the alarm but shows no tip.
    if (outcome.failure == Failure::TimedOut) {
      sdk_func::info(QStringLiteral("发送校验结果超时: ") + QStringLiteral("发送请求超时"));
      co_await _sendPlcAlarmStatus(kReportFailedStatus);
      co_return;
    }
    if (outcome.failure == Failure::Socket) {
      sdk_func::info(QStringLiteral("发送校验结果网络错误: ") + outcome.errorText);
      co_await _sendPlcAlarmStatus(kReportFailedStatus);
      if (self && mounted)
        showReportFailureTip(i18n::tr(QStringLiteral("visualCheckInspectionResultNetworkFailed")));
      co_return;
    }
    // Covers the remaining kinds of failure. For a reply that is too large the text is made here
    // from the limit; the others bring their own.
    const QString error = outcome.failure == Failure::ReplyTooLarge
                              ? QStringLiteral("reply larger than %1 bytes").arg(cloud::kMaxReplyBytes)
                              : outcome.errorText;
    sdk_func::info(QStringLiteral("发送校验结果异常: ") + error);
    co_await _sendPlcAlarmStatus(kReportFailedStatus);
    if (self && mounted)
      showReportFailureTip(i18n::tr(QStringLiteral("visualCheckInspectionResultSendFailed"),
                                    {{QStringLiteral("error"), error}}));
  } catch (const std::exception &e) {
    // The report never fails its caller.
    sdk_func::info(QStringLiteral("发送校验结果异常: ") + reportErrorText(e));
  }
}

// Tasks start running when they are called, so the alarm does not have to wait behind a report
// that may last until its timeout. Both are awaited, so this finishes only when the slower one
// has.
QCoro::Task<> TopbarState::sendRejudgmentResult(bool isError, std::optional<int> resultOverride) {
  ResultReportOptions options;
  options.isRejudgment = true;
  options.resultOverride = resultOverride;
  // Both start before either is awaited.
  QCoro::Task<> report = _sendCheckResultToServer(isError, options);
  QCoro::Task<> alarms = _handlePlcAlarmForResult(isError, true, resultOverride);
  co_await report;
  co_await alarms;
}

// Decides which alarms a result raises. A good result clears the counters, a re-judged one sends
// at most its own code, and an automatic NG can raise up to three alarms in turn.
QCoro::Task<> TopbarState::_handlePlcAlarmForResult(bool isNg, bool isRejudgment,
                                                    std::optional<int> resultOverride) {
  const QPointer<TopbarState> self(this);
  if (!_plcAllowed())
    co_return;
  if (!isNg) {
    _resetNgCounters();
    co_return;
  }
  // An empty override is not equal to 0. A re-judged NG without an override therefore sends its
  // alarm, while an explicit 0 clears the counters and sends nothing.
  if (isRejudgment) {
    // Re-judgements are not counted.
    if (resultOverride == 0)
      _resetNgCounters();
    else
      co_await _sendPlcAlarmStatus(kRejudgedNgStatus);
    co_return;
  }
  // Sent for each automatic NG, whatever the two threshold alarms are set to.
  co_await _sendPlcAlarmStatus(kAutomaticNgStatus);
  if (!self)
    co_return;
  // Counted even while the continuous alarm is off, so switching it on takes the current run into
  // account.
  ++_continuousNgCount;
  if (_continuousNgEnabled && !_continuousNgAlarmSent && _continuousNgCount >= _continuousNgThreshold) {
    // Set before the await, so another NG arriving while this one is being sent does not raise the
    // alarm again. With a threshold of 3 the third NG in a row sends it, and the fourth stays
    // silent until _resetNgCounters has run.
    _continuousNgAlarmSent = true;
    co_await _sendPlcAlarmStatus(kContinuousNgStatus, _continuousNgThreshold);
    if (!self)
      co_return;
  }
  if (_windowNgEnabled) {
    const QDateTime now = core::clock().now();
    // Added before old entries are dropped, so the current NG counts towards the threshold. With a
    // window of 10 minutes, an NG from 599000 ms ago counts as 9 minutes and stays; at 600000 ms
    // it is dropped.
    _ngTimestamps.append(now);
    // Whole minutes: an NG 59 s old is 0 minutes old.
    _ngTimestamps.removeIf(
        [&](const QDateTime &at) { return at.msecsTo(now) / kMsPerMinute >= qint64(_windowMinutes); });
    // The flag is not cleared when old entries leave the window. One alarm goes out, and the next
    // needs _resetNgCounters first.
    if (!_windowNgAlarmSent && _ngTimestamps.size() >= _windowFailThreshold) {
      _windowNgAlarmSent = true;
      co_await _sendPlcAlarmStatus(kWindowNgStatus, _windowMinutes, _windowFailThreshold);
    }
  }
}

}  // namespace visual_check
