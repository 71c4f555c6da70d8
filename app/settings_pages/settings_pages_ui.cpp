#include "settings_pages/settings_pages_ui.h"

#include "settings_pages/utility_page.h"

#include "core/service_locator.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "transport/report_listener.h"

#include <memory>

namespace settings_pages {

namespace {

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
  QCoro::Task<> done = noticeDone(panel, success);
  Q_UNUSED(done);
}

QCoro::Task<bool> ShellSettingsUi::showAdminLogin() {
  if (auto *login = core::ServiceLocator::instance().tryFind<AdminLoginGate>()) {
    const bool passed = co_await login->showAdminLogin();
    co_return passed;
  }
  const bool passed = co_await BasicSettingsUi::showAdminLogin();
  co_return passed;
}

void ShellSettingsUi::showReconnectCover() {
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    listener->showReconnectDialog();
    return;
  }
  BasicSettingsUi::showReconnectCover();
}

void install() {
  home_page_parts::setPage(0, [] {
    auto &locator = core::ServiceLocator::instance();
    if (!locator.isRegistered<SettingsUiHooks>()) {
      locator.put<SettingsUiHooks>(std::make_unique<ShellSettingsUi>());
    }
    return new UtilityPage;
  });
}

namespace {
// The application library holds this module whole, so the page is there at start.
const bool kInstalled = [] {
  install();
  return true;
}();
}  // namespace

}  // namespace settings_pages
