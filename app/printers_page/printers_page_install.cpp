// Hands the printers page's windows to their openers when the program's library is
// loaded: the release-notes controller's registration and the firmware page's folder
// menu and release notes.
#include "core/service_locator.h"
#include "firmware/ui/firmware_page_windows.h"
#include "printers/releasenotes_controller.h"
#include "printers_page/overlays_path.h"
#include "printers_page/release_notes.h"
#include "shell/controller_registration.h"
#include "shell/overlay_controllers.h"
#include "shell/printer_overlay_frame.h"

namespace printers_page {

void installWindows() {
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
}

namespace {
const bool kPrintersPageWindowsInstalled = (installWindows(), true);
}  // namespace

}  // namespace printers_page
