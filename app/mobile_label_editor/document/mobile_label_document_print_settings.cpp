/*
 * Applies a group of print settings to the document, bringing several of them into range before
 * calling the plain setters. A setting passed without a value stays as it is, apart from the start
 * record, which is written on every call.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/models/editor_print_settings.h"

#include <algorithm>
#include <cmath>

void MobileLabelDocument::updatePrintSettings(int excelStartRecord, std::optional<int> labelSeparateType,
                                              std::optional<double> offsetLeft,
                                              std::optional<double> offsetTop, std::optional<int> printAmount,
                                              std::optional<int> printCopies,
                                              std::optional<double> printDensity,
                                              std::optional<int> printMode, std::optional<double> printSpeed,
                                              bool markDirty) {
  if (printMode) {
    // Mode 7 becomes 1 and -2 becomes 0; the separate type below is held to 0 to 4 in the same
    // way.
    setPrintMode(std::clamp(*printMode, 0, 1));
  }
  if (labelSeparateType) {
    setLabelSeparateType(std::clamp(*labelSeparateType, 0, 4));
  }
  if (printAmount) {
    setPrintAmount(*printAmount <= 0 ? 1 : *printAmount);
  }
  if (printCopies) {
    setPrintCopies(*printCopies <= 0 ? 1 : *printCopies);
  }
  // A speed or darkness that is not a number leaves the setting as it is.
  if (printSpeed && std::isfinite(*printSpeed)) {
    setPrintSpeed(EditorPrintSettings::normalizeSpeed(*printSpeed));
  }
  if (printDensity && std::isfinite(*printDensity)) {
    setPrintDensity(EditorPrintSettings::normalizeDarkness(*printDensity));
  }
  if (offsetTop) {
    setOffsetTop(*offsetTop);
  }
  if (offsetLeft) {
    setOffsetLeft(*offsetLeft);
  }
  // Not optional: a caller that wants to keep the record has to pass the current one, and 0 or
  // less becomes 1.
  setExcelStartRecord(excelStartRecord <= 0 ? 1 : excelStartRecord);
  // While a snapshot is being applied the mark stays untouched, since loading is not an edit.
  if (markDirty && !_isApplyingState) {
    setHasUnsavedChanges(true);
  }
}
