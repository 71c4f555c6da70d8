// Hands the sidebar to the shell at start (app_modules::install).
#include "sidebar/sidebar_install.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/localization.h"
#include "shell/controller_registration.h"
#include "shell/my_home_page.h"
#include "sidebar/quick_access_source.h"
#include "sidebar/sidebar.h"
#include "sidebar_model/quick_access_controller.h"

#include <QPointer>

namespace sidebar {

void registerQuickAccessController() {
  auto &locator = core::ServiceLocator::instance();
  // A repeat call ends here, so onInit is not run again through this path.
  if (locator.isRegistered<QuickAccessController>())
    return;
  auto &controller = locator.put<QuickAccessController>(std::make_unique<QuickAccessController>());
  controller.onInit();
  // The source keeps a plain reference, so it is built on the controller the locator already
  // holds.
  locator.put<ui_widgets::QuickAccessSource>(std::make_unique<QuickAccessControllerSource>(controller));
  if (auto *localization = dynamic_cast<i18n::AppLocalization *>(locator.tryFind<Localization>())) {
    // The slot may outlive the controller; the guarded pointer then turns null and the refresh
    // does nothing.
    QPointer<QuickAccessController> guarded(&controller);
    localization->setRefreshSlot(i18n::RefreshSlot::QuickAccess, [guarded] {
      if (guarded)
        guarded->onInit();
    });
  }
}

void install() {
  controller_registration::provide(QStringLiteral("QuickAccessController"), registerQuickAccessController);
  // A factory, not an object: each call makes a new Sidebar without a parent, which the caller has
  // to place and own.
  home_page_parts::setSidebar([] { return new Sidebar; });
}

}  // namespace sidebar
