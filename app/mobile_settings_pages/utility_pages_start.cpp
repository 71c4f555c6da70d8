// The phone settings screens' part of the start-up: the settings page on its route and
// the file dialog that the settings' save asks for a location.
#include "mobile_settings_pages/utility_pages_start.h"

#include "mobile_settings_pages/admin_login_dialog.h"
#include "mobile_settings_pages/utility_tab_page.h"

#include "assistant/printer_manager_ota.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_settings/utility_save_location.h"

#include "shell/widgets/desktop_file_dialog.h"

namespace {

QCoro::Task<std::optional<QString>> askSaveLocation(QString suggestedPath) {
  const QList<ui_widgets::FileTypeGroup> types{{QStringLiteral("Settings"), {QStringLiteral("zntu")}}};
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(std::move(suggestedPath), types);
  co_return co_await std::move(asking);
}

const bool kUtilityPagesInstalled = [] {
  phone_shell_parts::setRoute(QStringLiteral("/utility"), [] { return new UtilityTabPage; });
  utility_save_location::setChooser(&askSaveLocation);
  admin_login_dialog::install();
  printer_manager_ota::registerOtaControlPort();
  return true;
}();

}  // namespace

bool utility_pages_start::installed() {
  return kUtilityPagesInstalled;
}
