// The system page's way into compatibility mode: the transport chooser; over the
// network the address dialog and the entry that tests the print port and hands the
// printer to the dashboard before the label editor opens; over Bluetooth the device
// dialog whose answer goes to the dashboard the same way.
#include "mobile_settings_pages/compat_bluetooth_dialog.h"
#include "mobile_settings_pages/compat_network_dialog.h"
#include "mobile_settings_pages/system_settings.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals_compat.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings/compat_address_rule.h"
#include "printers/printer_page_hooks.h"

#include <QAbstractSocket>

namespace {

// Holds the probe's socket factory in a function-local static, so the setter and a later entry
// share one object. It starts empty, and _doEnterCompatEditor hands it to testCompatTcp even then.
std::function<std::unique_ptr<QAbstractSocket>()> &compatSocketFactory() {
  static std::function<std::unique_ptr<QAbstractSocket>()> factory;
  return factory;
}

// Removes the entry's progress toast when it is still the one on screen; a toast that
// replaced it stays.
void removeProgressToast(const ToastEntryPtr &progress) {
  // The null test comes first: with no progress entry and no toast on screen both sides would be
  // null and compare equal, and dismiss() would run for a toast this entry never had.
  ToastManager &toasts = ToastManager::instance();
  if (progress && toasts.currentEntry() == progress)
    toasts.dismiss();
}

// Returned by reference, so the setter can assign to it and _showCompatBluetoothDialog can test
// whether it is filled before calling it.
SystemSettings::BluetoothOpener &bluetoothOpener() {
  static SystemSettings::BluetoothOpener opener;
  return opener;
}

}  // namespace

void SystemSettings::setBluetoothOpener(BluetoothOpener opener) {
  // Assigning an empty function is how the default comes back, because the dialog code falls back
  // to compat_bluetooth_dialog whenever the stored opener tests false.
  bluetoothOpener() = std::move(opener);
}

void SystemSettings::setCompatSocketFactory(std::function<std::unique_ptr<QAbstractSocket>()> factory) {
  compatSocketFactory() = std::move(factory);
}

QCoro::Task<> SystemSettings::_runCompatConnectTypeChooser() {
  // The page may be destroyed while the chooser is open. The coroutine goes on regardless, so no
  // member may be touched after the wait until self has been tested.
  QPointer<SystemSettings> self(this);
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("compatibilityMode"));
  request.message = i18n::tr(QStringLiteral("compatConnectTypeHint"));
  request.confirmText = i18n::tr(QStringLiteral("compatTransportNetwork"));
  request.onConfirm = [] {};
  request.middleText = i18n::tr(QStringLiteral("compatTransportBluetooth"));
  request.onMiddle = [] {};  // the result decides
  request.cancelText = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2"));
  request.iconType = DialogIconType::warning;
  // Each awaited call is made into a named task first: GCC 12 may destroy a temporary
  // argument of an awaited call twice.
  auto asking = ShowMobileDialogTips::showWithContext(std::move(request), this);
  const MobileDialogResult result = co_await std::move(asking);
  if (!self)
    co_return;
  // Confirm stands for the network and the middle button for Bluetooth. Every other result falls
  // through and ends the chooser without a further step.
  if (result == MobileDialogResult::confirm) {
    auto showing = _showCompatModeDialog();
    co_await std::move(showing);
  } else if (result == MobileDialogResult::middle) {
    auto showing = _showCompatBluetoothDialog();
    co_await std::move(showing);
  }
}

QCoro::Task<> SystemSettings::_showCompatBluetoothDialog() {
  QPointer<SystemSettings> self(this);
  // The clamped index serves twice: as the selection the dialog opens with, and as the fallback
  // when the answer carries no usable "dpi".
  const int storedIndex = compat_address_rule::clampDpiIndex(globals::compatPrinterDpiIndex);
  auto opening = bluetoothOpener() ? bluetoothOpener()(this, storedIndex)
                                   : compat_bluetooth_dialog::showCompatBluetoothDialog(this, storedIndex);
  const std::optional<QVariantMap> answer = co_await std::move(opening);
  if (!self || !answer)
    co_return;
  const QString id = answer->value(QStringLiteral("id")).toString();
  const QString name = answer->value(QStringLiteral("name")).toString();
  bool isNumber = false;
  // toInt() yields 0 for a value that is no number, which would pass for a real index. With "dpi"
  // set to "abc", index is 0 and isNumber is false, so the stored index is used instead.
  int index = answer->value(QStringLiteral("dpi")).toInt(&isNumber);
  if (!answer->contains(QStringLiteral("dpi")) || !isNumber)
    index = storedIndex;
  if (id.isEmpty())
    co_return;
  auto *dashboard = core::ServiceLocator::instance().tryFind<MobileDashboardController>();
  if (!dashboard)
    co_return;
  auto preparing = dashboard->prepareCompatPrintBle(id, name, index);
  co_await std::move(preparing);
  // Preparing takes time, in which the user may have left the page. The editor is opened only
  // while this page still exists and is visible, so it does not appear over another one.
  if (!self || !self->isVisible())
    co_return;
  if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>())
    shell->openRoute(QStringLiteral("/label_editor"));
}

QCoro::Task<> SystemSettings::_showCompatModeDialog() {
  QPointer<SystemSettings> self(this);
  const QString address =
      compat_address_rule::prefillAddress(globals::compatPrinterIp, globals::mobileCompatPrinterIps);
  // The callback may outlive the page, so it captures the guarded pointer instead of this. It is a
  // plain function that cannot wait, hence the entry runs as a detached task.
  compat_network_dialog::Confirm onConfirm = [self](QWidget *dialog, QString typed, int dpiIndex) {
    if (self)
      printer_hooks::runDetached(self->_enterCompatEditor(dialog, std::move(typed), dpiIndex),
                                 QStringLiteral("SystemSettings/_enterCompatEditor"));
  };
  auto showing = compat_network_dialog::showCompatNetworkDialog(this, globals::compatPrinterDpiIndex, address,
                                                                std::move(onConfirm));
  co_await std::move(showing);
}

QCoro::Task<> SystemSettings::_enterCompatEditor(QPointer<QWidget> dialog, QString typed, int dpiIndex) {
  // The flag is tested and set before the first co_await, so a second tap on the same thread
  // cannot slip in between.
  if (_isEnteringCompatEditor)
    co_return;  // one entry at a time; a second tap is ignored
  _isEnteringCompatEditor = true;
  QPointer<SystemSettings> self(this);
  try {
    auto entering = _doEnterCompatEditor(dialog, std::move(typed), dpiIndex);
    co_await std::move(entering);
  } catch (...) {
    // The flag must fall on failure too, or later taps would be ignored for as long as the page
    // lives. It is a member, so it is written only while the page exists.
    if (self)
      _isEnteringCompatEditor = false;
    throw;
  }
  if (self)
    _isEnteringCompatEditor = false;
}

QCoro::Task<> SystemSettings::_doEnterCompatEditor(QPointer<QWidget> dialog, QString typed, int dpiIndex) {
  QPointer<SystemSettings> self(this);
  ToastManager &toasts = ToastManager::instance();
  // Only the decimal form is tested, shown and stored (a leading zero is no octal).
  const QString address = compat_address_rule::normalisedIpv4(typed);
  // An empty result means the typed text was not accepted as an address. Leaving here, before the
  // progress toast goes up, means there is no toast to take down and the dialog is not closed.
  if (address.isEmpty()) {
    toasts.showError(i18n::tr(QStringLiteral("compatInvalidIpv4")));
    co_return;
  }
  toasts.showProgress(i18n::tr(QStringLiteral("compatConnectingTo"), {{QStringLiteral("target"), address}}));
  // The entry is remembered before anything is awaited, so it names this attempt's toast and a
  // later one is not removed by mistake.
  const ToastEntryPtr progress = toasts.currentEntry();
  try {
    auto probing = compat_address_rule::testCompatTcp(address, compatSocketFactory());
    const bool reachable = co_await std::move(probing);
    if (!self) {
      removeProgressToast(progress);
      co_return;
    }
    if (!reachable) {
      toasts.showError(i18n::tr(QStringLiteral("compatConnectFailed"),
                                {{QStringLiteral("target"), address + QStringLiteral(":9100")}}));
      co_return;
    }
    auto *dashboard = core::ServiceLocator::instance().tryFind<MobileDashboardController>();
    bool accepted = false;
    if (dashboard) {
      // Handed to the dashboard so it can ask during its own waiting whether the entry is still
      // wanted. Both captures are guarded pointers, so the question may be put after the page or
      // the dialog is gone, and the answer is then false.
      std::function<bool()> stillShown = [self, dialog] {
        return self && self->isVisible() && dialog && MobileFunctionalDialog::shown() == dialog.data();
      };
      auto preparing = dashboard->prepareCompatPrint(address, dpiIndex, std::move(stillShown));
      accepted = co_await std::move(preparing);
    }
    if (accepted && self) {
      toasts.showSuccess(i18n::tr(QStringLiteral("connectSuccess")));
      // closeTopmost() takes no particular dialog, so the check makes sure it is this one and not
      // another that has opened since.
      if (dialog && MobileFunctionalDialog::shown() == dialog.data())
        MobileFunctionalDialog::closeTopmost();
      if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>())
        shell->openRoute(QStringLiteral("/label_editor"));
      co_return;
    }
    // Reached when the dashboard is absent, when it declined, or when the page went away
    // meanwhile. The success path has already returned, so its toast is not touched.
    removeProgressToast(progress);
  } catch (...) {
    // The toast is taken down before the exception goes on to _enterCompatEditor, which clears the
    // entry flag and throws it further.
    removeProgressToast(progress);
    throw;
  }
}
