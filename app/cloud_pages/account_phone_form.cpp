/*
 * Holds the phone layout's rules for the account screens; outside that layout sizes stay as
 * designed, the focus is left alone and no key counts as back.
 */
#include "cloud_pages/account_phone_form.h"

#include "core/app_layout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace cloud_pages::account_phone_form {

bool active() {
  return core::isPhoneLayout();
}

QSize fitted(QSize designed, QSize window) {
  if (!active() || window.isEmpty()) {
    return designed;
  }
  // Each dimension is limited by itself: 439 x 620 in a 360 x 800 window becomes 360 x 620.
  return designed.boundedTo(window);
}

void takeFocus(QWidget *screen) {
  if (!active()) {
    return;
  }
  QWidget *focused = QApplication::focusWidget();
  if (focused && screen->isAncestorOf(focused)) {
    return;
  }
  screen->setFocusPolicy(Qt::ClickFocus);
  screen->setFocus(Qt::OtherFocusReason);
}

bool isBack(const QKeyEvent &event) {
  // Any modifier but the keypad flag disqualifies the key, so Shift+Escape is not a back key.
  return active() && (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) &&
         !(event.modifiers() & ~Qt::KeypadModifier);
}

}  // namespace cloud_pages::account_phone_form
