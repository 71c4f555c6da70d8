#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <QString>

#include <memory>
#include <optional>

class LabelEditorController;
class WidgetSpecificController;

// The one place that maps an element kind to its controller class.
class ElementFactory {
 public:
  // A new controller of the kind's class, made with the editor and the uuid (the image
  // path goes to the image element only). Nothing for a kind whose class is not built
  // yet: callers keep such entries as they are and never build another class instead.
  static std::shared_ptr<WidgetSpecificController> create(
      LabelWidgetType kind, LabelEditorController *editor, const QString &uuid,
      const std::optional<QString> &imagePath = std::nullopt);
  static bool hasClass(LabelWidgetType kind);
};
