/*
 * Carries the settings hooks out with the shell's own panels and dialogs. Notices are shared
 * panels, kept alive by the coroutine or callback that will close them; file questions are passed
 * to the desktop dialog and awaited. Login and reconnect cover look up a registered service at
 * each call and fall back to the basic hooks when there is none.
 */
#include "settings_pages/settings_pages_ui.h"

#include "core/service_locator.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "transport/report_listener.h"

#include <memory>

namespace settings_pages {

namespace {

// The panel is taken by value: the coroutine's own share keeps it alive until operationDone() has
// finished, after the caller has let go.
QCoro::Task<> noticeDone(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  co_await panel->operationDone(success);
}

}  // namespace

void ShellSettingsUi::showTip(const QString &code, bool success, const QString &message) {
  BasicSettingsUi::showTip(code, success, message);
  shell::ShowDialogTips(shell::Tips::customTips(code, success, message), QStringLiteral("tips")).show();
}

void ShellSettingsUi::showLowerNotice(const QString &text, bool success) {
  auto panel = std::make_shared<shell::LowerDialogTips>(text);
  panel->showLoading();
  // Dropping the task does not stop the coroutine; it runs on by itself.
  QCoro::Task<> done = noticeDone(panel, success);
  Q_UNUSED(done);
}

// The panel stays until the returned function is called, and that function owns a share of it, so
// the caller must keep it to be able to close the notice.
std::function<void()> ShellSettingsUi::showLoadingNotice(const QString &text) {
  auto panel = std::make_shared<shell::LowerDialogTips>(text);
  panel->showLoading();
  return [panel] { panel->dismiss(); };
}

std::function<void(bool)> ShellSettingsUi::showProgressNotice(const QString &text) {
  auto panel = std::make_shared<shell::LowerDialogTips>(text);
  panel->showLoading();
  return [panel](bool success) {
    QCoro::Task<> done = noticeDone(panel, success);
    Q_UNUSED(done);
  };
}

namespace {

// No extensions gives no group at all rather than a group with an empty list.
QList<ui_widgets::FileTypeGroup> typeGroupsOf(const QStringList &extensions) {
  if (extensions.isEmpty()) {
    return {};
  }
  return {ui_widgets::FileTypeGroup{QString(), extensions}};
}

}  // namespace

QCoro::Task<std::optional<QString>> ShellSettingsUi::getSaveLocation(QString suggestedName,
                                                                     QStringList extensions) {
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(suggestedName, typeGroupsOf(extensions));
  co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> ShellSettingsUi::openFile(QStringList extensions) {
  auto asking = ui_widgets::DesktopFileDialog::openFile(typeGroupsOf(extensions));
  const std::optional<ui_widgets::ChosenFile> file = co_await std::move(asking);
  if (!file) {
    co_return std::nullopt;
  }
  co_return file->path;
}

QCoro::Task<bool> adminLogin() {
  if (auto *login = core::ServiceLocator::instance().tryFind<AdminLoginGate>()) {
    const bool passed = co_await login->showAdminLogin();
    co_return passed;
  }
  // The basic hooks are used directly here. Going through ShellSettingsUi would come straight back
  // to this function and never end. The object lives in the coroutine's frame, so it outlasts the
  // wait.
  BasicSettingsUi fallback;
  auto asking = fallback.showAdminLogin();
  const bool passed = co_await std::move(asking);
  co_return passed;
}

QCoro::Task<bool> ShellSettingsUi::showAdminLogin() {
  auto asking = adminLogin();
  const bool passed = co_await std::move(asking);
  co_return passed;
}

void ShellSettingsUi::showReconnectCover() {
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    listener->showReconnectDialog();
    return;
  }
  BasicSettingsUi::showReconnectCover();
}

}  // namespace settings_pages
