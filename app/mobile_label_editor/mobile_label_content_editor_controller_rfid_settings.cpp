/*
 * Changes to the RFID settings take one of two routes. Bank, format and start block are part of
 * mirror row 0, so they go through _resyncRfidMirror; passwords and access choices are not in that
 * row and go through _markRfidChanged. Both routes bump the revision and emit updated(). The
 * setters that take a plain value compare first, so setting an equal value has no effect at all.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"

// The RFID content's settings as the RFID panel and the tool row change them. None of
// them records an undo state: the document is marked changed and its recovery
// snapshot scheduled.

namespace {
const QString kDefaultRfidData = QStringLiteral("123ABC");
}  // namespace

void MobileLabelContentEditorController::_markRfidChanged() {
  // While a state is being applied the change is not the user's edit, yet the revision and the
  // signal below still go out so that views follow.
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
    _scheduleRecoverySnapshot();
  }
  bumpRfidRevision();
  emit updated();
}

void MobileLabelContentEditorController::setRfidMemoryBank(const QString &bank) {
  if (rfidMemoryBank != bank) {
    rfidMemoryBank = bank;
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidDataFormat(const QString &format) {
  if (rfidDataFormat != format) {
    rfidDataFormat = format;
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidStartBlock(const QString &block) {
  // Empty stands for block 0, so clearing the field while it holds "0" counts as no change.
  const QString value = block.isEmpty() ? QStringLiteral("0") : block;
  if (rfidStartBlock != value) {
    rfidStartBlock = value;
    _resyncRfidMirror(true);
  }
}

void MobileLabelContentEditorController::setRfidAccessNewPassword(const QString &password) {
  if (rfidAccessNewPassword != password) {
    rfidAccessNewPassword = password;
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidAccessOldPassword(const QString &password) {
  if (rfidAccessOldPassword != password) {
    rfidAccessOldPassword = password;
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidKillPassword(const QString &password) {
  if (rfidKillPassword != password) {
    rfidKillPassword = password;
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidModifyKillPassword(bool modify) {
  if (rfidIsModifyKillPassword != modify) {
    rfidIsModifyKillPassword = modify;
    _markRfidChanged();
  }
}

void MobileLabelContentEditorController::setRfidAccessControl(MobileRfidOptionChoice &choice, int index) {
  if (index < 0 || index >= int(choice.size())) {
    return;
  }
  // Exactly one entry ends up true: index 1 sets entry 1 and clears the others. Choosing the
  // current entry again still marks a change.
  for (int i = 0; i < int(choice.size()); ++i) {
    choice[std::size_t(i)] = i == index;
  }
  _markRfidChanged();
}

bool MobileLabelContentEditorController::hasRfidPasswords() const {
  return !rfidAccessNewPassword.isEmpty() || !rfidAccessOldPassword.isEmpty() || !rfidKillPassword.isEmpty();
}

void MobileLabelContentEditorController::ensureRfidActive() {
  // A linker that resolves to empty text still counts as content, so the default never joins an
  // existing source.
  if (!rfidDataLinkers().empty() || !rfidRawData().isEmpty()) {
    return;
  }
  rfidDataLinkers().push_back(std::make_shared<MobileConstLinker>(kDefaultRfidData));
  // The linker has to be in the list before index 0 is selected, and before the resync resolves
  // its text from that list.
  setSelectedLinkerIndex(0);
  _resyncRfidMirror(true);
}
