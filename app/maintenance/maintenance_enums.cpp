#include "maintenance/maintenance_enums.h"

#include "i18n/app_localization.h"

#include <array>

namespace {

struct MaintenanceEnumRow {
  const char *value;
  const char *key;
};

constexpr std::array<MaintenanceEnumRow, task_type::kCount> kTaskRows{{
    {"cleanPrintheadAndPlaten", "cleanPrintheadAndPlaten"},
    {"cleanSensors", "cleanMediaAndRibbonSensors"},
    {"cleanGuideRods", "cleanMediaAndRibbonGuideRods"},
    {"cleanCabin", "cleanPrinterCabin"},
    {"checkStructures", "checkForLooseMechanicalStructures"},
    {"replacePrinthead", "replacePrinthead"},
    {"replacePlaten", "replacePlatenRoller"},
    {"replaceBelt", "replaceBelt"},
    {"replaceMotor", "replaceMotor"},
}};

constexpr std::array<MaintenanceEnumRow, part_type::kCount> kPartRows{{
    {"printheadAndPlaten", "printheadAndPlaten"},
    {"mediaSensor", "ribbonAndMediaSensors"},
    {"ribbonSensor", "ribbonSensor"},
    {"mediaGuideRod", "ribbonAndMediaGuide"},
    {"ribbonGuideRod", "ribbonGuideRod"},
    {"cabin", "cabin"},
    {"printhead", "printhead"},
    {"platenRoller", "platenRoller"},
    {"ribbonShaft", "ribbonShaft"},
    {"labelShaft", "labelShaft"},
    {"belt", "belt"},
    {"motor", "motor"},
}};

}  // namespace

namespace task_type {

int code(TaskType type) {
  return int(type);
}

std::optional<TaskType> fromCode(qint64 code) {
  if (code < 0 || code >= kCount) {
    return std::nullopt;
  }
  return TaskType(code);
}

QString descriptionKey(TaskType type) {
  return QLatin1String(kTaskRows[code(type)].key);
}

QString description(TaskType type) {
  return i18n::tr(descriptionKey(type));
}

QString toString(TaskType type) {
  return QStringLiteral("TaskType.") + QLatin1String(kTaskRows[code(type)].value);
}

}  // namespace task_type

namespace part_type {

int code(PartType type) {
  return int(type);
}

std::optional<PartType> fromCode(qint64 code) {
  if (code < 0 || code >= kCount) {
    return std::nullopt;
  }
  return PartType(code);
}

QString descriptionKey(PartType type) {
  return QLatin1String(kPartRows[code(type)].key);
}

QString description(PartType type) {
  return i18n::tr(descriptionKey(type));
}

QString toString(PartType type) {
  return QStringLiteral("PartType.") + QLatin1String(kPartRows[code(type)].value);
}

}  // namespace part_type
