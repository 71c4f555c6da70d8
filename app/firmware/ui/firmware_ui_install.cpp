// Hands the firmware window's opener to the shell's notices when the program's
// library is loaded, so the update notice's action opens the window.
#include "firmware/ui/upgrade_firmware_window.h"
#include "shell/shell_link_notices.h"

namespace firmware_ui {

void install() {
  ShellLinkNotices::setFirmwareWindowOpener([] { upgrade_firmware_window::openUpgradeFirmwareWindow(); });
}

namespace {
const bool kFirmwareWindowOpenerInstalled = (install(), true);
}  // namespace

}  // namespace firmware_ui
