/*
 * Stores the editing's observable fields and emits the matching change signal. Single values go
 * through assignIfDiffers, whose result decides whether the signal is sent; the four list setters
 * store and emit without comparing. The field is written before the emit, so a directly connected
 * slot already reads the new value. The setters touch nothing else: undo steps, range checks and
 * saving are up to the callers.
 */
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"

// The setters of the editing's observable fields.

void MobileLabelEditing::setSelectedShapeIndex(int value) {
  // Any number is accepted, including -2 for the legacy text layer. The lock flag, tool and panel
  // do not follow from here; selectShapeAndNavigate sets them after this call.
  if (assignIfDiffers(_selectedShapeIndex, value)) {
    emit selectedShapeIndexChanged();
  }
}

void MobileLabelEditing::setMultiSelectedIndices(const MobileIndexSet &value) {
  // A list notifies on every assignment.
  _multiSelectedIndices = value;
  emit multiSelectedIndicesChanged();
}

void MobileLabelEditing::setIsMultiSelectMode(bool value) {
  if (assignIfDiffers(_isMultiSelectMode, value)) {
    emit isMultiSelectModeChanged();
  }
}

// A copy of the selected shape's own flag for observers. It does not lock the shape, so code that
// changes shape.locked has to call this as well, as toggleSelectedShapeLock does.
void MobileLabelEditing::setIsSelectedShapeLocked(bool value) {
  if (assignIfDiffers(_isSelectedShapeLocked, value)) {
    emit isSelectedShapeLockedChanged();
  }
}

void MobileLabelEditing::setActiveToolIndex(int value) {
  if (assignIfDiffers(_activeToolIndex, value)) {
    emit activeToolIndexChanged();
  }
}

// The last call wins: selectLayerAndKeepPanel relies on this by setting 2 after the selection has
// set 0.
void MobileLabelEditing::setPanelMode(int value) {
  if (assignIfDiffers(_panelMode, value)) {
    emit panelModeChanged();
  }
}

// Changes the number shown, not the position of the selection; aligning the legacy text layer
// therefore writes the document and the panel separately.
void MobileLabelEditing::setPositionPanelX(double value) {
  if (assignIfDiffers(_positionPanelX, value)) {
    emit positionPanelXChanged();
  }
}

void MobileLabelEditing::setPositionPanelY(double value) {
  if (assignIfDiffers(_positionPanelY, value)) {
    emit positionPanelYChanged();
  }
}

void MobileLabelEditing::setPositionPanelWidth(double value) {
  if (assignIfDiffers(_positionPanelWidth, value)) {
    emit positionPanelWidthChanged();
  }
}

void MobileLabelEditing::setPositionPanelHeight(double value) {
  if (assignIfDiffers(_positionPanelHeight, value)) {
    emit positionPanelHeightChanged();
  }
}

void MobileLabelEditing::setLastAlignType(int value) {
  if (assignIfDiffers(_lastAlignType, value)) {
    emit lastAlignTypeChanged();
  }
}

void MobileLabelEditing::setPendingTextContent(const QString &value) {
  if (assignIfDiffers(_pendingTextContent, value)) {
    emit pendingTextContentChanged();
  }
}

void MobileLabelEditing::setPendingBarcodeData(const QString &value) {
  if (assignIfDiffers(_pendingBarcodeData, value)) {
    emit pendingBarcodeDataChanged();
  }
}

// An empty optional and an optional holding an empty string compare as different, so "no path" and
// "empty path" are two states.
void MobileLabelEditing::setPickedImagePath(const std::optional<QString> &value) {
  if (assignIfDiffers(_pickedImagePath, value)) {
    emit pickedImagePathChanged();
  }
}

void MobileLabelEditing::setPickedImageName(const QString &value) {
  if (assignIfDiffers(_pickedImageName, value)) {
    emit pickedImageNameChanged();
  }
}

void MobileLabelEditing::setPickedPdfPath(const QString &value) {
  if (assignIfDiffers(_pickedPdfPath, value)) {
    emit pickedPdfPathChanged();
  }
}

// The page images and the page indices are set by separate calls with separate signals, so a slot
// that reads both between the calls sees one new list beside one old one.
void MobileLabelEditing::setPickedPdfPageImages(const QByteArrayList &value) {
  // A list notifies on every assignment.
  _pickedPdfPageImages = value;
  emit pickedPdfPageImagesChanged();
}

void MobileLabelEditing::setPickedPdfPageIndices(const QList<int> &value) {
  // A list notifies on every assignment.
  _pickedPdfPageIndices = value;
  emit pickedPdfPageIndicesChanged();
}

void MobileLabelEditing::setCanvasViewScale(double value) {
  if (assignIfDiffers(_canvasViewScale, value)) {
    emit canvasViewScaleChanged();
  }
}

void MobileLabelEditing::setCanvasViewOffsetX(double value) {
  if (assignIfDiffers(_canvasViewOffsetX, value)) {
    emit canvasViewOffsetXChanged();
  }
}

void MobileLabelEditing::setCanvasViewOffsetY(double value) {
  if (assignIfDiffers(_canvasViewOffsetY, value)) {
    emit canvasViewOffsetYChanged();
  }
}

// Kept as given, not reduced to 0 to 3, so 4 and 0 are different values here.
void MobileLabelEditing::setCanvasViewQuarterTurns(int value) {
  if (assignIfDiffers(_canvasViewQuarterTurns, value)) {
    emit canvasViewQuarterTurnsChanged();
  }
}

void MobileLabelEditing::setIsCanvasLocked(bool value) {
  if (assignIfDiffers(_isCanvasLocked, value)) {
    emit isCanvasLockedChanged();
  }
}

void MobileLabelEditing::setIsMultiTouchActive(bool value) {
  if (assignIfDiffers(_isMultiTouchActive, value)) {
    emit isMultiTouchActiveChanged();
  }
}

void MobileLabelEditing::setSnappingLines(const MobileSnapGuideList &value) {
  // A list notifies on every assignment.
  _snappingLines = value;
  emit snappingLinesChanged();
}

// Changes the field for this editor only; updatePrecisionPreferences is the way that also writes
// it to the store.
void MobileLabelEditing::setSnapToObjects(bool value) {
  if (assignIfDiffers(_snapToObjects, value)) {
    emit snapToObjectsChanged();
  }
}

// Not one of the four PrecisionValues, so saving and loading those passes this setting by.
void MobileLabelEditing::setSnapToLabel(bool value) {
  if (assignIfDiffers(_snapToLabel, value)) {
    emit snapToLabelChanged();
  }
}

void MobileLabelEditing::setGridVisible(bool value) {
  if (assignIfDiffers(_gridVisible, value)) {
    emit gridVisibleChanged();
  }
}

void MobileLabelEditing::setGridSnapping(bool value) {
  if (assignIfDiffers(_gridSnapping, value)) {
    emit gridSnappingChanged();
  }
}

// Takes the spacing unchecked. Both precision paths, the update and the load, run it through
// MobileGridSpacingOptions::normalizeMm first.
void MobileLabelEditing::setGridSpacingMm(double value) {
  if (assignIfDiffers(_gridSpacingMm, value)) {
    emit gridSpacingMmChanged();
  }
}

void MobileLabelEditing::setHasTextInputFocus(bool value) {
  if (assignIfDiffers(_hasTextInputFocus, value)) {
    emit hasTextInputFocusChanged();
  }
}

void MobileLabelEditing::setIsTextSheetOpen(bool value) {
  if (assignIfDiffers(_isTextSheetOpen, value)) {
    emit isTextSheetOpenChanged();
  }
}

void MobileLabelEditing::setTextSheetHeight(double value) {
  if (assignIfDiffers(_textSheetHeight, value)) {
    emit textSheetHeightChanged();
  }
}

void MobileLabelEditing::setTextSheetHint(const QString &value) {
  if (assignIfDiffers(_textSheetHint, value)) {
    emit textSheetHintChanged();
  }
}
