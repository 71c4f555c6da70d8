/*
 * Turns the editing state's selected index into a shared, read-only handle on the document's
 * shape, testing the index against the list as it stands at the call.
 */
#include "mobile_label_editor_pages/panels/selected_shape.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

std::shared_ptr<const MobileShape> selectedShapeOf(const MobileLabelContentEditorController *controller,
                                                   std::optional<MobileShapeType> kind) {
  if (!controller) {
    return nullptr;
  }
  const int index = controller->editing().selectedShapeIndex();
  const MobileConstShapeList &shapes = controller->document().shapes();
  if (index < 0 || index >= int(shapes.size())) {
    return nullptr;
  }
  const MobileConstShapePtr &shape = shapes[std::size_t(index)];
  // An empty slot gives null too, and a call without a kind accepts a shape of whatever type.
  return shape && (!kind || shape->type == *kind) ? shape : nullptr;
}
