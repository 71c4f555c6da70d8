#pragma once

#include "shell/widgets/settings_sources.h"

class QuickAccessController;

// The quick-access controller as the settings cards see it: they read and flip its
// flags, add and remove through it and redraw their stars when it changes.
class QuickAccessControllerSource final : public ui_widgets::QuickAccessNotifier,
                                          public ui_widgets::QuickAccessSource {
  Q_OBJECT

 public:
  explicit QuickAccessControllerSource(QuickAccessController &controller);

  QList<bool> &quickAccessFlags() override;
  void saveQuickAccess(int functionIndex) override;
  void deleteQuickAccess(int functionIndex) override;
  void update_animateValue(int functionIndex) override;
  ui_widgets::QuickAccessNotifier *notifier() override { return this; }

 private:
  QuickAccessController &_controller;
};
