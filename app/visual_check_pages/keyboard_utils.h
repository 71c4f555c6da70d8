#pragma once

namespace keyboard_utils {

// The widget with the keyboard focus is (inside) an editable text field.
bool isTextEditingFocused();
// Control, Alt or Meta is held.
bool isModifierPressed();

}  // namespace keyboard_utils
