#include "mobile_label_editor/mobile_assign_if_differs.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cmath>

// The setters of the observable fields.

void MobileLabelContentEditorController::setLabelName(const QString &value) {
  if (assignIfDiffers(_labelName, value)) {
    emit labelNameChanged();
  }
}

void MobileLabelContentEditorController::setLabelWidth(double value) {
  if (assignIfDiffers(_labelWidth, value)) {
    emit labelWidthChanged();
  }
}

void MobileLabelContentEditorController::setLabelHeight(double value) {
  if (assignIfDiffers(_labelHeight, value)) {
    emit labelHeightChanged();
  }
}

void MobileLabelContentEditorController::setLabelShape(int value) {
  if (assignIfDiffers(_labelShape, value)) {
    emit labelShapeChanged();
  }
}

void MobileLabelContentEditorController::setLabelCornerRadius(double value) {
  if (assignIfDiffers(_labelCornerRadius, value)) {
    emit labelCornerRadiusChanged();
  }
}

void MobileLabelContentEditorController::setPrintDirection(int value) {
  if (assignIfDiffers(_printDirection, value)) {
    emit printDirectionChanged();
  }
}

void MobileLabelContentEditorController::setNumCols(int value) {
  if (assignIfDiffers(_numCols, value)) {
    emit numColsChanged();
  }
}

void MobileLabelContentEditorController::setNumRows(int value) {
  if (assignIfDiffers(_numRows, value)) {
    emit numRowsChanged();
  }
}

void MobileLabelContentEditorController::setColsGaps(double value) {
  if (assignIfDiffers(_colsGaps, value)) {
    emit colsGapsChanged();
  }
}

void MobileLabelContentEditorController::setRowsGaps(double value) {
  if (assignIfDiffers(_rowsGaps, value)) {
    emit rowsGapsChanged();
  }
}

void MobileLabelContentEditorController::setPaperWidth(double value) {
  if (assignIfDiffers(_paperWidth, value)) {
    emit paperWidthChanged();
  }
}

void MobileLabelContentEditorController::setPaperLeftMargin(double value) {
  if (assignIfDiffers(_paperLeftMargin, value)) {
    emit paperLeftMarginChanged();
  }
}

void MobileLabelContentEditorController::setIsContinuousPaper(bool value) {
  if (assignIfDiffers(_isContinuousPaper, value)) {
    emit isContinuousPaperChanged();
  }
}

void MobileLabelContentEditorController::setPrintMode(int value) {
  if (assignIfDiffers(_printMode, value)) {
    emit printModeChanged();
  }
}

void MobileLabelContentEditorController::setLabelSeparateType(int value) {
  if (assignIfDiffers(_labelSeparateType, value)) {
    emit labelSeparateTypeChanged();
  }
}

void MobileLabelContentEditorController::setPrintAmount(int value) {
  if (assignIfDiffers(_printAmount, value)) {
    emit printAmountChanged();
  }
}

void MobileLabelContentEditorController::setPrintCopies(int value) {
  if (assignIfDiffers(_printCopies, value)) {
    emit printCopiesChanged();
  }
}

void MobileLabelContentEditorController::setPrintSpeed(double value) {
  if (assignIfDiffers(_printSpeed, value)) {
    emit printSpeedChanged();
  }
}

void MobileLabelContentEditorController::setPrintDensity(double value) {
  if (assignIfDiffers(_printDensity, value)) {
    emit printDensityChanged();
  }
}

void MobileLabelContentEditorController::setOffsetTop(double value) {
  if (assignIfDiffers(_offsetTop, value)) {
    emit offsetTopChanged();
  }
}

void MobileLabelContentEditorController::setOffsetLeft(double value) {
  if (assignIfDiffers(_offsetLeft, value)) {
    emit offsetLeftChanged();
  }
}

void MobileLabelContentEditorController::setExcelStartRecord(int value) {
  if (assignIfDiffers(_excelStartRecord, value)) {
    emit excelStartRecordChanged();
  }
}

void MobileLabelContentEditorController::setShapes(const MobileShapeList &value) {
  // A list notifies on every assignment.
  _shapes = value;
  emit shapesChanged();
}

void MobileLabelContentEditorController::setSharedLinkers(const MobileSharedLinkerList &value) {
  // A list notifies on every assignment.
  _sharedLinkers = value;
  emit sharedLinkersChanged();
}

void MobileLabelContentEditorController::setHasTextWidget(bool value) {
  if (assignIfDiffers(_hasTextWidget, value)) {
    emit hasTextWidgetChanged();
  }
}

void MobileLabelContentEditorController::setTextLayerIndex(int value) {
  if (assignIfDiffers(_textLayerIndex, value)) {
    emit textLayerIndexChanged();
  }
}

void MobileLabelContentEditorController::setTextContent(const QString &value) {
  if (assignIfDiffers(_textContent, value)) {
    emit textContentChanged();
  }
}

void MobileLabelContentEditorController::setTextFontFamily(const QString &value) {
  if (assignIfDiffers(_textFontFamily, value)) {
    emit textFontFamilyChanged();
  }
}

void MobileLabelContentEditorController::setTextFontSize(double value) {
  if (assignIfDiffers(_textFontSize, value)) {
    emit textFontSizeChanged();
  }
}

void MobileLabelContentEditorController::setTextAlign(MobileTextAlign value) {
  if (assignIfDiffers(_textAlign, value)) {
    emit textAlignChanged();
  }
}

void MobileLabelContentEditorController::setIsTextBold(bool value) {
  if (assignIfDiffers(_isTextBold, value)) {
    emit isTextBoldChanged();
  }
}

void MobileLabelContentEditorController::setIsTextItalic(bool value) {
  if (assignIfDiffers(_isTextItalic, value)) {
    emit isTextItalicChanged();
  }
}

void MobileLabelContentEditorController::setIsTextUnderline(bool value) {
  if (assignIfDiffers(_isTextUnderline, value)) {
    emit isTextUnderlineChanged();
  }
}

void MobileLabelContentEditorController::setIsTextOverline(bool value) {
  if (assignIfDiffers(_isTextOverline, value)) {
    emit isTextOverlineChanged();
  }
}

void MobileLabelContentEditorController::setIsTextStrikethrough(bool value) {
  if (assignIfDiffers(_isTextStrikethrough, value)) {
    emit isTextStrikethroughChanged();
  }
}

void MobileLabelContentEditorController::setTextColorSchemeIndex(int value) {
  if (assignIfDiffers(_textColorSchemeIndex, value)) {
    emit textColorSchemeIndexChanged();
  }
}

void MobileLabelContentEditorController::setIsTextMirrorHorizontal(bool value) {
  if (assignIfDiffers(_isTextMirrorHorizontal, value)) {
    emit isTextMirrorHorizontalChanged();
  }
}

void MobileLabelContentEditorController::setIsTextMirrorVertical(bool value) {
  if (assignIfDiffers(_isTextMirrorVertical, value)) {
    emit isTextMirrorVerticalChanged();
  }
}

void MobileLabelContentEditorController::setTextWidthMm(double value) {
  if (assignIfDiffers(_textWidthMm, value)) {
    emit textWidthMmChanged();
  }
}

void MobileLabelContentEditorController::setTextHeightMm(double value) {
  if (assignIfDiffers(_textHeightMm, value)) {
    emit textHeightMmChanged();
  }
}

void MobileLabelContentEditorController::setTextXMm(double value) {
  if (assignIfDiffers(_textXMm, value)) {
    emit textXMmChanged();
  }
}

void MobileLabelContentEditorController::setTextYMm(double value) {
  if (assignIfDiffers(_textYMm, value)) {
    emit textYMmChanged();
  }
}

void MobileLabelContentEditorController::setTextRotationDeg(double value) {
  if (assignIfDiffers(_textRotationDeg, value)) {
    emit textRotationDegChanged();
  }
}

void MobileLabelContentEditorController::setHasUnsavedChanges(bool value) {
  if (assignIfDiffers(_hasUnsavedChanges, value)) {
    emit hasUnsavedChangesChanged();
  }
}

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

void MobileLabelContentEditorController::setSelectedShapeIndex(int value) {
  if (assignIfDiffers(_selectedShapeIndex, value)) {
    emit selectedShapeIndexChanged();
  }
}

void MobileLabelContentEditorController::setMultiSelectedIndices(const MobileIndexSet &value) {
  // A list notifies on every assignment.
  _multiSelectedIndices = value;
  emit multiSelectedIndicesChanged();
}

void MobileLabelContentEditorController::setIsMultiSelectMode(bool value) {
  if (assignIfDiffers(_isMultiSelectMode, value)) {
    emit isMultiSelectModeChanged();
  }
}

void MobileLabelContentEditorController::setIsSelectedShapeLocked(bool value) {
  if (assignIfDiffers(_isSelectedShapeLocked, value)) {
    emit isSelectedShapeLockedChanged();
  }
}

void MobileLabelContentEditorController::setPreviewRecordIndex(int value) {
  // Only records that exist can be previewed.
  value = std::clamp(value, 0, std::max(0, dynamicRecordCount() - 1));
  if (assignIfDiffers(_previewRecordIndex, value)) {
    emit previewRecordIndexChanged();
    _ensureBarcodeWidthsForCurrentPreview();
  }
}

void MobileLabelContentEditorController::setActiveToolIndex(int value) {
  if (assignIfDiffers(_activeToolIndex, value)) {
    emit activeToolIndexChanged();
  }
}

void MobileLabelContentEditorController::setPanelMode(int value) {
  if (assignIfDiffers(_panelMode, value)) {
    emit panelModeChanged();
  }
}

void MobileLabelContentEditorController::setPositionPanelX(double value) {
  if (assignIfDiffers(_positionPanelX, value)) {
    emit positionPanelXChanged();
  }
}

void MobileLabelContentEditorController::setPositionPanelY(double value) {
  if (assignIfDiffers(_positionPanelY, value)) {
    emit positionPanelYChanged();
  }
}

void MobileLabelContentEditorController::setPositionPanelWidth(double value) {
  if (assignIfDiffers(_positionPanelWidth, value)) {
    emit positionPanelWidthChanged();
  }
}

void MobileLabelContentEditorController::setPositionPanelHeight(double value) {
  if (assignIfDiffers(_positionPanelHeight, value)) {
    emit positionPanelHeightChanged();
  }
}

void MobileLabelContentEditorController::setLastAlignType(int value) {
  if (assignIfDiffers(_lastAlignType, value)) {
    emit lastAlignTypeChanged();
  }
}

void MobileLabelContentEditorController::setPendingTextContent(const QString &value) {
  if (assignIfDiffers(_pendingTextContent, value)) {
    emit pendingTextContentChanged();
  }
}

void MobileLabelContentEditorController::setPendingBarcodeData(const QString &value) {
  if (assignIfDiffers(_pendingBarcodeData, value)) {
    emit pendingBarcodeDataChanged();
  }
}

void MobileLabelContentEditorController::setPickedImagePath(const std::optional<QString> &value) {
  if (assignIfDiffers(_pickedImagePath, value)) {
    emit pickedImagePathChanged();
  }
}

void MobileLabelContentEditorController::setPickedImageName(const QString &value) {
  if (assignIfDiffers(_pickedImageName, value)) {
    emit pickedImageNameChanged();
  }
}

void MobileLabelContentEditorController::setPickedPdfPath(const QString &value) {
  if (assignIfDiffers(_pickedPdfPath, value)) {
    emit pickedPdfPathChanged();
  }
}

void MobileLabelContentEditorController::setPickedPdfPageImages(const QByteArrayList &value) {
  // A list notifies on every assignment.
  _pickedPdfPageImages = value;
  emit pickedPdfPageImagesChanged();
}

void MobileLabelContentEditorController::setPickedPdfPageIndices(const QList<int> &value) {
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

void MobileLabelContentEditorController::setCanvasViewScale(double value) {
  if (assignIfDiffers(_canvasViewScale, value)) {
    emit canvasViewScaleChanged();
  }
}

void MobileLabelContentEditorController::setCanvasViewOffsetX(double value) {
  if (assignIfDiffers(_canvasViewOffsetX, value)) {
    emit canvasViewOffsetXChanged();
  }
}

void MobileLabelContentEditorController::setCanvasViewOffsetY(double value) {
  if (assignIfDiffers(_canvasViewOffsetY, value)) {
    emit canvasViewOffsetYChanged();
  }
}

void MobileLabelContentEditorController::setCanvasViewQuarterTurns(int value) {
  if (assignIfDiffers(_canvasViewQuarterTurns, value)) {
    emit canvasViewQuarterTurnsChanged();
  }
}

void MobileLabelContentEditorController::setIsCanvasLocked(bool value) {
  if (assignIfDiffers(_isCanvasLocked, value)) {
    emit isCanvasLockedChanged();
  }
}

void MobileLabelContentEditorController::setIsMultiTouchActive(bool value) {
  if (assignIfDiffers(_isMultiTouchActive, value)) {
    emit isMultiTouchActiveChanged();
  }
}

void MobileLabelContentEditorController::setSnappingLines(const MobileSnapGuideList &value) {
  // A list notifies on every assignment.
  _snappingLines = value;
  emit snappingLinesChanged();
}

void MobileLabelContentEditorController::setSnapToObjects(bool value) {
  if (assignIfDiffers(_snapToObjects, value)) {
    emit snapToObjectsChanged();
  }
}

void MobileLabelContentEditorController::setSnapToLabel(bool value) {
  if (assignIfDiffers(_snapToLabel, value)) {
    emit snapToLabelChanged();
  }
}

void MobileLabelContentEditorController::setGridVisible(bool value) {
  if (assignIfDiffers(_gridVisible, value)) {
    emit gridVisibleChanged();
  }
}

void MobileLabelContentEditorController::setGridSnapping(bool value) {
  if (assignIfDiffers(_gridSnapping, value)) {
    emit gridSnappingChanged();
  }
}

void MobileLabelContentEditorController::setGridSpacingMm(double value) {
  if (assignIfDiffers(_gridSpacingMm, value)) {
    emit gridSpacingMmChanged();
  }
}

void MobileLabelContentEditorController::setHasTextInputFocus(bool value) {
  if (assignIfDiffers(_hasTextInputFocus, value)) {
    emit hasTextInputFocusChanged();
  }
}

void MobileLabelContentEditorController::setIsTextSheetOpen(bool value) {
  if (assignIfDiffers(_isTextSheetOpen, value)) {
    emit isTextSheetOpenChanged();
  }
}

void MobileLabelContentEditorController::setTextSheetHeight(double value) {
  if (assignIfDiffers(_textSheetHeight, value)) {
    emit textSheetHeightChanged();
  }
}

void MobileLabelContentEditorController::setTextSheetHint(const QString &value) {
  if (assignIfDiffers(_textSheetHint, value)) {
    emit textSheetHintChanged();
  }
}

void MobileLabelContentEditorController::setRfidRevision(int value) {
  if (assignIfDiffers(_rfidRevision, value)) {
    emit rfidRevisionChanged();
  }
}

void MobileLabelContentEditorController::setSelectedLinkerIndex(int value) {
  if (assignIfDiffers(_selectedLinkerIndex, value)) {
    emit selectedLinkerIndexChanged();
  }
}
