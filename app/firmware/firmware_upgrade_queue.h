#pragma once

// What the upgrade queue works on: the chosen printers, the local package of each
// component, and the proof of one hold of the upgrade pause.
#include "firmware/firmware_upgrade_plan.h"
#include "firmware/firmware_upgrade_status.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One printer chosen for the upgrade queue.
struct UpgradeTarget {
  QString uid;
  QString ip;
  std::optional<int> usbPort;
  std::optional<UpgradePlan> plan;

  QString toString() const;
};

// The local package of one component, from a folder scan.
struct FirmwarePackageEntry {
  QString path;  // the whole path of the file
  QString fileName;
  qint64 length = 0;
  QString version;  // letters removed
};
// Component key to its package.
using FirmwarePackageEntries = QMap<QString, FirmwarePackageEntry>;

// One hold of the upgrade pause: the printer's uid key and whether it is the
// application's current printer (only then were the pause flags set).
struct _UpgradeMutexToken {
  QString key;
  bool isPrimary = false;
};

namespace upgradeFWController {

// The first problem of a component list that cannot be sent, none when it can.
std::optional<UpgradeOutcome> validateUpgradeComponents(const QStringList &keys,
                                                        const FirmwarePackageEntries &packages);
// The newest package per component in folder, with the files that exist (runs on a
// worker thread; throws when a file cannot be examined).
FirmwarePackageEntries initFWData(const QString &folder);

}  // namespace upgradeFWController
