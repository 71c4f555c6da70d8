#include "printer_files/files_registration.h"
#include "printer_files/files_transfer_ui.h"
#include "printer_files/ui/delete_select.h"
#include "printer_files/ui/file_management_page.h"
#include "printer_files/ui/files_transfer_screens.h"
#include "printer_files/ui/user_login_gate.h"

#include "shell/controller_registration.h"
#include "shell/my_home_page.h"

namespace printer_files_ui {

// The printer-file controller's row of the start-up and main page 1.
void installFilesPage() {
  controller_registration::provide(QStringLiteral("file_management::FilesController"), [] {
    files_registration::registerFilesController();
    file_management::setTransferUi(std::make_shared<DesktopTransferUi>());
    SettingsUiHooks::setDeleteSelect(&showDeleteSelect);
  });
  home_page_parts::setPage(1, [] {
    files_registration::registerFilesController();
    return new FileManagementPage;
  });
}

namespace {
// The program's library keeps every module whole, so this runs when it is loaded.
const bool kFilesPageProvided = (installFilesPage(), true);
}  // namespace

}  // namespace printer_files_ui
