#include "shell/popup_hold.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace shell {

PopupHold &PopupHold::instance() {
  static PopupHold hold;
  return hold;
}

void PopupHold::holdWhileOpen(QWidget *dialog) {
  if (!dialog || _dialogs.contains(dialog))
    return;
  _dialogs << dialog;
  dialog->installEventFilter(this);
  connect(dialog, &QObject::destroyed, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { checkReleased(); }, Qt::QueuedConnection);
  });
  // A dialog registered before it is shown holds from its show on.
  _wasHeld = _wasHeld || held();
}

bool PopupHold::held() const {
  for (const QPointer<QWidget> &dialog : _dialogs)
    if (dialog && dialog->isVisible())
      return true;
  return false;
}

bool PopupHold::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show) {
    _wasHeld = true;
  } else if (event->type() == QEvent::Hide) {
    // Judged once the hide is done: isVisible() still reads true inside the event.
    QMetaObject::invokeMethod(
        this, [this] { checkReleased(); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void PopupHold::checkReleased() {
  _dialogs.removeAll(QPointer<QWidget>());
  if (!_wasHeld || held())
    return;
  _wasHeld = false;
  emit released();
}

}  // namespace shell
