#include "settings_pages/page_sources.h"

#include "settings/settings_registration.h"
#include "settings/utility_function_controller.h"

#include "core/service_locator.h"

namespace settings_pages {

bool ControllerFunctionSource::isFunctionSupported(int functionIndex) const {
  const QList<bool> &flags = _c.functionPermission;
  return functionIndex < 0 || functionIndex >= flags.size() || flags[functionIndex];
}

bool ControllerFunctionSource::isBatchSending() const {
  return _c.isBatchSending;
}

int ControllerFunctionSource::pendingSectionCount() const {
  return _c.changedSectionCount;
}

void ControllerFunctionSource::deleteModifiedProperty() {
  QCoro::Task<> discarding = _c.deleteModifiedProperty();
  Q_UNUSED(discarding);
}

void ControllerFunctionSource::importSettings() {
  QCoro::Task<> importing = _c.importSettings();
  Q_UNUSED(importing);
}

void ControllerFunctionSource::exportSettings() {
  QCoro::Task<> exporting = _c.exportSettings();
  Q_UNUSED(exporting);
}

void ControllerFunctionSource::exportCurrentModify() {
  QCoro::Task<> exporting = _c.exportCurrentModify();
  Q_UNUSED(exporting);
}

void MemoryQuickAccess::saveQuickAccess(int functionIndex) {
  if (functionIndex >= 0 && functionIndex < _flags.size()) {
    _flags[functionIndex] = true;
  }
}

void MemoryQuickAccess::deleteQuickAccess(int functionIndex) {
  if (functionIndex >= 0 && functionIndex < _flags.size()) {
    _flags[functionIndex] = false;
  }
}

ui_widgets::QuickAccessSource &quickAccess() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *source = locator.tryFind<ui_widgets::QuickAccessSource>()) {
    return *source;
  }
  return locator.put<ui_widgets::QuickAccessSource>(std::make_unique<MemoryQuickAccess>());
}

settings::UtilityFunctionController &settingsController() {
  if (auto *c = settings::controller()) {
    return *c;
  }
  return settings::registerController();
}

}  // namespace settings_pages
