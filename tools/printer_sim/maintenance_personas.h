#pragma once

#include "printer_sim/persona.h"

namespace printer_sim {

// The variants of personas/maintenance.json the maintenance screens are tried on.
enum class MaintenanceVariant {
  asFiled,          // both switch settings present and typed, the tasks as filed
  switchAbsent,     // no "intervalDateSwitch" and no "openIntervalDateSwitchTime"
  switchWrongType,  // "intervalDateSwitch" a text, "openIntervalDateSwitchTime" a text
  noTasks,          // both settings present, no task at all
  emptyLog,         // the log file holds no record
};

// The persona changed to the variant.
void applyMaintenanceVariant(Persona &persona, MaintenanceVariant variant);

}  // namespace printer_sim
