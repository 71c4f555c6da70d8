#pragma once

#include "core/text_model.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <initializer_list>

// Three access states of one protected group: index 0 leave as it is, 1 lock with the
// new access password, 2 unlock with the old one.
using RfidLockList = std::array<bool, 3>;

namespace rfid_locks {
nlohmann::ordered_json toJson(const RfidLockList &list);
// When map[key] is a list: position i, up to the shorter length, becomes true exactly
// when the stored element i is true; the other positions stay.
void read(const nlohmann::ordered_json &map, const char *key, RfidLockList &list);
// "1" or "0" per list for whether the index is set, in the lists' order.
QString operationMode(std::initializer_list<const RfidLockList *> lists, size_t index);
bool anySet(std::initializer_list<const RfidLockList *> lists, size_t index);
}  // namespace rfid_locks

// The document's RFID state behind its "rfid" section: three rows of tag data with
// their data and start-block fields, the three password fields, the five lock lists
// and the kill-password flag.
class RFIDDataLinkingController : public QObject {
  Q_OBJECT

 public:
  explicit RFIDDataLinkingController(QObject *parent = nullptr);

  static constexpr int kRows = 3;
  static constexpr RfidLockList kInitialLocks{true, false, false};

  std::array<ui_widgets::TextModel, kRows> dataTextControllers;
  std::array<ui_widgets::TextModel, kRows> startBlockTextControllers;
  ui_widgets::TextModel accessNewPasswordController;
  ui_widgets::TextModel accessOldPasswordController;
  ui_widgets::TextModel killPasswordController;

  RfidLockList epcBlockBtn = kInitialLocks;
  RfidLockList tidBlockBtn = kInitialLocks;
  RfidLockList userBlockBtn = kInitialLocks;
  RfidLockList accessPwdBtn = kInitialLocks;
  RfidLockList killPwdBtn = kInitialLocks;
  bool isModifyKillPassword = false;
  // Row objects {"memoryBank", "data", "dataFormat", "startBlock", "NewPassword",
  // "OldPassword"}; rows and fields are matched by position.
  nlohmann::ordered_json rfidDataList;

  // A fresh row: "EPC", no data, "Hex", start block "0", no passwords.
  static nlohmann::ordered_json initialRow();

  QString getNewAccessPwd() const { return accessNewPasswordController.text(); }
  QString getOldAccessPwd() const { return accessOldPasswordController.text(); }
  QString getKillPwd() const { return killPasswordController.text(); }

  // Data field i and start-block field i into row i, for each row (an empty start
  // block becomes "0"), then notifies.
  void updateRFIDDataList();
  // Back to a new document's state, three rows included; notifies.
  void clearAll();
  void notifyListeners() { emit changed(); }

 signals:
  void changed();

 private:
  // A new document's state: empty fields, start blocks "0", three fresh rows, the
  // initial locks.
  void resetState();
};
