/*
 * Lengthens the row by one column at a time and keeps the last count whose total is below the
 * limit.
 */
#include "mobile_label_editor/setup/mobile_multi_column_limits.h"

#include <algorithm>

int mobile_multi_column_limits::maxColumnsForPaperLimit(double gap, double width, double margin) {
  gap = std::max(gap, 0.0);
  width = std::max(width, 0.0);
  margin = std::max(margin, 0.0);
  // Starting at 1 gives one column even when none fits. With margin 3, width 40 and gap 2, 11
  // columns take 463 and 12 take 505, so the result is 11.
  int fitting = 1;
  for (int columns = 1; columns <= 12; ++columns) {
    const double total = margin + columns * width + (columns - 1) * gap;
    if (!(total < kPaperLimitMm)) {  // NaN stops too
      break;
    }
    fitting = columns;
  }
  return fitting;
}
