#pragma once

#include <QString>

#include <functional>

// Outcome of the one-time move of the firmware folder older releases kept.
enum class FirmwareDirMigrationResult {
  migrated,
  skippedAlreadyDone,
  skippedNoLegacy,
  skippedTargetNotEmpty,
  skippedCrossVolume,
  failed,
};

QString firmwareDirMigrationResultName(FirmwareDirMigrationResult result);

// Where firmware packages live: the application cache folder + "Firmware", resolved
// once per run, and the move of the legacy folder into it.
namespace firmware_default_dir {

// The application cache folder.
QString platformFirmwareBaseDir();
// The default firmware folder, created with its parents on first use; throws
// std::runtime_error when it cannot be made.
QString firmwareDefaultDir();
// Forgets the resolved folder and takes base as the cache folder (tests; an empty
// base restores the system's).
void setPlatformBaseDir(const QString &base);

// The folder holds, directly, a file "QvSeries*.tar.bz2".
bool legacyDirHasFirmwarePackage(const QString &folder);
FirmwareDirMigrationResult migrateLegacyFirmwareDir(const QString &legacy, const QString &target);

// The rename of the move; false with the error text when the file system refuses
// (a move across volumes). Replaceable so that tests can refuse it.
using RenameDirectory = std::function<bool(const QString &from, const QString &to, QString *error)>;
void setRenameDirectory(RenameDirectory rename);
bool _renameDirectory(const QString &from, const QString &to, QString *error);
void _ensureDirBestEffort(const QString &folder);

}  // namespace firmware_default_dir
