#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <cmath>

namespace {
// Turned sideways: the rotation, rounded to whole degrees, is no multiple of 180. A
// rotation that is no number counts as upright.
bool isShownSideways(double rotation) {
  if (!std::isfinite(rotation)) {
    return false;
  }
  return std::fmod(std::round(rotation), 180.0) != 0.0;
}
}  // namespace

void MobileLabelContentEditorController::syncPositionToPanel() {
  if (_selectedShapeIndex == -2) {
    // The legacy text layer stores its box as shown.
    setPositionPanelX(_textXMm);
    setPositionPanelY(_textYMm);
    setPositionPanelWidth(_textWidthMm);
    setPositionPanelHeight(_textHeightMm);
    return;
  }
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size()) ||
      !_shapes[std::size_t(_selectedShapeIndex)]) {
    return;
  }
  const MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  const bool sideways = isShownSideways(shape.rotation);
  const double shownWidth = sideways ? shape.height : shape.width;
  const double shownHeight = sideways ? shape.width : shape.height;
  setPositionPanelX(shape.x - shownWidth / 2);
  setPositionPanelY(shape.y - shownHeight / 2);
  setPositionPanelWidth(shownWidth);
  setPositionPanelHeight(shownHeight);
}
