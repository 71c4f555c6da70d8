#include "printer_sim/maintenance_personas.h"

namespace printer_sim {

void applyMaintenanceVariant(Persona &persona, MaintenanceVariant variant) {
  switch (variant) {
    case MaintenanceVariant::asFiled:
      return;
    case MaintenanceVariant::switchAbsent:
      persona.allProperty.erase("intervalDateSwitch");
      persona.allProperty.erase("openIntervalDateSwitchTime");
      return;
    case MaintenanceVariant::switchWrongType:
      persona.allProperty["intervalDateSwitch"] = "true";
      persona.allProperty["openIntervalDateSwitchTime"] = "1700000000";
      return;
    case MaintenanceVariant::noTasks:
      persona.maintenance = Json::array();
      return;
    case MaintenanceVariant::emptyLog:
      for (SimFile &file : persona.files) {
        if (file.name.endsWith(QLatin1String("maintenanceLogs.json"))) {
          file.content = QByteArrayLiteral(R"({"log":[]})");
        }
      }
      return;
  }
}

}  // namespace printer_sim
