#pragma once

// How many label columns fit the paper.
namespace mobile_multi_column_limits {
// The paper is at most 500 mm wide.
constexpr double kPaperLimitMm = 500;

// The largest column count, 1 to 12, whose row (the left margin once, the labels and the
// gaps between them) stays below 500 mm; negative lengths count as 0.
int maxColumnsForPaperLimit(double gap, double width, double margin);
}  // namespace mobile_multi_column_limits
