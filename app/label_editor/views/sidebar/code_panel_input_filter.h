#pragma once

#include "shell/widgets/filter_validator.h"

#include <QString>

// The typed entries of the code panels take whole numbers within a range, written as a
// regular expression over the whole text.
namespace code_panel_input_filter {

// Whole numbers 1 to 30 (the linear codes' module size, the PDF417 column count).
inline constexpr const char *kOneToThirty = "^(?:[1-9]|[1-2][0-9]|30)?$";

// A filter that keeps an edit whose text matches the pattern. An edit that breaks it is
// refused, so the number typed so far stays; only a text that was no entry of its own
// (the "Auto" a field shows for 0) gives way to an empty field, so that the user can
// clear it key by key.
ui_widgets::TextFilter patternFilter(const QString &pattern);

}  // namespace code_panel_input_filter
