#pragma once

#include "core/json_fwd.h"

// Whether a content snapshot holds anything worth keeping, and whether a draft is
// thrown away when the user leaves the editor. Pure rules; never instantiated.
class MobileDraftContentPolicy {
 public:
  MobileDraftContentPolicy() = delete;

  // False for none (nullptr or a null value); true as soon as the snapshot holds an
  // element, RFID data, an RFID data link, a password or a kill-password change. Size,
  // name and print settings do not count.
  static bool hasMeaningfulContent(const nlohmann::ordered_json *snapshot);
  // A draft that once had meaningful content is never discarded automatically.
  static bool shouldDiscardOnExit(const nlohmann::ordered_json *snapshot, bool hasEverHadMeaningfulContent);

  // A text whose trimmed form is not empty.
  static bool _hasText(const nlohmann::ordered_json *value);
  // A list with at least one element (a map does not count).
  static bool _hasItems(const nlohmann::ordered_json *value);
  // A list holding a map whose "data" passes _hasText.
  static bool _hasRfidData(const nlohmann::ordered_json *value);
};
