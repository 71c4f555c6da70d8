/*
 * Lays a transparent child widget over a window that swallows mouse, key, wheel and touch events
 * until the lock object is destroyed, following the window's resizes through an event filter.
 */
#include "visual_check_pages/window_input_lock.h"

#include <QEvent>

namespace visual_check {

namespace {

class LockPane : public QWidget {
 public:
  explicit LockPane(QWidget *window) : QWidget(window) {
    setObjectName(QStringLiteral("windowInputLock"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
    setFocus();
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
      setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
  bool event(QEvent *event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      // Once accepted, this reaches the pane as an ordinary key press instead of firing a
      // shortcut.
      case QEvent::ShortcutOverride:
        event->accept();
        return true;
      default:
        return QWidget::event(event);
    }
  }
};

}  // namespace

WindowInputLock::WindowInputLock(QWidget *window) {
  if (window)
    _pane = new LockPane(window);
}

WindowInputLock::~WindowInputLock() {
  // Null if no window was given or the window already destroyed its child pane; deleting null does
  // nothing.
  delete _pane.data();
}

}  // namespace visual_check
