#pragma once

#include "maintenance/maintenance_part.h"

#include <qcoro/qcorotask.h>
#include <QString>

// Recording a maintenance: every part of the task is reset on the printer with the
// operator, contact and annotation, then the log is read again.
namespace maintenance_record {

// The contact information sent: with the e-mail shown, the contact, " / " and the
// e-mail; else the contact alone.
QString contactInfo(const QString &contact, const QString &email, bool showEmail);

// The log tag and the failure notice of the screen that records.
struct RecordVoice {
  QString tag = QStringLiteral("[MaintenanceRecordOverlay/_submitRecord] ");
  QString failureKey = QStringLiteral("resetFail");
};

// Resets the task's parts one after the other. A part counts as reset only when the
// printer took it; such a part's last service becomes now at its current length in
// the controller's lists, the others keep theirs. Then reloads the log, shows
// "<task> Reset Success!" or the failure message and refreshes the pages. True when
// every part was reset. Values go out as given (untrimmed).
QCoro::Task<bool> submitRecord(Task task, QString operatorName, QString contactInfo, QString annotation,
                               RecordVoice voice = {});

}  // namespace maintenance_record
