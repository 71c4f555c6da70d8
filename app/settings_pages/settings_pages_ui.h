#pragma once

#include "settings/settings_ui_hooks.h"

namespace settings_pages {

// What the settings controller shows through the shell: tip dialogs, bottom notice
// panels, the desktop file dialogs, the administrator login (when the users pages registered one) and the
// reconnect cover.
class ShellSettingsUi : public BasicSettingsUi {
 public:
  void showTip(const QString &code, bool success, const QString &message) override;
  void showLowerNotice(const QString &text, bool success) override;
  std::function<void()> showLoadingNotice(const QString &text) override;
  std::function<void(bool)> showProgressNotice(const QString &text) override;
  QCoro::Task<std::optional<QString>> getSaveLocation(QString suggestedName, QStringList extensions) override;
  QCoro::Task<std::optional<QString>> openFile(QStringList extensions) override;
  QCoro::Task<bool> showAdminLogin() override;
  void showReconnectCover() override;
};

// The administrator login: the registered AdminLoginGate's, else the fallback that
// passes only while the printer has no user accounts switched on.
QCoro::Task<bool> adminLogin();

}  // namespace settings_pages
