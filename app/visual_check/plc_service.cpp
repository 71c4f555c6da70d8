/*
 * Sends alarm codes and a heartbeat to the PLC by writing registers. After the preferences load,
 * the service hooks itself into the controller's failure callbacks and starts the heartbeat timer.
 * Alarms, callbacks and beats all pass through writeValue(), which queues them so that one write
 * ends before the next begins. The service may be destroyed while a coroutine is suspended, so a
 * QPointer is checked after a wait before members are used again.
 */
#include "visual_check/plc_service.h"

#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "visual_check/visual_check_controller.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Where each status code goes; -1: the code has no first parameter.
struct PlcAlarmRow {
  int code;
  int statusRegister;
  int param1Register;
};
// Register 0 is a real target, used by code 210, which is why a missing parameter is marked by -1.
constexpr std::array<PlcAlarmRow, 7> kPlcAlarmRows{{
    {.code = 210, .statusRegister = 0, .param1Register = -1},   // result delivery failed
    {.code = 220, .statusRegister = 3, .param1Register = -1},   // inspection failed
    {.code = 230, .statusRegister = 6, .param1Register = -1},   // re-judged as failed
    {.code = 240, .statusRegister = 9, .param1Register = -1},   // OCR result missing, void
    {.code = 250, .statusRegister = 12, .param1Register = -1},  // reserved
    {.code = 260, .statusRegister = 15, .param1Register = 16},  // repeated failures
    {.code = 270, .statusRegister = 18, .param1Register = 19},  // failures within a window
}};

const PlcAlarmRow *plcAlarmRow(int code) {
  const auto found = std::find_if(kPlcAlarmRows.begin(), kPlcAlarmRows.end(),
                                  [code](const PlcAlarmRow &r) { return r.code == code; });
  return found == kPlcAlarmRows.end() ? nullptr : &*found;
}

constexpr qint64 kMinHeartbeatMs = 100;
constexpr qint64 kMaxHeartbeatMs = 600000;
constexpr qint64 kFallbackHeartbeatMs = 5000;
constexpr qint64 kAlarmParamDelayMs = 200;

// A stored integer beyond int saturates, so it can never wrap into a plausible value.
int saturatedInt(qint64 value) {
  // A plain cast would turn 4294967798 into 502; here it becomes 2147483647.
  return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The controller's callbacks hold no reference to a service that is gone.
QCoro::Task<> plcWriteIfAlive(QPointer<PlcService> service, int address, int value) {
  if (service)
    co_await service->writeValue(address, value, true);
}
// The arguments are taken by value, so they live in the coroutine's frame and outlast the callback
// that passed them.
QCoro::Task<> plcRepeatedFailIfAlive(QPointer<PlcService> service, int failNum) {
  if (service)
    co_await service->handleRepeatedFail(failNum);
}
QCoro::Task<> plcPeriodFailIfAlive(QPointer<PlcService> service, int minute, int failNum) {
  if (service)
    co_await service->handlePeriodFail(minute, failNum);
}

}  // namespace

PlcService::PlcService() {
  connect(&_heartbeatTimer, &core::Timer::timeout, this, [this] { _heartbeatTick(); });
}

PlcService::~PlcService() {
  stopHeartbeat();
}

// The returned task is not awaited: onInit() comes back at the first suspension and the rest runs
// later from the event loop.
void PlcService::onInit() {
  _init();
}

QCoro::Task<> PlcService::_init() {
  const QPointer<PlcService> self(this);
  // Loading comes first because restartHeartbeat() reads the switches and interval it sets. A load
  // failing with a std::exception is only logged, so the steps below still run with the values
  // held by then.
  co_await loadFromPrefs();
  if (!self)
    co_return;
  _registerControllerCallbacks();
  restartHeartbeat();
}

QCoro::Task<> PlcService::loadFromPrefs() {
  const QPointer<PlcService> self(this);
  try {
    co_await core::preferences().whenOpen();
    if (!self)
      co_return;
    core::Preferences &prefs = core::preferences();
    // Without a stored key sending is off, whereas the PLC settings below fall back to their
    // current member values.
    _isSendEnabled = prefs.getBool(SendEnabledKey, false);
    plcEnabled = prefs.getBool(PlcEnabledKey, plcEnabled);
    plcIp = prefs.getString(PlcIpKey, plcIp);
    plcPort = saturatedInt(prefs.getInt(PlcPortKey, plcPort));
    plcHeartbeatEnabled = prefs.getBool(HeartbeatEnabledKey, plcHeartbeatEnabled);
    qint64 interval = prefs.getInt(HeartbeatIntervalKey, plcHeartbeatIntervalMs);
    // Runs once per installation. A stored 5 becomes 5000, while 5000 is kept. The flag matters
    // afterwards: a later value of 50 is then read as milliseconds and clamped to 100, not
    // multiplied. The inner bound keeps the multiplication from overflowing on huge negative
    // values.
    if (!prefs.getBool(HeartbeatIntervalMigratedKey, false)) {
      // Older installations stored seconds.
      if (interval < kMinHeartbeatMs)
        interval = std::max(interval, std::numeric_limits<qint64>::min() / 1000) * 1000;
      prefs.setInt(HeartbeatIntervalKey, interval);
      prefs.setBool(HeartbeatIntervalMigratedKey, true);
    }
    plcHeartbeatIntervalMs = int(std::clamp(interval, kMinHeartbeatMs, kMaxHeartbeatMs));
    plcValueType = prefs.getString(ValueTypeKey, QStringLiteral("short")) == QLatin1String("int")
                       ? PlcValueType::int32
                       : PlcValueType::short16;
    emit changed();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("PlcService 加载本地设置失败: ") + QString::fromUtf8(e.what()));
  }
}

void PlcService::_registerControllerCallbacks() {
  try {
    auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
    const QPointer<PlcService> self(this);
    controller.onPlcSwitchFailed = [self](int address, int value) {
      return plcWriteIfAlive(self, address, value);
    };
    controller.onPeriodFail = [self](int minute, int failNum) {
      return plcPeriodFailIfAlive(self, minute, failNum);
    };
    controller.onRepeatedFail = [self](int failNum) { return plcRepeatedFailIfAlive(self, failNum); };
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("PlcService 注册回调失败: ") + QString::fromUtf8(e.what()));
  }
}

// Changes only the flag in memory; the timer is not touched, and restartHeartbeat() reads the flag
// when it is next called.
void PlcService::setSendEnabled(bool enabled) {
  if (_isSendEnabled == enabled)
    return;
  _isSendEnabled = enabled;
  emit changed();
}

QString PlcService::_peerText() const {
  return plcIp + QLatin1Char(':') + QString::number(plcPort);
}

void PlcService::_debug(const QString &text) {
  sdk_func::debug(text);
  if (debugListener)
    debugListener(text);
}

// Writes the status code, pauses, then writes the parameters. For code 270 with 10 and 3, register
// 18 gets 270, register 19 gets 10 and AlarmParam2Register gets 3. Each write queues separately,
// so a heartbeat may fall between them. The results are not examined: parameters follow even when
// the status write was not accepted. Codes absent from the table are ignored.
QCoro::Task<> PlcService::sendAlarmStatus(int statusCode, std::optional<int> param1,
                                          std::optional<int> param2) {
  if (!_canWrite())
    co_return;
  const QPointer<PlcService> self(this);
  if (statusCode == HeartbeatCode) {
    _debug(QStringLiteral("PLC心跳发送: ") + _peerText() + QStringLiteral(", address=48, value=") +
           QString::number(statusCode));
    co_await writeValue(HeartbeatRegister, statusCode);
    co_return;
  }
  const PlcAlarmRow *row = plcAlarmRow(statusCode);
  if (!row)
    co_return;
  _debug(QStringLiteral("PLC报警发送: ") + _peerText() + QStringLiteral(", statusCode=") +
         QString::number(statusCode) + QStringLiteral(", statusAddress=") +
         QString::number(row->statusRegister));
  co_await writeValue(row->statusRegister, statusCode);
  if (!self)
    co_return;
  co_await core::clock().delay(kAlarmParamDelayMs);
  if (!self)
    co_return;
  _debug(QStringLiteral("PLC延迟 200ms 后继续"));
  // param1 needs a register in the table, so it is dropped for codes such as 220; param2 has one
  // fixed register for all codes.
  if (param1 && row->param1Register >= 0) {
    _debug(QStringLiteral("PLC报警参数1: ") + _peerText() + QStringLiteral(", address=") +
           QString::number(row->param1Register) + QStringLiteral(", value=") + QString::number(*param1));
    co_await writeValue(row->param1Register, *param1);
    if (!self)
      co_return;
  }
  if (param2) {
    _debug(QStringLiteral("PLC报警参数2: ") + _peerText() + QStringLiteral(", address=") +
           QString::number(AlarmParam2Register) + QStringLiteral(", value=") + QString::number(*param2));
    co_await writeValue(AlarmParam2Register, *param2);
  }
}

QCoro::Task<> PlcService::handleRepeatedFail(int failNum) {
  sdk_func::info(QStringLiteral("[FailReport] repeated_fail: fail_num=") + QString::number(failNum) +
                 QStringLiteral(", sending alarm 260"));
  co_await sendAlarmStatus(260, failNum);
}

QCoro::Task<> PlcService::handlePeriodFail(int minute, int failNum) {
  sdk_func::info(QStringLiteral("[FailReport] period_fail: minute=") + QString::number(minute) +
                 QStringLiteral(", fail_num=") + QString::number(failNum) +
                 QStringLiteral(", sending alarm 270"));
  co_await sendAlarmStatus(270, minute, failNum);
}

// Each call waits for the completion left by the call before it. The result is false when the
// write is refused or throws, or when the service has gone before its turn.
QCoro::Task<bool> PlcService::writeValue(int address, int value, bool log) {
  const QPointer<PlcService> self(this);
  // The tail is taken and replaced in the call itself, so writes run in call order.
  const core::Completion previous = _writeQueue;
  core::Completion mine;
  _writeQueue = mine;
  try {
    co_await previous;
  } catch (...) {
  }
  bool accepted = false;
  if (self) {
    try {
      accepted = co_await _writePlcValueRaw(address, value, log);
    } catch (...) {
      accepted = false;  // one failed write never fails the ones behind it
    }
  }
  // Must be reached on every path, or all later writes would wait forever. Only locals are used
  // from here, as the service may have been destroyed during the write.
  mine.complete();
  co_return accepted;
}

QCoro::Task<bool> PlcService::_writePlcValueRaw(int address, int value, bool log) {
  // The type is read when the write's turn comes, so a change of plcValueType also applies to
  // writes already queued.
  if (plcValueType == PlcValueType::int32)
    co_return co_await _writePlcRegister32(address, value, log);
  co_return co_await _writePlcRegister(address, value, log);
}

void PlcService::restartHeartbeat() {
  stopHeartbeat();
  if (!(_isSendEnabled && plcEnabled && plcHeartbeatEnabled))
    return;
  _heartbeatStartLogged = false;
  _heartbeatTimer.setSingleShot(false);
  // loadFromPrefs() yields 100 to 600000; a field below 1 starts the timer at 5000 ms instead.
  _heartbeatTimer.start(plcHeartbeatIntervalMs < 1 ? kFallbackHeartbeatMs : plcHeartbeatIntervalMs);
}

// Clearing the flag lets a restarted timer beat while an old beat is still suspended; the new
// generation number tells that old beat it no longer owns the flag.
void PlcService::stopHeartbeat() {
  _heartbeatTimer.stop();
  _heartbeatInFlight = false;
  ++_heartbeatGeneration;
}

// One beat is a pulse: HeartbeatCode is written, and about half an interval later 0. At 5000 ms
// the pause is 2500 ms.
QCoro::Task<> PlcService::_heartbeatTick() {
  if (!globals::isConnected) {
    _heartbeatStartLogged = false;  // the first beat after reconnection is logged again
    co_return;
  }
  // Drops a tick while the previous beat is unfinished, so slow writes cannot pile up beats in the
  // queue.
  if (_heartbeatInFlight)
    co_return;
  _heartbeatInFlight = true;
  const quint64 generation = _heartbeatGeneration;
  const qint64 interval = _heartbeatTimer.interval();
  const QPointer<PlcService> self(this);
  // Taken before the flag is set, so only the first beat of a run asks writeValue() to log.
  const bool first = !_heartbeatStartLogged;
  if (first) {
    sdk_func::info(QStringLiteral("PLC心跳开始发送: ") + _peerText() + QStringLiteral(", interval=") +
                   QString::number(interval) + QStringLiteral("ms"));
    _heartbeatStartLogged = true;
  }
  try {
    co_await writeValue(HeartbeatRegister, HeartbeatCode, first);
    if (!self)
      co_return;
    // An interval of 1 would halve to 0, so the pause is at least 1 ms. The clamp needs an
    // interval of 1 or more, which restartHeartbeat() provides.
    co_await core::clock().delay(std::clamp<qint64>(interval / 2, 1, interval));
    if (!self)
      co_return;
    // Settings or the connection may have changed during the pause; in that case the 0 is not
    // sent.
    if (_isSendEnabled && plcEnabled && plcHeartbeatEnabled && globals::isConnected)
      co_await writeValue(HeartbeatRegister, 0, false);
  } catch (...) {
  }
  // A beat that outlived a restart leaves the flag of the new timer's beats alone.
  if (self && generation == _heartbeatGeneration)
    _heartbeatInFlight = false;
}
