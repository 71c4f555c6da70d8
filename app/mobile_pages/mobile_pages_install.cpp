#include "mobile_pages/mobile_pages_install.h"

#include "core/app_layout.h"
#include "core/service_locator.h"
#include "mobile/dashboard_registration.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_registration.h"
#include "mobile/pdf_print_controller.h"
#include "mobile/phone_notices.h"
#include "mobile_pages/linux_share_sheet.h"
#include "mobile_pages/phone_account_page.h"
#include "mobile_pages/phone_dashboard_page.h"
#include "mobile_pages/phone_link_notices.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/print_area_widget.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_settings/version_controller.h"
#include "shell/controller_registration.h"
#include "shell/phone_layout.h"

namespace {

void registerPhoneServices() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<LinkNoticeHooks>()) {
    locator.put<LinkNoticeHooks>(std::make_unique<PhoneLinkNotices>());
  }
  if (!locator.isRegistered<PhoneNotices>()) {
    locator.put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
  }
  LinuxShareSheet::installIfNone();
  // At its row of the controller table: after the phone PrintersController and the
  // printer settings it looks up.
  controller_registration::provide(QStringLiteral("MobileDashboardController"), [] {
    if (core::isPhoneLayout()) {
      mobile_registration::registerDashboard();
    }
  });
}

}  // namespace

void mobile_pages::install() {
  phone_layout::setStart({
      &registerPhoneServices,
      [] {
        mobile_registration::registerPhoneControllers();
        // After the controller table, so after the cloud client its version checks ask:
        // the firmware state the system page shows, and its one background check.
        VersionController::registerOnce();
        PrinterDetailsPage::registerRoute();
        // Where the connect steps look it up; its page is "/print".
        PdfPrintController::registerOnce();
        PrintAreaWidget::registerRoute();
        phone_shell_parts::setTabPage(MobileTab::dashboard, [] {
          return new PhoneDashboardPage(
              core::ServiceLocator::instance().tryFind<MobileDashboardController>());
        });
        phone_shell_parts::setTabPage(MobileTab::account, [] { return new PhoneAccountPage; });
      },
      [] { return new PhoneShell(core::ServiceLocator::instance().tryFind<MobileController>()); },
  });
}
