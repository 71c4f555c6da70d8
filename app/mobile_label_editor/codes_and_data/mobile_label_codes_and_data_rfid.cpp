#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_assign_if_differs.h"

QString MobileLabelCodesAndData::rfidRawData() const {
  const MobileDataLinkerList &linkers = rfidDataLinkers();
  return linkers.empty() ? rfidShape->textContent : mobile_data_linker::resolveMobileLinkerData(linkers, 0);
}

QString MobileLabelCodesAndData::rfidDisplayData() const {
  return rfidRawData().trimmed();
}

bool MobileLabelCodesAndData::rfidActive() const {
  return !rfidDisplayData().isEmpty();
}

bool MobileLabelCodesAndData::hasRfidPasswords() const {
  return !rfidAccessNewPassword.isEmpty() || !rfidAccessOldPassword.isEmpty() || !rfidKillPassword.isEmpty();
}

void MobileLabelCodesAndData::ensureRfidActive() {
  if (rfidDataLinkers().empty() && rfidRawData().isEmpty()) {
    rfidDataLinkers().push_back(std::make_shared<MobileConstLinker>(QStringLiteral("123ABC")));
    _resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::_resyncRfidMirror(bool markDirty) {
  const QString text = rfidRawData();
  // An empty text while a spreadsheet is still loading is not the content: keep the rows.
  if (!(text.isEmpty() && mobile_data_linker::hasUnloadedSpreadsheet(rfidDataLinkers()))) {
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
    emit _editor.updated();
  }
}

void MobileLabelCodesAndData::_markRfidChanged() {
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
    _editor.document()._scheduleRecoverySnapshot();
  }
  bumpRfidRevision();
  emit _editor.updated();
}

void MobileLabelCodesAndData::setRfidMemoryBank(const QString &value) {
  if (assignIfDiffers(rfidMemoryBank, value)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidDataFormat(const QString &value) {
  if (assignIfDiffers(rfidDataFormat, value)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidStartBlock(const QString &value) {
  const QString block = value.isEmpty() ? QStringLiteral("0") : value;
  if (assignIfDiffers(rfidStartBlock, block)) {
    _resyncRfidMirror(true);
  }
}

void MobileLabelCodesAndData::setRfidAccessNewPassword(const QString &value) {
  if (assignIfDiffers(rfidAccessNewPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidAccessOldPassword(const QString &value) {
  if (assignIfDiffers(rfidAccessOldPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidKillPassword(const QString &value) {
  if (assignIfDiffers(rfidKillPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidModifyKillPassword(bool value) {
  if (assignIfDiffers(rfidIsModifyKillPassword, value)) {
    _markRfidChanged();
  }
}

void MobileLabelCodesAndData::setRfidAccessControl(MobileRfidOptionChoice &list, int index) {
  if (index < 0 || index >= int(list.size())) {
    return;
  }
  for (int k = 0; k < int(list.size()); ++k) {
    list[std::size_t(k)] = k == index;
  }
  _markRfidChanged();
}

void MobileLabelCodesAndData::clearRfid() {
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

int MobileLabelCodesAndData::bumpRfidRevision() {
  const int previous = _rfidRevision;
  setRfidRevision(previous + 1);
  return previous;
}
