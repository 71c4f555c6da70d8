#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One firmware folder entry; the empty path stands for the default firmware folder.
struct FirmwarePathEntry {
  QString path;
  bool selected = false;

  FirmwarePathEntry copyWith(bool isSelected) const { return {path, isSelected}; }
  // {"path":...,"selected":...} in that order.
  QString toJson() const;
  QString toString() const;
  bool operator==(const FirmwarePathEntry &) const = default;
};

using FirmwarePathEntries = QList<FirmwarePathEntry>;

// The entries read from the stored lists of older releases.
struct FirmwarePathMigration {
  FirmwarePathEntries entries;
  bool lengthMismatch = false;
};

// Pure operations on entry lists; each gives a new normalised list: entry 0 is the
// default folder, every other path occurs once, exactly one entry is selected.
namespace firmware_path_entries {

FirmwarePathEntries defaultFirmwarePathEntries();
FirmwarePathEntries normalizeFirmwarePathEntries(const FirmwarePathEntries &entries);
FirmwarePathEntries appendFirmwarePath(const FirmwarePathEntries &entries, const QString &path);
FirmwarePathEntries removeFirmwarePath(const FirmwarePathEntries &entries, int index);
FirmwarePathEntries selectFirmwarePath(const FirmwarePathEntries &entries, int index);
QStringList encodeFirmwarePathEntries(const FirmwarePathEntries &entries);
// None for a missing or empty list, or when no text decodes to an entry.
std::optional<FirmwarePathEntries> decodeFirmwarePathEntries(const std::optional<QStringList> &texts);
FirmwarePathMigration migrateLegacyFirmwarePaths(const std::optional<QStringList> &flags,
                                                 const std::optional<QStringList> &paths);

}  // namespace firmware_path_entries
