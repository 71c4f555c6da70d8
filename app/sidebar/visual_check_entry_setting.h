#pragma once

#include <QString>

#include <optional>

namespace sidebar {

// The setting "visualCheckPage" (ZANTOR_VISUAL_CHECK_PAGE, the user's settings file or
// the shipped defaults): whether the page selector lists the visual check page for a
// line operator. Off unless the text reads as true ("true", "1", "yes", "on"; case and
// surrounding blanks aside); any other text keeps it off with a line for the log in
// *problem.
bool parseVisualCheckPageSetting(const std::optional<QString> &value, QString *problem = nullptr);

// The setting of the current configuration, read anew on every call.
bool visualCheckPageEnabled();

}  // namespace sidebar
