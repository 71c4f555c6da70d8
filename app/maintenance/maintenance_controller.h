#pragma once

#include "maintenance/maintenance_part.h"
#include "maintenance/maintenance_service.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include <nlohmann/json.hpp>

// The long-lived state of the maintenance center: the routine and preventative
// tasks of the current printer, its maintenance log, the time-interval switch and
// the default intervals. Registered once; every maintenance screen reads it and
// rebuilds on changed().
class MaintenanceController : public QObject {
  Q_OBJECT

 public:
  struct DefaultInterval {
    double len;  // metres
    int days;
  };

  static constexpr qint64 kSecondsPerDay = 86400;
  // The printer's name of its maintenance log, also the local copy's place below
  // the download folder.
  static inline const QString kLogFileName = QStringLiteral("config/maintenance/maintenanceLogs.json");

  using QObject::QObject;

  // The registered controller, or none.
  static MaintenanceController *registered();

  const QList<Task> &routineTasks() const { return _routineTasks; }
  const QList<Task> &preventativeTasks() const { return _preventativeTasks; }
  const nlohmann::ordered_json &maintenanceLog() const { return _maintenanceLog; }
  void setMaintenanceLog(nlohmann::ordered_json log);
  bool isTimeIntervalEnabled() const { return _isTimeIntervalEnabled; }
  void setTimeIntervalEnabled(bool enabled);
  bool isTogglingTimeInterval() const { return _isTogglingTimeInterval; }
  bool isResettingIntervals() const { return _isResettingIntervals; }
  MaintenanceService &service() const { return MaintenanceService::instance(); }

  static std::optional<DefaultInterval> defaultInterval(TaskType task);

  // Reloads both task lists from the printer (repairing invalid intervals on the
  // way); false when the printer gave no usable answer (the lists stay).
  QCoro::Task<bool> updateMaintenanceData();
  void setMaintenancePartImgPath(const QString &seriesName);
  // Stores the intervals in the part, then sends them; gives the printer's answer.
  QCoro::Task<SdkReplyValue> setMaintenancePartIntervalOnly(Part &part, qint64 intervalSeconds,
                                                            double intervalLen);
  // Sets the parts (found again in the lists by task and part) and reloads; true
  // only when every set was taken and the reload worked, else "maintenanceSaveFailed" shows.
  QCoro::Task<bool> setPartsIntervalBatch(QList<Part> parts, qint64 intervalSeconds, double intervalLen);
  // Every part of every task back to its task's default; shows the outcome.
  QCoro::Task<bool> resetAllPartsIntervalToDefault();
  // Switches the time-based intervals on or off on the printer; shows the outcome.
  QCoro::Task<bool> toggleTimeInterval();
  // "UTC+05:30", or the zone name the table has for the offset.
  static QString _getTimezoneFromOffset(int offsetSeconds);

  // A reset the printer took: the part's last service is resetDate at its current
  // length, in both lists.
  void markPartReset(const Part &part, qint64 resetDate);

  void markDataLoadedFor(const QString &key);
  bool hasFreshDataFor(const QString &key) const;
  const std::optional<QString> &dataLoadedFor() const { return _dataLoadedFor; }
  void clearData();

  void showCrossPlatformMessage(bool success, std::optional<QString> failureMessage = std::nullopt,
                                std::optional<QString> successMessage = std::nullopt);
  void _showCrossPlatformMessage(std::optional<QString> failureMessage, bool success,
                                 std::optional<QString> successMessage = std::nullopt);

  // The printer's maintenance log into maintenanceLog (an empty log when it has
  // none or it cannot be read); false only when not even an empty log could be made.
  QCoro::Task<bool> retrieveMaintenanceLog();
  // Writes an empty local log and makes it the log; uploads it only when
  // uploadToPrinter (the printer has no log file). Throws when it cannot be written.
  QCoro::Task<void> _createEmptyMaintenanceLog(QString localPath, bool uploadToPrinter);
  QCoro::Task<void> _uploadEmptyMaintenanceLogToPrinter(QString localPath);
  static QString _getMaintenanceLogFolderPath(const QString &seriesName);
  // The folder below which the local log copy lies when no download folder is set
  // (the user's documents folder unless set).
  void setDocumentsFolder(const QString &folder) { _documentsFolder = folder; }
  QString logBaseFolder() const;

  // The six settings the time switch writes, in their order.
  static const QStringList &timeIntervalKeys();

 signals:
  void changed();
  void isTimeIntervalEnabledChanged(bool enabled);

 private:
  QList<Part *> _livePartsLike(const Part &part);

  QList<Task> _routineTasks;
  QList<Task> _preventativeTasks;
  nlohmann::ordered_json _maintenanceLog = nlohmann::ordered_json::object();
  bool _isTimeIntervalEnabled = false;
  bool _isTogglingTimeInterval = false;
  std::optional<QString> _dataLoadedFor;
  std::optional<qint64> _dataLoadedAtMs;
  bool _isResettingIntervals = false;
  QString _documentsFolder;
};
