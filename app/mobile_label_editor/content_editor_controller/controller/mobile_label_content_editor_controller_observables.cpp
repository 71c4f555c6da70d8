/*
 * Writes the observable state of the label editor and raises its Qt change signals. Setters for
 * the label format, the print settings and the legacy text layer pass a pointer to member to
 * _assignFamilyField. Other single values go through assignIfDiffers and emit only when it returns
 * true, while collections are copied and announced on every call. The setters belong to three
 * classes, but the controller calls those of MobileLabelEditing and MobileLabelCodesAndData as its
 * own, so one object carries all of this state.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/content_editor_controller/mobile_label_field_table.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cmath>

// The setters of the observable fields.

void MobileLabelContentEditorController::setLabelName(const QString &value) {
  // The member pointer is a template argument, so the field is fixed at compile time, and its
  // class, here MobileLabelFormat, names the family it belongs to. Nothing is emitted in this
  // body: what follows an assignment is up to _assignFamilyField, so a new format field should
  // take the same route and not a direct write.
  _assignFamilyField<&MobileLabelFormat::labelName>(value);
}

void MobileLabelContentEditorController::setLabelWidth(double value) {
  // Many of these members are doubles, so naming the wrong one here would still compile and would
  // write another field without any warning. When a setter is added by copying, check the member
  // name against the setter name.
  _assignFamilyField<&MobileLabelFormat::labelWidth>(value);
}

void MobileLabelContentEditorController::setLabelHeight(double value) {
  _assignFamilyField<&MobileLabelFormat::labelHeight>(value);
}

void MobileLabelContentEditorController::setLabelShape(int value) {
  _assignFamilyField<&MobileLabelFormat::labelShape>(value);
}

void MobileLabelContentEditorController::setLabelCornerRadius(double value) {
  _assignFamilyField<&MobileLabelFormat::labelCornerRadius>(value);
}

void MobileLabelContentEditorController::setPrintDirection(int value) {
  _assignFamilyField<&MobileLabelFormat::printDirection>(value);
}

void MobileLabelContentEditorController::setNumCols(int value) {
  _assignFamilyField<&MobileLabelFormat::numCols>(value);
}

void MobileLabelContentEditorController::setNumRows(int value) {
  _assignFamilyField<&MobileLabelFormat::numRows>(value);
}

void MobileLabelContentEditorController::setColsGaps(double value) {
  _assignFamilyField<&MobileLabelFormat::colsGaps>(value);
}

void MobileLabelContentEditorController::setRowsGaps(double value) {
  _assignFamilyField<&MobileLabelFormat::rowsGaps>(value);
}

void MobileLabelContentEditorController::setPaperWidth(double value) {
  _assignFamilyField<&MobileLabelFormat::paperWidth>(value);
}

void MobileLabelContentEditorController::setPaperLeftMargin(double value) {
  _assignFamilyField<&MobileLabelFormat::paperLeftMargin>(value);
}

void MobileLabelContentEditorController::setIsContinuousPaper(bool value) {
  _assignFamilyField<&MobileLabelFormat::isContinuousPaper>(value);
}

void MobileLabelContentEditorController::setPrintMode(int value) {
  // From here the members belong to MobilePrintSettings and no longer to the label format. One
  // template can serve both because the owning class is part of the pointer's type.
  _assignFamilyField<&MobilePrintSettings::printMode>(value);
}

void MobileLabelContentEditorController::setLabelSeparateType(int value) {
  _assignFamilyField<&MobilePrintSettings::labelSeparateType>(value);
}

void MobileLabelContentEditorController::setPrintAmount(int value) {
  _assignFamilyField<&MobilePrintSettings::printAmount>(value);
}

void MobileLabelContentEditorController::setPrintCopies(int value) {
  _assignFamilyField<&MobilePrintSettings::printCopies>(value);
}

void MobileLabelContentEditorController::setPrintSpeed(double value) {
  _assignFamilyField<&MobilePrintSettings::printSpeed>(value);
}

void MobileLabelContentEditorController::setPrintDensity(double value) {
  _assignFamilyField<&MobilePrintSettings::printDensity>(value);
}

void MobileLabelContentEditorController::setOffsetTop(double value) {
  _assignFamilyField<&MobilePrintSettings::offsetTop>(value);
}

void MobileLabelContentEditorController::setOffsetLeft(double value) {
  _assignFamilyField<&MobilePrintSettings::offsetLeft>(value);
}

void MobileLabelContentEditorController::setExcelStartRecord(int value) {
  _assignFamilyField<&MobilePrintSettings::excelStartRecord>(value);
}

void MobileLabelContentEditorController::setShapes(const MobileShapeList &value) {
  // A list notifies on every assignment.
  _shapes = value;
  // The signal follows the copy, so a directly connected slot already reads the new shapes. An
  // equal list is announced as well, so a slot that answered this signal by calling setShapes
  // again would recurse without end.
  emit shapesChanged();
}

// Replaces the whole list. To add or drop one linker the caller passes the complete new list, and
// listeners get one signal however much of it changed.
void MobileLabelCodesAndData::setSharedLinkers(const MobileSharedLinkerList &value) {
  // A list notifies on every assignment.
  _sharedLinkers = value;
  emit sharedLinkersChanged();
}

void MobileLabelContentEditorController::setHasTextWidget(bool value) {
  // The third family, MobileLegacyTextLayer, starts here. This body names the flag alone, so
  // switching it off does not in itself reset the content, font or position set by the methods
  // below.
  _assignFamilyField<&MobileLegacyTextLayer::hasTextWidget>(value);
}

void MobileLabelContentEditorController::setTextLayerIndex(int value) {
  _assignFamilyField<&MobileLegacyTextLayer::textLayerIndex>(value);
}

void MobileLabelContentEditorController::setTextContent(const QString &value) {
  _assignFamilyField<&MobileLegacyTextLayer::textContent>(value);
}

void MobileLabelContentEditorController::setTextFontFamily(const QString &value) {
  _assignFamilyField<&MobileLegacyTextLayer::textFontFamily>(value);
}

void MobileLabelContentEditorController::setTextFontSize(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textFontSize>(value);
}

void MobileLabelContentEditorController::setTextAlign(MobileTextAlign value) {
  _assignFamilyField<&MobileLegacyTextLayer::textAlign>(value);
}

void MobileLabelContentEditorController::setIsTextBold(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextBold>(value);
}

void MobileLabelContentEditorController::setIsTextItalic(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextItalic>(value);
}

void MobileLabelContentEditorController::setIsTextUnderline(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextUnderline>(value);
}

void MobileLabelContentEditorController::setIsTextOverline(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextOverline>(value);
}

void MobileLabelContentEditorController::setIsTextStrikethrough(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextStrikethrough>(value);
}

void MobileLabelContentEditorController::setTextColorSchemeIndex(int value) {
  _assignFamilyField<&MobileLegacyTextLayer::textColorSchemeIndex>(value);
}

void MobileLabelContentEditorController::setIsTextMirrorHorizontal(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextMirrorHorizontal>(value);
}

void MobileLabelContentEditorController::setIsTextMirrorVertical(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextMirrorVertical>(value);
}

void MobileLabelContentEditorController::setTextWidthMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textWidthMm>(value);
}

void MobileLabelContentEditorController::setTextHeightMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textHeightMm>(value);
}

void MobileLabelContentEditorController::setTextXMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textXMm>(value);
}

void MobileLabelContentEditorController::setTextYMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textYMm>(value);
}

void MobileLabelContentEditorController::setTextRotationDeg(double value) {
  // The angle is passed on without being folded into one turn: 370 is handed over as 370, not as
  // 10.
  _assignFamilyField<&MobileLegacyTextLayer::textRotationDeg>(value);
}

void MobileLabelContentEditorController::setHasUnsavedChanges(bool value) {
  // Marking changes that are already marked is silent: a run of edits that each pass true emits
  // once, until something sets the flag back to false. That lets _markRfidChanged call this after
  // each edit without checking the flag first.
  if (assignIfDiffers(_hasUnsavedChanges, value)) {
    emit hasUnsavedChangesChanged();
  }
}

// Stores and announces the flag without consulting any history. It is independent of canRedo, so
// code that moves through the history has to refresh both.
void MobileLabelContentEditorController::setCanUndo(bool value) {
  if (assignIfDiffers(_canUndo, value)) {
    emit canUndoChanged();
  }
}

void MobileLabelContentEditorController::setCanRedo(bool value) {
  if (assignIfDiffers(_canRedo, value)) {
    emit canRedoChanged();
  }
}

// The index is stored as given and is not compared with the number of shapes, so code that uses it
// to reach into the list needs its own bounds check.
void MobileLabelEditing::setSelectedShapeIndex(int value) {
  if (assignIfDiffers(_selectedShapeIndex, value)) {
    emit selectedShapeIndexChanged();
  }
}

void MobileLabelEditing::setMultiSelectedIndices(const MobileIndexSet &value) {
  // A list notifies on every assignment.
  _multiSelectedIndices = value;
  // The selected index and the multi-select mode have their own setters and signals and are not
  // touched here. A caller that changes all three makes three calls, and a slot connected directly
  // to the first signal runs while the other two values are still old.
  emit multiSelectedIndicesChanged();
}

void MobileLabelEditing::setIsMultiSelectMode(bool value) {
  if (assignIfDiffers(_isMultiSelectMode, value)) {
    emit isMultiSelectModeChanged();
  }
}

void MobileLabelEditing::setIsSelectedShapeLocked(bool value) {
  if (assignIfDiffers(_isSelectedShapeLocked, value)) {
    emit isSelectedShapeLockedChanged();
  }
}

// Takes any int and brings it into the range of existing records as counted at the time of the
// call. With 5 records, 7 becomes 4 and -2 becomes 0. With no records the inner max turns -1 into
// 0, so the index is 0 and the upper bound never falls below the lower one, which std::clamp
// requires.
void MobileLabelCodesAndData::setPreviewRecordIndex(int value) {
  // Only records that exist can be previewed.
  value = std::clamp(value, 0, std::max(0, dynamicRecordCount() - 1));
  // The comparison uses the clamped value, so asking for record 9 of 5 while record 4 is already
  // shown changes nothing and emits nothing.
  if (assignIfDiffers(_previewRecordIndex, value)) {
    emit previewRecordIndexChanged();
    // Must come after the assignment, because it works for the current preview. Directly connected
    // slots of the signal above have already run by then, so they cannot count on what this call
    // prepares.
    _ensureBarcodeWidthsForCurrentPreview();
  }
}

void MobileLabelEditing::setActiveToolIndex(int value) {
  if (assignIfDiffers(_activeToolIndex, value)) {
    emit activeToolIndexChanged();
  }
}

void MobileLabelEditing::setPanelMode(int value) {
  if (assignIfDiffers(_panelMode, value)) {
    emit panelModeChanged();
  }
}

// The panel's position and size are four fields with four signals. Moving and resizing it at once
// passes through mixed states, for example a new x with the old width, which directly connected
// slots will see.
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

// The optional keeps a missing path apart from an empty one: std::nullopt and an optional holding
// an empty string compare as unequal. Pass std::nullopt to say that no image is picked.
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

void MobileLabelEditing::setPickedPdfPageImages(const QByteArrayList &value) {
  // A list notifies on every assignment.
  _pickedPdfPageImages = value;
  // The page images and the page indices are set by separate calls. Between the two the lists may
  // differ in length, so a slot on either signal should not assume that they already match.
  emit pickedPdfPageImagesChanged();
}

void MobileLabelEditing::setPickedPdfPageIndices(const QList<int> &value) {
  // A list notifies on every assignment.
  _pickedPdfPageIndices = value;
  emit pickedPdfPageIndicesChanged();
}

void MobileLabelContentEditorController::setIsOpeningPrintPreview(bool value) {
  if (assignIfDiffers(_isOpeningPrintPreview, value)) {
    emit isOpeningPrintPreviewChanged();
  }
}

void MobileLabelContentEditorController::setIsSharing(bool value) {
  if (assignIfDiffers(_isSharing, value)) {
    emit isSharingChanged();
  }
}

void MobileLabelContentEditorController::setIsPoppingEditorRoute(bool value) {
  if (assignIfDiffers(_isPoppingEditorRoute, value)) {
    emit isPoppingEditorRouteChanged();
  }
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

// The count of turns is not reduced to the range 0 to 3. 4 and 0 are therefore different values
// here, although four quarter turns bring the canvas back to where it was.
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
  // An empty list is announced like any other, so passing one takes the guides away and notifies
  // listeners even when there were none.
  emit snappingLinesChanged();
}

// Changes the running editor only and does not write the preferences store.
// updatePrecisionPreferences calls this and then saves all four precision values, while loading
// the preferences calls it without saving again. A direct call is therefore not stored until the
// next such update.
void MobileLabelEditing::setSnapToObjects(bool value) {
  if (assignIfDiffers(_snapToObjects, value)) {
    emit snapToObjectsChanged();
  }
}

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

// Stores the spacing unchanged. The check for a finite, positive number and the rounding through
// normalizeMm lie with the callers in the precision code, so another caller has to bring a usable
// value itself.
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

// bumpRfidRevision passes the current value plus one, which always differs from the stored one, so
// each bump gets through the comparison and reaches the listeners. Setting the same number again
// would be silent.
void MobileLabelCodesAndData::setRfidRevision(int value) {
  if (assignIfDiffers(_rfidRevision, value)) {
    emit rfidRevisionChanged();
  }
}

// As with the selected shape, the index is not checked against the linkers, so it can outlive the
// entry it pointed to.
void MobileLabelCodesAndData::setSelectedLinkerIndex(int value) {
  if (assignIfDiffers(_selectedLinkerIndex, value)) {
    emit selectedLinkerIndexChanged();
  }
}
