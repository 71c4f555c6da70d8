#pragma once

#include "shell/widgets/filter_validator.h"

#include <QString>

namespace label_editor {

// The free-entry rule of the code panels' drop-downs: an edit whose whole text matches
// the pattern is kept; an edit that breaks it leaves the entry empty (a third digit in
// a two-digit field, a letter), so the user starts the value again.
ui_widgets::TextFilter emptyUnlessMatches(const QString &pattern);

}  // namespace label_editor
