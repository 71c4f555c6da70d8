#pragma once

#include <QString>

struct OcrInspectionResult;

// What the production log records of an OCR result.
namespace production_log_predicates {

// The overall verdict is not ok, or a compared region failed (a region that was not
// compared does not count).
bool ocrInspectionResultHasError(const OcrInspectionResult &result);
// "NG" or "OK": the row's "ocr_result" value.
QString ocrCheckLogValue(const OcrInspectionResult &result);

}  // namespace production_log_predicates
