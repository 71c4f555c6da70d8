/*
 * Keeps the RFID content and its settings in step. The linkers are the source of the text; the
 * RFID shape's text and the three data rows are mirrors derived from it. A change to the memory
 * bank, format or start block rebuilds the mirrors, while a change to a password or lock choice
 * only marks the label as changed. Both ways end by raising the revision and emitting the editor's
 * update signal.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"

namespace {
// A setting the user changes is an undo step of its own, recorded before the change (the
// undo state holds the RFID settings with its data). False, and nothing recorded, when the
// value is the one already set.
template <typename T>
bool recordThenAssign(MobileLabelDocument &document, T &field, const T &value) {
  if (field == value) {
    return false;
  }
  document.pushUndoState();
  field = value;
  return true;
}
}  // namespace

// Resolves the text for the first record. Without linkers the mirror text itself is the content.
QString MobileLabelCodesAndData::rfidRawData() const {
  const MobileDataLinkerList &linkers = rfidDataLinkers();
  return linkers.empty() ? _rfidShape->textContent : mobile_data_linker::resolveMobileLinkerData(linkers, 0);
}

QString MobileLabelCodesAndData::rfidDisplayData() const {
  return rfidRawData().trimmed();
}

// Judged on the trimmed text, so content made of spaces alone counts as inactive.
bool MobileLabelCodesAndData::rfidActive() const {
  return !rfidDisplayData().isEmpty();
}

bool MobileLabelCodesAndData::hasRfidPasswords() const {
  return !_rfid.accessNewPassword.isEmpty() || !_rfid.accessOldPassword.isEmpty() ||
         !_rfid.killPassword.isEmpty();
}

void MobileLabelCodesAndData::ensureRfidActive() {
  // Tests the raw text, not the trimmed one, and the linkers as well: content of spaces, or a
  // linker that currently yields nothing, is kept and not replaced by the starter value.
  if (rfidDataLinkers().empty() && rfidRawData().isEmpty()) {
    _rfidLinkers().push_back(std::make_shared<MobileConstLinker>(QStringLiteral("123ABC")));
    resyncRfidMirror(true);
  }
}

// Derives the mirrors from the linkers again. With bank "EPC", text "123ABC", format "Hex" and
// block "0", row 0 becomes exactly these four values and the other two rows are blanked. When the
// rows are kept because a sheet is still loading, the revision and the update signal still go out.
void MobileLabelCodesAndData::resyncRfidMirror(bool markDirty) {
  const QString text = rfidRawData();
  // An empty text while a spreadsheet is still loading is not the content: keep the rows.
  if (!(text.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(rfidDataLinkers()))) {
    _rfidShape->textContent = text;
    // The list is a vector and may hold another number of rows; the three assignments below need
    // indexes 0 to 2 to exist.
    _rfid.dataList.resize(3);
    _rfid.dataList[0] = MobileRfidDataRow{_rfid.memoryBank, text, _rfid.dataFormat, _rfid.startBlock};
    _rfid.dataList[1] = MobileRfidDataRow{};
    _rfid.dataList[2] = MobileRfidDataRow{};
  }
  if (markDirty) {
    _markRfidChanged();
  } else {
    bumpRfidRevision();
    emit _editor.updated();
  }
}

void MobileLabelCodesAndData::_markRfidChanged() {
  // While a state is being applied the content is being restored, not edited, so neither the
  // unsaved mark nor a recovery snapshot is due. Listeners are told in either case.
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
    _editor.document().scheduleRecoverySnapshot();
  }
  bumpRfidRevision();
  emit _editor.updated();
}

void MobileLabelCodesAndData::setRfidMemoryBank(const QString &value) {
  if (recordThenAssign(_editor.document(), _rfid.memoryBank, value)) {
    resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidDataFormat(const QString &value) {
  if (recordThenAssign(_editor.document(), _rfid.dataFormat, value)) {
    resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidStartBlock(const QString &value) {
  // Replaced before the comparison, so emptying the field while the block is already "0" counts as
  // no change and records no undo step.
  const QString block = value.isEmpty() ? QStringLiteral("0") : value;
  if (recordThenAssign(_editor.document(), _rfid.startBlock, block)) {
    resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidAccessNewPassword(const QString &value) {
  if (recordThenAssign(_editor.document(), _rfid.accessNewPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidAccessOldPassword(const QString &value) {
  if (recordThenAssign(_editor.document(), _rfid.accessOldPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidKillPassword(const QString &value) {
  if (recordThenAssign(_editor.document(), _rfid.killPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidModifyKillPassword(bool value) {
  if (recordThenAssign(_editor.document(), _rfid.isModifyKillPassword, value)) {
    _markRfidChanged();
  }
}

// The member pointer picks which of the lock choices to set, so one method serves them all. An
// index outside the list changes nothing and marks nothing.
void MobileLabelCodesAndData::setRfidAccessControl(MobileRfidOptionChoice MobileRfidSettings::*which,
                                                   int index) {
  MobileRfidOptionChoice &list = _rfid.*which;
  if (index < 0 || index >= int(list.size())) {
    return;
  }
  // Starts all false and sets one entry, so exactly one option is chosen: index 2 leaves only the
  // third one true.
  MobileRfidOptionChoice chosen{};
  chosen[std::size_t(index)] = true;
  // A choice marks the label even when it is the one already made, as before; only a real
  // change is an undo step.
  recordThenAssign(_editor.document(), list, chosen);
  _markRfidChanged();
}

// Puts content, passwords and choices back to the defaults declared in MobileRfidSettings, which
// have to be kept equal to the values written here.
void MobileLabelCodesAndData::clearRfid() {
  _rfidLinkers().clear();
  _rfidShape->textContent.clear();
  _sourceZnteRfidUuid.reset();
  _rfid.memoryBank = QStringLiteral("EPC");
  _rfid.dataFormat = QStringLiteral("Hex");
  _rfid.startBlock = QStringLiteral("0");
  for (auto &row : _rfid.dataList) {
    row = MobileRfidDataRow{};
  }
  _rfid.accessNewPassword.clear();
  _rfid.accessOldPassword.clear();
  _rfid.killPassword.clear();
  _rfid.isModifyKillPassword = false;
  for (auto *choice : {&_rfid.epcBlockBtn, &_rfid.tidBlockBtn, &_rfid.userBlockBtn, &_rfid.accessPwdBtn,
                       &_rfid.killPwdBtn}) {
    *choice = kRfidOptionDefault;
  }
  // Marked directly, because resyncRfidMirror would write the bank, format and start block back
  // into row 0, which was just blanked.
  _markRfidChanged();
}

// Returns the value before the increase, like a postfix increment: from 4 the stored revision
// becomes 5 and the result is 4.
int MobileLabelCodesAndData::bumpRfidRevision() {
  const int previous = _rfidRevision;
  setRfidRevision(previous + 1);
  return previous;
}
