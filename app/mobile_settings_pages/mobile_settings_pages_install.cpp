// The phone settings screens' part of the start-up: the settings and system pages on
// their routes, the file dialog that the settings' save asks for a location, the cloud
// behind the app update check and its offer of a newer version.
#include "mobile_settings_pages/mobile_settings_pages_install.h"

#include "mobile_settings_pages/admin_login_dialog.h"
#include "mobile_settings_pages/app_update_offer_dialog.h"
#include "mobile_settings_pages/maintenance_routes.h"
#include "mobile_settings_pages/notification_page.h"
#include "mobile_settings_pages/system_settings.h"
#include "mobile_settings_pages/utility_tab_page.h"

#include "assistant/doubao_client.h"
#include "assistant/printer_manager_ota.h"
#include "core/service_locator.h"
#include "mobile_settings/app_version_source.h"

#include <nlohmann/json.hpp>
#include "mobile_pages/phone_shell.h"
#include "mobile_settings/utility_save_location.h"

#include "shell/widgets/desktop_file_dialog.h"

namespace {

// The app version record from the assistant's cloud client.
class CloudAppVersionSource : public AppVersionSource {
 public:
  QCoro::Task<nlohmann::ordered_json> checkVersion() override {
    auto asking = DoubaoClient::registerOnce().versionRecord();
    co_return co_await std::move(asking);
  }
};

QCoro::Task<std::optional<QString>> askSaveLocation(QString suggestedPath) {
  const QList<ui_widgets::FileTypeGroup> types{{QStringLiteral("Settings"), {QStringLiteral("zntu")}}};
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(std::move(suggestedPath), types);
  co_return co_await std::move(asking);
}

}  // namespace

void mobile_settings_pages::install() {
  phone_shell_parts::setRoute(QStringLiteral("/utility"), [] { return new UtilityTabPage; });
  phone_shell_parts::setRoute(QStringLiteral("/system"), [] {
    // The page's update check asks the cloud through this source.
    auto &locator = core::ServiceLocator::instance();
    if (!locator.isRegistered<AppVersionSource>()) {
      locator.put<AppVersionSource>(std::make_unique<CloudAppVersionSource>());
    }
    return new SystemSettings;
  });
  NotificationPage::install();
  maintenance_routes::install();
  app_update_offer_dialog::install();
  utility_save_location::setChooser(&askSaveLocation);
  admin_login_dialog::install();
  printer_manager_ota::registerOtaControlPort();
}
