#pragma once

#include "mobile_label_editor/mobile_shape.h"

#include <optional>

class MobileLabelContentEditorController;

// The shape the controller has selected, the one a property panel edits, to read: a panel
// writes it through the document's changeShape, which records the undo step. It is null without a
// controller or a valid selection, and, given a kind, when the selected shape is of another.
std::shared_ptr<const MobileShape> selectedShapeOf(const MobileLabelContentEditorController *controller,
                                                   std::optional<MobileShapeType> kind = std::nullopt);
