#include "settings/settings_ui_hooks.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"

void BasicSettingsUi::showTip(const QString &code, bool success, const QString &message) {
  sdk_func::info(QStringLiteral("[settings] tip ") + code +
                 (success ? QStringLiteral(" (ok): ") : QStringLiteral(": ")) + message);
}

void BasicSettingsUi::showLowerNotice(const QString &text, bool success) {
  sdk_func::info(QStringLiteral("[settings] notice: ") + text +
                 (success ? QStringLiteral(" (ok)") : QStringLiteral(" (failed)")));
}

std::function<void(bool)> SettingsUiHooks::showProgressNotice(const QString &text) {
  std::function<void()> dismiss = showLoadingNotice(text);
  // The returned call keeps a plain pointer to these hooks, so they must still exist when the
  // operation ends. The loading panel goes first, so that it does not cover the finished notice.
  return [this, text, dismiss](bool success) {
    dismiss();
    showLowerNotice(text, success);
  };
}

std::function<void()> BasicSettingsUi::showLoadingNotice(const QString &text) {
  sdk_func::info(QStringLiteral("[settings] notice: ") + text);
  return [] {};
}

QCoro::Task<std::optional<QString>> BasicSettingsUi::getSaveLocation(QString suggestedName, QStringList) {
  sdk_func::info(QStringLiteral("[settings] no save dialog for ") + suggestedName);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BasicSettingsUi::openFile(QStringList) {
  sdk_func::info(QStringLiteral("[settings] no open dialog"));
  co_return std::nullopt;
}

QCoro::Task<bool> BasicSettingsUi::showAdminLogin() {
  // Only a boolean true holds the operator back; before a read-back has brought the key, the login
  // passes.
  const auto it = globals::allProperty.find("isEnableAccount");
  if (it != globals::allProperty.end() && it->is_boolean() && it->get<bool>()) {
    sdk_func::info(QStringLiteral(
        "[settings] the printer has user accounts on and no administrator login is available"));
    co_return false;
  }
  co_return true;
}

void BasicSettingsUi::showReconnectCover() {
  sdk_func::info(QStringLiteral("[settings] no reconnect cover to show"));
}

namespace {
// One opener serves all hooks, so setDeleteSelect works before any implementation is registered
// and survives a change of it.
std::function<void(BatchFunction)> &deleteSelectOpener() {
  static std::function<void(BatchFunction)> open;
  return open;
}
}  // namespace

void SettingsUiHooks::showDeleteSelect(BatchFunction batch) {
  // An empty std::function tests false here; calling it would throw.
  if (const auto &open = deleteSelectOpener()) {
    open(std::move(batch));
    return;
  }
  sdk_func::info(QStringLiteral("[settings] the delete dialog is not available"));
}

void SettingsUiHooks::setDeleteSelect(std::function<void(BatchFunction)> open) {
  deleteSelectOpener() = std::move(open);
}

SettingsUiHooks &settingsUi() {
  if (auto *hooks = core::ServiceLocator::instance().tryFind<SettingsUiHooks>()) {
    return *hooks;
  }
  // Made on first use and kept until the program ends. A reference to it held by a caller does not
  // change to hooks registered later, so callers should ask again.
  static BasicSettingsUi basic;
  return basic;
}
