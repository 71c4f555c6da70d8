/*
 * Copies the RFID state between the editor's controller object and one ordered JSON section.
 * Writing reads the controller through its getters and members. Reading turns each row and
 * password into text, sets the text controllers and rebuilds the row list, then lets the
 * controller update its rows. Both directions walk one table of lock keys, so a key and its member
 * stay paired. Neither lets a std::exception out: it is logged, and writing then returns a default
 * section.
 */
#include "label_editor/services/rfid_serialization.h"

#include "core/logger.h"
#include "label_editor/editor/rfid_data_linking_controller.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace rfid_serialization {

using Json = nlohmann::ordered_json;

// The value's text: a text as it is, any other value as its JSON text; the fallback
// for a missing or null value.
QString textForm(const Json &map, const char *key, const QString &fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return fallback;
  // A text skips dump(), which would add quotes: the text 12 would come back as "12" with its
  // quotation marks. The number 12 gives 12 and true gives true.
  if (it->is_string())
    return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// Each key is paired with a pointer to its controller member. The order here is also the order of
// the lock keys in the written section.
std::pair<const char *, RfidLockList RFIDDataLinkingController::*> const kLockKeys[] = {
    {"epcBlockBtn", &RFIDDataLinkingController::epcBlockBtn},
    {"tidBlockBtn", &RFIDDataLinkingController::tidBlockBtn},
    {"userBlockBtn", &RFIDDataLinkingController::userBlockBtn},
    {"accessPwdBtn", &RFIDDataLinkingController::accessPwdBtn},
    {"killPwdBtn", &RFIDDataLinkingController::killPwdBtn}};

}  // namespace rfid_serialization

nlohmann::ordered_json RFIDSerialization::serializeRFID(const RFIDDataLinkingController &state) {
  using rfid_serialization::Json;
  try {
    // Thrown inside the try, so a wrong row list takes the same path as any other failure: the log
    // line and the fallback section.
    if (!state.rfidDataList.is_array())
      throw std::invalid_argument("the RFID row list is not a list");
    Json section = Json::object();
    section["rfidDataList"] = state.rfidDataList;
    section["accessNewPassword"] = state.getNewAccessPwd().toStdString();
    section["accessOldPassword"] = state.getOldAccessPwd().toStdString();
    section["killPassword"] = state.getKillPwd().toStdString();
    for (const auto &[key, member] : rfid_serialization::kLockKeys)
      section[key] = rfid_locks::toJson(state.*member);
    section["isModifyKillPassword"] = state.isModifyKillPassword;
    return section;
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("serializeRFID error: ") + QString::fromUtf8(error.what()));
  }
  // Starts from a new object, so nothing of a half-built section is returned. Read back, the
  // absent password keys give empty texts.
  Json fallback = Json::object();
  fallback["rfidDataList"] = Json::array();
  for (const auto &[key, member] : rfid_serialization::kLockKeys)
    fallback[key] = rfid_locks::toJson(RFIDDataLinkingController::kInitialLocks);
  fallback["isModifyKillPassword"] = false;
  return fallback;
}

void RFIDSerialization::deserializeRFID(const nlohmann::ordered_json &map, RFIDDataLinkingController &state) {
  using rfid_serialization::Json;
  using rfid_serialization::textForm;
  try {
    if (!map.is_object())
      throw std::invalid_argument("the rfid section is not an object");
    const auto rows = map.find("rfidDataList");
    // Without a row array the present rows stay, while the passwords, locks and flag below are
    // still read.
    if (rows != map.end() && rows->is_array()) {
      Json list = Json::array();
      // The kRows bound also limits the index into the two controller arrays; further rows in the
      // file are ignored.
      for (size_t i = 0; i < rows->size() && i < size_t(RFIDDataLinkingController::kRows); ++i) {
        const Json &row = (*rows)[i];
        if (!row.is_object())
          continue;
        const QString data = textForm(row, "data", QString());
        const QString startBlock = textForm(row, "startBlock", QStringLiteral("0"));
        const QString memoryBank = textForm(row, "memoryBank", QStringLiteral("EPC"));
        state.dataTextControllers[i].setText(data);
        state.startBlockTextControllers[i].setText(startBlock);
        // Every value is stored as text, so a startBlock of 2 becomes "2" and a missing dataFormat
        // becomes "Hex".
        list.push_back(Json{{"memoryBank", memoryBank.toStdString()},
                            {"data", data.toStdString()},
                            {"dataFormat", textForm(row, "dataFormat", QStringLiteral("Hex")).toStdString()},
                            {"startBlock", startBlock.toStdString()},
                            {"NewPassword", textForm(row, "NewPassword", QString()).toStdString()},
                            {"OldPassword", textForm(row, "OldPassword", QString()).toStdString()}});
      }
      // Replaced only after the whole loop, so an exception in a row leaves the old list in place.
      state.rfidDataList = std::move(list);
    }
    state.accessNewPasswordController.setText(textForm(map, "accessNewPassword", QString()));
    state.accessOldPasswordController.setText(textForm(map, "accessOldPassword", QString()));
    state.killPasswordController.setText(textForm(map, "killPassword", QString()));
    for (const auto &[key, member] : rfid_serialization::kLockKeys)
      rfid_locks::read(map, key, state.*member);
    const auto flag = map.find("isModifyKillPassword");
    // Only a JSON true sets the flag; 1, "true", null or a missing key give false.
    state.isModifyKillPassword = flag != map.end() && flag->is_boolean() && flag->get<bool>();
    state.updateRFIDDataList();
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("deserializeRFID error: ") + QString::fromUtf8(error.what()));
  }
}
