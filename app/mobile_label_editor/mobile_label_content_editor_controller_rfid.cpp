/*
 * Resolves the RFID shape's linkers to text and mirrors it, with the bank, format and start block,
 * into rfidDataList. _resyncRfidMirror also writes the text back to the shape's textContent, the
 * value rfidRawData falls back on. Resyncing and clearing both finish with a revision bump
 * followed by updated(), and neither sets the unsaved flag while isApplyingState is true.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_excel_cache.h"

namespace {
// A spreadsheet source, direct or inside a shared variable, whose data is not cached.
bool rfidWaitsForSpreadsheet(const MobileDataLinkerList &linkers) {
  for (const auto &linker : linkers) {
    MobileDataLinkerPtr source = linker;
    // Unwrapping the shared variable first lets the single cast below cover both forms; a null
    // source just fails that cast.
    if (const auto shared = std::dynamic_pointer_cast<MobileSharedVariableLinker>(source)) {
      source = shared->internalLinker;
    }
    const auto excel = std::dynamic_pointer_cast<MobileExcelLinker>(source);
    if (excel && !MobileExcelCache::contains(excel->filePath)) {
      return true;
    }
  }
  return false;
}
}  // namespace

QString MobileLabelContentEditorController::rfidRawData() const {
  const QString joined = mobile_data_linker::resolveMobileLinkerData(rfidDataLinkers(), 0);
  // Linkers that resolve to nothing also end up here with textContent, which may still hold the
  // last mirrored text.
  return joined.isEmpty() ? rfidShape->textContent : joined;
}

void MobileLabelContentEditorController::_resyncRfidMirror(bool markDirty) {
  const MobileDataLinkerList &linkers = rfidDataLinkers();
  const QString text =
      linkers.empty() ? rfidShape->textContent : mobile_data_linker::resolveMobileLinkerData(linkers, 0);
  // An empty text while a spreadsheet is still loading is not the content: keep the rows.
  if (!(text.isEmpty() && rfidWaitsForSpreadsheet(linkers))) {
    rfidShape->textContent = text;
    // Row 0 carries the content; rows 1 and 2 are reset on each resync, so nothing written there
    // survives one.
    rfidDataList.resize(3);
    rfidDataList[0] = MobileRfidDataRow{rfidMemoryBank, text, rfidDataFormat, rfidStartBlock};
    rfidDataList[1] = MobileRfidDataRow{};
    rfidDataList[2] = MobileRfidDataRow{};
  }
  if (markDirty && !isApplyingState) {
    setHasUnsavedChanges(true);
  }
  bumpRfidRevision();
  emit updated();
}

void MobileLabelContentEditorController::clearRfid() {
  rfidDataLinkers().clear();
  rfidShape->textContent.clear();
  sourceZnteRfidUuid.reset();
  rfidMemoryBank = QStringLiteral("EPC");
  rfidDataFormat = QStringLiteral("Hex");
  rfidStartBlock = QStringLiteral("0");
  // The rows are blanked in place, so the list keeps its length.
  for (auto &row : rfidDataList) {
    row = MobileRfidDataRow{};
  }
  rfidAccessNewPassword.clear();
  rfidAccessOldPassword.clear();
  rfidKillPassword.clear();
  rfidIsModifyKillPassword = false;
  for (auto *choice :
       {&rfidEpcBlockBtn, &rfidTidBlockBtn, &rfidUserBlockBtn, &rfidAccessPwdBtn, &rfidKillPwdBtn}) {
    *choice = kRfidOptionDefault;
  }
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
  }
  bumpRfidRevision();
  emit updated();
}

// Returns the revision from before the step: at 7 it sets 8 and returns 7.
int MobileLabelContentEditorController::bumpRfidRevision() {
  const int previous = _rfidRevision;
  setRfidRevision(previous + 1);
  return previous;
}
