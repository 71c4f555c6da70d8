#pragma once

#include "shell/widgets/settings_sources.h"

#include <QList>

namespace settings {
class UtilityFunctionController;
}

namespace settings_pages {

// The settings controller as the shared cards and the top bar's icon group read it.
class ControllerFunctionSource : public ui_widgets::SettingsFunctionSource {
 public:
  explicit ControllerFunctionSource(settings::UtilityFunctionController &controller) : _c(controller) {}
  bool isFunctionSupported(int functionIndex) const override;
  bool isBatchSending() const override;
  int pendingSectionCount() const override;
  void deleteModifiedProperty() override;
  void importSettings() override;
  void exportSettings() override;
  void exportCurrentModify() override;

 private:
  settings::UtilityFunctionController &_c;
};

// The quick-access flags of the 33 settings sections, kept in memory until the
// sidebar's quick-access controller registers its own.
class MemoryQuickAccess : public ui_widgets::QuickAccessSource {
 public:
  QList<bool> &quickAccessFlags() override { return _flags; }
  void saveQuickAccess(int functionIndex) override;
  void deleteQuickAccess(int functionIndex) override;

 private:
  QList<bool> _flags = QList<bool>(33, false);
};

// The registered quick-access source; a MemoryQuickAccess is registered when none is.
ui_widgets::QuickAccessSource &quickAccess();
// The registered settings controller (registered first when it is not).
settings::UtilityFunctionController &settingsController();

}  // namespace settings_pages
