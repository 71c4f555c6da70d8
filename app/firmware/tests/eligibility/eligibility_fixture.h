#pragma once

// What the eligibility tests share: the maker's older-printer table reaching the
// command layer, as the printer services register it at start-up.
#include "command/cmd_info.h"
#include "printers/old_printers.h"

#include <gtest/gtest.h>

class EligibilityTableScope {
 public:
  EligibilityTableScope() {
    sdk_func::oldPrinterCheck = [](const QString &model) { return OldPrinters::isOldPrinter(model); };
  }
  ~EligibilityTableScope() { sdk_func::oldPrinterCheck = nullptr; }
  EligibilityTableScope(const EligibilityTableScope &) = delete;
  EligibilityTableScope &operator=(const EligibilityTableScope &) = delete;
};
