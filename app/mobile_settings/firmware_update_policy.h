#pragma once

#include "core/json_fwd.h"

#include <QString>

// Which printers the phone offers no firmware update to: the Kelmar series.
class FirmwareUpdatePolicy {
 public:
  // By the printer record's "model", "PrinterType" and "printerType" (the first usable
  // one that names the series wins; a usable one that does not keeps the label's model
  // out), else by the label model text.
  static bool isKelmarSeriesPrinter(const QString &labelModel, const nlohmann::ordered_json &printer);
  // Trimmed, upper case, each run of white space one blank; "" for a missing value.
  static QString _normalizeModel(const nlohmann::ordered_json &value);
  static QString _normalizeModel(const QString &text);
  // Not empty and none of the placeholders "UNKNOWN", "UNKNOWN MODEL", "ZANTOR", "NOTHING".
  static bool _isUsableModel(const QString &normalized);
  // "KELMAR SERIES", or the word KELMAR followed by a number ("KELMAR200", "KELMAR-300X").
  static bool _isKelmarSeriesModel(const QString &normalized);
};
