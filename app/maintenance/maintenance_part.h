#pragma once

#include "maintenance/maintenance_enums.h"

#include <QList>
#include <QString>

#include <optional>

#include "core/json_fwd.h"

// One wear part of one task as the printer reports it, with the remaining life,
// days left and alarm computed on every read. Lengths are metres, intervals and
// dates whole seconds.
struct Part {
  TaskType taskType = TaskType::cleanPrintheadAndPlaten;
  PartType partType = PartType::printheadAndPlaten;
  double nowPrintDistance = 0;
  double intervalLen = 0;
  double lastResetPrintDistance = 0;
  qint64 intervalDate = 0;
  qint64 lastResetDate = 0;
  double alarmThreshold = 0;
  QString imgPath = QStringLiteral("assets/mobile/logo.svg");

  // One object of the inquiry's "partList"; missing or unreadable numbers read 0.
  // Throws std::invalid_argument for a date or interval real without an integer value.
  static Part fromJson(const nlohmann::ordered_json &json, TaskType taskType);
  // Tolerant readers: numbers, numeric texts; anything else the fallback / 0.0.
  static qint64 _asInt(const nlohmann::ordered_json &value, qint64 fallback = 0);
  static double _asDouble(const nlohmann::ordered_json &value);

  // The picture of this part for a printer series ("Rookel Series", ...).
  void setImgPath(const QString &seriesName);

  double currentPrintLengthUser() const;
  double totalPrinterLength() const;
  double remainingPrintLength() const;
  double maintenanceInterval() const;
  double printLengthPercentage() const;
  bool hasMaintenanceRecord() const;
  double remainingPrintDate() const;
  double remainingLifePercentage() const;
  bool isAlarm() const;
  QString formattedRemainingDays() const;

  // The moment the days left count from: the last service when the log knows one,
  // else the time the time interval was switched on, else none.
  std::optional<qint64> timeReference() const;
};

// One maintenance task with its parts in reply order.
struct Task {
  TaskType taskType = TaskType::cleanPrintheadAndPlaten;
  bool isPreventative = false;
  QList<Part> parts;

  int alarmNumber() const;
};

namespace maintenance_part {

// value written as fixed-point text with that many decimals and read back.
double roundTo(double value, int decimals);
// The current time in whole seconds since the epoch (through the clock seam).
qint64 nowSeconds();
// "openIntervalDateSwitchTime" of the read-back settings; 0 when absent or null.
qint64 intervalSwitchTime();

}  // namespace maintenance_part
