#pragma once

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

template <class T>
class SharedPending;

// One point of the sensor chart: the reading's position in the list and its value.
struct SensorChartPoint {
  int index = 0;
  double reading = 0;
  friend bool operator==(const SensorChartPoint &, const SensorChartPoint &) = default;
};
using SensorChartPoints = std::shared_ptr<const std::vector<SensorChartPoint>>;

namespace sensor_profile_controller {
// One point per reading; throws std::invalid_argument when a reading is not a number.
SensorChartPoints buildSensorChartPoints(const nlohmann::ordered_json &readings);
}  // namespace sensor_profile_controller

// The sensor profile's state: the chosen sensor, its last readings and chart points,
// the media sensor's thresholds and the window's size mode. Readings are requested
// one after another; a serial and an epoch decide which replies are still wanted.
// Views rebuild on updated() by id: "sensor_controls" and "sensor_chart".
class SensorProfileController : public QObject {
  Q_OBJECT

 public:
  // Sends "getDetectAd" for a sensor type (sdk_func::getDetectAd unless a test gives
  // its own).
  using Send = std::function<QCoro::Task<SdkReplyValue>(int type)>;

  static constexpr const char *ControlsId = "sensor_controls";
  static constexpr const char *ChartId = "sensor_chart";

  explicit SensorProfileController(Send send = {}, QObject *parent = nullptr);
  // Removed from the service locator: a request in flight is dropped.
  ~SensorProfileController() override;

  // Queues a reading of the sensor; the task gives the request's result ("ok",
  // "stale", "empty", "invalid", "failed"). A request of the same sensor already in
  // flight in this epoch is shared instead.
  QCoro::Task<QString> getAD_Data(int type);
  void updateSensorType(int type);
  void update_maxWindow(bool maximised);
  void cancelPendingRequest();

  int sensorType() const { return _sensorType; }
  bool loading() const { return _loading; }
  bool thresholdShown() const { return _threshold; }
  bool maximised() const { return _maximised; }
  double firstLevel() const { return _level1; }
  double secondLevel() const { return _level2; }
  int levelEdgeH() const { return _levelEdgeH; }
  int levelEdgeL() const { return _levelEdgeL; }
  int valueGap() const { return _valueGap; }
  int valueMedia() const { return _valueMedia; }
  const nlohmann::ordered_json &lastReadings() const { return _lastReadings; }
  const SensorChartPoints &chartPoints() const { return _chartPoints; }
  qint64 requestSerial() const { return _serial; }
  qint64 requestEpoch() const { return _epoch; }
  bool requestInFlight() const { return _inFlight.has_value(); }

 signals:
  void updated(const QStringList &ids);

 private:
  struct InFlight {
    std::shared_ptr<SharedPending<QString>> pending;
    int type = 0;
    qint64 epoch = 0;
  };

  QCoro::Task<> runQueued(std::shared_ptr<SharedPending<QString>> previous,
                          std::shared_ptr<SharedPending<QString>> own, int type, qint64 queueSerial,
                          qint64 queuedAtMs);
  QCoro::Task<QString> _loadADData(int type, qint64 queueSerial, qint64 queuedAtMs);
  // Reads the thresholds from the printer's settings; throws on a value that is no integer.
  void takeThresholds(int type);
  void notify(const QStringList &ids) { emit updated(ids); }
  void notifyControls() { notify({QString::fromLatin1(ControlsId)}); }

  Send _send;
  qint64 _serial = 0;
  qint64 _epoch = 0;
  std::optional<InFlight> _inFlight;
  nlohmann::ordered_json _lastReadings = nlohmann::ordered_json::array();
  SensorChartPoints _chartPoints;
  bool _loading = false;
  int _sensorType = 0;
  int _levelEdgeH = 0;
  int _levelEdgeL = 0;
  int _valueGap = 0;
  int _valueMedia = 0;
  bool _threshold = false;
  bool _maximised = true;
  double _level1 = 0;
  double _level2 = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
