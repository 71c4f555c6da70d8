// The firmware folders of the controller: the default folder, the one-time move of
// the legacy folder, the stored entry list, the advanced switches and the one
// pending notice.
#include "firmware/upgrade_fw_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/upgrade_firmware.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr auto kFwPathEntriesKey = "fwPathEntries";
constexpr auto kFwPathsKey = "fwPaths";
constexpr auto kFwPathsBtnsKey = "fwPathsBtns";
constexpr auto kFwDirMigratedKey = "fwDirMigratedV1";

std::optional<QStringList> fwPathsStoredList(const char *key) {
  core::Preferences &store = core::preferences();
  if (!store.contains(QLatin1String(key))) {
    return std::nullopt;
  }
  return store.getStringList(QLatin1String(key));
}

QString fwPathsLegacyDir() {
  return globals::workingDirectory + QStringLiteral("/Firmware");
}

}  // namespace

QString UpgradeFWController::ensureDefaultFwPath() {
  if (!defaultFwPath.isEmpty()) {
    return defaultFwPath;
  }
  try {
    defaultFwPath = firmware_default_dir::firmwareDefaultDir();
    if (fwPath.isEmpty()) {
      fwPath = defaultFwPath;
    }
  } catch (...) {
    sdk_func::error(QStringLiteral("固件默认目录不可用"), upgradeFWController::currentErrorText());
    return {};
  }
  return defaultFwPath;
}

bool UpgradeFWController::isDefaultFwPathSelected() {
  const QString fallback = ensureDefaultFwPath();
  if (fallback.isEmpty()) {
    return false;
  }
  if (fwPath.isEmpty()) {
    return true;
  }
  const QString a = QFileInfo(fwPath).canonicalFilePath();
  const QString b = QFileInfo(fallback).canonicalFilePath();
  return a.isEmpty() || b.isEmpty() ? fwPath == fallback : a == b;
}

QString UpgradeFWController::resolveScanFwPath() {
  return fwPath.isEmpty() ? ensureDefaultFwPath() : fwPath;
}

QCoro::Task<std::optional<FirmwareDirMigrationResult>> UpgradeFWController::migrateLegacyFirmwareDirOnce() {
  const QString target = ensureDefaultFwPath();
  if (target.isEmpty()) {
    co_return std::nullopt;
  }
  core::Preferences &store = core::preferences();
  if (store.getBool(QLatin1String(kFwDirMigratedKey))) {
    co_return FirmwareDirMigrationResult::skippedAlreadyDone;
  }
  const FirmwareDirMigrationResult result =
      firmware_default_dir::migrateLegacyFirmwareDir(fwPathsLegacyDir(), target);
  switch (result) {
    case FirmwareDirMigrationResult::migrated:
      store.setBool(QLatin1String(kFwDirMigratedKey), true);
      sdk_func::info(QStringLiteral("固件目录已迁移: ") + fwPathsLegacyDir() + QStringLiteral(" -> ") +
                     target);
      queueFwNotice(tr_(QStringLiteral("fwDirMigrated")));
      break;
    case FirmwareDirMigrationResult::skippedNoLegacy:
    case FirmwareDirMigrationResult::skippedAlreadyDone:
    case FirmwareDirMigrationResult::skippedTargetNotEmpty:
      store.setBool(QLatin1String(kFwDirMigratedKey), true);
      break;
    case FirmwareDirMigrationResult::skippedCrossVolume:
    case FirmwareDirMigrationResult::failed:
      sdk_func::error(QStringLiteral("固件目录迁移未完成(") + firmwareDirMigrationResultName(result) +
                      QStringLiteral(")，旧目录保留: ") + fwPathsLegacyDir());
      break;
  }
  co_return result;
}

QCoro::Task<> UpgradeFWController::initFirmwareEnvironment() {
  QPointer<UpgradeFWController> self(this);
  try {
    ensureDefaultFwPath();
  } catch (...) {
    sdk_func::error(QStringLiteral("固件默认目录解析失败"), upgradeFWController::currentErrorText());
  }
  try {
    co_await migrateLegacyFirmwareDirOnce();
  } catch (...) {
    sdk_func::error(QStringLiteral("固件目录迁移失败"), upgradeFWController::currentErrorText());
  }
  if (self) {
    co_await initPaths();
  }
}

QCoro::Task<> UpgradeFWController::initPaths() {
  QPointer<UpgradeFWController> self(this);
  try {
    co_await core::preferences().whenOpen();
    if (!self) {
      co_return;
    }
    prefsReady = true;
    routeConfig = FirmwareRouteConfig::preferences();
    std::optional<FirmwarePathEntries> entries =
        firmware_path_entries::decodeFirmwarePathEntries(fwPathsStoredList(kFwPathEntriesKey));
    bool mismatch = false;
    if (!entries) {
      const FirmwarePathMigration migration = firmware_path_entries::migrateLegacyFirmwarePaths(
          fwPathsStoredList(kFwPathsBtnsKey), fwPathsStoredList(kFwPathsKey));
      entries = migration.entries;
      mismatch = migration.lengthMismatch;
      _persistFwPathEntries(*entries);
    }
    applyFwPathEntries(*entries);
    if (mismatch) {
      sdk_func::error(QStringLiteral("固件目录列表长度失配，已回落到默认目录"));
      queueFwNotice(tr_(QStringLiteral("fwPackagesLoadFailed")));
    }
  } catch (...) {
    sdk_func::error(QStringLiteral("读取固件目录列表失败，已回落到默认目录"),
                    upgradeFWController::currentErrorText());
    if (!self) {
      co_return;
    }
    applyFwPathEntries(firmware_path_entries::defaultFirmwarePathEntries());
    queueFwNotice(tr_(QStringLiteral("fwPackagesLoadFailed")));
  }
  if (!self) {
    co_return;
  }
  UpgradeFirmware(*this).getLocalFW(fwPath);
  update();
}

void UpgradeFWController::applyFwPathEntries(const FirmwarePathEntries &) {
  // Only the default folder takes effect, whatever list is given.
  fwPathEntries = firmware_path_entries::normalizeFirmwarePathEntries(
      firmware_path_entries::defaultFirmwarePathEntries());
  fwPathLabels.clear();
  fwPathSelected.clear();
  for (const FirmwarePathEntry &entry : std::as_const(fwPathEntries)) {
    fwPathLabels << (entry.path.isEmpty() ? tr_(QStringLiteral("Default")) : entry.path);
    fwPathSelected << entry.selected;
  }
  const auto selected = std::find_if(fwPathEntries.cbegin(), fwPathEntries.cend(),
                                     [](const FirmwarePathEntry &e) { return e.selected; });
  const QString path = selected != fwPathEntries.cend() ? selected->path : fwPathEntries.first().path;
  fwPath = path.isEmpty() ? defaultFwPath : path;
  invalidateFirmwarePackagesCache();
}

void UpgradeFWController::_persistFwPathEntries(const FirmwarePathEntries &entries) {
  if (!prefsReady) {
    return;
  }
  try {
    core::preferences().setStringList(QLatin1String(kFwPathEntriesKey),
                                      firmware_path_entries::encodeFirmwarePathEntries(entries));
  } catch (...) {
    sdk_func::error(QStringLiteral("固件目录列表写盘失败"), upgradeFWController::currentErrorText());
  }
}

void UpgradeFWController::invalidateFirmwarePackagesCache() {
  firmwarePackages.clear();
  firmwarePackagesDir.clear();
  packageMd5Cache.clear();
  packagesReadWhole.clear();
}

void UpgradeFWController::queueFwNotice(const QString &text) {
  if (!text.isEmpty() && pendingFwNotice.isEmpty()) {
    pendingFwNotice = text;
  }
}

QString UpgradeFWController::takePendingFwNotice() {
  return std::exchange(pendingFwNotice, QString());
}

void UpgradeFWController::showPendingFwNotice() {
  const QString notice = takePendingFwNotice();
  if (notice.isEmpty()) {
    return;
  }
  try {
    if (!printer_hooks::showCustomTip(QStringLiteral("0x000"), true, notice)) {
      throw std::runtime_error("no tip dialog");
    }
  } catch (...) {
    sdk_func::printConsole(QStringLiteral("固件提示未能显示: ") + upgradeFWController::currentErrorText() +
                           QStringLiteral(" / ") + notice);
  }
}

void UpgradeFWController::addPathMap(const QString &path) {
  int ignored = 0;
  const auto packages =
      firmware_package_naming::scanFirmwareDir(path, {}, [&ignored](int n) { ignored = n; });
  if (packages.isEmpty()) {
    sdk_func::info(QStringLiteral("导入固件目录没有可识别的升级包: ") + path + QStringLiteral(" (已忽略 ") +
                   QString::number(ignored) + QStringLiteral(" 个文件)"));
    queueFwNotice(ignored == 0 ? tr_(QStringLiteral("fwPackagesLoadFailed"))
                               : tr_(QStringLiteral("fwUnsupportedFilesIgnored"))
                                     .replace(QStringLiteral("{n}"), QString::number(ignored)));
    showPendingFwNotice();
    return;
  }
  applyFwPathEntries(firmware_path_entries::appendFirmwarePath(fwPathEntries, path));
  _persistFwPathEntries(fwPathEntries);
  UpgradeFirmware(*this).getLocalFW(fwPath);
  update();
}

void UpgradeFWController::updateLocalPrinterFWMsg(const QList<std::pair<QString, QString>> &map) {
  localPrinterFW = map;
  getLocalFWString(map);
  update();
}

void UpgradeFWController::getLocalFWString(const QList<std::pair<QString, QString>> &map) {
  QStringList lines;
  for (const auto &[key, value] : map) {
    lines << key + QStringLiteral(": ") + value;
  }
  localFWString = lines.join(QStringLiteral("\r\n"));
}

namespace {

// Runs to its end at once: a plain call, so no temporary lives across an await.
void fwPathsWriteFlag(UpgradeFWController *controller, const std::function<void()> &write) {
  QPointer<UpgradeFWController> self(controller);
  try {
    write();
  } catch (...) {
    sdk_func::error(QStringLiteral("固件高级开关写盘失败"), upgradeFWController::currentErrorText());
    if (self) {
      self->queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwPackagesLoadFailed")));
      self->showPendingFwNotice();
    }
  }
  if (self) {
    emit self->changed();
  }
}

}  // namespace

QCoro::Task<> UpgradeFWController::setFirmwareRoutingEnabled(bool value) {
  const FirmwareRouteConfig config = routeConfig;
  fwPathsWriteFlag(this, [config, value] { config.setRoutingEnabled(value); });
  co_return;
}

QCoro::Task<> UpgradeFWController::setShowAllModels(bool value) {
  const FirmwareRouteConfig config = routeConfig;
  fwPathsWriteFlag(this, [config, value] { config.setShowAllModels(value); });
  co_return;
}
