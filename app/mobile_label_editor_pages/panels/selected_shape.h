#pragma once

#include "mobile_label_editor/mobile_shape.h"

#include <optional>

class MobileLabelContentEditorController;

// The shape the controller has selected, the one a property panel edits: null without a
// controller or a valid selection, and, given a kind, when the selected shape is of another.
MobileShapePtr selectedShapeOf(const MobileLabelContentEditorController *controller,
                               std::optional<MobileShapeType> kind = std::nullopt);
