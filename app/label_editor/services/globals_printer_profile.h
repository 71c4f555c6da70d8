#pragma once

#include "label_editor/models/print_target.h"
#include "label_editor/models/printer_profile.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The printer profile that answers from the program's printer state at each call.
class GlobalsPrinterProfile : public PrinterProfile {
 public:
  int dpiIndex() const override;
  // An int as it is; anything else read as integer text. 0, 1 or 2, else none.
  static std::optional<int> normalizeDpiIndex(const nlohmann::ordered_json &value);
  PrintTarget resolveTarget() const;
  static int _resolvePrintPort();
  // The printer is an older model or the compatibility mode is on.
  static bool legacyPrinter();
};
