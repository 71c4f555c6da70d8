#pragma once

#include "core/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One label of the production log: what was printed, the vision, OCR and operator
// verdicts, and, once written, its row in the day's workbook.
struct ProductionLogEntry {
  int index = 0;  // position in the log + 1
  QString name;
  QString productOrder;
  QString barcode;
  QString ocrResult;
  QString result;  // "OK" or "NG"
  QString manualResult;
  QString time;  // "2025-03-04 10:20:30"
  QString remark;
  QString logDateStr;  // "2025-03-04"
  QDateTime recordedAt;
  std::optional<int> excelRow;
  QString excelFile;
  // Tells this entry from any other recorded since the start (the log may change
  // while a caller waits).
  quint64 serial = 0;

  // The entry's map: "index", "name", "product_order", "barcode", "ocr_result",
  // "result", "manual_result", "time", "remark", "_logDateStr", "_recordedAt", and
  // "_excelRow", "_excelFile" once written to a workbook.
  nlohmann::ordered_json toJson() const;
};

// A failed label waiting for the operator's decision.
struct PendingManualDecision {
  int logIndex = 0;
  // The message key of the reason; none for an OCR comparison failure.
  std::optional<QString> reasonKey;
  QString goldenFeatureNames;
};
