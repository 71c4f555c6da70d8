#pragma once

#include "mobile_label_editor/mobile_editor_types.h"

#include <QString>

#include <optional>
#include <vector>

class MobileSerialLinker;

// What the reset threshold and reset value fields of a serial source admit, and the
// line that explains why its reset rule does not apply.
namespace serial_reset_support {

// One filter keeping only the characters of the linker's current set (case-sensitive);
// with an empty set it keeps nothing.
std::vector<MobileTextInputFormatter> mobileSerialResetInputFormatters(const MobileSerialLinker &linker);
// The translated line for an incomplete, invalid or inverted rule; none otherwise.
std::optional<QString> mobileSerialResetErrorText(const MobileSerialLinker &linker);

}  // namespace serial_reset_support
