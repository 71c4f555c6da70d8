#pragma once

#include "label_editor/canvas/elements/draggable_widget.h"

namespace core {
class Timer;
}

namespace deprecated {

class TextWidgetController;

// The older text element on the canvas: its painted text inside the general drag
// area (draggable sides, size steps from the element's least offsets; a resize sets
// the font size from the width). 10 ms after it is made it measures its text once.
class TextWidget : public StatefulDragArea {
  Q_OBJECT

 public:
  TextWidget(TextWidgetController *text, bool inPreview);

  static constexpr int kFirstFitMs = 10;

  // The canvas item of a text element of either kind: the text element's own view, or
  // this one for an older text.
  static ElementItem *create(WidgetSpecificController *element, bool inPreview);

 private:
  core::Timer *_firstFit = nullptr;
};

}  // namespace deprecated
