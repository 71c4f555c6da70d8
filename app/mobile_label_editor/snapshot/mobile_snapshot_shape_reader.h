#pragma once

#include "core/json_fwd.h"
#include "mobile_label_editor/mobile_shape.h"

#include <functional>

// Reads one shape entry of a content snapshot. Gives none for an entry that is skipped
// (not a map, or no kind); raises MobileJsonTypeError (or a linker's error) for a key
// that breaks a strict rule. Every shared variable read is handed to joinShared, whose
// result the shape holds.
using MobileSharedLinkerJoin = std::function<MobileDataLinkerPtr(const MobileDataLinkerPtr &)>;
MobileShapePtr readMobileSnapshotShapeEntry(const nlohmann::ordered_json &entry,
                                            const MobileSharedLinkerJoin &joinShared);

namespace mobile_snapshot_read {
// The value under a key, or null when it is missing or the map is none.
const nlohmann::ordered_json &valueAt(const nlohmann::ordered_json &map, const char *key);
bool has(const nlohmann::ordered_json &map, const char *key);
// Ordered as numbers with NaN above every number and -0.0 below 0.0.
double clampOrdered(double value, double lo, double hi);
int clampOrdered(int value, int lo, int hi);
// A value's text form: a text as it is, anything else its JSON text.
QString textForm(const nlohmann::ordered_json &value);
}  // namespace mobile_snapshot_read
