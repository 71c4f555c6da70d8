#pragma once

#include <QString>

#include <optional>

// The maintenance tasks and wear parts. A value's code is its position, the
// "taskEnum" / "partEnum" of the printer's maintenance command.
enum class TaskType {
  cleanPrintheadAndPlaten,
  cleanSensors,
  cleanGuideRods,
  cleanCabin,
  checkStructures,
  replacePrinthead,
  replacePlaten,
  replaceBelt,
  replaceMotor,
};

enum class PartType {
  printheadAndPlaten,
  mediaSensor,
  ribbonSensor,
  mediaGuideRod,
  ribbonGuideRod,
  cabin,
  printhead,
  platenRoller,
  ribbonShaft,
  labelShaft,
  belt,
  motor,
};

namespace task_type {

inline constexpr int kCount = 9;
int code(TaskType type);
// The value of that code, none for any other number.
std::optional<TaskType> fromCode(qint64 code);
// The language-table key of the value and its display text.
QString descriptionKey(TaskType type);
QString description(TaskType type);
// "TaskType.replaceBelt".
QString toString(TaskType type);

}  // namespace task_type

namespace part_type {

inline constexpr int kCount = 12;
int code(PartType type);
std::optional<PartType> fromCode(qint64 code);
QString descriptionKey(PartType type);
QString description(PartType type);
QString toString(PartType type);

}  // namespace part_type
