#pragma once

#include "core/json_fwd.h"
#include "visual_check/visual_passthrough_features.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class OcrResultFetchStatus;

// How one automatic fetch of a label's inspection data ended.
struct AutoInspectionFrameFetchResult {
  // Not allowed, filtered or too soon.
  bool skipped = false;
  bool fetched = false;
  QStringList barcodeTexts;  // the non-blank ones
  QString imagePath;
  std::optional<OffsetResult> offsetResult;
  std::optional<PrintCheckResult> printCheckResult;
  std::optional<OcrResultFetchStatus> ocrStatus;
  std::optional<QByteArray> frameBytes;
  std::optional<QString> error;
};

// A label whose images the page is to store: its production-log row.
struct VisualCheckImageStorageRequest {
  bool isError = false;
  int logIndex = -1;
  int logCount = 0;
};

namespace visualcheck_controller {
// Automatic fetches run only while no product switch is applied and the printer's
// property "visualVerificationSwitch" is the boolean true.
bool visualAutoFetchAllowed(const nlohmann::ordered_json &properties, bool suspended);
}  // namespace visualcheck_controller
