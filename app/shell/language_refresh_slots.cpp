/*
 * Ties a change of interface language to the shell's controllers by giving the localization object
 * one callback per refresh slot. Nothing is refreshed at install time; each callback looks up its
 * target when it runs and does nothing if there is none.
 */
#include "shell/language_refresh_slots.h"

#include "core/service_locator.h"
#include "firmware/upgrade_fw_controller.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "printers/connection_status_holder.h"
#include "shell/notification_controller.h"
#include "transport/report_listener.h"

namespace language_refresh_slots {

void install() {
  i18n::AppLocalization *localization = i18n::registeredLocalization();
  if (!localization) {
    return;
  }
  // Each slot finds its controller when it runs: one made later, or made again for a
  // new session, is the one refreshed.
  auto &locator = core::ServiceLocator::instance();
  localization->setRefreshSlot(i18n::RefreshSlot::Notifications, [&locator] {
    if (auto *notifications = locator.tryFind<NotificationController>()) {
      emit notifications->updated();
    }
  });
  localization->setRefreshSlot(i18n::RefreshSlot::UpgradeFirmware, [&locator] {
    if (auto *firmware = locator.tryFind<UpgradeFWController>()) {
      firmware->onInit();
    }
  });
  localization->setRefreshSlot(i18n::RefreshSlot::UpdateConnectInfo, [&locator] {
    // The lookup goes by UpdateConnectInfo, but onInit is called on ConnectionStatusHolder. The
    // cast gives null both for a missing entry and for another implementation, and either is
    // skipped.
    if (auto *holder = dynamic_cast<ConnectionStatusHolder *>(locator.tryFind<UpdateConnectInfo>())) {
      holder->onInit();
    }
  });
  localization->setRefreshSlot(i18n::RefreshSlot::ReportListener, [&locator] {
    if (auto *listener = locator.tryFind<ReportListener>()) {
      listener->onInit();
    }
  });
  localization->setRefreshSlot(i18n::RefreshSlot::LabelEditorNames, [] {
    if (auto *editor = LabelEditorController::existingInstance()) {
      editor->updateWidgetNames();
    }
  });
}

}  // namespace language_refresh_slots
