#pragma once

#include "mobile_label_editor/setup/editor_unit.h"

#include <QStringList>

#include <array>

// The spacings of the precision grid, in millimetres; index 1 (1 mm) is the fallback
// for any other value.
class MobileGridSpacingOptions {
 public:
  static constexpr std::array<double, 4> kSpacingsMm = {0.5, 1.0, 2.0, 5.0};
  static constexpr int kFallbackIndex = 1;

  static int selectedIndex(double mm);
  static double normalizeMm(double mm);
  // "2 mm", or "0.079 in (2 mm)".
  static QString displayText(EditorUnit unit, double mm);
  static QStringList labels(EditorUnit unit);
};
