/*
 * Reads the label size out of the draft's JSON snapshot on each call and tells whether a draft
 * ever held an edit.
 */
#include "mobile_label_editor/drafts/label_draft_record.h"

#include <nlohmann/json.hpp>

namespace {
// No snapshot, a non-object, an absent key or a number written as a string gives nothing; the
// integer 50 gives 50.0.
std::optional<double> specNumber(const LabelDraftRecord::Snapshot &spec, const char *key) {
  if (!spec || !spec->is_object()) {
    return std::nullopt;
  }
  const auto found = spec->find(key);
  if (found == spec->end() || !found->is_number()) {
    return std::nullopt;
  }
  return found->get<double>();
}
}  // namespace

std::optional<double> LabelDraftRecord::width() const {
  return specNumber(spec, "labelWidth");
}

std::optional<double> LabelDraftRecord::height() const {
  return specNumber(spec, "labelHeight");
}

bool LabelDraftRecord::heldAnEdit() const {
  // Having opened the content editor does not count.
  return !name.isEmpty() || spec || content || recoveryContent || hasEverHadMeaningfulContent || thumbPath ||
         contentReadFailed;
}
