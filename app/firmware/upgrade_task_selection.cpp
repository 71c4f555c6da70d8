#include "firmware/upgrade_task_selection.h"

#include <QSet>

namespace upgrade_task_selection {

std::optional<int> usbPortOf(const QVariant &value) {
  if (!value.isValid() || value.isNull()) {
    return std::nullopt;
  }
  bool ok = false;
  int port = 0;
  if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
    port = value.toInt(&ok);
  } else {
    port = value.toString().trimmed().toInt(&ok);
  }
  if (!ok || port == 0) {
    return std::nullopt;
  }
  return port;
}

QList<UpgradeTarget> selectedUpgradeTasks(const QList<PrinterRowRef> &rows, const QList<bool> &ticks) {
  QList<UpgradeTarget> targets;
  QSet<QString> seenUids;
  const qsizetype n = std::min(rows.size(), ticks.size());
  for (qsizetype i = 0; i < n; ++i) {
    const PrinterRowRef &row = rows[i];
    if (!ticks[i] || !row || row->upgradeStatus != upgrade_status::kUpdatable) {
      continue;
    }
    const QString uid = row->uid;
    if (!uid.isEmpty()) {
      if (seenUids.contains(uid)) {
        continue;
      }
      seenUids.insert(uid);
    }
    targets.append(UpgradeTarget{uid, row->IP, usbPortOf(row->usbport), row->upgradePlan});
  }
  return targets;
}

}  // namespace upgrade_task_selection
