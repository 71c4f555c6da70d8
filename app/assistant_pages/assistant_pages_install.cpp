// Hands the assistant's screens to the shell at start (app_modules::install):
// the assistant's four rows of the start-up registration, the phone's answers at the
// assistant's door, its dialogs, the history window behind the avatar, the floating
// button of the home page, the desktop launcher behind the maintenance page's "ask the
// assistant" hook, and the chat page as the phone route "/omi".
#include "assistant_pages/assistant_pages_install.h"

#include "assistant/connectivity_controller.h"
#include "assistant/doubao_client.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_entry_gate.h"
#include "assistant/omi_icon_controller.h"
#include "assistant/printer_interaction_view_model.h"
#include "assistant_pages/omi_chat_history.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_floating_button.h"
#include "assistant_pages/omi_window.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/phone_account_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/controller_registration.h"
#include "shell/my_home_page.h"
#include "shell/overlay_controllers.h"

#include <exception>

namespace omi_desktop_launcher {

// Hides the earlier assistant window, makes a new slot pair for the controller and
// shows the chat window asking the question in its first slot.
void openDesktopOmiWithQuestion(const QString &question) {
  OmiChatController &controller = OmiChatController::registerOnce();
  if (controller.overlayControllers) {
    controller.overlayControllers->hideOverlay();
  }
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  controller.updateOverlayControllers(overlaySlots);
  QWidget *root = shell::overlay_host::slotOneWindow();
  auto window = std::make_unique<OMIWindow>(overlaySlots, new OmiChatPage(question), false, root);
  auto shown = overlaySlots->showOverlay(std::move(window));
}

}  // namespace omi_desktop_launcher

namespace assistant_pages {

namespace {
// The chat controller links itself to the cloud client registered before it.
void registerChatController() {
  if (!core::ServiceLocator::instance().isRegistered<OmiChatController>()) {
    OmiChatController::registerOnce().onInit();
  }
}

// The phone's answers at the assistant's door: its toasts and its account tab.
void installEntryGateHooks() {
  OmiEntryGate::showError() = [](const QString &message) { ToastManager::instance().showError(message); };
  OmiEntryGate::showInfo() = [](const QString &message) { ToastManager::instance().showInfo(message); };
  OmiEntryGate::switchToAccountTab() = [] {
    if (auto *mobile = core::ServiceLocator::instance().tryFind<MobileController>()) {
      mobile->showAccountTab();
    } else {
      sdk_func::debug(QStringLiteral("[OmiEntryGate] MobileController 未注册，无法切到账户页"));
    }
  };
}

// The confirmation before a printer action: the phone yes/no dialog with the
// warning icon; only its confirm button answers yes.
void installPrinterActionConfirmation() {
  PrinterInteractionViewModel::confirmDialog = [](QString title, QString message,
                                                  QString confirmText) -> QCoro::Task<bool> {
    MobileConfirmOptions options;
    options.title = title;
    options.confirmText = confirmText;
    options.iconType = DialogIconType::warning;
    co_return co_await ShowMobileDialogTips::confirm(message, options);
  };
}

// A guide choice that does not fit: the phone's warning dialog; confirming only
// closes it.
void installSelectionErrorDialog() {
  LongFormViewModel::selectionErrorDialog = [](QString title, QString message, QString confirmText) {
    ShowMobileDialogTips request;
    request.title = std::move(title);
    request.message = std::move(message);
    request.confirmText = std::move(confirmText);
    request.iconType = DialogIconType::warning;
    auto showing = ShowMobileDialogTips::show(std::move(request));
  };
}

}  // namespace

void install() {
  controller_registration::provide(QStringLiteral("ConnectivityController"),
                                   [] { ConnectivityController::registerOnce(); });
  controller_registration::provide(QStringLiteral("DoubaoClient"), [] { DoubaoClient::registerOnce(); });
  controller_registration::provide(QStringLiteral("OmiChatController"), registerChatController);
  controller_registration::provide(QStringLiteral("OmiIconController"),
                                   [] { OmiIconController::registerOnce(); });
  installEntryGateHooks();
  installPrinterActionConfirmation();
  installSelectionErrorDialog();
  OmiIcon::setHistoryWindowFactory(omi_chat_history_page::makeHistoryWindow);
  home_page_parts::setFloatingButton([] { return new DraggableFloatingButton; });
  maintenance_ui::omi_desktop_launcher::setOpener(omi_desktop_launcher::openDesktopOmiWithQuestion);
  phone_shell_parts::setRoute(QStringLiteral("/omi"), [] { return new OmiChatPage; });
  // The chat's stored conversations, and the account it sends a user to, as pages above
  // the chat: back returns to it.
  phone_shell_parts::setRoute(QStringLiteral("/omi/history"), [] { return new OmiChatHistory; });
  phone_shell_parts::setRoute(QStringLiteral("/omi/account"), [] { return new PhoneAccountPage; });
}

}  // namespace assistant_pages
