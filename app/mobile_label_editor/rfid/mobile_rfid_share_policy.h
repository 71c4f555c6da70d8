#pragma once

#include "core/json_fwd.h"

// What a shared copy of a label keeps of its RFID passwords.
class MobileRfidSharePolicy {
 public:
  // Blanks, at any depth, every value under one of the RFID password keys (those the
  // document writer encrypts).
  static void redactInPlace(nlohmann::ordered_json &tree);
};
