/*
 * Maps a stored spacing to one of the fixed choices and builds their texts. labels follows the
 * order of kSpacingsMm, so a position in its list matches what selectedIndex returns.
 */
#include "mobile_label_editor/gestures/mobile_grid_spacing_options.h"

#include <cmath>

int MobileGridSpacingOptions::selectedIndex(double mm) {
  if (!std::isfinite(mm)) {
    return kFallbackIndex;
  }
  for (std::size_t i = 0; i < kSpacingsMm.size(); ++i) {
    // The small margin lets a value that picked up rounding error still find its choice.
    if (std::fabs(kSpacingsMm[i] - mm) < 0.000001) {
      return int(i);
    }
  }
  return kFallbackIndex;
}

double MobileGridSpacingOptions::normalizeMm(double mm) {
  // The index always lies in the table, thanks to the fallback: 3.0 matches nothing and becomes
  // 1.0.
  return kSpacingsMm[std::size_t(selectedIndex(mm))];
}

QString MobileGridSpacingOptions::displayText(EditorUnit unit, double mm) {
  const QString millimetres =
      EditorUnitConverter::compactDisplayText(EditorUnit::mm, mm) + QStringLiteral(" mm");
  if (unit == EditorUnit::mm) {
    return millimetres;
  }
  return EditorUnitConverter::displayText(EditorUnit::inch, mm) + QStringLiteral(" in (") + millimetres +
         QLatin1Char(')');
}

QStringList MobileGridSpacingOptions::labels(EditorUnit unit) {
  QStringList texts;
  for (const double spacing : kSpacingsMm) {
    texts.append(displayText(unit, spacing));
  }
  return texts;
}
