#include "shell/tips.h"

#include "i18n/app_localization.h"

#include <cstring>
#include <stdexcept>

namespace shell {

const std::array<TipDescriptor, Tips::RecordCount> &Tips::descriptors() {
  static const std::array<TipDescriptor, RecordCount> table{{
      {.field = "rebootAfterUpgrade",
       .code = "0x000",
       .success = true,
       .key = "DEF_LANG_REBOOT_AFTER_UPGRADE"},
      {.field = "exportSuccess", .code = "0x000", .success = true, .key = "exportSuccess"},
      {.field = "noUpdatesAvailable", .code = "0x000", .success = true, .key = "noUpdatesAvailable"},
      {.field = "connectFail", .code = "0x001", .success = false, .key = "connectFail"},
      {.field = "reconnectFail", .code = "0x001", .success = false, .key = "reconnectFail"},
      {.field = "getFail", .code = "0x002", .success = false, .key = "getFail"},
      {.field = "saveFail", .code = "0x003", .success = false, .key = "saveFail"},
      {.field = "deleteFail", .code = "0x004", .success = false, .key = "deleteFail"},
      {.field = "uploadFail", .code = "0x05", .success = false, .key = "uploadFail"},
      {.field = "cutterNotInstalled",
       .code = "0x006",
       .success = false,
       .key = "DEF_LANG_CUTTER_NOT_INSTALLED"},
      {.field = "peelerNotInstalled",
       .code = "0x007",
       .success = false,
       .key = "DEF_LANG_PEELER_NOT_INSTALLED"},
      {.field = "exportFailed", .code = "0x008", .success = false, .key = "exportFailed"},
      {.field = "runQvScriptFailed", .code = "0x009", .success = false, .key = "runQVScriptFailed"},
      {.field = "onlySupportNetwork", .code = "0x010", .success = false, .key = "OnlySupportNetwork"},
      {.field = "usersControlSupport", .code = "0x010", .success = false, .key = "usersControlSupport"},
      {.field = "firmwareLowerTips", .code = "0x012", .success = false, .key = "firmwareLowerTips"},
      {.field = "noPrinterConnected", .code = "0x013", .success = false, .key = "NoPrinterConnected"},
      {.field = "oldPasswordWrong", .code = "0x014", .success = false, .key = "DEF_LANG_OLD_PASSWORD_WRONG"},
      {.field = "oldPasswordEmpty", .code = "0x015", .success = false, .key = "DEF_LANG_OLD_PASSWORD_EMPTY"},
      {.field = "newPasswordEmpty", .code = "0x015", .success = false, .key = "DEF_LANG_NEW_PASSWORD_EMPTY"},
      {.field = "accountEmpty", .code = "0x015", .success = false, .key = "DEF_LANG_ACCOUNT_EMPTY"},
      {.field = "passwordEmpty", .code = "0x015", .success = false, .key = "DEF_LANG_PASSWORD_EMPTY"},
      {.field = "downloadFWPackageFail", .code = "0x016", .success = false, .key = "downloadFWPackageFail"},
      {.field = "updateFailed", .code = "0x017", .success = false, .key = "updateFailed"},
      {.field = "failedConnectServer", .code = "404", .success = false, .key = "failedConnectServer"},
      {.field = "userExist", .code = "0x025", .success = false, .key = "DEF_LANG_USER_EXIST"},
      {.field = "addUserError", .code = "0x026", .success = false, .key = "addUserError"},
      {.field = "sendFailTips", .code = "0x027", .success = false, .key = "sendFailTips"},
      {.field = "importFileIncorrect",
       .code = "0x029",
       .success = false,
       .key = "importFailed",
       .joiner = ":\r\n",
       .secondKey = "fileIncorrect"},
      {.field = "selectOneDelete", .code = "0x030", .success = false, .key = "selectOneDelete"},
      {.field = "disConnectTips", .code = "0x0000", .success = false, .key = "disConnectTips"},
      {.field = "noPermission", .code = "0x0000", .success = false, .key = "noPermission"},
      {.field = "invalidIp", .code = "0x0031", .success = false, .key = "DEF_LANG_INVALID_IP"},
      {.field = "invalidSubnetMask", .code = "0x0032", .success = false, .key = "invalid_subnetMask"},
      {.field = "invalidDefaultGateway", .code = "0x0033", .success = false, .key = "invalid_defualtGateway"},
      {.field = "wirelessInvalidIp",
       .code = "0x0034",
       .success = false,
       .key = "DEF_LANG_WIRELESS",
       .joiner = ": ",
       .secondKey = "DEF_LANG_INVALID_IP"},
      {.field = "fileUploading", .code = "0x0035", .success = false, .key = "fileUploading"},
      {.field = "notSupportOption", .code = "0x0036", .success = false, .key = "notSupportOption"},
      {.field = "downloadNotAllowedScriptFile",
       .code = "0x0037",
       .success = false,
       .key = "downloadNotAllowedScriptFile"},
  }};
  return table;
}

Tips::Tips() {
  const auto &table = descriptors();
  for (int i = 0; i < RecordCount; ++i) {
    const TipDescriptor &d = table[i];
    QString text = i18n::tr(QString::fromLatin1(d.key));
    if (d.secondKey) {
      text += QString::fromLatin1(d.joiner) + i18n::tr(QString::fromLatin1(d.secondKey));
    }
    _records[i] = customTips(QString::fromLatin1(d.code), d.success, text);
  }
}

const TipRecord &Tips::record(const char *field) const {
  const auto &table = descriptors();
  for (int i = 0; i < RecordCount; ++i) {
    if (std::strcmp(table[i].field, field) == 0)
      return _records[i];
  }
  throw std::out_of_range(std::string("no tip record ") + field);
}

TipRecord Tips::customTips(const QString &code, bool success, const QString &text) {
  TipRecord record = TipRecord::object();
  record["code"] = code.toStdString();
  record["iconType"] = success;
  record["showMessage"] = text.toStdString();
  return record;
}

TipRecord Tips::hotspotPasswordError(const QString &errorText) {
  return customTips(QStringLiteral("0x0040"), false,
                    i18n::tr(QStringLiteral("DEF_LANG_WIRELESS")) + ": " + errorText);
}

TipRecord Tips::downloadSkippedBlockedFiles(int count) {
  return customTips(
      QStringLiteral("0x0038"), false,
      i18n::tr(QStringLiteral("downloadSkippedBlockedFiles"), {{"count", QString::number(count)}}));
}

TipRecord Tips::saveFailWithSkippedBlockedFiles(int count) {
  return customTips(
      QStringLiteral("0x0039"), false,
      i18n::tr(QStringLiteral("saveFailWithSkippedBlockedFiles"), {{"count", QString::number(count)}}));
}

}  // namespace shell
