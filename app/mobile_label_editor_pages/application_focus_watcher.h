#pragma once

#include "mobile_label_editor/mobile_editor_screen.h"

#include <QObject>

// The application's focus for the editor: a focused widget that takes text input
// counts; a plain container with the focus does not.
class ApplicationFocusWatcher : public QObject, public FocusWatcher {
  Q_OBJECT

 public:
  explicit ApplicationFocusWatcher(QObject *parent = nullptr);

  bool hasPrimaryInputFocus() const override;
  void unfocus() override;
};
