/*
 * Reads a wear part from JSON and works out how much of its maintenance interval is left. Two
 * measures run side by side: the length printed since the last reset, and the time since a
 * reference date, which counts only while the registered controller has time intervals enabled.
 * Remaining life is the smaller of the two shares, while the alarm checks the length share against
 * a threshold and the time against zero days. The time side depends on the controller's log, the
 * global properties and the clock, so results can change without the part itself changing. A part
 * from fromJson has the placeholder picture until setImgPath is called.
 */
#include "maintenance/maintenance_part.h"

#include "maintenance/maintenance_controller.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

const QString kNoPicture = QStringLiteral("assets/mobile/logo.svg");

struct PartSeriesPictures {
  const char *series;
  const char *folder;
  const char *prefix;
  bool hasBelt;
  bool hasMotor;
};

// The two flags tell which series have a belt or motor picture; without one, the part falls back
// to the placeholder.
constexpr std::array<PartSeriesPictures, 6> kPartSeries{{
    {"Dorrin Series", "Dorrin", "dorrin-", false, false},
    {"QV Series", "QV", "qv-", true, false},
    {"Pimora Series", "Pimora-Exp", "pimora-", true, true},
    {"Rookel Series", "Pimora-Exp", "pimora-", true, true},
    {"Torvin Series", "Torvin", "torvin-", true, false},
    {"Kelmar Series", "KelmarSeries", "kelmar-", false, false},
}};

// The picture stem of a part, empty for parts without one.
const char *partPictureStem(PartType type, const PartSeriesPictures &series) {
  // Each enumerator is listed and there is no default, so a compiler can warn when a new part type
  // is missing here.
  switch (type) {
    case PartType::printheadAndPlaten:
      return "head-roller";
    case PartType::mediaSensor:
      return "sensor";
    case PartType::mediaGuideRod:
    case PartType::ribbonGuideRod:
      return "guide";
    case PartType::cabin:
      return "interior";
    case PartType::printhead:
      return "printhead";
    case PartType::platenRoller:
      return "platenRoller";
    case PartType::belt:
      return series.hasBelt ? "belt" : "";
    case PartType::motor:
      return series.hasMotor ? "motor" : "";
    case PartType::ribbonSensor:
    case PartType::ribbonShaft:
    case PartType::labelShaft:
      return "";
  }
  return "";
}

// A real as a whole number toward zero; a real without one is refused.
qint64 partTruncated(double value) {
  // The bounds lie just inside the 64-bit range, where the conversion is still defined. The
  // exception passes through _asInt to callers such as fromJson and intervalSwitchTime.
  if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18) {
    throw std::invalid_argument("number has no integer value");
  }
  return qint64(std::trunc(value));
}

}  // namespace

namespace maintenance_part {

double roundTo(double value, int decimals) {
  // Rounds by way of decimal text, so 179.50000000000003 at two decimals comes back as 179.5.
  return QString::number(value, 'f', decimals).toDouble();
}

qint64 nowSeconds() {
  return core::clock().nowMs() / 1000;
}

// Returns 0 when no switch-on time is set, and callers treat 0 as "no date".
qint64 intervalSwitchTime() {
  const auto it = globals::allProperty.find("openIntervalDateSwitchTime");
  if (it == globals::allProperty.end() || it->is_null()) {
    return 0;
  }
  return Part::_asInt(*it, 0);
}

}  // namespace maintenance_part

using maintenance_part::roundTo;

qint64 Part::_asInt(const ordered_json &value, qint64 fallback) {
  if (value.is_number_integer()) {
    return value.get<qint64>();
  }
  if (value.is_number_unsigned()) {
    return qint64(value.get<quint64>());
  }
  if (value.is_number_float()) {
    return partTruncated(value.get<double>());
  }
  if (value.is_string()) {
    bool ok = false;
    const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
  }
  return fallback;
}

// Unlike _asInt this has no fallback argument: anything unreadable becomes 0.0.
double Part::_asDouble(const ordered_json &value) {
  if (value.is_number()) {
    return value.get<double>();
  }
  if (value.is_string()) {
    bool ok = false;
    const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
  }
  return 0.0;
}

Part Part::fromJson(const ordered_json &json, TaskType taskType) {
  // Stands in for missing fields, which then read as 0. It is static because the lambda returns a
  // reference to it.
  static const ordered_json absent;
  auto field = [&json](const char *key) -> const ordered_json & {
    if (!json.is_object()) {
      return absent;
    }
    const auto it = json.find(key);
    return it == json.end() ? absent : *it;
  };
  Part part;
  // An unknown or missing part code becomes printheadAndPlaten, so the part always has a valid
  // type.
  part.partType = part_type::fromCode(_asInt(field("partEnum"), -1)).value_or(PartType::printheadAndPlaten);
  part.intervalLen = _asDouble(field("intervalLen"));
  part.nowPrintDistance = _asDouble(field("nowPrintDistance"));
  part.lastResetPrintDistance = _asDouble(field("lastResetPrintDistance"));
  part.alarmThreshold = _asDouble(field("alarmThreshold"));
  part.intervalDate = _asInt(field("intervalDate"));
  part.lastResetDate = _asInt(field("lastResetDate"));
  part.taskType = taskType;
  part.imgPath = kNoPicture;
  return part;
}

// Needs partType to be set already. A belt of the QV Series gets
// "assets/mobile/maintenance/QV/qv-belt.png", while one of the Dorrin Series gets the placeholder.
void Part::setImgPath(const QString &seriesName) {
  for (const PartSeriesPictures &series : kPartSeries) {
    if (seriesName != QLatin1String(series.series)) {
      continue;
    }
    const QString stem = QLatin1String(partPictureStem(partType, series));
    imgPath = stem.isEmpty()
                  ? kNoPicture
                  : QStringLiteral("assets/mobile/maintenance/") + QLatin1String(series.folder) +
                        QLatin1Char('/') + QLatin1String(series.prefix) + stem + QStringLiteral(".png");
    return;
  }
  imgPath = kNoPicture;
}

double Part::currentPrintLengthUser() const {
  // The floor of 0 covers a current distance below the one stored at the last reset. With 1320.5
  // now and 1200 then, the result is 120.5.
  return roundTo(std::max(0.0, nowPrintDistance - lastResetPrintDistance), 2);
}

double Part::totalPrinterLength() const {
  return roundTo(nowPrintDistance, 2);
}

double Part::remainingPrintLength() const {
  // Not clamped: 320 printed on an interval of 300 gives -20.
  return roundTo(intervalLen - currentPrintLengthUser(), 2);
}

double Part::maintenanceInterval() const {
  return roundTo(intervalLen, 2);
}

double Part::printLengthPercentage() const {
  // Written as a negation so that NaN is caught along with zero and negative intervals. Such a
  // part counts as full, which also avoids the division by zero.
  if (!(intervalLen > 0)) {
    return 100;
  }
  // With an interval of 300 and 120.5 printed, the share is 59.83.
  const double share = (intervalLen - currentPrintLengthUser()) / intervalLen * 100;
  return roundTo(std::clamp(share, 0.0, 100.0), 2);
}

// Looks for a log entry with this part's task code. The part type is not compared, so parts of the
// same task share a record. Without a registered controller or a readable log the answer is false.
bool Part::hasMaintenanceRecord() const {
  const MaintenanceController *controller = MaintenanceController::registered();
  if (!controller) {
    return false;
  }
  const ordered_json &log = controller->maintenanceLog();
  if (!log.is_object()) {
    return false;
  }
  const auto entries = log.find("log");
  if (entries == log.end()) {
    return false;
  }
  if (!entries->is_array()) {
    return false;
  }
  // Held as JSON so that the comparison is numeric and a logged 5.0 still matches 5.
  const ordered_json code = task_type::code(taskType);
  for (const ordered_json &entry : *entries) {
    if (!entry.is_object()) {
      return false;  // the walk stops at an entry it cannot read
    }
    const auto it = entry.find("taskEnum");
    if (it != entry.end() && it->is_number() && *it == code) {
      return true;
    }
  }
  return false;
}

std::optional<qint64> Part::timeReference() const {
  // The part's own reset date comes first, but only when the log confirms it; otherwise the time
  // counts from when time intervals were switched on.
  if (lastResetDate != 0 && hasMaintenanceRecord()) {
    return lastResetDate;
  }
  const qint64 switchedOn = maintenance_part::intervalSwitchTime();
  if (switchedOn != 0) {
    return switchedOn;
  }
  return std::nullopt;
}

double Part::remainingPrintDate() const {
  const std::optional<qint64> reference = timeReference();
  // 0.0 also means "due now", so callers must check timeReference before trusting the value, as
  // isAlarm does.
  if (!reference) {
    return 0.0;
  }
  // An interval of 90 days with a reference 30 days ago gives 60.0; an overdue part gives a
  // negative number.
  return roundTo(double(intervalDate + *reference - maintenance_part::nowSeconds()) / 86400.0, 1);
}

double Part::remainingLifePercentage() const {
  const double lengthShare = intervalLen > 0 ? printLengthPercentage() : 100.0;
  const MaintenanceController *controller = MaintenanceController::registered();
  if (!controller || !controller->isTimeIntervalEnabled()) {
    return lengthShare;
  }
  const std::optional<qint64> reference = timeReference();
  // An interval below one second is skipped, which also protects the division that follows.
  if (intervalDate >= 1 && reference) {
    const double left = double(intervalDate + *reference - maintenance_part::nowSeconds());
    const double timeShare = roundTo(std::clamp(left / double(intervalDate) * 100, 0.0, 100.0), 2);
    // The measure that runs out first decides: 59.83 by length and 66.67 by time give 59.83.
    return std::min(lengthShare, timeShare);
  }
  return lengthShare;
}

bool Part::isAlarm() const {
  // The threshold is a percentage of the length left: at 10, an interval of 300 alarms once 270
  // are printed.
  const bool lengthAlarm = printLengthPercentage() <= alarmThreshold;
  const MaintenanceController *controller = MaintenanceController::registered();
  if (!controller || !controller->isTimeIntervalEnabled()) {
    return lengthAlarm;
  }
  if (timeReference()) {
    // The days are rounded to one decimal, so the time alarm starts slightly early, when less than
    // about 72 minutes remain.
    return lengthAlarm || remainingPrintDate() <= 0;
  }
  return lengthAlarm;
}

QString Part::formattedRemainingDays() const {
  if (!timeReference()) {
    return QString();
  }
  const double days = remainingPrintDate();
  // Whole days are rounded down, so 1.9 shows as 1. Anything below 1, including an overdue
  // negative value, gets the "less than one day" text.
  if (days >= 1) {
    return i18n::tr(QStringLiteral("remainingDays"),
                    {{QStringLiteral("days"), QString::number(qint64(std::floor(days)))}});
  }
  return i18n::tr(QStringLiteral("lessThanOneDay"));
}

int Task::alarmNumber() const {
  // The alarms are worked out anew on each call, so the count can rise as time passes.
  return int(std::count_if(parts.begin(), parts.end(), [](const Part &part) { return part.isAlarm(); }));
}
