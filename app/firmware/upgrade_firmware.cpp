#include "firmware/upgrade_firmware.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_version_compare.h"
#include "firmware/upgrade_fw_controller.h"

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
