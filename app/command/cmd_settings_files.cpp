#include "command/cmd_settings_files.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/json_func.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

bool hasAnyKey(const ordered_json &settings, std::initializer_list<const char *> keys) {
  for (const char *key : keys) {
    if (settings.contains(key)) {
      return true;
    }
  }
  return false;
}

void writeReplacing(const QString &path, const QByteArray &bytes, bool privateFile) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
  if (privateFile) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
}

}  // namespace

int setPropertyReplyTimeoutMs(const ordered_json &settings) {
  if (!settings.is_object()) {
    return 3000;
  }
  if (hasAnyKey(settings, {"wlanSwitch", "setAvailableWifiSsid", "setAvailableWifiPwd", "connectKnownWifi",
                           "disConnectKnownWifi", "forgetKnownWifi", "knownWifiIpv4Addr", "knownWifiIpv4Mask",
                           "knownWifiIpv4Gateway", "knownWifiIpv4PreferredDns", "knownWifiIpv4AlternateDns",
                           "isIpv4Dhcp", "APSwitch"})) {
    return 30000;
  }
  if (settings.contains("btSwitch")) {
    return 15000;
  }
  if (hasAnyKey(settings, {"APBand", "APSecurity", "APPassword", "APIpv4Addr", "APPort"})) {
    return 15000;
  }
  return std::max(3000, int(settings.size()) * 200);
}

QString getTmpFile(const QString &name) {
  const QString dir = QDir::tempPath();
  if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
    throw std::runtime_error("no temporary folder");
  }
  debug(QStringLiteral("getTmpFile: ") + dir);
  const QString path = dir + QLatin1Char('/') + name;
  debug(path);
  return path;
}

bool saveAllProperty(const QString &folder, const QString &fileName) {
  const QString path = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
  const std::string text = globals::allProperty.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  writeReplacing(path, QByteArray::fromStdString(text), false);
  return true;
}

bool addSettingTempFile(const ordered_json &settings) {
  const QString command = json_func::generateJsonCmd(QStringLiteral("setProperty"), settings);
  // The file outlives the command: Wi-Fi and hotspot passwords never reach it.
  ordered_json body = core::parseOutsideJson(command.toStdString());
  const std::string text = body.is_discarded() ? std::string("{}")
                                               : json_func::redactSensitiveJsonForLog(body).dump(
                                                     -1, ' ', false, ordered_json::error_handler_t::replace);
  writeReplacing(getTmpFile(QStringLiteral("setProperty.json")), QByteArray::fromStdString(text), true);
  return true;
}

}  // namespace sdk_func
