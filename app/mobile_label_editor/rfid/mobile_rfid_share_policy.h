#pragma once

#include "core/json_fwd.h"

// What a shared copy of a label keeps of its RFID passwords.
class MobileRfidSharePolicy {
 public:
  // Blanks, at any depth, every value under one of the password keys of the RFID
  // content and of its desktop element.
  static void redactInPlace(nlohmann::ordered_json &tree);
  // The keys redactInPlace blanks.
  static const char *const kPasswordKeys[8];
};
