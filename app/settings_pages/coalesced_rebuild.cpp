/*
 * Puts a view's rebuild off to the event loop, folds repeated requests into one run and restores
 * the keyboard focus afterwards. request() posts runWhenFree(), which either calls runNow() or,
 * while a mouse button is down, filters the application's events until a release and then posts
 * itself again. runNow() notes the focused field by its mark, runs the callback and looks for the
 * new field with that mark.
 */
#include "settings_pages/coalesced_rebuild.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace settings_pages {

namespace {

constexpr const char *kFocusFieldProperty = "settingsFocusField";

// The marked field that holds the focus inside view, and the text cursor in it.
struct HeldFocus {
  QString name;
  // Stays -1 when the focused widget is not a QLineEdit.
  int cursor = -1;
};

HeldFocus heldFocus(QWidget *view) {
  QWidget *focused = QApplication::focusWidget();
  if (!focused || !view->isAncestorOf(focused)) {
    return {};
  }
  HeldFocus held;
  if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
    held.cursor = edit->cursorPosition();
  }
  // The mark may sit on a wrapper around the line edit that really has the focus, so the search
  // climbs from the focused widget up to the view. With no mark on the way, the focus is not
  // restored.
  for (QWidget *w = focused; w && w != view; w = w->parentWidget()) {
    const QString name = w->property(kFocusFieldProperty).toString();
    if (!name.isEmpty()) {
      held.name = name;
      return held;
    }
  }
  return {};
}

void giveFocusBack(QWidget *view, const HeldFocus &held) {
  if (held.name.isEmpty()) {
    return;
  }
  for (QWidget *w : view->findChildren<QWidget *>()) {
    if (w->property(kFocusFieldProperty).toString() != held.name) {
      continue;
    }
    auto *edit = w->findChild<QLineEdit *>();
    QWidget *target = edit ? static_cast<QWidget *>(edit) : w;
    target->setFocus(Qt::OtherFocusReason);
    if (edit && held.cursor >= 0) {
      // The rebuilt text may be shorter: cursor 5 in a text of 3 characters becomes 3.
      edit->setCursorPosition(qMin(held.cursor, int(edit->text().size())));
    }
    return;
  }
}

}  // namespace

CoalescedRebuild::CoalescedRebuild(QWidget *view, std::function<void()> rebuild)
    : QObject(view), _view(view), _rebuild(std::move(rebuild)) {}

void CoalescedRebuild::request() {
  if (_pending) {
    return;
  }
  _pending = true;
  QMetaObject::invokeMethod(this, &CoalescedRebuild::runWhenFree, Qt::QueuedConnection);
}

void CoalescedRebuild::runWhenFree() {
  // runNow() may have been called directly after the request was posted, and then this queued call
  // has nothing left to do.
  if (!_pending) {
    return;
  }
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    if (!_waitingForRelease) {
      _waitingForRelease = true;
      qApp->installEventFilter(this);
    }
    return;
  }
  runNow();
}

bool CoalescedRebuild::eventFilter(QObject *watched, QEvent *event) {
  if (_waitingForRelease && event->type() == QEvent::MouseButtonRelease) {
    _waitingForRelease = false;
    qApp->removeEventFilter(this);
    // After the release has reached its widget.
    QMetaObject::invokeMethod(this, &CoalescedRebuild::runWhenFree, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void CoalescedRebuild::runNow() {
  // Cleared before the callback, so that a request made during the rebuild is posted anew and not
  // swallowed by the check in request().
  _pending = false;
  if (_waitingForRelease) {
    _waitingForRelease = false;
    qApp->removeEventFilter(this);
  }
  const HeldFocus held = heldFocus(_view);
  _rebuild();
  giveFocusBack(_view, held);
}

void markFocusField(QWidget *field, const QString &name) {
  field->setProperty(kFocusFieldProperty, name);
}

}  // namespace settings_pages
