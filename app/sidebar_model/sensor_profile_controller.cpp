/*
 * Fetches sensor readings from the printer and turns them into chart points and two threshold
 * levels. Requests run one after another: getAD_Data() joins a matching request in flight or
 * queues a new one behind it, runQueued() waits for its turn, and _loadADData() does the exchange.
 * _serial tells whether a request is still the latest, _epoch whether it may be joined, and _alive
 * whether the controller still exists after a wait. A request that lost its place ends as "stale"
 * and leaves the chart alone.
 */
#include "sidebar_model/sensor_profile_controller.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/report_listener_pending.h"

#include <stdexcept>

namespace sensor_profile_controller {

SensorChartPoints buildSensorChartPoints(const nlohmann::ordered_json &readings) {
  auto points = std::make_shared<std::vector<SensorChartPoint>>();
  if (!readings.is_array()) {
    throw std::invalid_argument("sensor readings are not a list");
  }
  // Each point pairs the reading's position, from 0, with its value. An empty list gives an empty
  // but non-null result.
  points->reserve(readings.size());
  int index = 0;
  for (const nlohmann::ordered_json &reading : readings) {
    if (!reading.is_number()) {
      throw std::invalid_argument("sensor reading " + std::to_string(index) +
                                  " is not a number: " + reading.dump());
    }
    points->push_back(SensorChartPoint{index, reading.get<double>()});
    ++index;
  }
  return points;
}

}  // namespace sensor_profile_controller

namespace {

using nlohmann::ordered_json;

qint64 sensorNowMs() {
  return core::clock().nowMs();
}

// An integer printer setting the thresholds need; a missing or other value fails the request.
int sensorSettingOf(const ordered_json &settings, const char *key) {
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_number_integer()) {
    throw std::invalid_argument(std::string("printer setting \"") + key + "\" is missing or not an integer");
  }
  return it->get<int>();
}

void logSensorRequest(int type, const QString &result, qint64 queueMs, qint64 waitMs, qint64 prepareMs,
                      qint64 points) {
  sdk_func::info(QStringLiteral("[getAD_Data] type=%1 result=%2 queueMs=%3 waitMs=%4 prepareMs=%5 points=%6")
                     .arg(type)
                     .arg(result)
                     .arg(queueMs)
                     .arg(waitMs)
                     .arg(prepareMs)
                     .arg(points));
}

}  // namespace

SensorProfileController::SensorProfileController(Send send, QObject *parent)
    : QObject(parent), _send(std::move(send)) {
  // Without a sender passed in, requests go to the SDK call; a caller can supply its own function
  // instead.
  if (!_send) {
    _send = [](int type) { return sdk_func::getDetectAd(ordered_json(type)); };
  }
  _chartPoints = std::make_shared<const std::vector<SensorChartPoint>>();
}

SensorProfileController::~SensorProfileController() {
  // Running coroutines hold their own copy of the _alive pointer and look at it after a wait,
  // before they touch a member. It must be set to false here, or they would go on using a
  // destroyed object.
  cancelPendingRequest();
  *_alive = false;
}

QCoro::Task<QString> SensorProfileController::getAD_Data(int type) {
  // The epoch has to match as well as the type: after a cancel or a change of type and back, the
  // request in flight will end as stale and is no use to a new caller.
  if (_inFlight && _inFlight->type == type && _inFlight->epoch == _epoch) {
    std::shared_ptr<SharedPending<QString>> shared = _inFlight->pending;
    QCoro::Task<QString> joining = awaitShared(shared);
    co_return co_await std::move(joining);
  }
  _loading = true;
  notifyControls();
  // Taken at queueing time, so a cancel or type change during the wait in the queue can be
  // recognised later.
  const qint64 queueSerial = _serial;
  const qint64 queuedAtMs = sensorNowMs();
  std::shared_ptr<SharedPending<QString>> previous = _inFlight ? _inFlight->pending : nullptr;
  auto own = std::make_shared<SharedPending<QString>>();
  // Set before the runner starts, since the coroutine begins at once and compares _inFlight with
  // its own entry when it ends.
  _inFlight = InFlight{own, type, _epoch};
  QCoro::Task<> runner = runQueued(previous, own, type, queueSerial, queuedAtMs);
  Q_UNUSED(runner);
  QCoro::Task<QString> waiting = awaitShared(own);
  co_return co_await std::move(waiting);
}

QCoro::Task<> SensorProfileController::runQueued(std::shared_ptr<SharedPending<QString>> previous,
                                                 std::shared_ptr<SharedPending<QString>> own, int type,
                                                 qint64 queueSerial, qint64 queuedAtMs) {
  std::shared_ptr<bool> alive = _alive;
  if (previous) {
    QCoro::Task<QString> before = awaitShared(previous);
    co_await std::move(before);
  }
  QString result = QStringLiteral("stale");
  if (*alive) {
    QCoro::Task<QString> loading = _loadADData(type, queueSerial, queuedAtMs);
    result = co_await std::move(loading);
  }
  // A later call may have put its own entry here during the wait; that one must stay.
  if (*alive && _inFlight && _inFlight->pending == own) {
    _inFlight.reset();
  }
  // Runs even when the controller is gone, so waiting callers still get a result. The entry is
  // cleared first, so a caller that asks again starts a new request and does not join a finished
  // one.
  own->set(result);
}

void SensorProfileController::takeThresholds(int type) {
  const ordered_json &settings = globals::allProperty;
  if (type != 0 || !settings.is_object() || !settings.contains("level_edgeH") ||
      !settings.contains("sensorType")) {
    _threshold = false;
    return;
  }
  // Everything that can throw is read before the first member changes, so a bad setting leaves the
  // earlier thresholds whole.
  const int high = sensorSettingOf(settings, "level_edgeH");
  const int low = sensorSettingOf(settings, "level_edgeL");
  const int gap = sensorSettingOf(settings, "valueGap");
  const int media = sensorSettingOf(settings, "valueMedia");
  // The value is not used; the call only makes the request fail when the setting is missing or not
  // an integer.
  sensorSettingOf(settings, "labelLenth");
  sensorSettingOf(settings, "edgeLenth");
  _threshold = true;
  _levelEdgeH = high;
  _levelEdgeL = low;
  _valueGap = gap;
  _valueMedia = media;
  const ordered_json &sensor = settings["sensorType"];
  const double h = high;
  const double l = low;
  const double g = gap;
  const double m = media;
  if (sensor == ordered_json(0) || sensor == ordered_json(1)) {
    // With h 80, l 20, g 200 and m 800 the first level is (80 * 600 / 100 + 200) / 1024 = 680 /
    // 1024, about 0.66, and the second (200 + 600 * 20 / 100) / 1024 = 320 / 1024, about 0.31.
    _level1 = (h * (m - g) / 100 + g) / 1024;
    _level2 = (g + (m - g) * l / 100) / 1024;
  } else if (sensor == ordered_json(2)) {
    // Here the scale runs from m up to g, and the low edge sets the first level, the high edge the
    // second.
    _level1 = (l * (g - m) / 100 + m) / 1024;
    _level2 = (m + (g - m) * h / 100) / 1024;
  }
}

QCoro::Task<QString> SensorProfileController::_loadADData(int type, qint64 queueSerial, qint64 queuedAtMs) {
  if (_serial != queueSerial || type != _sensorType) {
    logSensorRequest(type, QStringLiteral("stale"), sensorNowMs() - queuedAtMs, 0, 0, 0);
    co_return QStringLiteral("stale");
  }
  const qint64 queueMs = sensorNowMs() - queuedAtMs;
  // Claims the newest serial; any later increase tells this request that its reply is out of date.
  const qint64 own = ++_serial;
  const qint64 startMs = sensorNowMs();
  std::shared_ptr<bool> alive = _alive;
  qint64 waitMs = 0;
  qint64 prepareMs = 0;
  qint64 points = 0;
  QString result;
  try {
    QCoro::Task<SdkReplyValue> sending = _send(type);
    const SdkReplyValue reply = co_await std::move(sending);
    // The controller may have been destroyed during the wait, so this check comes before any
    // member is read.
    if (!*alive) {
      co_return QStringLiteral("stale");
    }
    waitMs = sensorNowMs() - startMs;
    const ordered_json *data = reply.get<ordered_json>();
    if (_serial != own || type != _sensorType) {
      if (_serial == own) {
        _loading = false;
        notifyControls();
      }
      result = QStringLiteral("stale");
    } else if (reply.isNull()) {
      _loading = false;
      notifyControls();
      result = QStringLiteral("empty");
    } else if (!data || !data->is_object()) {
      // Caught below, so a reply of the wrong shape ends as "failed" like an error from the
      // sender.
      throw std::runtime_error("the printer's reply is no map: " + reply.describe().toStdString());
    } else if (const auto found = data->find("adValue"); found == data->end() || !found->is_array()) {
      const char *kind = found == data->end() ? "null" : found->type_name();
      sdk_func::error(QStringLiteral("[getAD_Data] adValue 缺失或类型异常: ") + QString::fromLatin1(kind));
      _loading = false;
      notifyControls();
      result = QStringLiteral("invalid");
    } else {
      const ordered_json &readings = *found;
      const bool same = readings == _lastReadings;
      // Unchanged readings reuse the existing points. Building and takeThresholds() may both
      // throw, so the new readings and points are stored only after both have succeeded.
      SensorChartPoints next =
          same ? _chartPoints : sensor_profile_controller::buildSensorChartPoints(readings);
      const bool oldFlag = _threshold;
      const double old1 = _level1;
      const double old2 = _level2;
      takeThresholds(type);
      if (!same) {
        _lastReadings = readings;
        _chartPoints = std::move(next);
      }
      prepareMs = sensorNowMs() - startMs - waitMs;
      points = qint64(readings.size());
      // The chart is notified only when its points or levels changed; otherwise the controls alone
      // are.
      if (!same || oldFlag != _threshold || old1 != _level1 || old2 != _level2) {
        notify({QString::fromLatin1(ChartId), QString::fromLatin1(ControlsId)});
      } else {
        notifyControls();
      }
      result = QStringLiteral("ok");
    }
  } catch (const std::exception &e) {
    if (!*alive) {
      co_return QStringLiteral("failed");
    }
    sdk_func::error(QStringLiteral("[getAD_Data] 获取传感器校准数据失败"), QString::fromUtf8(e.what()));
    result = QStringLiteral("failed");
    // A failure before the reply was timed counts the whole time as waiting.
    waitMs = waitMs ? waitMs : sensorNowMs() - startMs;
  }
  // Only the latest request may end the loading state; a stale one would switch it off for its
  // successor.
  if ((result == QLatin1String("ok") || result == QLatin1String("failed")) && _serial == own) {
    _loading = false;
    notifyControls();
  }
  if (result != QLatin1String("ok")) {
    prepareMs = 0;
    points = result == QLatin1String("failed") ? points : 0;
  }
  logSensorRequest(type, result, queueMs, waitMs, prepareMs, points);
  co_return result;
}

void SensorProfileController::updateSensorType(int type) {
  if (type == _sensorType) {
    return;
  }
  // Both counters move: the serial makes replies under way stale, and the epoch keeps new calls
  // from joining them.
  ++_serial;
  ++_epoch;
  _sensorType = type;
  // Readings and points are emptied together, because the reuse of unchanged readings relies on
  // the two belonging to each other.
  _lastReadings = ordered_json::array();
  _chartPoints = std::make_shared<const std::vector<SensorChartPoint>>();
  _threshold = false;
  // The outdated request no longer clears this itself, so it is done here.
  _loading = false;
  notify({QString::fromLatin1(ChartId), QString::fromLatin1(ControlsId)});
}

void SensorProfileController::update_maxWindow(bool maximised) {
  _maximised = maximised;
  notifyControls();
}

void SensorProfileController::cancelPendingRequest() {
  // The exchange with the printer is not stopped: its reply still arrives and is dropped as stale,
  // as are requests still queued. Chart and sensor type stay, and no notification is sent.
  ++_serial;
  ++_epoch;
  _loading = false;
}
