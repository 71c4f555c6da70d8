#include "label_editor/editor/rfid_data_linking_controller.h"

RFIDDataLinkingController::RFIDDataLinkingController(QObject *parent) : QObject(parent) {
  rfidDataList = nlohmann::ordered_json::array();
  for (int i = 0; i < kRows; ++i) {
    startBlockTextControllers[size_t(i)].setText(QStringLiteral("0"));
    rfidDataList.push_back(nlohmann::ordered_json{
        {"memoryBank", "EPC"}, {"data", ""}, {"dataFormat", "Hex"}, {"startBlock", "0"}});
  }
}

void RFIDDataLinkingController::updateRFIDDataList() {
  if (rfidDataList.is_array()) {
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

void read(const nlohmann::ordered_json &map, const char *key, RfidLockList &list) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array())
    return;
  for (size_t i = 0; i < list.size() && i < it->size(); ++i) {
    const nlohmann::ordered_json &value = (*it)[i];
    list[i] = value.is_boolean() && value.get<bool>();
  }
}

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
