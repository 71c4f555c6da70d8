/*
 * Keeps the deduplicated entries, empty when the log is no object or lacks "log", and decides when
 * a new height is worth another build.
 */
#include "maintenance/view_log_controller.h"

#include "maintenance/maintenance_log_dedup.h"

#include <cmath>

void ViewLogController::setEntriesFromLog(const nlohmann::ordered_json &maintenanceLog) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  if (maintenanceLog.is_object()) {
    const auto it = maintenanceLog.find("log");
    if (it != maintenanceLog.end()) {
      list = *it;
    }
  }
  _entries = maintenance_log_dedup::dedupMaintenanceLogs(list);
}

void ViewLogController::afterLayout(std::optional<double> measuredHeight) {
  // With 208 stored, 208.5 is ignored and 209 is announced.
  if (!measuredHeight || std::fabs(*measuredHeight - _contentHeight) <= 0.5) {
    return;
  }
  _contentHeight = *measuredHeight;
  emit changed();
}
