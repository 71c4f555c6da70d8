#pragma once

#include <QList>
#include <QObject>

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

// Announces that the quick-access flags changed, so every settings card redraws its star.
class QuickAccessNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void changed();
};

// The quick-access controller's side of a settings card: its shared list of 33
// flags (true = the function is in quick access) and the calls that add and remove.
class QuickAccessSource {
 public:
  virtual ~QuickAccessSource() = default;
  virtual QList<bool> &quickAccessFlags() = 0;
  virtual void saveQuickAccess(int functionIndex) = 0;
  virtual void deleteQuickAccess(int functionIndex) = 0;
  // Marks a function as the one a jump from quick access opened.
  virtual void update_animateValue(int functionIndex) { Q_UNUSED(functionIndex); }
  // What announces a change of the flags (none for a source that only the cards change).
  virtual QuickAccessNotifier *notifier() { return nullptr; }
};

}  // namespace ui_widgets
