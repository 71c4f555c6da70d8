/*
 * Keeps the RFID input fields, the JSON rows and the lock lists of a document in step. Typed text
 * reaches the rows only through updateRFIDDataList(); resetState() puts fields, rows and locks
 * back together. The rfid_locks functions move lock lists to and from JSON and turn them into
 * digits.
 */
#include "label_editor/editor/rfid_data_linking_controller.h"

RFIDDataLinkingController::RFIDDataLinkingController(QObject *parent) : QObject(parent) {
  resetState();
}

// All values are strings, the start block included, and ordered_json keeps the keys in this order.
nlohmann::ordered_json RFIDDataLinkingController::initialRow() {
  return nlohmann::ordered_json{{"memoryBank", "EPC"}, {"data", ""},        {"dataFormat", "Hex"},
                                {"startBlock", "0"},   {"NewPassword", ""}, {"OldPassword", ""}};
}

void RFIDDataLinkingController::clearAll() {
  resetState();
  emit changed();
}

void RFIDDataLinkingController::resetState() {
  for (int i = 0; i < kRows; ++i) {
    dataTextControllers[size_t(i)].setText(QString());
    startBlockTextControllers[size_t(i)].setText(QStringLiteral("0"));
  }
  accessNewPasswordController.setText(QString());
  accessOldPasswordController.setText(QString());
  killPasswordController.setText(QString());
  isModifyKillPassword = false;
  // A new document always has the three rows, also after one with fewer: rows that
  // are missing would drop what is typed into their fields.
  rfidDataList = nlohmann::ordered_json::array();
  for (int i = 0; i < kRows; ++i)
    rfidDataList.push_back(initialRow());
  for (RfidLockList *lock : {&epcBlockBtn, &tidBlockBtn, &userBlockBtn, &accessPwdBtn, &killPwdBtn})
    *lock = kInitialLocks;
}

void RFIDDataLinkingController::updateRFIDDataList() {
  if (rfidDataList.is_array()) {
    // Stops at the shorter of the rows and the fields, since the list may hold another number of
    // rows. Only the data and the start block are overwritten; bank, format and passwords stay.
    for (size_t i = 0; i < rfidDataList.size() && i < size_t(kRows); ++i) {
      nlohmann::ordered_json &row = rfidDataList[i];
      if (!row.is_object())
        continue;
      const QString startBlock = startBlockTextControllers[i].text();
      row["data"] = dataTextControllers[i].text().toStdString();
      row["startBlock"] = startBlock.isEmpty() ? std::string("0") : startBlock.toStdString();
    }
  }
  emit changed();
}

namespace rfid_locks {

nlohmann::ordered_json toJson(const RfidLockList &list) {
  return nlohmann::ordered_json::array({list[0], list[1], list[2]});
}

// A stored [false, 1] read over {true, false, true} gives {false, false, true}: the number 1 is
// not a boolean and counts as false, and the third position stays.
void read(const nlohmann::ordered_json &map, const char *key, RfidLockList &list) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array())
    return;
  for (size_t i = 0; i < list.size() && i < it->size(); ++i) {
    const nlohmann::ordered_json &value = (*it)[i];
    list[i] = value.is_boolean() && value.get<bool>();
  }
}

// For {true, false, false} and {false, true, false}, index 1 gives "01". The index must be below
// 3, as it is not checked.
QString operationMode(std::initializer_list<const RfidLockList *> lists, size_t index) {
  QString mode;
  for (const RfidLockList *list : lists)
    mode += (*list)[index] ? QLatin1Char('1') : QLatin1Char('0');
  return mode;
}

bool anySet(std::initializer_list<const RfidLockList *> lists, size_t index) {
  for (const RfidLockList *list : lists) {
    if ((*list)[index])
      return true;
  }
  return false;
}

}  // namespace rfid_locks
