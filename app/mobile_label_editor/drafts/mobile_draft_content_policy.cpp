/*
 * Decides whether a label snapshot holds content and whether leaving may drop the draft.
 * hasMeaningfulContent passes each member lookup, possibly nullptr, to a check that accepts
 * nullptr, so a missing key counts as no content. shouldDiscardOnExit combines that answer with
 * the caller's history flag.
 */
#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// The returned pointer aims into map, so it must not outlive map or a change to it.
const Json *contentMember(const Json &map, const char *key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &*found;
}
}  // namespace

bool MobileDraftContentPolicy::_hasText(const Json *value) {
  return value && value->is_string() &&
         !QString::fromStdString(value->get_ref<const std::string &>()).trimmed().isEmpty();
}

bool MobileDraftContentPolicy::_hasItems(const Json *value) {
  return value && value->is_array() && !value->empty();
}

bool MobileDraftContentPolicy::_hasRfidData(const Json *value) {
  if (!value || !value->is_array()) {
    return false;
  }
  for (const Json &entry : *value) {
    if (entry.is_object() && _hasText(contentMember(entry, "data"))) {
      return true;
    }
  }
  return false;
}

bool MobileDraftContentPolicy::hasMeaningfulContent(const Json *snapshot) {
  if (!snapshot || !snapshot->is_object()) {
    return false;
  }
  const Json &map = *snapshot;
  // Only a boolean true counts; is_boolean runs first because get<bool> throws on other types.
  const Json *killChange = contentMember(map, "rfidIsModifyKillPassword");
  return _hasItems(contentMember(map, "shapes")) || _hasRfidData(contentMember(map, "rfidDataList")) ||
         _hasItems(contentMember(map, "rfidDataLinkers")) ||
         _hasText(contentMember(map, "rfidAccessNewPassword")) ||
         _hasText(contentMember(map, "rfidAccessOldPassword")) ||
         _hasText(contentMember(map, "rfidKillPassword")) ||
         (killChange && killChange->is_boolean() && killChange->get<bool>());
}

// Once the flag is true the snapshot is not examined; a null snapshot without that history is
// discarded.
bool MobileDraftContentPolicy::shouldDiscardOnExit(const Json *snapshot, bool hasEverHadMeaningfulContent) {
  return !hasEverHadMeaningfulContent && !hasMeaningfulContent(snapshot);
}
