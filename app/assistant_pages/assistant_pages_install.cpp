// Hands the assistant's screens to the shell when the program's library is loaded:
// the cloud client's and the chat controller's rows of the start-up registration, the
// desktop launcher behind the maintenance page's "ask the assistant" hook, and the
// chat page as the phone route "/omi".
#include "assistant_pages/assistant_pages_install.h"

#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_window.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "mobile_pages/phone_shell.h"
#include "shell/controller_registration.h"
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

namespace assistant_pages_install {

namespace {
// The chat controller links itself to the cloud client registered before it.
void registerChatController() {
  if (!core::ServiceLocator::instance().isRegistered<OmiChatController>()) {
    OmiChatController::registerOnce().onInit();
  }
}

void installScreens() {
  controller_registration::provide(QStringLiteral("DoubaoClient"), [] { DoubaoClient::registerOnce(); });
  controller_registration::provide(QStringLiteral("OmiChatController"), registerChatController);
  maintenance_ui::omi_desktop_launcher::setOpener(omi_desktop_launcher::openDesktopOmiWithQuestion);
  phone_shell_parts::setRoute(QStringLiteral("/omi"), [] { return new OmiChatPage; });
}
const bool kAssistantPagesInstalled = (installScreens(), true);
}  // namespace

bool installed() {
  return kAssistantPagesInstalled;
}

}  // namespace assistant_pages_install
