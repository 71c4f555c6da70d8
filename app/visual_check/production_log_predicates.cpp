/*
 * Reduces an OCR result to one error verdict and derives the logged text from it, so the two
 * cannot disagree.
 */
#include "visual_check/production_log_predicates.h"

#include "visual_check/ocr_models.h"

namespace production_log_predicates {

bool ocrInspectionResultHasError(const OcrInspectionResult &result) {
  if (!result.ok)
    return true;
  // One failed region is enough; an empty list adds no error.
  for (const OcrRegionResult &region : result.regions)
    if (region.passed == false)
      return true;
  return false;
}

QString ocrCheckLogValue(const OcrInspectionResult &result) {
  return ocrInspectionResultHasError(result) ? QStringLiteral("NG") : QStringLiteral("OK");
}

}  // namespace production_log_predicates
