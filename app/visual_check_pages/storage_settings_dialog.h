#pragma once

#include "visual_check_pages/settings_dialogs.h"

class QPushButton;
class QWidget;

namespace visual_check {

class TopbarState;

// The image and log storage settings. Keeps no copy: it reads the bar's fields as it
// builds, its switches change them in place, and it rebuilds its rows.
class StorageSettingsDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  StorageSettingsDialog(QWidget *window, TopbarState &state);
  // Rebuilds the rows from the bar's fields.
  void rebuildRows();

  ui_widgets::SwitchWidget *storageSwitch() const { return _storageSwitch; }
  ui_widgets::SwitchWidget *failedOnlySwitch() const { return _failedOnlySwitch; }
  ui_widgets::SwitchWidget *ocrSwitch() const { return _ocrSwitch; }
  ui_widgets::SwitchWidget *logSwitch() const { return _logSwitch; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *cancelButton() const { return _cancel; }
  QPushButton *changeImagePathButton() const { return _changeImagePath; }
  QPushButton *changeLogPathButton() const { return _changeLogPath; }
  QWidget *hintRow() const { return _hint; }

 private:
  QPushButton *button(const QString &key, bool primary);
  QWidget *pathBox(const QString &path, const QString &emptyKey);
  TopbarState &_state;
  QWidget *_rows = nullptr;
  ui_widgets::SwitchWidget *_storageSwitch = nullptr;
  ui_widgets::SwitchWidget *_failedOnlySwitch = nullptr;
  ui_widgets::SwitchWidget *_ocrSwitch = nullptr;
  ui_widgets::SwitchWidget *_logSwitch = nullptr;
  QPushButton *_confirm = nullptr;
  QPushButton *_cancel = nullptr;
  QPushButton *_changeImagePath = nullptr;
  QPushButton *_changeLogPath = nullptr;
  QWidget *_hint = nullptr;
};

}  // namespace visual_check
