/*
 * Builds the printer module for one test and takes it down again. The constructor resets the
 * globals, fills an emptied service locator with a scripted link, recording page hooks, two
 * controllers and the status holder, and keeps raw pointers to those the tests use. Each hook
 * writes a short text into the shared HookRecord, so a test can compare the order of calls as one
 * string list. The locator owns the services; the pointers are valid until the destructor clears
 * it.
 */
#include "support/printers_fixture.h"

#include <nlohmann/json.hpp>
#include "core/service_locator.h"
#include "link/globals.h"
#include "testing/printer_globals_reset.h"

PrintersFixture::PrintersFixture() {
  // Globals and locator outlive a single test, so both are emptied before a new service is
  // created.
  resetGlobals();
  auto &locator = core::ServiceLocator::instance();
  locator.clear();
  // The link is registered under its interface, where the module looks it up; the cast gives tests
  // the scripted type back.
  link =
      &static_cast<ScriptedPrinterLink &>(locator.put<PrinterLink>(std::make_unique<ScriptedPrinterLink>()));
  auto pageHooks = std::make_unique<PrinterPageHooks>();
  // The hooks hold a pointer to a fixture member. That works because the destructor's body clears
  // the locator, and the hooks with it, before members are destroyed.
  HookRecord *record = &hooks;
  pageHooks->retrieveFromPrinter = [record]() -> QCoro::Task<bool> {
    record->calls << QStringLiteral("retrieve");
    co_return record->retrieveResult;
  };
  pageHooks->readBackForBatchSend = [record]() -> QCoro::Task<bool> {
    record->calls << QStringLiteral("readBack");
    co_return record->readBackResult;
  };
  pageHooks->getSigDBData = [record]() -> QCoro::Task<bool> {
    record->calls << QStringLiteral("sigdb");
    co_return true;
  };
  pageHooks->updateMaintenanceData = [record]() -> QCoro::Task<bool> {
    record->calls << QStringLiteral("maintenance");
    co_return true;
  };
  pageHooks->resetSettingsPages = [record] { record->calls << QStringLiteral("resetSettings"); };
  pageHooks->selectMenu = [record](int index) { record->calls << QStringLiteral("menu:%1").arg(index); };
  pageHooks->refreshScriptFiles = [record] { record->calls << QStringLiteral("scripts"); };
  pageHooks->refreshFileCategory = [record] { record->calls << QStringLiteral("files"); };
  pageHooks->showNotification = [record](const nlohmann::ordered_json &n, std::function<void()> action) {
    record->calls << QStringLiteral("notification");
    record->lastNotification = n;
    // Kept so that a test can run the notification's action itself, as a click would.
    record->lastNotificationAction = std::move(action);
  };
  pageHooks->showErrorToast = [record](const QString &text) {
    record->calls << QStringLiteral("toast:") + text;
  };
  pageHooks->showTip = [record](const QString &code, const QString &key) {
    record->calls << QStringLiteral("tip:") + code + QStringLiteral(":") + key;
  };
  pageHooks->rescaleBarcodes = [record](int newDpi, int oldDpi) {
    record->calls << QStringLiteral("rescale:%1:%2").arg(newDpi).arg(oldDpi);
  };
  pageHooks->setPreventClose = [record](bool on) {
    record->calls << QStringLiteral("preventClose:%1").arg(on);
  };
  locator.put<PrinterPageHooks>(std::move(pageHooks));
  // Two controllers of one type live side by side under different tags; pc points to the first.
  pc = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
  locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("mobile"));
  holder = static_cast<ConnectionStatusHolder *>(
      &locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
}

PrintersFixture::~PrintersFixture() {
  // Services go first. Resetting the globals afterwards also undoes whatever a service writes
  // while it is being destroyed.
  core::ServiceLocator::instance().clear();
  resetGlobals();
}

void PrintersFixture::resetGlobals() {
  testing_support::resetPrinterGlobals();
}

PrinterEntry PrintersFixture::entry(const QString &name, const QString &uid, int connectType,
                                    const QString &ip, int usbport) {
  return PrinterEntry(nlohmann::ordered_json{
      {"name", name.toStdString()},
      {"driverName", "ZANTOR Drv"},
      {"message", connectType == 1 ? ("IP : " + ip).toStdString()
                                   : ("USB : 00" + QString::number(usbport)).toStdString()},
      {"IP", ip.toStdString()},
      {"model", "QV 300"},
      {"uid", uid.toStdString()},
      {"status", -1},
      {"usbport", usbport},
      {"icon", "assets/printers/qv_big.png"},
      {"connectType", connectType},
  });
}
