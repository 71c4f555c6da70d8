#include "label_editor/utils/key_events.h"

#include "label_editor/editor/editor_command_guard.h"
#include "label_editor/utils/shortcut_target.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

// Held keys by the physical key that made them (its scan code), or by the logical key
// when the event has none; so a key released after its modifier, which then names
// another logical key, still leaves.
QMap<quint64, int> &heldKeyMap() {
  static QMap<quint64, int> held;
  return held;
}

KeyEvents::TextInputProbe &textInputProbe() {
  static KeyEvents::TextInputProbe probe;
  return probe;
}

int logicalKey(const QKeyEvent &event) {
  return event.key() | (event.modifiers().testFlag(Qt::KeypadModifier) ? int(Qt::KeypadModifier) : 0);
}

quint64 physicalKey(const QKeyEvent &event) {
  if (event.nativeScanCode() != 0)
    return (quint64(1) << 40) | event.nativeScanCode();
  return quint64(quint32(logicalKey(event)));
}

bool held(int key) {
  const QMap<quint64, int> &keys = heldKeyMap();
  for (auto it = keys.cbegin(); it != keys.cend(); ++it)
    if ((it.value() & ~int(Qt::KeypadModifier)) == key)
      return true;
  return false;
}

// Runs one action of a table; a failure is logged and the key stays handled.
bool act(const char *name, const std::function<void()> &action) {
  editor_command_guard::run(QStringLiteral("shortcut ") + QLatin1String(name), action);
  return true;
}

// An arrow key's step, or none.
bool arrowStep(int key, double unit, double &dx, double &dy) {
  dx = dy = 0;
  switch (key) {
    case Qt::Key_Up:
      dy = -unit;
      return true;
    case Qt::Key_Down:
      dy = unit;
      return true;
    case Qt::Key_Left:
      dx = -unit;
      return true;
    case Qt::Key_Right:
      dx = unit;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool KeyEvents::isCommandPressed() {
  return held(Qt::Key_Control) || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool KeyEvents::isShiftPressed() {
  return held(Qt::Key_Shift) || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void KeyEvents::trackKeyEvent(const QKeyEvent &event) {
  if (event.type() == QEvent::KeyPress)
    heldKeyMap().insert(physicalKey(event), logicalKey(event));
  else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat())
    heldKeyMap().remove(physicalKey(event));
}

void KeyEvents::clearHeldKeys() {
  heldKeyMap().clear();
}

void KeyEvents::forgetHeldActionKeys() {
  QMap<quint64, int> &keys = heldKeyMap();
  for (auto it = keys.begin(); it != keys.end();)
    if (_isNonActionKey(it.value()))
      ++it;
    else
      it = keys.erase(it);
}

KeyEvents::HeldKeys KeyEvents::heldKeys() {
  HeldKeys keys = heldKeyMap().values();
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

void KeyEvents::setTextInputProbe(TextInputProbe probe) {
  textInputProbe() = std::move(probe);
}

bool KeyEvents::isTextInputFocused() {
  if (const TextInputProbe &probe = textInputProbe())
    return probe();
  for (QObject *object = QGuiApplication::focusObject(); object; object = object->parent()) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    if (query.value(Qt::ImEnabled).toBool())
      return true;
  }
  return false;
}

bool KeyEvents::shouldHandle(const QKeyEvent &event) {
  // A key-repeat arrives as another press.
  return event.type() == QEvent::KeyPress && !isTextInputFocused();
}

bool KeyEvents::_isNonActionKey(int key) {
  switch (key & ~int(Qt::KeypadModifier)) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    // Fn has no key of its own in Qt; some keyboards report it as an unknown key.
    case Qt::Key_unknown:
    // The input method's processing key (its low byte is the Windows code 0xE5).
    case 0x100000E5:
      return true;
    default:
      return false;
  }
}

bool KeyEvents::handleGlobalKeyEvent(const QKeyEvent &event, LabelEditorController &editor) const {
  ControllerShortcutTarget target(editor);
  return handleGlobalKeyEvent(event, target);
}

bool KeyEvents::handleGlobalKeyEvent(const QKeyEvent &event, ShortcutTarget &target) const {
  if (!shouldHandle(event) || target.isPreviewOpen())
    return false;
  HeldKeys keys = heldKeys();
  keys.removeIf([](int key) { return _isNonActionKey(key); });
  if (keys.size() != 1)
    return false;
  const bool control = held(Qt::Key_Control);
  const bool shift = held(Qt::Key_Shift);
  if (!control && !shift)
    return _handlePlainKey(keys, target);
  if (control && !shift)
    return _handleCommandKey(keys, target);
  if (control && shift)
    return _handleCommandShiftKey(keys, target);
  return _handleShiftKey(keys, target);
}

bool KeyEvents::_handlePlainKey(const HeldKeys &keys, ShortcutTarget &target) {
  const int key = keys.value(0);
  if (key == Qt::Key_H)
    return act("pan mode", [&] { target.togglePanMode(); });
  double dx = 0;
  double dy = 0;
  if (arrowStep(key, 1, dx, dy)) {
    if (!target.hasCurrentElement())
      return false;
    return act("nudge", [&] { target.nudge(dx, dy); });
  }
  if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    if (!target.hasCurrentElement() && !target.hasSelection())
      return false;
    return act("delete", [&] { target.removeCurrentWidget(); });
  }
  return false;
}

bool KeyEvents::_handleShiftKey(const HeldKeys &keys, ShortcutTarget &target) {
  if (!target.hasCurrentElement())
    return false;
  double dx = 0;
  double dy = 0;
  if (!arrowStep(keys.value(0), 5, dx, dy))
    return false;
  return act("nudge", [&] { target.nudge(dx, dy); });
}

bool KeyEvents::_handleCommandKey(const HeldKeys &keys, ShortcutTarget &target) {
  switch (keys.value(0)) {
    case Qt::Key_Z:
      return act("undo", [&] { target.undo(); });
    case Qt::Key_Minus:
      return act("zoom out", [&] {
        const double z = target.zoom();
        target.zoomInOut(z >= 0.2 ? z - 0.1 : 0.2);
      });
    case Qt::Key_Equal:
      return act("zoom in", [&] {
        const double z = target.zoom();
        target.zoomInOut(std::isnan(z) || z > 5 ? 5.0 : z + 0.1);
      });
    case Qt::Key_G:
      return act("group", [&] { target.groupWidgets(); });
    case Qt::Key_A:
      return act("select all", [&] { target.selectAllWidgets(); });
    case Qt::Key_C:
      return act("copy", [&] { target.copy(); });
    case Qt::Key_X:
      return act("cut", [&] { target.cut(); });
    case Qt::Key_V:
      return act("paste", [&] { target.paste(); });
    case Qt::Key_L:
      return act("lock", [&] {
        if (target.hasCurrentElement())
          target.toggleCurrentLock();
      });
    case Qt::Key_Up:
      return act("bring to front", [&] { target.bringToFront(); });
    case Qt::Key_Down:
      return act("bring to back", [&] { target.bringToBack(); });
    case Qt::Key_S:
      return act("save", [&] { target.saveOrSaveAs(); });
    case Qt::Key_P:
      return act("print preview", [&] { target.showPrintAndPreview(); });
    default:
      return false;
  }
}

bool KeyEvents::_handleCommandShiftKey(const HeldKeys &keys, ShortcutTarget &target) {
  switch (keys.value(0)) {
    case Qt::Key_Z:
      return act("redo", [&] { target.redo(); });
    case Qt::Key_G:
      return act("ungroup", [&] { target.cancelGroupWidgets(); });
    case Qt::Key_Up:
      return act("next layer", [&] { target.bringToNextLayer(); });
    case Qt::Key_Down:
      return act("previous layer", [&] { target.bringToPreviousLayer(); });
    default:
      return false;
  }
}
