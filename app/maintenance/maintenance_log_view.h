#pragma once

#include "maintenance/maintenance_enums.h"

#include <QString>

#include <optional>

#include "core/json_fwd.h"

// One maintenance log entry prepared for display.
struct MaintenanceLogEntryView {
  std::optional<TaskType> task;  // none for an unknown or unreadable code
  qint64 lastResetDate = 0;
  QString operatorName;
  QString contactInfo;
  QString annotation;
};

namespace maintenance_log_view {

MaintenanceLogEntryView parseMaintenanceLogEntry(const nlohmann::ordered_json &entry);
// An integer as it is, a real truncated, an integer text parsed, else fallback.
qint64 _asLogInt(const nlohmann::ordered_json &value, qint64 fallback);

}  // namespace maintenance_log_view
