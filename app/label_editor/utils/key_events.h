#pragma once

// The keyboard state of the window, read while a pointer gesture runs.
class KeyEvents {
 public:
  // True while the Control key is held.
  static bool isCommandPressed();
  // True while the Shift key is held.
  static bool isShiftPressed();
};
