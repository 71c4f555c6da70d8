/*
 * Takes in changes to a label document and decides how each one is announced. Label format, print
 * settings and the legacy text layer go through one template, _assignFamilyField, which learns
 * from a member pointer which struct and field to write. The shape list is changed through
 * _shapes, and in these bodies only setShapes and a successful setShapeOrder emit shapesChanged
 * themselves. The state flags, such as the unsaved mark and the undo and redo flags, go through
 * assignIfDiffers and emit their own signal when it reports a change. The setters hand values on
 * as given; updatePrintSettings limits print values before it calls them.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"

#include <algorithm>

// The setters of the document's observable fields and the changes of its shape list.

void MobileLabelDocument::setLabelName(const QString &value) {
  _assignFamilyField<&MobileLabelFormat::labelName>(value);
}

void MobileLabelDocument::setLabelWidth(double value) {
  // The template argument carries both the struct and the field. Fields of one type are
  // interchangeable to the compiler: naming labelHeight here would still build and would write the
  // wrong field.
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
  // From here the member pointer belongs to MobilePrintSettings. The raw value is handed on, so a
  // caller that needs mode 7 cut to 1 has to go through updatePrintSettings.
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
  // A start record of 0 or below is turned into 1 by updatePrintSettings, not by this setter.
  _assignFamilyField<&MobilePrintSettings::excelStartRecord>(value);
}

// The snapshot reader calls this once with a finished list, so the function emits a single
// shapesChanged for the whole load, however many shapes it holds.
void MobileLabelDocument::setShapes(const MobileShapeList &value) {
  // A list notifies on every assignment.
  _shapes.assign(value);
  // The signal follows the assignment, so a directly connected slot that reads the list finds the
  // new shapes.
  emit shapesChanged();
}

// The index goes to the list as given; this body neither adjusts it nor emits shapesChanged.
void MobileLabelDocument::insertShapes(int index, const MobileShapeList &shapes) {
  _shapes.insert(index, shapes);
}

// The pointer is taken by value and moved on, so a caller that moves its own in hands it over
// without an extra copy.
void MobileLabelDocument::replaceShapeAt(int index, MobileShapePtr shape) {
  _shapes.replace(index, std::move(shape));
}

void MobileLabelDocument::moveShape(int from, int to) {
  _shapes.move(from, to);
}

// Unlike setShapes, this assigns without emitting shapesChanged here. The list is taken by value
// so that it can be moved in.
void MobileLabelDocument::reorderShapes(MobileShapeList shapes) {
  _shapes.assign(std::move(shapes));
}

// Reorders by a list of const shapes and reports whether the list accepted it. On false the
// function returns before the signal, so a refused order is not announced.
bool MobileLabelDocument::setShapeOrder(const MobileConstShapeList &order) {
  if (!_shapes.reorder(order)) {
    return false;
  }
  emit shapesChanged();
  return true;
}

int MobileLabelDocument::removeShapesIf(const std::function<bool(const MobileShapePtr &)> &gone) {
  return _shapes.removeIf(gone);
}

void MobileLabelDocument::setHasTextWidget(bool value) {
  // From here the fields live in MobileLegacyTextLayer, which belongs to the label itself; each
  // shape has text fields of its own, many with the same names.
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
  // The enum is stored as given. The snapshot reader checks that a number lies in 0 to 5 before it
  // casts and calls this.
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

// The signal depends on the result of assignIfDiffers: setting true on a document already marked
// emits nothing, so repeated edits cost one signal until the mark is cleared.
void MobileLabelDocument::setHasUnsavedChanges(bool value) {
  if (assignIfDiffers(_hasUnsavedChanges, value)) {
    emit hasUnsavedChangesChanged();
  }
}

// Undo and redo have separate signals, so a step that changes both flags ends in two emissions.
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
