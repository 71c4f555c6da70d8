/*
 * Resolves and creates the folder for firmware packages, and moves a legacy folder into its place
 * with a single directory rename. The resolved path, the base override and the replaceable rename
 * share one static state, so a setter affects later calls throughout the process. The migration
 * takes both paths from its caller and reports each outcome as a result value, turning exceptions
 * into failed.
 */
#include "firmware/firmware_default_dir.h"

#include "core/app_folders.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

QString firmwareDirMigrationResultName(FirmwareDirMigrationResult result) {
  switch (result) {
    case FirmwareDirMigrationResult::migrated:
      return QStringLiteral("migrated");
    case FirmwareDirMigrationResult::skippedAlreadyDone:
      return QStringLiteral("skippedAlreadyDone");
    case FirmwareDirMigrationResult::skippedNoLegacy:
      return QStringLiteral("skippedNoLegacy");
    case FirmwareDirMigrationResult::skippedTargetNotEmpty:
      return QStringLiteral("skippedTargetNotEmpty");
    case FirmwareDirMigrationResult::skippedCrossVolume:
      return QStringLiteral("skippedCrossVolume");
    case FirmwareDirMigrationResult::failed:
      return QStringLiteral("failed");
  }
  return {};
}

namespace firmware_default_dir {

namespace {

// An empty field means its default: the system's cache folder, a folder not yet resolved, and
// systemRename.
struct DefaultDirState {
  QString baseOverride;
  QString resolved;
  RenameDirectory rename;
};

DefaultDirState &dirState() {
  static DefaultDirState state;
  return state;
}

bool systemRename(const QString &from, const QString &to, QString *error) {
  if (QDir().rename(from, to)) {
    return true;
  }
  if (error) {
    *error = QStringLiteral("rename %1 -> %2 failed").arg(from, to);
  }
  return false;
}

// canonicalFilePath is empty for a path that does not exist, so a target not yet created is
// compared by its cleaned absolute path instead.
QString canonical(const QString &path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

}  // namespace

QString platformFirmwareBaseDir() {
  if (!dirState().baseOverride.isEmpty()) {
    return dirState().baseOverride;
  }
  return core::appQtCacheFolder();
}

QString firmwareDefaultDir() {
  DefaultDirState &s = dirState();
  if (!s.resolved.isEmpty()) {
    return s.resolved;
  }
  const QString base = platformFirmwareBaseDir();
  if (base.isEmpty()) {
    throw std::runtime_error("no application cache folder");
  }
  const QString folder = QDir(base).filePath(QStringLiteral("Firmware"));
  if (!QDir().mkpath(folder)) {
    throw std::runtime_error(("cannot create " + folder).toStdString());
  }
  // Stored only after mkpath succeeded, so a failed call is tried afresh the next time.
  s.resolved = folder;
  return folder;
}

void setPlatformBaseDir(const QString &base) {
  dirState().baseOverride = base;
  // Without this, firmwareDefaultDir would go on answering the folder under the previous base.
  dirState().resolved.clear();
}

bool legacyDirHasFirmwarePackage(const QString &folder) {
  const QDir dir(folder);
  // The empty name needs its own test, because QDir takes it for the current directory.
  if (folder.isEmpty() || !dir.exists()) {
    return false;
  }
  for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString name = entry.fileName();
    if (name.startsWith(QLatin1String("QvSeries")) && name.endsWith(QLatin1String(".tar.bz2"))) {
      return true;
    }
  }
  return false;
}

void setRenameDirectory(RenameDirectory rename) {
  dirState().rename = std::move(rename);
}

bool _renameDirectory(const QString &from, const QString &to, QString *error) {
  const RenameDirectory &rename = dirState().rename;
  return rename ? rename(from, to, error) : systemRename(from, to, error);
}

void _ensureDirBestEffort(const QString &folder) {
  QDir().mkpath(folder);
}

FirmwareDirMigrationResult migrateLegacyFirmwareDir(const QString &legacy, const QString &target) {
  try {
    // Two spellings of one folder leave nothing to move. Unchecked, a folder with packages would
    // be reported as its own non-empty target.
    if (canonical(legacy) == canonical(target)) {
      return FirmwareDirMigrationResult::skippedNoLegacy;
    }
    if (!legacyDirHasFirmwarePackage(legacy)) {
      return FirmwareDirMigrationResult::skippedNoLegacy;
    }
    QDir targetDir(target);
    if (targetDir.exists()) {
      // Hidden and system entries count too, so a single hidden file in the target stops the move.
      if (!targetDir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        return FirmwareDirMigrationResult::skippedTargetNotEmpty;
      }
      // The rename needs the target's name to be free, so even an empty folder has to go.
      if (!targetDir.rmdir(target)) {
        throw std::runtime_error("cannot remove the empty target folder");
      }
    }
    // Creates only the parent; making the target itself would occupy the name again.
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
      throw std::runtime_error("cannot create the target's parent folder");
    }
    QString error;
    if (_renameDirectory(legacy, target, &error)) {
      return FirmwareDirMigrationResult::migrated;
    }
    // The target may have been removed above, so it is put back. Any refused rename ends here,
    // whatever its cause, and the packages are not copied.
    _ensureDirBestEffort(target);
    return FirmwareDirMigrationResult::skippedCrossVolume;
  } catch (...) {
    _ensureDirBestEffort(target);
    return FirmwareDirMigrationResult::failed;
  }
}

}  // namespace firmware_default_dir
