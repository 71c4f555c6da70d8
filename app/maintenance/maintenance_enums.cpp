/*
 * Maps task and part values to their numeric codes, language keys, display texts and debug-style
 * names. Each enumeration has a constant row table indexed by the enumerator's position, and one
 * template does the lookups for both. The functions in the two namespaces only forward to the
 * matching table.
 */
#include "maintenance/maintenance_enums.h"

#include "i18n/app_localization.h"

#include <array>

namespace {

struct MaintenanceEnumRow {
  const char *value;
  const char *key;
};

// Rows must stand in the order of TaskType, because the position is the code. The first text is
// the enumerator's name and the second its language key, which can differ: cleanSensors uses
// "cleanMediaAndRibbonSensors".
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

// Follows the order of PartType in the same way; a new part needs an enumerator, a row at the same
// position and a higher kCount.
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

// The code, table key, text and text form of a value of either enumeration.
template <class Enum, size_t N>
struct MaintenanceEnumTable {
  // Only a reference is held, so the rows must outlive the table; both row arrays have static
  // storage.
  const std::array<MaintenanceEnumRow, N> &rows;
  const char *typeName;

  std::optional<Enum> fromCode(qint64 code) const {
    // The range is checked on the 64-bit number before the conversion, so a huge code cannot be
    // narrowed into a valid one.
    if (code < 0 || code >= qint64(N)) {
      return std::nullopt;
    }
    return Enum(code);
  }
  // The value is used as an index without a check, so it must be a declared enumerator or come
  // from fromCode.
  QString key(Enum value) const { return QLatin1String(rows[size_t(value)].key); }
  QString text(Enum value) const { return i18n::tr(key(value)); }
  QString form(Enum value) const {
    return QLatin1String(typeName) + QLatin1Char('.') + QLatin1String(rows[size_t(value)].value);
  }
};

constexpr MaintenanceEnumTable<TaskType, task_type::kCount> kTasks{kTaskRows, "TaskType"};
constexpr MaintenanceEnumTable<PartType, part_type::kCount> kParts{kPartRows, "PartType"};

}  // namespace

namespace task_type {

int code(TaskType type) {
  return int(type);
}
std::optional<TaskType> fromCode(qint64 code) {
  return kTasks.fromCode(code);
}
QString descriptionKey(TaskType type) {
  return kTasks.key(type);
}
QString description(TaskType type) {
  return kTasks.text(type);
}
QString toString(TaskType type) {
  return kTasks.form(type);
}

}  // namespace task_type

namespace part_type {

int code(PartType type) {
  return int(type);
}
std::optional<PartType> fromCode(qint64 code) {
  return kParts.fromCode(code);
}
QString descriptionKey(PartType type) {
  return kParts.key(type);
}
QString description(PartType type) {
  return kParts.text(type);
}
QString toString(PartType type) {
  return kParts.form(type);
}

}  // namespace part_type
