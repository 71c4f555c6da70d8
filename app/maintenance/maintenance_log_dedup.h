#pragma once

#include "core/json_fwd.h"

// The maintenance log without the duplicate entries that recording one task with
// several parts produces (same task, same operator, dates under 2 s apart).
namespace maintenance_log_dedup {

// The map entries of list, deduplicated, newest first; other elements are dropped.
nlohmann::ordered_json dedupMaintenanceLogs(const nlohmann::ordered_json &list);

}  // namespace maintenance_log_dedup
