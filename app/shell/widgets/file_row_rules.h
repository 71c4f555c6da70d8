#pragma once

// Widths of the rows of a file tree and of a collapsible section header, by nesting
// depth. Deep rows keep a name box of zero width instead of a negative one.
namespace file_row_rules {

inline constexpr double IndentPerLevel = 12;
// Room that the icon, gaps and name share in a 200-pixel column: 200 - 9 - 6.5 - 45.
inline constexpr double NameRoom = 139.5;

// 12 pixels per level; a negative depth counts as the top.
double indentWidth(int depth);
// The name box of a file row (and the title box of a section header) at that indent:
// 139.5 - indent, never below 0.
double nameWidth(double indent);

}  // namespace file_row_rules
