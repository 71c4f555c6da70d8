/*
 * Selects a shape or the legacy text layer and edits the properties that shapes of different kinds
 * share. Selecting stores the index first, then brings the active tool and panel mode in line with
 * it, and refreshes the position panel last. The property methods look the shape up again by
 * _selectedShapeIndex and return when the index is out of range or the entry is null. They push an
 * undo state before writing and refresh the shapes afterwards.
 */
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

namespace {
// The tool whose panel edits a kind of shape; RFID (5) is never a shape's tool.
int toolIndexOfShape(MobileShapeType type) {
  switch (type) {
    case MobileShapeType::text:
      return 0;
    case MobileShapeType::line:
    case MobileShapeType::rect:
      return 1;
    case MobileShapeType::barcode:
      return 2;
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode:
      return 3;
    case MobileShapeType::image:
      return 4;
    case MobileShapeType::sheet:
      return 6;
  }
  // Reached only by a value the switch does not list, which then gets the text tool.
  return 0;
}

std::optional<QString> commonPropertyText(const QString &text) {
  // Blank text becomes no value, so "", "  " and an absent name all compare as equal.
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
}  // namespace

bool MobileLabelEditing::isTextSelected() const {
  // True for the legacy layer only; a selected shape of type text has an index from 0 up.
  return _selectedShapeIndex == -2;
}

void MobileLabelEditing::selectShapeAndNavigate(int index) {
  setSelectedShapeIndex(index);
  // The index is stored even when it names no shape, so -1 serves to deselect: the lock flag is
  // cleared, while the tool and the panel mode stay as they were.
  const bool valid =
      index >= 0 && index < int(_writableShapes().size()) && _writableShapes()[std::size_t(index)];
  setIsSelectedShapeLocked(valid && _writableShapes()[std::size_t(index)]->locked);
  if (valid) {
    const MobileShape &shape = *_writableShapes()[std::size_t(index)];
    setActiveToolIndex(toolIndexOfShape(shape.type));
    if (shape.type == MobileShapeType::text) {
      // The shape's size becomes the current style's; the saved legacy layer keeps its own.
      setCurrentTextFontSize(shape.textFontSize);
    }
    setPanelMode(0);
  }
  syncPositionToPanel();
}

void MobileLabelEditing::selectTextWidget() {
  // The panel shows the legacy layer's own style.
  followLegacyTextLayer();
  setSelectedShapeIndex(-2);
  setActiveToolIndex(0);
  setPanelMode(0);
  syncPositionToPanel();
}

void MobileLabelEditing::selectLayerAndKeepPanel(int index) {
  if (index == -2) {
    selectTextWidget();
  } else if (index >= 0 && index < int(_writableShapes().size())) {
    selectShapeAndNavigate(index);
  } else {
    return;
  }
  // Has to come after the selection, which sets the mode to 0. An index that is neither -2 nor in
  // the list has already returned and changes nothing.
  setPanelMode(2);
}

void MobileLabelEditing::toggleSelectedShapeLock() {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  _editor.document().pushUndoState();
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  shape.locked = !shape.locked;
  setIsSelectedShapeLocked(shape.locked);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::updateSelectedShapeVisibility(bool visible) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(index)];
  // Going through the common setter keeps the comparison, the undo step and the unsaved mark in
  // one place. An absent name passes as an empty string and comes back as absent.
  updateSelectedShapeCommonProperties(shape.znteName.value_or(QString()),
                                      shape.znteDescription.value_or(QString()), visible);
}

void MobileLabelEditing::updateSelectedShapeCommonProperties(const QString &name, const QString &description,
                                                             bool visible) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  const std::optional<QString> newName = commonPropertyText(name);
  const std::optional<QString> newDescription = commonPropertyText(description);
  // The trimmed values are compared, so entering "Logo " over "Logo" adds no undo step.
  if (shape.znteName == newName && shape.znteDescription == newDescription && shape.isVisible == visible) {
    return;
  }
  _editor.document().pushUndoState();
  shape.znteName = newName;
  shape.znteDescription = newDescription;
  shape.isVisible = visible;
  _editor.document().refreshShapes();
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
  }
}

bool MobileLabelEditing::isLegacyTextOutOfLabelBounds() const {
  if (!_editor.document().textLayer().hasTextWidget && _editor.document().textLayer().textContent.isEmpty()) {
    return false;
  }
  // The layer stores its top left corner, but the check is given the centre: x 10 with width 20 is
  // passed as 20.
  return MobileSmallLabelLayoutPolicy::isOutOfLabelBounds(
      _editor.document().textLayer().textXMm + _editor.document().textLayer().textWidthMm / 2,
      _editor.document().textLayer().textYMm + _editor.document().textLayer().textHeightMm / 2,
      _editor.document().textLayer().textWidthMm, _editor.document().textLayer().textHeightMm,
      _editor.document().textLayer().textRotationDeg, _editor.document().labelFormat().labelWidth,
      _editor.document().labelFormat().labelHeight);
}
