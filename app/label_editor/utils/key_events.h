#pragma once

#include <QList>

#include <functional>

class LabelEditorController;
class QKeyEvent;
class ShortcutTarget;

// The editor's keyboard shortcuts while its canvas is on screen, and the keyboard
// state they read. Qt cannot say which keys are held, so the canvas's global handler
// tracks them here from every key event of the application (press and key repeat
// add, a release that is not a repeat removes, losing the focus clears).
class KeyEvents {
 public:
  // A held key: the logical key, with Qt::KeypadModifier for a keypad key.
  using HeldKeys = QList<int>;

  // True while either Control key is held (tracked keys or the pointer's modifiers).
  static bool isCommandPressed();
  static bool isShiftPressed();

  // Performs the shortcut of one key event; true when it handled it (the event then
  // goes no further). An action that fails is logged and the key still counts as
  // handled.
  bool handleGlobalKeyEvent(const QKeyEvent &event, LabelEditorController &editor) const;
  bool handleGlobalKeyEvent(const QKeyEvent &event, ShortcutTarget &target) const;

  // A key-down or key-repeat event while no text input has the focus.
  static bool shouldHandle(const QKeyEvent &event);
  // The focused object is a text field or inside one, or a canvas whose focused item
  // takes typed text.
  static bool isTextInputFocused();
  // Keys that only modify: Control, Shift, Alt, Meta, Fn and the input method's
  // processing key.
  static bool _isNonActionKey(int key);

  static bool _handlePlainKey(const HeldKeys &keys, ShortcutTarget &target);
  static bool _handleCommandKey(const HeldKeys &keys, ShortcutTarget &target);
  static bool _handleShiftKey(const HeldKeys &keys, ShortcutTarget &target);
  static bool _handleCommandShiftKey(const HeldKeys &keys, ShortcutTarget &target);

  // The tracked keyboard.
  static void trackKeyEvent(const QKeyEvent &event);
  static void clearHeldKeys();
  // Forgets the held keys other than the modifiers (a click: a key whose release this
  // program never saw must not block the shortcuts after it).
  static void forgetHeldActionKeys();
  static HeldKeys heldKeys();

  // How the Widgets side answers isTextInputFocused (installed by the canvas; without
  // one, the focused object is asked whether it takes input-method text).
  using TextInputProbe = std::function<bool()>;
  static void setTextInputProbe(TextInputProbe probe);
};
