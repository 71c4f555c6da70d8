#include "label_editor/editor/rfid_data_linking_controller.h"

RFIDDataLinkingController::RFIDDataLinkingController(QObject *parent) : QObject(parent) {
  for (int i = 0; i < dataFieldCount; ++i) {
    rfidDataList.append(initialRow());
    startBlockField(i).setText(QStringLiteral("0"));
  }
}

RFIDDataLinkingController::Row RFIDDataLinkingController::initialRow() {
  return {{QStringLiteral("memoryBank"), QStringLiteral("EPC")},
          {QStringLiteral("data"), QString()},
          {QStringLiteral("dataFormat"), QStringLiteral("Hex")},
          {QStringLiteral("startBlock"), QStringLiteral("0")},
          {QStringLiteral("NewPassword"), QString()},
          {QStringLiteral("OldPassword"), QString()}};
}

void RFIDDataLinkingController::updateRFIDDataList() {
  for (int i = 0; i < rfidDataList.size() && i < dataFieldCount; ++i) {
    rfidDataList[i][QStringLiteral("data")] = dataField(i).text();
    const QString startBlock = startBlockField(i).text();
    rfidDataList[i][QStringLiteral("startBlock")] = startBlock.isEmpty() ? QStringLiteral("0") : startBlock;
  }
  emit changed();
}

void RFIDDataLinkingController::clearAll() {
  for (int i = 0; i < dataFieldCount; ++i) {
    dataField(i).setText(QString());
    startBlockField(i).setText(QStringLiteral("0"));
  }
  _accessNewPasswordTextController.setText(QString());
  _accessOldPasswordTextController.setText(QString());
  _killPasswordTextController.setText(QString());
  isModifyKillPassword = false;
  // A new document always has the three rows, also after one with fewer: rows that
  // are missing would drop what is typed into their fields.
  rfidDataList.clear();
  for (int i = 0; i < dataFieldCount; ++i)
    rfidDataList.append(initialRow());
  for (LockState *lock : {&epcBlockBtn, &tidBlockBtn, &userBlockBtn, &accessPwdBtn, &killPwdBtn})
    *lock = {true, false, false};
  emit changed();
}
