#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// What the label setup page shows of a length: a stored label format or an opened
// document may hold any number (1e308, a negative size), and the controller keeps it
// as it is; the page shows it within what its fields take, so that no text, chip or
// preview is laid out for a number no field could hold.
namespace label_setup_shown_sizes {

// The largest length a field shows: five whole digits of millimetres, longer than any
// label a printer takes.
inline constexpr double kLargestShownMm = 99999;
inline constexpr double kSmallestLabelSideMm = 2;

inline double shown(double mm, double min, std::optional<double> max = std::nullopt) {
  if (!std::isfinite(mm)) {
    mm = mm > 0 ? kLargestShownMm : min;
  }
  return std::clamp(mm, min, std::max(min, max.value_or(kLargestShownMm)));
}

inline double shownLabelSide(double mm) {
  return shown(mm, kSmallestLabelSideMm);
}

}  // namespace label_setup_shown_sizes
