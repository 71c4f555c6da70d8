#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cmath>

// The setters of the observable fields.

void MobileLabelDocument::setLabelName(const QString &value) {
  _assignFamilyField<&MobileLabelFormat::labelName>(value);
}

void MobileLabelDocument::setLabelWidth(double value) {
  _assignFamilyField<&MobileLabelFormat::labelWidth>(value);
}

void MobileLabelDocument::setLabelHeight(double value) {
  _assignFamilyField<&MobileLabelFormat::labelHeight>(value);
}

void MobileLabelDocument::setLabelShape(int value) {
  _assignFamilyField<&MobileLabelFormat::labelShape>(value);
}

void MobileLabelDocument::setLabelCornerRadius(double value) {
  _assignFamilyField<&MobileLabelFormat::labelCornerRadius>(value);
}

void MobileLabelDocument::setPrintDirection(int value) {
  _assignFamilyField<&MobileLabelFormat::printDirection>(value);
}

void MobileLabelDocument::setNumCols(int value) {
  _assignFamilyField<&MobileLabelFormat::numCols>(value);
}

void MobileLabelDocument::setNumRows(int value) {
  _assignFamilyField<&MobileLabelFormat::numRows>(value);
}

void MobileLabelDocument::setColsGaps(double value) {
  _assignFamilyField<&MobileLabelFormat::colsGaps>(value);
}

void MobileLabelDocument::setRowsGaps(double value) {
  _assignFamilyField<&MobileLabelFormat::rowsGaps>(value);
}

void MobileLabelDocument::setPaperWidth(double value) {
  _assignFamilyField<&MobileLabelFormat::paperWidth>(value);
}

void MobileLabelDocument::setPaperLeftMargin(double value) {
  _assignFamilyField<&MobileLabelFormat::paperLeftMargin>(value);
}

void MobileLabelDocument::setIsContinuousPaper(bool value) {
  _assignFamilyField<&MobileLabelFormat::isContinuousPaper>(value);
}

void MobileLabelDocument::setPrintMode(int value) {
  _assignFamilyField<&MobilePrintSettings::printMode>(value);
}

void MobileLabelDocument::setLabelSeparateType(int value) {
  _assignFamilyField<&MobilePrintSettings::labelSeparateType>(value);
}

void MobileLabelDocument::setPrintAmount(int value) {
  _assignFamilyField<&MobilePrintSettings::printAmount>(value);
}

void MobileLabelDocument::setPrintCopies(int value) {
  _assignFamilyField<&MobilePrintSettings::printCopies>(value);
}

void MobileLabelDocument::setPrintSpeed(double value) {
  _assignFamilyField<&MobilePrintSettings::printSpeed>(value);
}

void MobileLabelDocument::setPrintDensity(double value) {
  _assignFamilyField<&MobilePrintSettings::printDensity>(value);
}

void MobileLabelDocument::setOffsetTop(double value) {
  _assignFamilyField<&MobilePrintSettings::offsetTop>(value);
}

void MobileLabelDocument::setOffsetLeft(double value) {
  _assignFamilyField<&MobilePrintSettings::offsetLeft>(value);
}

void MobileLabelDocument::setExcelStartRecord(int value) {
  _assignFamilyField<&MobilePrintSettings::excelStartRecord>(value);
}

void MobileLabelDocument::setShapes(const MobileShapeList &value) {
  // A list notifies on every assignment.
  _shapes = value;
  emit shapesChanged();
}

void MobileLabelDocument::insertShapes(int index, const MobileShapeList &shapes) {
  const auto at = _shapes.begin() + std::clamp<qsizetype>(index, 0, qsizetype(_shapes.size()));
  _shapes.insert(at, shapes.begin(), shapes.end());
}

void MobileLabelDocument::replaceShapeAt(int index, MobileShapePtr shape) {
  if (index >= 0 && index < int(_shapes.size())) {
    _shapes[std::size_t(index)] = std::move(shape);
  }
}

void MobileLabelDocument::moveShape(int from, int to) {
  const int count = int(_shapes.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
    return;
  }
  MobileShapePtr shape = std::move(_shapes[std::size_t(from)]);
  _shapes.erase(_shapes.begin() + from);
  _shapes.insert(_shapes.begin() + to, std::move(shape));
}

void MobileLabelDocument::reorderShapes(MobileShapeList shapes) {
  _shapes = std::move(shapes);
}

int MobileLabelDocument::removeShapesIf(const std::function<bool(const MobileShapePtr &)> &gone) {
  return int(std::erase_if(_shapes, gone));
}

void MobileLabelCodesAndData::setSharedLinkers(const MobileSharedLinkerList &value) {
  // A list notifies on every assignment.
  _sharedLinkers = value;
  emit sharedLinkersChanged();
}

void MobileLabelDocument::setHasTextWidget(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::hasTextWidget>(value);
}

void MobileLabelDocument::setTextLayerIndex(int value) {
  _assignFamilyField<&MobileLegacyTextLayer::textLayerIndex>(value);
}

void MobileLabelDocument::setTextContent(const QString &value) {
  _assignFamilyField<&MobileLegacyTextLayer::textContent>(value);
}

void MobileLabelDocument::setTextFontFamily(const QString &value) {
  _assignFamilyField<&MobileLegacyTextLayer::textFontFamily>(value);
}

void MobileLabelDocument::setTextFontSize(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textFontSize>(value);
}

void MobileLabelDocument::setTextAlign(MobileTextAlign value) {
  _assignFamilyField<&MobileLegacyTextLayer::textAlign>(value);
}

void MobileLabelDocument::setIsTextBold(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextBold>(value);
}

void MobileLabelDocument::setIsTextItalic(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextItalic>(value);
}

void MobileLabelDocument::setIsTextUnderline(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextUnderline>(value);
}

void MobileLabelDocument::setIsTextOverline(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextOverline>(value);
}

void MobileLabelDocument::setIsTextStrikethrough(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextStrikethrough>(value);
}

void MobileLabelDocument::setTextColorSchemeIndex(int value) {
  _assignFamilyField<&MobileLegacyTextLayer::textColorSchemeIndex>(value);
}

void MobileLabelDocument::setIsTextMirrorHorizontal(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextMirrorHorizontal>(value);
}

void MobileLabelDocument::setIsTextMirrorVertical(bool value) {
  _assignFamilyField<&MobileLegacyTextLayer::isTextMirrorVertical>(value);
}

void MobileLabelDocument::setTextWidthMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textWidthMm>(value);
}

void MobileLabelDocument::setTextHeightMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textHeightMm>(value);
}

void MobileLabelDocument::setTextXMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textXMm>(value);
}

void MobileLabelDocument::setTextYMm(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textYMm>(value);
}

void MobileLabelDocument::setTextRotationDeg(double value) {
  _assignFamilyField<&MobileLegacyTextLayer::textRotationDeg>(value);
}

void MobileLabelDocument::setHasUnsavedChanges(bool value) {
  if (assignIfDiffers(_hasUnsavedChanges, value)) {
    emit hasUnsavedChangesChanged();
  }
}

void MobileLabelDocument::setCanUndo(bool value) {
  if (assignIfDiffers(_canUndo, value)) {
    emit canUndoChanged();
  }
}

void MobileLabelDocument::setCanRedo(bool value) {
  if (assignIfDiffers(_canRedo, value)) {
    emit canRedoChanged();
  }
}

void MobileLabelEditing::setSelectedShapeIndex(int value) {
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

void MobileLabelEditing::setIsSelectedShapeLocked(bool value) {
  if (assignIfDiffers(_isSelectedShapeLocked, value)) {
    emit isSelectedShapeLockedChanged();
  }
}

void MobileLabelCodesAndData::setPreviewRecordIndex(int value) {
  // Only records that exist can be previewed.
  value = std::clamp(value, 0, std::max(0, dynamicRecordCount() - 1));
  if (assignIfDiffers(_previewRecordIndex, value)) {
    emit previewRecordIndexChanged();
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
  emit pickedPdfPageImagesChanged();
}

void MobileLabelEditing::setPickedPdfPageIndices(const QList<int> &value) {
  // A list notifies on every assignment.
  _pickedPdfPageIndices = value;
  emit pickedPdfPageIndicesChanged();
}

void MobileLabelDocument::setIsOpeningPrintPreview(bool value) {
  if (assignIfDiffers(_isOpeningPrintPreview, value)) {
    emit isOpeningPrintPreviewChanged();
  }
}

void MobileLabelDocument::setIsSharing(bool value) {
  if (assignIfDiffers(_isSharing, value)) {
    emit isSharingChanged();
  }
}

void MobileLabelDocument::setIsPoppingEditorRoute(bool value) {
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

void MobileLabelCodesAndData::setRfidRevision(int value) {
  if (assignIfDiffers(_rfidRevision, value)) {
    emit rfidRevisionChanged();
  }
}

void MobileLabelCodesAndData::setSelectedLinkerIndex(int value) {
  if (assignIfDiffers(_selectedLinkerIndex, value)) {
    emit selectedLinkerIndexChanged();
  }
}
