/*
 * Keeps the RFID content of a label in step across the places that hold it: the data linkers are
 * the source, and the text of rfidShape and the first row of rfidDataList mirror them. Changes of
 * memory bank, data format or start block rebuild the mirrors through _resyncRfidMirror. Passwords
 * and access choices are not mirrored and go straight to _markRfidChanged. Both routes bump the
 * revision and emit updated.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"

QString MobileLabelContentEditorController::rfidRawData() const {
  const MobileDataLinkerList &linkers = rfidDataLinkers();
  // The shape's text counts only when there are no linkers at all. A linker that resolves to an
  // empty string gives an empty result, not the old text.
  return linkers.empty() ? rfidShape->textContent : mobile_data_linker::resolveMobileLinkerData(linkers, 0);
}

QString MobileLabelContentEditorController::rfidDisplayData() const {
  return rfidRawData().trimmed();
}

bool MobileLabelContentEditorController::rfidActive() const {
  // A text of nothing but spaces is trimmed away and counts as inactive.
  return !rfidDisplayData().isEmpty();
}

bool MobileLabelContentEditorController::hasRfidPasswords() const {
  return !rfidAccessNewPassword.isEmpty() || !rfidAccessOldPassword.isEmpty() || !rfidKillPassword.isEmpty();
}

void MobileLabelContentEditorController::ensureRfidActive() {
  if (rfidDataLinkers().empty() && rfidRawData().isEmpty()) {
    rfidDataLinkers().push_back(std::make_shared<MobileConstLinker>(QStringLiteral("123ABC")));
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::_resyncRfidMirror(bool markDirty) {
  const QString text = rfidRawData();
  // An empty text while a spreadsheet is still loading is not the content: keep the rows.
  if (!(text.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(rfidDataLinkers()))) {
    // With linkers this keeps the resolved text, which rfidRawData falls back on once they are
    // gone.
    rfidShape->textContent = text;
    rfidDataList.resize(3);
    rfidDataList[0] = MobileRfidDataRow{rfidMemoryBank, text, rfidDataFormat, rfidStartBlock};
    rfidDataList[1] = MobileRfidDataRow{};
    rfidDataList[2] = MobileRfidDataRow{};
  }
  if (markDirty) {
    _markRfidChanged();
  } else {
    bumpRfidRevision();
    emit updated();
  }
}

void MobileLabelContentEditorController::_markRfidChanged() {
  // While a saved state is being applied, the change is no user edit: it sets no unsaved mark and
  // schedules no snapshot, but listeners are still told.
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
    _scheduleRecoverySnapshot();
  }
  bumpRfidRevision();
  emit updated();
}

void MobileLabelContentEditorController::setRfidMemoryBank(const QString &value) {
  if (assignIfDiffers(rfidMemoryBank, value)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidDataFormat(const QString &value) {
  if (assignIfDiffers(rfidDataFormat, value)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidStartBlock(const QString &value) {
  // Replaced before the comparison, so clearing a block that is already "0" changes nothing.
  const QString block = value.isEmpty() ? QStringLiteral("0") : value;
  if (assignIfDiffers(rfidStartBlock, block)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidAccessNewPassword(const QString &value) {
  if (assignIfDiffers(rfidAccessNewPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidAccessOldPassword(const QString &value) {
  if (assignIfDiffers(rfidAccessOldPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidKillPassword(const QString &value) {
  if (assignIfDiffers(rfidKillPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidModifyKillPassword(bool value) {
  if (assignIfDiffers(rfidIsModifyKillPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidAccessControl(MobileRfidOptionChoice &list, int index) {
  if (index < 0 || index >= int(list.size())) {
    return;
  }
  // Exactly one entry ends up true: index 1 sets entry 1 and clears the rest. An index out of
  // range has returned before anything changed.
  for (int k = 0; k < int(list.size()); ++k) {
    list[std::size_t(k)] = k == index;
  }
  _markRfidChanged();
}

void MobileLabelContentEditorController::clearRfid() {
  // The fields are written directly and not through their setters, so the whole reset marks and
  // notifies once, at the end.
  rfidDataLinkers().clear();
  rfidShape->textContent.clear();
  sourceZnteRfidUuid.reset();
  rfidMemoryBank = QStringLiteral("EPC");
  rfidDataFormat = QStringLiteral("Hex");
  rfidStartBlock = QStringLiteral("0");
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
  _markRfidChanged();
}

// Returns the revision from before the bump, like a postfix increment: at 4 it stores 5 and
// returns 4.
int MobileLabelContentEditorController::bumpRfidRevision() {
  const int previous = _rfidRevision;
  setRfidRevision(previous + 1);
  return previous;
}
