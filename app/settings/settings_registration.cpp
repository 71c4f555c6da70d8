/*
 * Connects the link and printer code to the settings controller without either naming its class.
 * Registration puts the controller into the service locator, and the hooks look it up there each
 * time they run, so they may be filled before it exists. Without a controller they log or give a
 * negative answer instead of failing.
 */
#include "settings/settings_registration.h"

#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"

#include <QPointer>

namespace settings {

UtilityFunctionController &registerController() {
  // A repeated call gives the controller already there, so its edits and baselines are not
  // replaced by a new one.
  if (UtilityFunctionController *found = controller()) {
    return *found;
  }
  auto &locator = core::ServiceLocator::instance();
  // The locator takes ownership and files the object under the base type. The cast back down is
  // valid because the object was made as the settings type on this very line.
  return static_cast<UtilityFunctionController &>(
      locator.put<::UtilityFunctionController>(std::make_unique<UtilityFunctionController>()));
}

void fillPrinterPageHooks(PrinterPageHooks &hooks) {
  hooks.retrieveFromPrinter = []() -> QCoro::Task<bool> {
    UtilityFunctionController *found = controller();
    if (!found) {
      sdk_func::info(QStringLiteral("[settings] retrieveFromPrinter: no settings controller registered"));
      co_return false;
    }
    // The controller may be destroyed while the read-back is awaited. The guard then turns null,
    // and isBatchSending is read only while it is set.
    QPointer<UtilityFunctionController> guard(found);
    const bool result = co_await found->retrieveFromPrinter();
    // A connect or switch whose read-back fails says so, as the retrieve button does:
    // the pages would otherwise show the previous values as the printer's. A refusal
    // during a batch send has shown its own tip.
    if (!result && guard && globals::isConnected && !guard->isBatchSending) {
      settingsUi().showLowerNotice(settings::tr(QStringLiteral("retrieveFail")), false);
    }
    co_return result;
  };
  hooks.readBackForBatchSend = []() -> QCoro::Task<bool> {
    UtilityFunctionController *found = controller();
    if (!found) {
      sdk_func::info(QStringLiteral("[settings] readBackForBatchSend: no settings controller registered"));
      co_return false;
    }
    // Nothing touches the controller after this wait, so no guard is held. A failure is told by
    // the result alone, without a notice.
    const bool result = co_await found->readBackForBatchSend();
    co_return result;
  };
  hooks.meetReturningPrinter = [](const QString &address, const QString &serial) {
    UtilityFunctionController *found = controller();
    if (!found) {
      return ReturningPrinter::other;
    }
    switch (found->meetReturningPrinter(address, serial)) {
      case UtilityFunctionController::Returning::sameWithEdits:
        return ReturningPrinter::sameWithEdits;
      case UtilityFunctionController::Returning::same:
        return ReturningPrinter::same;
      // This gives the same answer as having no controller: the printer is treated as a different
      // one.
      case UtilityFunctionController::Returning::other:
        break;
    }
    return ReturningPrinter::other;
  };
  hooks.resetSettingsPages = [] {
    if (UtilityFunctionController *found = controller()) {
      found->init();
    } else {
      sdk_func::info(QStringLiteral("[settings] resetSettingsPages: no settings controller registered"));
    }
  };
}

}  // namespace settings
