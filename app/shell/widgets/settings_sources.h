#pragma once

#include <QList>

namespace ui_widgets {

// What the settings cards and the settings top bar read from the printer settings
// controller and call on it. The controller implements it; the views rebuild
// (refresh()) whenever it announces a change.
class SettingsFunctionSource {
 public:
  virtual ~SettingsFunctionSource() = default;
  // One flag per settings function (33): false when the printer lacks the function.
  virtual bool isFunctionSupported(int functionIndex) const = 0;
  virtual bool isBatchSending() const = 0;
  // Number of settings sections with pending changes.
  virtual int pendingSectionCount() const = 0;
  virtual void deleteModifiedProperty() = 0;
  virtual void importSettings() = 0;
  virtual void exportSettings() = 0;
  virtual void exportCurrentModify() = 0;
};

// The quick-access controller's side of a settings card: its shared list of 33
// flags (true = the function is in quick access) and the calls that add and remove.
class QuickAccessSource {
 public:
  virtual ~QuickAccessSource() = default;
  virtual QList<bool> &quickAccessFlags() = 0;
  virtual void saveQuickAccess(int functionIndex) = 0;
  virtual void deleteQuickAccess(int functionIndex) = 0;
};

}  // namespace ui_widgets
