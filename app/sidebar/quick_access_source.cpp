/*
 * Forwards the settings cards' calls to one controller and relays its changed signal as the
 * notifier's own. The flags go out by reference, so a caller's write lands in the controller's
 * list, and the controller must outlive this object.
 */
#include "sidebar/quick_access_source.h"

#include "sidebar_model/quick_access_controller.h"

QuickAccessControllerSource::QuickAccessControllerSource(QuickAccessController &controller)
    : _controller(controller) {
  connect(&controller, &QuickAccessController::changed, this, &ui_widgets::QuickAccessNotifier::changed);
}

QList<bool> &QuickAccessControllerSource::quickAccessFlags() {
  return _controller.quickAccessFlags;
}

void QuickAccessControllerSource::saveQuickAccess(int functionIndex) {
  _controller.saveQuickAccess(functionIndex);
}

void QuickAccessControllerSource::deleteQuickAccess(int functionIndex) {
  _controller.deleteQuickAccess(functionIndex);
}

void QuickAccessControllerSource::update_animateValue(int functionIndex) {
  _controller.update_animateValue(functionIndex);
}
