#pragma once

#include "core/json_fwd.h"

#include <QString>

// How a label's name is stored: trimmed, and the untitled name of any UI language
// stored as "" so that it is shown in the language of the day.
class MobileLabelNamePolicy {
 public:
  // None (null) gives ""; any other value its text form, trimmed.
  static QString normalize(const nlohmann::ordered_json &value);
  static QString normalize(const QString &name);
};
