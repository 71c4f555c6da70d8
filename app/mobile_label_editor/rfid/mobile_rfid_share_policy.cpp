/*
 * Walks a JSON tree and replaces the value under each RFID password key with an empty string,
 * leaving the keys and the rest of the tree as they are.
 */
#include "mobile_label_editor/rfid/mobile_rfid_share_policy.h"

#include "label_editor/services/rfid_password_codec.h"

#include <nlohmann/json.hpp>

#include <vector>

void MobileRfidSharePolicy::redactInPlace(nlohmann::ordered_json &tree) {
  // A work list rather than recursion: a deep document cannot exhaust the stack.
  std::vector<nlohmann::ordered_json *> pending{&tree};
  while (!pending.empty()) {
    nlohmann::ordered_json *node = pending.back();
    pending.pop_back();
    if (node->is_object()) {
      for (auto it = node->begin(); it != node->end(); ++it) {
        if (RfidPasswordCodec::isPasswordKey(it.key())) {
          // Only values are overwritten, with nothing inserted or erased, so pointers waiting in
          // the list stay valid.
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
