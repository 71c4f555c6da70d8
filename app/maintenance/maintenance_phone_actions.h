#pragma once

#include "maintenance/maintenance_part.h"

#include <qcoro/qcorotask.h>
#include <QString>

// What the phone's details page sends after its dialogs: a new interval for every
// part of a task, and the record of a maintenance.
namespace maintenance_phone {

// Sets the interval of every part of the task (found again in the controller's list
// before each send, so a reload in between is followed), one after another, then
// reads the data again and announces the update.
QCoro::Task<> setTaskInterval(TaskType taskType, bool isPreventative, qint64 intervalSeconds,
                              double intervalLen);
// Resets every part of the task with the operator's details; a part counts only when
// the printer took its reset. Reloads the log and reports "<task> Reset Success!" or
// "<task> updateFailed". True when every part was reset.
QCoro::Task<bool> recordTask(Task task, QString operatorName, QString contactInfo, QString annotation);

}  // namespace maintenance_phone
