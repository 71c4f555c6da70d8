// Reading the current phone printer's settings: one shared read per printer, kept out
// of the way of the other printer queries, thrown away when the user switched printer
// before it ended.
#include "mobile_settings/utility_controller.h"

#include "core/exception_text.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/completion.h"
#include "core/json_redact.h"
#include "core/logger.h"
#include "core/outside_json.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "mobile/connection_liveness_policy.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QStringDecoder>

#include <exception>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

constexpr int kFailToastMs = 3000;
constexpr int kSuccessToastMs = 2000;
// Waited between the series query and the first getAllInfo; a failed getAllInfo then gets the
// longer wait below before its repeat.
constexpr qint64 kSeriesPauseMs = 500;
constexpr qint64 kAllInfoRetryDelayMs = 1000;

QString trKey(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Log text for a settings map. The maps can carry values such as APPassword, so a new log line
// should go through here and not print the map directly.
QString masked(const ordered_json &value) {
  return core::redactedJsonText(value);
}

// Null when no dashboard is registered, so a caller has to test the pointer before using it.
MobileDashboardController *dashboard() {
  return core::ServiceLocator::instance().tryFind<MobileDashboardController>();
}

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The name of what a reply check left behind, for the log.
QString replyTypeName(const SdkReplyValue &value) {
  if (value.isNull()) {
    return QStringLiteral("Null");
  }
  if (value.is<bool>()) {
    return QStringLiteral("bool");
  }
  if (value.is<qint64>()) {
    return QStringLiteral("int");
  }
  // For a JSON reply the name is nlohmann's own, such as "array" or "object"; a reply that fits
  // none of the tests is called "record".
  if (const ordered_json *json = value.get<ordered_json>()) {
    return QString::fromLatin1(json->type_name());
  }
  return QStringLiteral("record");
}

// A JSON list whose every element is a byte value.
bool isByteList(const ordered_json &value) {
  if (!value.is_array()) {
    return false;
  }
  // An empty list passes. _applySeriesFromRawBleReply then gets an empty text, finds no brace in
  // it and leaves the series unchanged.
  for (const ordered_json &element : value) {
    // The integer test comes first because get<qint64> throws on a text or a map. 0 and 255 pass;
    // -1, 256 and 1.5 do not.
    if (!element.is_number_integer() || element.get<qint64>() < 0 || element.get<qint64>() > 255) {
      return false;
    }
  }
  return true;
}

}  // namespace

// State shared by the starter of a read, the detached coroutine that runs it and later callers
// that join it. Copies point to the same result, which is written before done completes, so a
// waiter that resumes normally can read it at once.
struct MobileUtilityController::RetrieveRun {
  core::Completion done;
  std::shared_ptr<bool> result = std::make_shared<bool>(false);
};

// Names the printer a read is meant for. Without a dashboard the key is empty, and
// _isRetrieveTargetCurrent accepts an empty key for whatever printer is current.
QString MobileUtilityController::_currentRetrieveTargetKey() {
  if (!dashboard()) {
    return QString();
  }
  return PrinterConnectionState::_connectionKey(globals::currentMobilePrinter);
}

bool MobileUtilityController::_isRetrieveTargetCurrent(const QString &key) {
  return key.isEmpty() || key == _currentRetrieveTargetKey();
}

ordered_json MobileUtilityController::_redactSensitiveLogData(const ordered_json &value) {
  return core::redactSensitiveJson(value);
}

// Marks the device as busy, or as free with nullopt. Listeners are told only when the value
// changes, and not once the controller is closed.
void MobileUtilityController::_setActiveDeviceOperation(const std::optional<QString> &name) {
  if (_activeDeviceOperation == name) {
    return;
  }
  _activeDeviceOperation = name;
  if (!_closed) {
    update();
  }
}

void MobileUtilityController::_showDeviceBusy() {
  phoneNotices().showError(trKey("DEF_LANG_SYSTEM_BUSY"), kFailToastMs);
}

// Joins a running read of the same printer, waits out a read of another one and then asks again,
// or starts a new read when the device is free. A caller that joins gets the result of the running
// read, so its own showToasts and retryAllInfo have no effect.
QCoro::Task<bool> MobileUtilityController::retrieveFromPrinter(bool showToasts, bool retryAllInfo) {
  const QString key = _currentRetrieveTargetKey();
  if (_retrieveFuture) {
    const RetrieveRun running = *_retrieveFuture;  // a copy: the field may be cleared meanwhile
    // The generation is compared as well as the key, because prepareForConnectionTarget raises it
    // on a reset. A read begun before that reset is not shared, even when both keys are empty and
    // so equal.
    if (_retrieveTargetKey == key && _retrieveGeneration == _connectionGeneration) {
      co_await running.done;
      co_return *running.result;
    }
    // Another printer's read: it ends first, whatever its result.
    const QString old = _retrieveTargetKey.value_or(QString());
    try {
      // A failure of the old read is logged and dropped here, since it says nothing about the
      // printer now asked for. In the joining branch above it passes on to the caller.
      co_await running.done;
    } catch (...) {
      Logger::error(QStringLiteral("[Utility.retrieveFromPrinter] 等待旧目标取数结束时异常: ") + old +
                        QStringLiteral(" -> ") + key,
                    core::exceptionText(std::current_exception()));
    }
    // The user may have switched again during the wait. This request then concerns a printer that
    // is no longer current and ends without a read.
    if (!_isRetrieveTargetCurrent(key)) {
      co_return false;
    }
    // Starts again from the top because another waiter may have resumed earlier and begun a read
    // for this key. The new call then joins that read instead of starting a second one.
    auto again = retrieveFromPrinter(showToasts, retryAllInfo);
    co_return co_await std::move(again);
  }
  // Tested after the join above: a running read is itself the operation "retrieve", so with the
  // order reversed a second caller would be told the device is busy instead of sharing the result.
  if (_activeDeviceOperation) {
    _showDeviceBusy();
    co_return false;
  }
  _setActiveDeviceOperation(QStringLiteral("retrieve"));
  // The run stays a local as well as being stored in the field. The coroutine below clears the
  // field before it completes done, and the last two lines of this method still need the result.
  const RetrieveRun run;
  _retrieveFuture = std::make_shared<RetrieveRun>(run);
  _retrieveTargetKey = key;
  _retrieveGeneration = _connectionGeneration;
  // Runs detached, so the read does not depend on the caller's coroutine. The lambda captures
  // nothing and takes parameters, which are copied into the coroutine frame; captures would be
  // lost with the temporary lambda at the first suspension.
  [](QPointer<MobileUtilityController> self, RetrieveRun run, QString key, bool showToasts,
     bool retryAllInfo) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      MobilePrinterQueryCoordinator::Query query = [self, showToasts, retryAllInfo]() -> QCoro::Task<bool> {
        // The query can start after a wait in the queue, so the controller is checked again at
        // this point; if it is gone the read counts as failed.
        if (!self) {
          co_return false;
        }
        auto reading = self->_retrieveFromPrinterImpl(showToasts, retryAllInfo);
        co_return co_await std::move(reading);
      };
      auto queued = MobilePrinterQueryCoordinator::instance().runCoalesced(std::move(query), key);
      *run.result = co_await std::move(queued);
    } catch (...) {
      // Held back instead of rethrown, so that the clean-up below runs after a failure too.
      // Without it the busy mark would stay and later requests would be refused.
      failure = std::current_exception();
    }
    // The state is cleared before the waiters resume: a caller that asks again at
    // once starts a new read instead of finding this one.
    if (self && self->_retrieveFuture && self->_retrieveFuture->done.sameAs(run.done)) {
      self->_retrieveFuture.reset();
      self->_retrieveTargetKey.reset();
      self->_setActiveDeviceOperation(std::nullopt);
    }
    if (failure) {
      run.done.fail(failure);
    } else {
      run.done.complete();
    }
  }(this, run, key, showToasts, retryAllInfo);
  // After this wait only the local run is used, not the controller's fields, because the
  // controller may have been destroyed meanwhile.
  co_await run.done;
  co_return *run.result;
}

// Wraps the read in a snapshot: the shared maps are saved, _readAndMapSettings empties and refills
// them, and on failure they are put back or cleared. Exceptions end here as a logged false,
// including the format errors thrown by the mapping.
QCoro::Task<bool> MobileUtilityController::_retrieveFromPrinterImpl(bool showToasts, bool retryAllInfo) {
  QPointer<MobileUtilityController> self(this);
  const QString key = _currentRetrieveTargetKey();
  // The copies must be taken before the read starts, since _readAndMapSettings empties these
  // globals before its first query.
  const ordered_json previousProperty = globals::allProperty;
  const ordered_json previousInfo = globals::allInfo;
  const ordered_json previousSeries = globals::printerSeries;
  const SdkReplyValue previousBleRet = globals::bleRet;
  const int generation = _connectionGeneration;
  // The status poll rests during the read and is released near the end of this method, on success
  // and failure alike.
  globals::statusPollPaused = true;

  bool result = false;
  try {
    auto reading = _readAndMapSettings(key, generation, showToasts, retryAllInfo);
    result = co_await std::move(reading);
  } catch (...) {
    Logger::error(QStringLiteral("[Utility] retrieveFromPrinter 异常"),
                  core::exceptionText(std::current_exception()));
    if (showToasts) {
      phoneNotices().showError(trKey("retrieveFail"), kFailToastMs);
    }
    if (self) {
      update();
    }
  }
  if (!result) {
    if (_isReadStillCurrent(key, generation)) {
      // The previous read stays in force.
      globals::allProperty = previousProperty;
      globals::allInfo = previousInfo;
      globals::printerSeries = previousSeries;
      globals::bleRet = previousBleRet;
    } else {
      // Another printer became current during the read. The saved maps belong to the earlier one,
      // so restoring them would show its settings under the new printer.
      globals::allProperty = ordered_json::object();
      globals::allInfo = ordered_json::object();
      globals::printerSeries = ordered_json::object();
      globals::bleRet = SdkReplyValue();
      globals::settingsRetrieved = false;
    }
  }
  // Placed after the maps are restored or cleared, so polling does not resume on half-read data. A
  // caught exception also arrives here.
  globals::statusPollPaused = false;
  if (self) {
    update();
  }
  co_return result;
}

bool MobileUtilityController::_isReadStillCurrent(const QString &key, int generation) const {
  // The key alone cannot tell two printers apart when it is empty: a reset for another
  // printer since the read began makes it stale too.
  return _isRetrieveTargetCurrent(key) && generation == _connectionGeneration;
}

// Reads properties, series and details in turn, maps them into the controller and marks the
// settings as retrieved at the very end. A false return leaves the repair of the shared maps to
// _retrieveFromPrinterImpl.
QCoro::Task<bool> MobileUtilityController::_readAndMapSettings(QString key, int generation, bool showToasts,
                                                               bool retryAllInfo) {
  if (showToasts) {
    phoneNotices().showProgress(trKey("gettingPrinterData"));
  }
  update();
  // Cleared for this read; setValues raises it when the Wi-Fi query fails, and the choice of the
  // closing notice depends on it.
  wifiInfoFailed = false;

  auto checking = _hasLiveTransportSession();
  // A live session can only raise the flag. A false answer does not lower it, so with isConnected
  // already true the read is still tried.
  if (co_await std::move(checking)) {
    globals::isConnected = true;
  }
  if (!globals::isConnected) {
    if (showToasts) {
      phoneNotices().showError(trKey("retrieveFailNotConnected"), kFailToastMs);
    }
    Logger::info(QStringLiteral("获取打印机配置：打印机未连接"));
    update();
    co_return false;
  }

  // Emptied so that data of an earlier read cannot pass for a reply: the test after getAllproperty
  // takes an empty allProperty as a failure even when the call returned true.
  globals::allProperty = ordered_json::object();
  globals::allInfo = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  globals::bleRet = SdkReplyValue();

  auto propertyRead = sdk_func::getAllproperty();
  const bool property = co_await std::move(propertyRead);
  Logger::info(QStringLiteral("获取打印机配置结果：") + boolText(property) + QStringLiteral(", 数据：") +
               masked(globals::allProperty));
  if (!property || !globals::allProperty.is_object() || globals::allProperty.empty()) {
    if (showToasts) {
      phoneNotices().showError(trKey("RetrieveFailTips"), kFailToastMs);
    }
    update();
    co_return false;
  }

  // Cleared so that the Bluetooth fallback below looks at what the series query left behind and
  // not at the reply to the property query.
  globals::bleRet = SdkReplyValue();
  auto seriesRead = sdk_func::getPrinterSeries();
  const SdkReplyValue series = co_await std::move(seriesRead);
  Logger::info(QStringLiteral("获取打印机型号结果：") + core::redactSensitiveJsonInText(series.describe()) +
               QStringLiteral(", 数据：") + masked(globals::printerSeries));
  // A false or null series reply does not end the read. Over Bluetooth (connectType 2) the raw
  // reply is tried instead; otherwise printerSeries stays as the query left it.
  if (!series.isFalse() && !series.isNull()) {
    // A reply of another kind than a map changes nothing.
    if (const ordered_json *map = series.get<ordered_json>(); map && map->is_object()) {
      globals::printerSeries = *map;
    }
  } else if (globals::connectType == 2 && !globals::bleRet.isNull()) {
    _applySeriesFromRawBleReply();
  }

  co_await core::clock().delay(kSeriesPauseMs);
  globals::bleRet = SdkReplyValue();

  auto infoRead = sdk_func::getAllInfo();
  const bool info = co_await std::move(infoRead);
  Logger::info(QStringLiteral("获取打印机详细信息结果：") + boolText(info) +
               QStringLiteral(", allInfo数据：") + masked(globals::allInfo));
  // With retryAllInfo a second failure ends the read. Without it a first failure is accepted, and
  // the mapping goes on with whatever allInfo holds, perhaps nothing.
  if (!info && retryAllInfo) {
    Logger::info(QStringLiteral("getAllInfo失败，尝试重试一次"));
    co_await core::clock().delay(kAllInfoRetryDelayMs);
    auto retry = sdk_func::getAllInfo();
    const bool again = co_await std::move(retry);
    Logger::info(QStringLiteral("getAllInfo重试结果：") + boolText(again));
    if (!again) {
      Logger::info(QStringLiteral("getAllInfo重试仍然失败，连接过程中断"));
      if (showToasts) {
        phoneNotices().showError(trKey("RetrieveFailTips"), kFailToastMs);
      }
      update();
      co_return false;
    }
  }

  // Checked after the last query and before the mapping, so that values of a printer no longer
  // current do not reach the controller's fields.
  if (!_isReadStillCurrent(key, generation)) {
    _discardLateResult(key, QStringLiteral("取数目标已变化，丢弃迟到结果"), showToasts);
    co_return false;
  }
  auto mapping = setValues();
  co_await std::move(mapping);
  // Needed a second time because setValues can suspend while it waits for the Wi-Fi list, long
  // enough for a switch of printer.
  if (!_isReadStillCurrent(key, generation)) {
    _discardLateResult(key, QStringLiteral("映射期间目标已变化，丢弃迟到结果"), showToasts);
    co_return false;
  }

  // Pending edits survive a read, and the count must agree with them: no pending settings give 0,
  // pending settings with a count of 0 give 1, and a count of 3 stays 3.
  globals::pendingChangeCount = globals::setProperty.empty() ? 0 : std::max(1, globals::pendingChangeCount);
  globals::settingsRetrieved = true;
  Logger::info(QStringLiteral("获取打印机配置：") + masked(globals::allProperty));
  if (showToasts) {
    // A failed Wi-Fi query changes the notice but not the result: the other settings are mapped,
    // and the method still returns true.
    if (wifiInfoFailed) {
      phoneNotices().showError(trKey("DEF_LANG_WIFI") + trKey("RetrieveFailTips"), kFailToastMs);
    } else {
      phoneNotices().showSuccess(trKey("retrieveSuccess"), kSuccessToastMs);
    }
  }
  Logger::info(QStringLiteral("待发送临时配置：") + masked(globals::setProperty));
  _retrievedTargetKey = key;
  _clearNetworkGroupTouchedKeys();
  update();
  co_return true;
}

// Empties what a stale read has stored. The progress notice is taken down because neither a
// success nor an error notice follows on this path.
void MobileUtilityController::_discardLateResult(const QString &key, const QString &what, bool showToasts) {
  Logger::info(QStringLiteral("[Utility.retrieveFromPrinter] ") + what + QStringLiteral(": ") + key +
               QStringLiteral(" -> ") + _currentRetrieveTargetKey());
  globals::allProperty = ordered_json::object();
  globals::allInfo = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  globals::settingsRetrieved = false;
  if (showToasts) {
    phoneNotices().dismiss();
  }
}

// Handles two forms of reply: a JSON map is taken as the series directly, and a list of byte
// values is decoded to text and searched for JSON. Other forms throw to the catch below, which
// logs them, so the read goes on without a series.
void MobileUtilityController::_applySeriesFromRawBleReply() {
  const SdkReplyValue reply = globals::bleRet;
  try {
    const ordered_json *json = reply.get<ordered_json>();
    if (json && json->is_object()) {
      globals::printerSeries = *json;
      Logger::info(QStringLiteral("从已解析的蓝牙数据中获取打印机型号成功: ") + masked(*json));
      return;
    }
    if (!json || !isByteList(*json)) {
      throw std::invalid_argument(
          (QStringLiteral("无法处理的蓝牙返回数据类型: ") + replyTypeName(reply)).toStdString());
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(json->size()));
    for (const ordered_json &element : *json) {
      bytes.append(char(element.get<int>()));
    }
    // Malformed sequences become replacement characters.
    const QString text = QString::fromUtf8(bytes);
    // The reply may have bytes before or after the JSON, so the text is cut from the first "{" to
    // the last "}". In "ab{..}c" the part "{..}" is kept; "}{" has them the wrong way round and is
    // ignored.
    const qsizetype open = text.indexOf(QLatin1Char('{'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < 0 || open > close) {
      return;
    }
    std::string why;
    const ordered_json parsed = core::parseOutsideJson(text.mid(open, close - open + 1).toStdString(), &why);
    if (parsed.is_discarded()) {
      throw std::runtime_error(why);
    }
    // The tests build on each other: operator[] on a const map needs an existing key, so contains
    // comes first. The whole "data" map becomes the series, with "printerSeries" as one of its
    // keys.
    if (parsed.is_object() && parsed.contains("data") && parsed["data"].is_object() &&
        parsed["data"].contains("printerSeries")) {
      globals::printerSeries = parsed["data"];
      Logger::info(QStringLiteral("从原始蓝牙数据中解析打印机型号成功: ") + masked(globals::printerSeries));
    }
  } catch (...) {
    Logger::error(QStringLiteral("[Utility/retrieveFromPrinter] 解析蓝牙打印机型号失败"),
                  core::exceptionText(std::current_exception()));
    Logger::info(QStringLiteral("globals.bleRet类型: ") + replyTypeName(reply));
  }
}

// True means the connection must not be taken as live yet: the dashboard asked for a proving round
// trip and it did not succeed. Without a dashboard, or with nothing to prove, the answer is false.
QCoro::Task<bool> MobileUtilityController::_resumeVerificationBlocksMarkingConnected() {
  MobileDashboardController *found = dashboard();
  if (!found || !found->_needsResumeRoundTrip()) {
    co_return false;
  }
  QPointer<MobileDashboardController> guard(found);
  auto verifying = found->ensureResumeRoundTripVerified();
  const bool verified = co_await std::move(verifying);
  co_return !verified;
}

// Asks the transport itself whether a session exists: the Bluetooth handle for type 2, the network
// session for type 1. For other types the isConnected flag is the answer. An exception counts as
// no session.
QCoro::Task<bool> MobileUtilityController::_hasLiveTransportSession() {
  try {
    auto blocking = _resumeVerificationBlocksMarkingConnected();
    if (co_await std::move(blocking)) {
      Logger::info(
          QStringLiteral("[Utility._hasLiveTransportSession] 本轮 resume "
                         "尚未被真实往返证明（已补过一次往返仍无结论），不顶真"));
      co_return false;
    }
    switch (globals::connectType) {
      case 2: {
        if (globals::currentBleId.isEmpty() || !globals::bleHandle) {
          co_return false;
        }
        auto asking = globals::bleHandle->isConnected();
        co_return co_await std::move(asking);
      }
      case 1: {
        if (globals::currentIp.isEmpty()) {
          co_return false;
        }
        const bool compat =
            ConnectionLivenessPolicy::isCompatEthTarget(globals::compatPrinterIp, globals::currentIp,
                                                        globals::isOldPrinter || globals::compatibilityMode);
        if (compat) {
          // The raw print port has no data session: the dashboard's list tells.
          MobileDashboardController *found = dashboard();
          co_return found && !found->connectedList.isEmpty();
        }
        co_return transport_func::hasActiveEthSession(globals::currentIp);
      }
      default:
        co_return globals::isConnected;
    }
  } catch (...) {
    Logger::error(QStringLiteral("[Utility._hasLiveTransportSession] 会话查询失败: ") +
                  core::exceptionText(std::current_exception()));
    co_return false;
  }
}

// Returns at once for settings already read, otherwise lets a silent read race a timer. Both
// complete the same done, so the first to finish resumes this method.
QCoro::Task<bool> MobileUtilityController::ensureCurrentPrinterData(qint64 timeoutMs) {
  if (hasRetrievedCurrentTarget()) {
    co_return true;
  }
  const QString key = _currentRetrieveTargetKey();
  core::Completion done;
  auto result = std::make_shared<std::optional<bool>>();
  auto error = std::make_shared<std::exception_ptr>();
  const core::TimerId limit =
      core::clock().callAfter(timeoutMs, nullptr, [done]() mutable { done.complete(); });
  // The read goes on after a time-out and ends on its own.
  [](QPointer<MobileUtilityController> self, core::Completion d, std::shared_ptr<std::optional<bool>> out,
     std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
    try {
      if (self) {
        auto reading = self->retrieveFromPrinter(false);
        *out = co_await std::move(reading);
      } else {
        *out = false;
      }
    } catch (...) {
      *err = std::current_exception();
    }
    d.complete();
  }(this, done, result, error);
  co_await done;
  core::clock().cancel(limit);
  // Tested before the empty result: a read that threw leaves the result empty too and would
  // otherwise be logged as a time-out. A read that ended with false does hold a value.
  if (*error) {
    std::rethrow_exception(*error);
  }
  if (!result->has_value()) {
    Logger::error(QStringLiteral("[Utility.ensureCurrentPrinterData] 当前目标取数超时: ") + key);
    co_return false;
  }
  co_return **result;
}

// Called with the printer about to be connected. A new target drops the settings, pending edits
// and editing session of the old one; a repeat of the same target returns early and keeps them.
void MobileUtilityController::prepareForConnectionTarget(const QString &targetKey,
                                                         const QString &currentKey) {
  if (_connectionTargetKey == targetKey) {
    return;
  }
  if (!_connectionTargetKey && currentKey == targetKey) {
    // The first connect is to the printer already current.
    _connectionTargetKey = targetKey;
    return;
  }
  globals::setProperty = ordered_json::object();
  globals::setControl = ordered_json::object();
  globals::allProperty = ordered_json::object();
  globals::allInfo = ordered_json::object();
  globals::printerSeries = ordered_json::object();
  globals::settingsRetrieved = false;
  _retrievedTargetKey.reset();
  globals::pendingChangeCount = 0;
  _clearNetworkGroupTouchedKeys();
  _editingSessionActive = false;
  *_preEditingPendingSettings = ordered_json::object();
  _preEditingPendingChangeCount = 0;
  _connectionTargetKey = targetKey;
  // Makes a running read stale even if its key still matches, so its late result is discarded by
  // _isReadStillCurrent.
  ++_connectionGeneration;
  initValues();
  // The reset records a pending darkness setting: not an edit of the user's.
  globals::setProperty = ordered_json::object();
  globals::pendingChangeCount = 0;
  update();
}
