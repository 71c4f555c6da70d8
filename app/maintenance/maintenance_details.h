#pragma once

#include "maintenance/maintenance_part.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The texts and choices of a task's details page, worked out from a part and the
// printer's state so that the page only draws them.
namespace maintenance_details {

// A number in its shortest decimal form with at least one decimal (300 -> "300.0").
QString realText(double value);

// The structure picture of a printer series, "assets/mobile/logo.svg" for any other.
QString mechanicalPicture(const QString &seriesName);
// The structure picture of the current printer's series.
QString getMechanicalPicture();
// The size a part's picture is drawn at: 250 x 225 for printheads and rollers, else 350 x 240.
QSize imageSize(const QString &path);
// The picture drawn for the task: the structure picture for the structure check,
// else the part's own.
QString picturePath(const Task &task, const Part &part);
// The name above the state: "Mechanical structures" for the structure check, else the part's.
QString partName(const Task &task, const Part &part);

QString statusText(const Part &part);
QString maintenanceDescription(const Part &part);
bool hasValidTimeRecord(const Part &part);
QString remainingDaysText(const Part &part);
// "300.0 M or 90.0 Day" while the time intervals are on, else "300.0 M".
QString intervalText(const Part &part, bool timeIntervalEnabled);
// A table's count of alerts: "No Alerts", "1 Alert", "3 Alerts" (in the interface language).
QString alertCountText(int count);
// "1200.0M".
QString previousPointText(const Part &part);
QString nextPointText(const Part &part, bool timeIntervalEnabled);
// "Total Print Length : 1250.5 M", "---" when the printer reported no length.
QString totalPrintLengthText();
// The filled share of the life bar (0..1) and whether it is drawn orange.
double lifeBarShare(const Part &part);
bool lifeBarAlarm(const Part &part);
// The state mark: none when not in alarm, else orange at 0 % life, blue before.
enum class StateMark { none, blue, orange };
StateMark stateMark(const Part &part);
// "Replacement Tutorial" for the replacement tasks, else "Cleaning Tutorial".
QString tutorialLabel(const Part &part);

// The position shown after clamping index into the list, and the task and first part
// there; none for an empty list or a task without parts.
struct Selection {
  Task task;
  Part part;
};
std::optional<Selection> currentSelection(const QList<Task> &tasks, int &index);

}  // namespace maintenance_details
