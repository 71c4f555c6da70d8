/*
 * Forwards application-wide focus changes to onChange and checks or clears the current focus.
 */
#include "mobile_label_editor_pages/application_focus_watcher.h"

#include <QApplication>
#include <QWidget>

ApplicationFocusWatcher::ApplicationFocusWatcher(QObject *parent) : QObject(parent) {
  connect(qApp, &QApplication::focusChanged, this, [this] {
    // Looked up at each change, so it can be set after construction; unset means nobody is told.
    if (onChange) {
      onChange();
    }
  });
}

bool ApplicationFocusWatcher::hasPrimaryInputFocus() const {
  const QWidget *focused = QApplication::focusWidget();
  return focused && focused->testAttribute(Qt::WA_InputMethodEnabled);
}

void ApplicationFocusWatcher::unfocus() {
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
}
