#include "label_editor/views/printing/enter_press_origin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {
bool isEnter(const QEvent *event) {
  const int key = static_cast<const QKeyEvent *>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

EnterPressOrigin::EnterPressOrigin(QObject *parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

EnterPressOrigin::~EnterPressOrigin() {
  if (qApp)
    qApp->removeEventFilter(this);
}

bool EnterPressOrigin::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && isEnter(event)) {
    // The window gets the press before its focus widget does; the first widget is
    // where it began, its parents see it only when that widget let it through.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && !_inFlight) {
      _inFlight = true;
      _origin = widget;
      // The delivery ends within this turn of the event loop; a release that never
      // comes (the window lost the keyboard) must not leave the next press misread.
      QTimer::singleShot(0, this, [this] { _inFlight = false; });
    }
  } else if (event->type() == QEvent::KeyRelease && isEnter(event)) {
    _inFlight = false;
  }
  return QObject::eventFilter(watched, event);
}
