#pragma once

#include "maintenance/maintenance_ui_hooks.h"

#include <qcoro/qcorotask.h>

namespace maintenance_ui {

// The maintenance controller's dialogs and panels on the shell: the confirmation
// dialog, the bottom result panel and the tip dialog.
class ShellMaintenanceUi : public MaintenanceUiHooks {
 public:
  QCoro::Task<bool> confirm(QString message) override;
  void showResult(const QString &message, bool success) override;
  void showTip(const QString &code, const QString &messageKey) override;
};

// Registers ShellMaintenanceUi (once).
void registerMaintenanceUi();
// Hands the start-up the registrations of MaintenanceController and ViewLogController
// and the home page its main page 5 (called by app_modules::install).
void install();

}  // namespace maintenance_ui
