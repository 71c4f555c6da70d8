#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <array>

namespace shell {

// A tip record: {"code": text, "iconType": bool (true: success look), "showMessage":
// the display text, already translated}.
using TipRecord = nlohmann::ordered_json;

// One fixed tip: its code, look and the translation keys of its text (two keys joined
// by the literal where the text is made of two).
struct TipDescriptor {
  const char *field;
  const char *code;
  bool success;
  const char *key;
  const char *joiner = nullptr;
  const char *secondKey = nullptr;
};

// The catalogue of the fixed tip records, translated when the catalogue is made: a
// catalogue keeps the language it was made in, so callers make a new one per tip.
class Tips {
 public:
  static constexpr int RecordCount = 39;
  static const std::array<TipDescriptor, RecordCount> &descriptors();

  Tips();

  // The records in catalogue order.
  const std::array<TipRecord, RecordCount> &records() const { return _records; }
  // The record of a field name ("connectFail"); throws std::out_of_range when unknown.
  const TipRecord &record(const char *field) const;

  const TipRecord &rebootAfterUpgrade() const { return _records[0]; }
  const TipRecord &exportSuccess() const { return _records[1]; }
  const TipRecord &noUpdatesAvailable() const { return _records[2]; }
  const TipRecord &connectFail() const { return _records[3]; }
  const TipRecord &reconnectFail() const { return _records[4]; }
  const TipRecord &getFail() const { return _records[5]; }
  const TipRecord &saveFail() const { return _records[6]; }
  const TipRecord &deleteFail() const { return _records[7]; }
  const TipRecord &uploadFail() const { return _records[8]; }
  const TipRecord &cutterNotInstalled() const { return _records[9]; }
  const TipRecord &peelerNotInstalled() const { return _records[10]; }
  const TipRecord &exportFailed() const { return _records[11]; }
  const TipRecord &runQvScriptFailed() const { return _records[12]; }
  const TipRecord &onlySupportNetwork() const { return _records[13]; }
  const TipRecord &usersControlSupport() const { return _records[14]; }
  const TipRecord &firmwareLowerTips() const { return _records[15]; }
  const TipRecord &noPrinterConnected() const { return _records[16]; }
  const TipRecord &oldPasswordWrong() const { return _records[17]; }
  const TipRecord &oldPasswordEmpty() const { return _records[18]; }
  const TipRecord &newPasswordEmpty() const { return _records[19]; }
  const TipRecord &accountEmpty() const { return _records[20]; }
  const TipRecord &passwordEmpty() const { return _records[21]; }
  const TipRecord &downloadFWPackageFail() const { return _records[22]; }
  const TipRecord &updateFailed() const { return _records[23]; }
  const TipRecord &failedConnectServer() const { return _records[24]; }
  const TipRecord &userExist() const { return _records[25]; }
  const TipRecord &addUserError() const { return _records[26]; }
  const TipRecord &sendFailTips() const { return _records[27]; }
  const TipRecord &importFileIncorrect() const { return _records[28]; }
  const TipRecord &selectOneDelete() const { return _records[29]; }
  const TipRecord &disConnectTips() const { return _records[30]; }
  const TipRecord &noPermission() const { return _records[31]; }
  const TipRecord &invalidIp() const { return _records[32]; }
  const TipRecord &invalidSubnetMask() const { return _records[33]; }
  const TipRecord &invalidDefaultGateway() const { return _records[34]; }
  const TipRecord &wirelessInvalidIp() const { return _records[35]; }
  const TipRecord &fileUploading() const { return _records[36]; }
  const TipRecord &notSupportOption() const { return _records[37]; }
  const TipRecord &downloadNotAllowedScriptFile() const { return _records[38]; }

  // {"code": code, "iconType": success, "showMessage": text}; text used as given.
  static TipRecord customTips(const QString &code, bool success, const QString &text);
  // Code "0x0040", failure: the translated "DEF_LANG_WIRELESS", ": " and the error text.
  static TipRecord hotspotPasswordError(const QString &errorText);
  // Codes "0x0038" / "0x0039", failure, "@count" filled with the count.
  static TipRecord downloadSkippedBlockedFiles(int count);
  static TipRecord saveFailWithSkippedBlockedFiles(int count);

 private:
  std::array<TipRecord, RecordCount> _records;
};

}  // namespace shell
