#pragma once

#include "core/json_fwd.h"

// Structural comparison of content snapshots, and whether leaving the editor needs a
// save-or-discard question. Pure rules; never instantiated.
class MobileDraftSnapshotPolicy {
 public:
  MobileDraftSnapshotPolicy() = delete;

  // Both none (nullptr or a null value) or the same object: true; one none: false;
  // else _valuesEquivalent.
  static bool snapshotsEquivalent(const nlohmann::ordered_json *a, const nlohmann::ordered_json *b);
  // Unsaved changes, or (without a committed snapshot) meaningful content, or a
  // current snapshot that differs from the committed one.
  static bool requiresSaveDecision(const nlohmann::ordered_json *current, bool hasUnsavedChanges,
                                   const nlohmann::ordered_json *committed);

  // Numbers by value (2 == 2.0, no tolerance), maps by key set in any order, lists in
  // order, everything else by plain equality; a null value is not an absent key.
  static bool _valuesEquivalent(const nlohmann::ordered_json &x, const nlohmann::ordered_json &y);
};
