#pragma once

#include "firmware/firmware_upgrade_queue.h"

#include <QList>
#include <QString>

#include <functional>

// The text of the dialog that confirms an upgrade of the chosen printers.
namespace firmware_confirm_text {

// The introduction, the power warning, an empty line and one "{name} ({ip}): {changes}"
// line per target in queue order; nameOf gives a target's shown name, translate a
// display text. Only the end of the whole text is trimmed.
QString buildUpgradeConfirmMessage(const QList<UpgradeTarget> &targets,
                                   const std::function<QString(const UpgradeTarget &)> &nameOf,
                                   const std::function<QString(const QString &)> &translate);

}  // namespace firmware_confirm_text
