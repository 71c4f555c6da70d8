// The printers page's windows for the start-up: the release-notes controller's
// registration, the firmware page's folder menu and release notes, and the settings
// top bar's printer picker of a batch send.
#include "printers_page/printers_page_install.h"

#include "core/service_locator.h"
#include "firmware/ui/firmware_page_windows.h"
#include "printers/releasenotes_controller.h"
#include "printers_page/overlay_batch_send.h"
#include "printers_page/overlays_path.h"
#include "printers_page/release_notes.h"
#include "shell/controller_registration.h"
#include "shell/overlay_controllers.h"
#include "shell/printer_overlay_frame.h"

namespace printers_page {

void install() {
  controller_registration::provide(QStringLiteral("Releasenotescontroller"), [] {
    auto &locator = core::ServiceLocator::instance();
    if (!locator.isRegistered<Releasenotescontroller>()) {
      locator.put<Releasenotescontroller>(std::make_unique<Releasenotescontroller>());
    }
  });
  firmware_page_windows::setPathMenuOpener([](const firmware_page_windows::PathMenuRequest &request) {
    OverlaysPath::Params params;
    params.selectedFlags = request.selectedFlags;
    params.items = request.items;
    params.onDelete = request.onDelete;
    params.onDismiss = [] {};
    params.onPressed = request.onPressed;
    params.left = request.topLeft.x();
    params.top = request.topLeft.y();
    params.overlayControllers = request.slot;
    request.slot->showOverlay(std::make_unique<OverlaysPath>(std::move(params)));
  });
  firmware_page_windows::setReleaseNotesOpener([] {
    shell::showInOwnSlot(
        [](shell::OverlayControllers &slot) { return std::make_unique<ReleaseNotes>(slot); });
  });
  installBatchSendPicker();
}

}  // namespace printers_page
