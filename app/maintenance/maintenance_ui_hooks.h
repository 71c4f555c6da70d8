#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

// What the maintenance controller shows or asks through the screens above it. The
// maintenance screens register their implementation in core::ServiceLocator; while
// none is registered the controller logs what it could not show.
class MaintenanceUiHooks {
 public:
  virtual ~MaintenanceUiHooks() = default;

  // The confirmation dialog ("dlgWithCancel", code "0x00", failure icon) with the
  // message: true for confirm; false for cancel and for a dialog that closed any
  // other way (replaced by another tip, closed from outside).
  virtual QCoro::Task<bool> confirm(QString message) = 0;
  // The bottom result panel: the message loading, then the success or failure mark.
  virtual void showResult(const QString &message, bool success) = 0;
  // The tip dialog of type "tips" with the record of that code and message key.
  virtual void showTip(const QString &code, const QString &messageKey) = 0;
};

// The registered hooks, or none.
MaintenanceUiHooks *maintenanceUi();
