/*
 * Converts one JSON log entry into the typed view used for display. Numbers go through a tolerant
 * integer reader and texts through a helper, so a missing or odd field falls back to a default and
 * the other fields are still read.
 */
#include "maintenance/maintenance_log_view.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace maintenance_log_view {

namespace {

using nlohmann::ordered_json;

QString logViewText(const ordered_json &entry, const char *key) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return QString();
  }
  // dump() would add quotes to a text, so only other types go through it.
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

}  // namespace

qint64 _asLogInt(const ordered_json &value, qint64 fallback) {
  if (value.is_number_integer()) {
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    const double real = value.get<double>();
    // The bound lies just under the 64-bit maximum, which keeps the conversion defined; NaN and
    // infinity give the fallback.
    return std::isfinite(real) && std::fabs(real) < 9.2e18 ? qint64(std::trunc(real)) : fallback;
  }
  if (value.is_string()) {
    bool ok = false;
    // " 42 " reads as 42, while "4.5" does not parse as an integer and gives the fallback.
    const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
  }
  return fallback;
}

MaintenanceLogEntryView parseMaintenanceLogEntry(const ordered_json &entry) {
  MaintenanceLogEntryView view;
  if (!entry.is_object()) {
    return view;
  }
  static const ordered_json absent;
  const auto task = entry.find("taskEnum");
  // -1 is no valid code, so an absent or unreadable task ends as none instead of as task 0.
  view.task = task_type::fromCode(_asLogInt(task == entry.end() ? absent : *task, -1));
  const auto date = entry.find("lastResetDate");
  view.lastResetDate = _asLogInt(date == entry.end() ? absent : *date, 0);
  view.operatorName = logViewText(entry, "operatorName");
  view.contactInfo = logViewText(entry, "contactInfo");
  view.annotation = logViewText(entry, "annotation");
  return view;
}

}  // namespace maintenance_log_view
