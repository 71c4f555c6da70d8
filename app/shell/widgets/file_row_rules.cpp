/*
 * Turns nesting depth into an indent and the width left for the name.
 */
#include "shell/widgets/file_row_rules.h"

#include <algorithm>

namespace file_row_rules {

double indentWidth(int depth) {
  return std::max(depth, 0) * IndentPerLevel;
}

double nameWidth(double indent) {
  return std::max(0.0, NameRoom - indent);
}

}  // namespace file_row_rules
