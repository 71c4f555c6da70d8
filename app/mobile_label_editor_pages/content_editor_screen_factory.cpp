#include "mobile_label_editor_pages/content_editor_screen_factory.h"

#include "core/service_locator.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/mobile_label_content_editor_page.h"
#include "mobile_pages/phone_shell.h"

#include <nlohmann/json.hpp>

void ContentEditorScreenFactory::closeRegistered() {
  // Out of the locator at once, so the next editor registers its own; destroyed only
  // once the events in flight (the old page's among them) have run, since pages
  // still showing it hold it by QPointer.
  std::unique_ptr<MobileLabelContentEditorController> previous =
      core::ServiceLocator::instance().take<MobileLabelContentEditorController>({}, /*force=*/true);
  if (!previous) {
    return;
  }
  if (!previous->isDisposed()) {
    previous->onClose();
  }
  previous.release()->deleteLater();
}

MobileLabelContentEditorController *ContentEditorScreenFactory::open(
    PhoneShell &shell, std::shared_ptr<const nlohmann::ordered_json> routeArguments) {
  closeRegistered();
  // The editors' display unit as the user last chose it.
  EditorUnitPreference::instance().load();
  auto &controller =
      core::ServiceLocator::instance().put(std::make_unique<MobileLabelContentEditorController>());
  controller.document().setRouteArguments(std::move(routeArguments));
  MobileLabelContentEditorController *opened = &controller;
  phone_shell_parts::setRoute(kRoute, [opened] { return new MobileLabelContentEditorPage(*opened); });
  if (!shell.pushNamed(kRoute)) {
    closeRegistered();
    return nullptr;
  }
  return opened;
}
