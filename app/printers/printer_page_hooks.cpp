/*
 * Carries requests of the printer code to the pages through the registered PrinterPageHooks, and
 * turns a missing registration or an unset hook into a logged failure value. hook() looks the
 * function up afresh for each call; callTask awaits the hooks that return a task, and the other
 * wrappers call theirs directly. For a hook without a result, true says only that it was called,
 * not that its work succeeded. translate and runDetached use no hook.
 */
#include "printers/printer_page_hooks.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/uncaught_errors.h"

#include <QHash>
#include <nlohmann/json.hpp>

namespace printer_hooks {

namespace {

PrinterPageHooks *registered() {
  return core::ServiceLocator::instance().tryFind<PrinterPageHooks>();
}

// The member pointer picks the field, so one template serves hooks of different signatures. The
// pointer returned leads into the registered struct itself, so it is meant for use at once and not
// for keeping.
template <class Hook>
const Hook *hook(Hook PrinterPageHooks::*member, const char *name) {
  PrinterPageHooks *hooks = registered();
  if (!hooks || !(hooks->*member)) {
    sdk_func::info(QStringLiteral("[printers] %1 is not available").arg(QLatin1String(name)));
    return nullptr;
  }
  return &(hooks->*member);
}

// The name is held as a bare pointer while the task may be suspended, so it must outlive the call,
// as the string literals passed below do.
QCoro::Task<bool> callTask(std::function<QCoro::Task<bool>()> PrinterPageHooks::*member, const char *name) {
  const auto *fn = hook(member, name);
  if (!fn) {
    co_return false;
  }
  // Copied, so a hook replaced while it runs stays alive.
  const std::function<QCoro::Task<bool>()> call = *fn;
  const bool result = co_await call();
  co_return result;
}

}  // namespace

QCoro::Task<bool> retrieveFromPrinter() {
  return callTask(&PrinterPageHooks::retrieveFromPrinter, "retrieveFromPrinter");
}
QCoro::Task<bool> readBackForBatchSend() {
  return callTask(&PrinterPageHooks::readBackForBatchSend, "readBackForBatchSend");
}
QCoro::Task<bool> getSigDBData() {
  return callTask(&PrinterPageHooks::getSigDBData, "getSigDBData");
}
QCoro::Task<bool> updateMaintenanceData() {
  return callTask(&PrinterPageHooks::updateMaintenanceData, "updateMaintenanceData");
}

ReturningPrinter meetReturningPrinter(const QString &address, const QString &serial) {
  const auto *fn = hook(&PrinterPageHooks::meetReturningPrinter, "meetReturningPrinter");
  // Without a hook the answer is the one that claims nothing about what the pages hold.
  return fn ? (*fn)(address, serial) : ReturningPrinter::other;
}

bool resetSettingsPages() {
  const auto *fn = hook(&PrinterPageHooks::resetSettingsPages, "resetSettingsPages");
  // The hook returns nothing, so the comma expression supplies true once it has run; && keeps a
  // null fn from being called and gives false instead. The void hooks below use the same form.
  return fn && ((*fn)(), true);
}

bool selectMenu(int index) {
  const auto *fn = hook(&PrinterPageHooks::selectMenu, "selectMenu");
  return fn && ((*fn)(index), true);
}

bool refreshScriptFiles() {
  const auto *fn = hook(&PrinterPageHooks::refreshScriptFiles, "refreshScriptFiles");
  return fn && ((*fn)(), true);
}

bool refreshFileCategory() {
  const auto *fn = hook(&PrinterPageHooks::refreshFileCategory, "refreshFileCategory");
  return fn && ((*fn)(), true);
}

// When the hook is not set, onPressed is dropped and never runs.
bool showNotification(const nlohmann::ordered_json &notification, std::function<void()> onPressed) {
  const auto *fn = hook(&PrinterPageHooks::showNotification, "showNotification");
  return fn && ((*fn)(notification, std::move(onPressed)), true);
}

bool showErrorToast(const QString &text) {
  const auto *fn = hook(&PrinterPageHooks::showErrorToast, "showErrorToast");
  return fn && ((*fn)(text), true);
}

bool showTip(const QString &code, const QString &messageKey) {
  const auto *fn = hook(&PrinterPageHooks::showTip, "showTip");
  return fn && ((*fn)(code, messageKey), true);
}

bool showCustomTip(const QString &code, bool success, const QString &text) {
  const auto *fn = hook(&PrinterPageHooks::showCustomTip, "showCustomTip");
  return fn && ((*fn)(code, success, text), true);
}

// Calling an empty std::function throws std::bad_function_call, so a caller tests the remover
// before using it.
std::function<void()> showLoadingCover(const QString &message, bool clickClose) {
  const auto *fn = hook(&PrinterPageHooks::showLoadingCover, "showLoadingCover");
  return fn ? (*fn)(message, clickClose) : std::function<void()>{};
}

// The new resolution comes first; both are plain ints, so the compiler would not notice a swap.
bool rescaleBarcodes(int newDpi, int oldDpi) {
  const auto *fn = hook(&PrinterPageHooks::rescaleBarcodes, "rescaleBarcodes");
  return fn && ((*fn)(newDpi, oldDpi), true);
}

bool setPreventClose(bool prevent) {
  const auto *fn = hook(&PrinterPageHooks::setPreventClose, "setPreventClose");
  return fn && ((*fn)(prevent), true);
}

// Only the hook's name can reach the log here, not the password.
bool updateUsersPassword(const QString &password) {
  const auto *fn = hook(&PrinterPageHooks::updateUsersPassword, "updateUsersPassword");
  return fn && ((*fn)(password), true);
}

QString translate(const QString &key) {
  return i18n::tr(key);
}

void runDetached(QCoro::Task<> task, const QString &source) {
  // Task and source are passed as parameters because a coroutine keeps its parameters in its own
  // frame. Captures would live in the lambda object, which is gone once runDetached returns.
  auto guard = [](QCoro::Task<> inner, QString from) -> QCoro::Task<> {
    try {
      co_await inner;
    } catch (...) {
      // Nobody awaits the outer task, so an error not caught here would reach no one.
      global_error_logging::reportUncaughtError(std::current_exception(), from);
    }
  };
  // The returned task is dropped on purpose: a QCoro coroutine runs on without its Task object.
  guard(std::move(task), source);
}

}  // namespace printer_hooks
