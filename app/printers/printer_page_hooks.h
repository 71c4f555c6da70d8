#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "core/json_fwd.h"

#include <functional>

// What the settings pages hold when a printer connects again (PrinterPageHooks::
// meetReturningPrinter).
enum class ReturningPrinter { other, same, sameWithEdits };

// What the printer list and the connection code need of the pages above them (the
// settings pages, the menu, the files and script pages, maintenance, notifications,
// toasts, tips and the label editor). The shell fills one PrinterPageHooks and
// registers it in core::ServiceLocator at start-up; a hook that is not set makes its
// call fail with a log line ("false"), never a pretended success.
struct PrinterPageHooks {
  // UtilityFunctionController::retrieveFromPrinter, readBackForBatchSend,
  // getSigDBData and init (reset every settings page).
  std::function<QCoro::Task<bool>()> retrieveFromPrinter;
  std::function<QCoro::Task<bool>()> readBackForBatchSend;
  std::function<QCoro::Task<bool>()> getSigDBData;
  std::function<void()> resetSettingsPages;
  // A USB printer connects while no printer is connected (a cable put back, or another
  // printer on the port): whether the settings pages hold the values of the printer at
  // that address ("usb:<port>") with that serial, and whether edits of it wait to be
  // sent. Pages of another printer are reset there, with a word when edits are dropped.
  std::function<ReturningPrinter(const QString &address, const QString &serial)> meetReturningPrinter;
  // MaintenanceController::updateMaintenanceData.
  std::function<QCoro::Task<bool>()> updateMaintenanceData;
  // MenuPageController::update_mainMenuSelect and update_utilityMenu with the index.
  std::function<void(int)> selectMenu;
  // The printer-scripts page re-reads the printer's script files; the printer-files
  // page re-selects its current category.
  std::function<void()> refreshScriptFiles;
  std::function<void()> refreshFileCategory;
  // NotificationController::showNotificationOverlay with the notification map; the
  // "onpressed" action travels beside it.
  std::function<void(const nlohmann::ordered_json &, std::function<void()>)> showNotification;
  // ToastManager::showError.
  std::function<void(const QString &)> showErrorToast;
  // The tip dialog with a tip code and the message key of the tip record.
  std::function<void(const QString &, const QString &)> showTip;
  // The tip dialog with a record made by Tips::customTips (code, success look, text).
  std::function<void(const QString &, bool, const QString &)> showCustomTip;
  // ShowLoadingOverlay with the message (a click closes it only when clickClose is
  // set); the function returned removes it.
  std::function<std::function<void()>(const QString &, bool)> showLoadingCover;
  // Scales the module width of every barcode of the label editor's document from the
  // old resolution to the new one (old_printer_dpi::scaledModuleWidth).
  std::function<void(int, int)> rescaleBarcodes;
  // The window asks before it closes (the close guard of the home page).
  std::function<void(bool)> setPreventClose;
  // UsersController::updatePW: the password typed on the printer users page.
  std::function<void(const QString &)> updateUsersPassword;
};

// Calls of the hooks through the registered PrinterPageHooks; each logs
// "[printers] <hook> is not available" and gives false when the hook is not set.
namespace printer_hooks {

QCoro::Task<bool> retrieveFromPrinter();
QCoro::Task<bool> readBackForBatchSend();
QCoro::Task<bool> getSigDBData();
bool resetSettingsPages();
// ReturningPrinter::other when the hook is not set.
ReturningPrinter meetReturningPrinter(const QString &address, const QString &serial);
QCoro::Task<bool> updateMaintenanceData();
bool selectMenu(int index);
bool refreshScriptFiles();
bool refreshFileCategory();
bool showNotification(const nlohmann::ordered_json &notification, std::function<void()> onPressed);
bool showErrorToast(const QString &text);
bool showTip(const QString &code, const QString &messageKey);
bool showCustomTip(const QString &code, bool success, const QString &text);
// The remover of the cover shown, or an empty function when no cover could be shown.
std::function<void()> showLoadingCover(const QString &message, bool clickClose);
bool rescaleBarcodes(int newDpi, int oldDpi);
bool setPreventClose(bool prevent);
bool updateUsersPassword(const QString &password);

// The display text of a translation key (English when no Localization is there).
QString translate(const QString &key);

// Starts a task nobody waits for; an error that escapes it goes to the uncaught
// error handler with the source named.
void runDetached(QCoro::Task<> task, const QString &source);

}  // namespace printer_hooks
