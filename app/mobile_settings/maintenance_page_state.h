#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include "maintenance/maintenance_controller.h"

// The state of the phone's maintenance centre ("/maintenance"): the printer it was
// opened for (fixed for its life), and the loads of that printer's maintenance data
// into the shared MaintenanceController. Loads may overlap; only the newest load of
// a living state changes it, shows the failure toast or the firmware warning.
class MobileMaintenancePageState : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kFetchTimeoutMs = 12000;
  static constexpr qint64 kSettingsTimeoutMs = 10000;

  explicit MobileMaintenancePageState(QObject *parent = nullptr);

  // A copy of the current phone printer's record when the state was made, and its key.
  const nlohmann::ordered_json &targetPrinter() const { return _targetPrinter; }
  const QString &targetKey() const { return _targetKey; }
  bool isLoading() const { return _isLoading; }
  bool loadFailed() const { return _loadFailed; }
  int loadGeneration() const { return _loadGeneration; }
  // The menu is usable only in the data state.
  bool menuEnabled() const { return !_isLoading && !_loadFailed; }
  MaintenanceController *controller() const { return _controller; }

  // The phone is connected to the very printer the page was opened for.
  bool _isTargetCurrent() const;
  // One load (the page starts one after its first frame, Retry another).
  QCoro::Task<> _loadMaintenanceData();
  // Makes sure the controller holds the target's maintenance data: the entry's
  // prefetch when fresh, else the settings, the log and the tasks within 12 s.
  QCoro::Task<bool> fetchDataOnce();

 signals:
  // The state or the controller's data changed: the page rebuilds.
  void changed();

 private:
  QCoro::Task<bool> fetchSequence();
  void showFirmwareWarning();

  nlohmann::ordered_json _targetPrinter;
  QString _targetKey;
  bool _isLoading = true;
  bool _loadFailed = false;
  int _loadGeneration = 0;
  QPointer<MaintenanceController> _controller;
};
