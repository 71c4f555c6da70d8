#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The function a batch operation runs on each ticked printer: four flags, completes
// with false to end the run.
using BatchFunction = std::function<QCoro::Task<bool>(bool, bool, bool, bool)>;

// What the settings controllers show or ask through the screens above them: tips,
// bottom notices, file dialogs, the administrator login and the reconnect cover.
// The pages module registers its implementation in core::ServiceLocator; until then
// settingsUi() gives BasicSettingsUi, which logs what it cannot show.
class SettingsUiHooks {
 public:
  virtual ~SettingsUiHooks() = default;

  // ShowDialogTips of type "tips" with the record Tips::customTips(code, success, message).
  virtual void showTip(const QString &code, bool success, const QString &message) = 0;
  // LowerDialogTips: the notice with its text, then done with success or failure.
  virtual void showLowerNotice(const QString &text, bool success) = 0;
  // LowerDialogTips while something runs: shows the text with the busy indicator;
  // the returned call hides the panel at once.
  virtual std::function<void()> showLoadingNotice(const QString &text) = 0;
  // LowerDialogTips for an operation: shows the text with the busy indicator; the
  // returned call ends that panel with the success or failure view. By default the
  // loading panel goes and a finished notice follows.
  virtual std::function<void(bool)> showProgressNotice(const QString &text);
  // DesktopFileDialog::getSaveLocation and openFile: the chosen path, none when cancelled.
  virtual QCoro::Task<std::optional<QString>> getSaveLocation(QString suggestedName,
                                                              QStringList extensions) = 0;
  virtual QCoro::Task<std::optional<QString>> openFile(QStringList extensions) = 0;
  // The administrator login; completes with whether the operator may go on.
  virtual QCoro::Task<bool> showAdminLogin() = 0;
  // ReportListener::showReconnectDialog: the cover while the printer reconnects.
  virtual void showReconnectCover() = 0;
  // DeleteSelect: asks which printer-file categories to delete and then starts the
  // batch run with the function. The printer-files screens provide the dialog
  // (setDeleteSelect); without it the call is logged and nothing runs.
  virtual void showDeleteSelect(BatchFunction batch);
  static void setDeleteSelect(std::function<void(BatchFunction)> open);
};

// Logs every tip and notice, has no file dialog, and lets the login pass only while
// the printer's read-back settings have no user accounts switched on.
class BasicSettingsUi : public SettingsUiHooks {
 public:
  void showTip(const QString &code, bool success, const QString &message) override;
  void showLowerNotice(const QString &text, bool success) override;
  std::function<void()> showLoadingNotice(const QString &text) override;
  QCoro::Task<std::optional<QString>> getSaveLocation(QString suggestedName, QStringList extensions) override;
  QCoro::Task<std::optional<QString>> openFile(QStringList extensions) override;
  QCoro::Task<bool> showAdminLogin() override;
  void showReconnectCover() override;
};

// The registered hooks, or a BasicSettingsUi.
SettingsUiHooks &settingsUi();

// The users controller's record of whether the printer has user accounts switched
// on; the users pages register it, the settings refill hands it the read-back value.
class UsersAccountSink {
 public:
  virtual ~UsersAccountSink() = default;
  virtual void updateIsEnableAccount(bool enabled) = 0;
};
