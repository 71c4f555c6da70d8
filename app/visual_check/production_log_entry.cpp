/*
 * Builds the entry's JSON map in a fixed key order, since ordered_json keeps keys as inserted;
 * serial is left out.
 */
#include "visual_check/production_log_entry.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json ProductionLogEntry::toJson() const {
  nlohmann::ordered_json out;
  out["index"] = index;
  out["name"] = name.toStdString();
  out["product_order"] = productOrder.toStdString();
  out["barcode"] = barcode.toStdString();
  out["ocr_result"] = ocrResult.toStdString();
  out["result"] = result.toStdString();
  out["manual_result"] = manualResult.toStdString();
  out["time"] = time.toStdString();
  out["remark"] = remark.toStdString();
  out["_logDateStr"] = logDateStr.toStdString();
  out["_recordedAt"] = recordedAt.toString(Qt::ISODateWithMs).toStdString();
  // The row alone decides: without it both workbook keys are absent, not null, even if excelFile
  // holds text.
  if (excelRow) {
    out["_excelRow"] = *excelRow;
    out["_excelFile"] = excelFile.toStdString();
  }
  return out;
}
