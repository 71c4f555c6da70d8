#include "firmware/upgrade_firmware.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_version_compare.h"
#include "firmware/upgrade_fw_controller.h"

#include <nlohmann/json.hpp>

UpgradeFirmware::UpgradeFirmware() : UpgradeFirmware(sdk_func::upgradeFWController()) {}

UpgradeFirmware::UpgradeFirmware(UpgradeFWController &owner) : controller(owner) {}

QList<std::pair<QString, QString>> UpgradeFirmware::getLocalFW(const QString &path) {
  const QString trimmed = path.trimmed();
  const QString folder = trimmed.isEmpty() ? controller.defaultFwPath : trimmed;
  localFW.clear();
  localFWFiles.clear();
  if (folder.isEmpty()) {
    return localFW;
  }
  int ignored = 0;
  const firmware_package_naming::FirmwarePackageMap packages = firmware_package_naming::scanFirmwareDir(
      folder, &firmware_version_compare::compareFirmwareVersions, [&ignored](int n) { ignored = n; });
  for (const auto &[key, info] : packages) {
    localFW.append({info.versionFieldKey(), info.normalizedVersion()});
    localFWFiles << info.fileName;
  }
  controller.updateLocalPrinterFWMsg(localFW);
  if (ignored > 0) {
    controller.queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwUnsupportedFilesIgnored"))
                                 .replace(QStringLiteral("{n}"), QString::number(ignored)));
  }
  return localFW;
}

QCoro::Task<int> UpgradeFirmware::getFirmwareVersion() {
  const QString folder = controller.resolveScanFwPath();
  getLocalFW(folder);
  sdk_func::info(QStringLiteral("firmware server check not available in this build; local packages only"));
  co_return 1;
}

namespace {

// A version file value as text; a missing or null value is empty.
QString upgradeFirmwareJsonText(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace

void UpgradeFirmware::getVersionInfo() {
  serverVersions = nlohmann::ordered_json::object();
  if (versionJson.is_object()) {
    for (const auto &[key, value] : versionJson.items()) {
      if (key.find("Version") != std::string::npos) {
        serverVersions[key] = value;
      }
    }
  }
  checkUpdateLocalFirmware();
}

void UpgradeFirmware::checkUpdateLocalFirmware() {
  for (const auto &[key, value] : serverVersions.items()) {
    const QString server = upgradeFirmwareJsonText(value).trimmed();
    if (server.isEmpty()) {
      continue;
    }
    const QString versionKey = QString::fromStdString(key);
    QString local = QStringLiteral("0");
    for (const auto &[localKey, localVersion] : std::as_const(controller.localPrinterFW)) {
      if (localKey == versionKey) {
        local = localVersion;
        break;
      }
    }
    if (firmware_version_compare::compareFirmwareVersions(server, local) <= 0) {
      continue;
    }
    QString urlKey = versionKey;
    urlKey.replace(QStringLiteral("Version"), QStringLiteral("Url"));
    const auto url = versionJson.is_object() ? versionJson.find(urlKey.toStdString()) : versionJson.end();
    const QString address = versionJson.is_object() && url != versionJson.end() && url->is_string()
                                ? upgradeFirmwareJsonText(*url)
                                : QString();
    if (address.isEmpty()) {
      sdk_func::info(QStringLiteral("固件清单缺少 ") + versionKey +
                     QStringLiteral(" 对应的 Url 字段，已跳过"));
      continue;
    }
    downloadUrls.append(address);
  }
}

QString UpgradeFirmware::downloadProgressCaption(qint64 received, qint64 total, int position, int count) {
  const double percent = total > 0 ? double(received) / double(total) * 100.0 : 0.0;
  return UpgradeFWController::tr_(QStringLiteral("saveSuccess")) + QStringLiteral("...") +
         QString::number(percent, 'f', 2) + QStringLiteral("%(") + QString::number(position) +
         QLatin1Char('/') + QString::number(count) + QLatin1Char(')');
}
