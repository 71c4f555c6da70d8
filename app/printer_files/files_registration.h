#pragma once

// The printer-file controller's place in the program: its registration and the
// printers page's hook that re-lists the open category on a printer switch.

struct PrinterPageHooks;

namespace file_management {
class FilesController;
}

namespace files_registration {

// Registers one FilesController (once) and returns the registered one.
file_management::FilesController &registerFilesController();
// The registered controller, or nullptr.
file_management::FilesController *registeredFilesController();
// refreshFileCategory: the current category listed again (FilesController::switchMenus
// with currentMenu).
void fillPrinterPageHooks(PrinterPageHooks &hooks);

}  // namespace files_registration
