#pragma once

#include "firmware/firmware_printer_row.h"
#include "firmware/firmware_upgrade_queue.h"

#include <QList>
#include <QVariant>

#include <optional>

// Which ticked rows of the updatable group go to the upgrade queue.
namespace upgrade_task_selection {

// The ticked rows still in status 0, in order; a uid met before is skipped (the first
// row wins), rows with an empty uid are never merged. Rows beyond the ticks, or ticks
// beyond the rows, are ignored.
QList<UpgradeTarget> selectedUpgradeTasks(const QList<PrinterRowRef> &rows, const QList<bool> &ticks);
// A USB port value as the queue takes it: a whole number as it is, text parsed; none
// when missing, unparsable or 0.
std::optional<int> usbPortOf(const QVariant &value);

}  // namespace upgrade_task_selection
