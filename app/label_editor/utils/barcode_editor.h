#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The editor's barcode services; here the part that reads a stored kind back.
class BarcodeManager {
 public:
  // The kind of a stored values map by its "widgetType", "name" or "description" (each
  // trimmed, empty ones skipped): a kind matches a candidate equal to one of its four
  // texts, or to one of its descriptions followed by whitespace and decimal digits.
  static std::optional<LabelWidgetType> resolveSerializedWidgetType(const nlohmann::ordered_json &values);
};
