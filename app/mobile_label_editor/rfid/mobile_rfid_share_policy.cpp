#include "mobile_label_editor/rfid/mobile_rfid_share_policy.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <vector>

const char *const MobileRfidSharePolicy::kPasswordKeys[8] = {
    "accessNewPassword",     "accessOldPassword", "killPassword", "rfidAccessNewPassword",
    "rfidAccessOldPassword", "rfidKillPassword",  "NewPassword",  "OldPassword"};

namespace {
bool isPasswordKey(const std::string &key) {
  for (const char *name : MobileRfidSharePolicy::kPasswordKeys) {
    if (key == name) {
      return true;
    }
  }
  return false;
}
}  // namespace

void MobileRfidSharePolicy::redactInPlace(nlohmann::ordered_json &tree) {
  // A work list rather than recursion: a deep document cannot exhaust the stack.
  std::vector<nlohmann::ordered_json *> pending{&tree};
  while (!pending.empty()) {
    nlohmann::ordered_json *node = pending.back();
    pending.pop_back();
    if (node->is_object()) {
      for (auto it = node->begin(); it != node->end(); ++it) {
        if (isPasswordKey(it.key())) {
          it.value() = "";
        } else if (it.value().is_structured()) {
          pending.push_back(&it.value());
        }
      }
    } else if (node->is_array()) {
      for (auto &item : *node) {
        if (item.is_structured()) {
          pending.push_back(&item);
        }
      }
    }
  }
}
