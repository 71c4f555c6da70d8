#pragma once

#include "label_editor/elements/label_widget_type.h"

#include <functional>

class ElementItem;
class WidgetSpecificController;

// The canvas item of each element kind. The canvas and the preview scenes make element
// items only through here; each kind registers its builder once.
class ElementViewFactory {
 public:
  using Builder = std::function<ElementItem *(WidgetSpecificController *element, bool inPreview)>;

  static void registerBuilder(LabelWidgetType type, Builder builder);
  static bool hasBuilder(LabelWidgetType type);
  // The kind's item, or a plain content item for a kind without one; the caller owns it.
  static ElementItem *create(WidgetSpecificController *element, bool inPreview);
  // Registers the kinds of this library (box, line, RFID); safe to call more than once.
  static void registerBuiltInKinds();
};
