#pragma once

namespace ui_widgets {

// The tap rule of the drop-down and list menus: a left press and release on one row
// picks it; a press and a release both outside the menu dismiss it.
class MenuTap {
 public:
  enum class Outcome { None, Dismiss, Pick };
  struct Result {
    Outcome outcome = Outcome::None;
    int row = -1;
  };

  // A press: whether it is outside the menu, and the row under it (-1: none).
  void press(bool outside, bool leftButton, int row) {
    _pressedOutside = outside;
    _pressedRow = leftButton ? row : -1;
  }
  // A left release: whether it is outside the menu, and the row under it.
  Result release(bool outside, int row) {
    if (_pressedOutside && outside) {
      _pressedOutside = false;
      return {Outcome::Dismiss};
    }
    const int pressed = _pressedRow;
    _pressedRow = -1;
    if (pressed >= 0 && row == pressed) {
      return {Outcome::Pick, pressed};
    }
    return {};
  }

 private:
  bool _pressedOutside = false;
  int _pressedRow = -1;
};

}  // namespace ui_widgets
