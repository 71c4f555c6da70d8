#pragma once

#include "maintenance/maintenance_part.h"

#include <QList>
#include <QSize>
#include <QString>

#include "core/json_fwd.h"

// What the phone's maintenance pages write where their rules differ from the
// desktop's details texts (maintenance_details), worked out without widgets.
namespace maintenance_phone {

// The picture shown when a part's own cannot be drawn (the desktop's default is no
// raster picture).
inline constexpr const char *kFallbackPicture = "assets/mobile/logo.png";

// --- the maintenance page ----------------------------------------------------
// A task counts as in alarm by its first part alone; a task without parts never does.
bool firstPartInAlarm(const Task &task);
int alarmedTaskCount(const QList<Task> &tasks);
// "2 Alerts", or "No Alerts".
QString sectionSummary(const QList<Task> &tasks);
// The row's two lines: "No issue detected" or "Please check <alarmed parts>", then
// "Last Maintenance: 2024-3-5" from the task's newest record in log, else
// "No maintenance record".
QString taskInfo(const Task &task, const nlohmann::ordered_json &log);
// The newest "lastResetDate" of the task's records in log (0 for none).
qint64 newestRecordOf(const Task &task, const nlohmann::ordered_json &log);
// The first row of a section has a divider above it; the last row of the
// preventative section (when it is not also the first) has none below it.
bool hasTopDivider(int index);
bool hidesBottomDivider(int index, int count, bool isRoutine);

// --- the details page --------------------------------------------------------
// 250 x 225 for printheads, rollers and heads, else 350 x 240.
QSize imageSize(const QString &path);
// The structure picture of the current phone printer's "PrinterType".
QString mechanicalPicture();
// The picture of the task: the structure picture for the structure check, else the part's.
QString picturePath(const Task &task, const Part &part);
// "Total Print Length : 1250.5 M" from the current phone printer, "---" without a length.
QString totalPrintLengthText();
// The life bar: full in alarm, else the remaining share (empty at 0).
double lifeBarShare(const Part &part);
// The days left while the time intervals count, "Overdue" once past, else empty.
QString remainingDaysText(const Part &part);
QString nextPointText(const Part &part, bool timeIntervalEnabled);
// The explanation of a task from its translated title (English and Chinese titles
// have their own texts; others the general one).
QString generateMaintenanceDescription(const QString &title);

// --- the log page ------------------------------------------------------------
// One record of the printer's log as a row shows it.
struct LogRow {
  int code = 0;        // "taskEnum", 0 when absent
  bool known = false;  // the code names a task
  QString taskName;    // the task's description or "Unknown Task"
  QString operatorName;
  QString contactInfo;
  QString annotation;
  qint64 lastResetDate = 0;
  bool blueMarker() const { return code < 5; }
};
LogRow logRow(const nlohmann::ordered_json &entry);
// "2024-03-05 14:07:09" in local time.
QString logDateTime(qint64 seconds);
// "2024-3-5" in local time.
QString shortDate(qint64 seconds);

}  // namespace maintenance_phone
