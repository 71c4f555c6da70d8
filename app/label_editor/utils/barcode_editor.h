#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LabelEditorController;
class WidgetSpecificController;

// The editor's barcode services; here the part that reads a stored kind back.
class BarcodeManager {
 public:
  // The kind of a stored values map by its "widgetType", "name" or "description" (each
  // trimmed, empty ones skipped): a kind matches a candidate equal to one of its four
  // texts, or to one of its descriptions followed by whitespace and decimal digits.
  static std::optional<LabelWidgetType> resolveSerializedWidgetType(const nlohmann::ordered_json &values);

  // A new controller of a barcode kind under the uuid, from the element factory; none
  // for a kind that is not a barcode or whose class is not built.
  static std::shared_ptr<WidgetSpecificController> createBarcodeController(LabelWidgetType type,
                                                                           LabelEditorController *editor,
                                                                           const QString &uuid);
  using ControllerMaker = std::function<std::shared_ptr<WidgetSpecificController>(
      LabelWidgetType, LabelEditorController *, const QString &)>;
  // Makes controllers with another maker (tests); an empty one puts the factory back.
  static void setControllerMaker(ControllerMaker maker);
};
