#include "visual_check/golden_baseline.h"

namespace golden_baseline {

QString goldenFeatureName(GoldenFeature feature) {
  switch (feature) {
    case GoldenFeature::contentShift:
      return QStringLiteral("contentShift");
    case GoldenFeature::pixelDiff:
      return QStringLiteral("pixelDiff");
    case GoldenFeature::ocr:
      break;
  }
  return QStringLiteral("ocr");
}

}  // namespace golden_baseline
