/*
 * Supplies the start-up with the functions that register this area's controllers and build its
 * main pages.
 */
#include "printer_files/ui/printer_files_ui_install.h"

#include "printer_files/files_registration.h"
#include "printer_files/files_transfer_ui.h"
#include "printer_files/qv_script_class.h"
#include "printer_files/ui/delete_select.h"
#include "printer_files/ui/file_management_page.h"
#include "printer_files/ui/files_transfer_screens.h"
#include "printer_files/ui/qv_script_pages.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_files/ui/users_page.h"

#include "shell/controller_registration.h"
#include "shell/my_home_page.h"

namespace printer_files_ui {

void install() {
  controller_registration::provide(QStringLiteral("file_management::FilesController"), [] {
    files_registration::registerFilesController();
    // The script page takes its progress panels from this same transfer screen object, through
    // file_management::transferUi().
    file_management::setTransferUi(std::make_shared<DesktopTransferUi>());
    SettingsUiHooks::setDeleteSelect(&showDeleteSelect);
  });
  // The page's function makes the registration call itself, so the call comes before
  // FileManagementPage is built whether or not the controller table's entry has run. Page 4 does
  // the same for the users controller.
  home_page_parts::setPage(1, [] {
    files_registration::registerFilesController();
    return new FileManagementPage;
  });
  controller_registration::provide(QStringLiteral("QvScriptController"), [] { qv_script::controller(); });
  home_page_parts::setPage(2, [] { return new QvScriptPages; });
  controller_registration::provide(QStringLiteral("UserLoginController"),
                                   [] { registerUserLoginController(); });
  controller_registration::provide(QStringLiteral("UsersController"), [] { registerUsersController(); });
  home_page_parts::setPage(4, [] {
    registerUsersController();
    return new UsersPages;
  });
}

}  // namespace printer_files_ui
