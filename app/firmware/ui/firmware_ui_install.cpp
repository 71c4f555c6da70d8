/*
 * Registers a callback that opens the firmware window later; install() itself opens nothing.
 */
#include "firmware/ui/firmware_ui_install.h"

#include "firmware/ui/upgrade_firmware_window.h"
#include "shell/shell_link_notices.h"

namespace firmware_ui {

void install() {
  ShellLinkNotices::setFirmwareWindowOpener([] { upgrade_firmware_window::openUpgradeFirmwareWindow(); });
}

}  // namespace firmware_ui
