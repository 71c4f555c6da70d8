#include "label_editor/utils/key_events.h"

#include <QGuiApplication>

bool KeyEvents::isCommandPressed() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool KeyEvents::isShiftPressed() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}
