#pragma once

#include <QString>

// The three template-driven checks of the vision PC, each with its template, result
// and golden image; numbered 1, 2, 3 on the wire.
enum class GoldenFeature { ocr = 1, contentShift = 2, pixelDiff = 3 };

namespace golden_baseline {

// "ocr", "contentShift", "pixelDiff": the names of log lines and error messages.
QString goldenFeatureName(GoldenFeature feature);

}  // namespace golden_baseline
