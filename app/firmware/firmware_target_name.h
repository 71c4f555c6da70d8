#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The fixed file name under which a component's package is sent to the printer.
namespace firmware_target_name {

// Keys compare exactly; "Qv" and "AppQv" name the same printer file. None for a key
// outside the table.
std::optional<QString> targetFileNameFor(const QString &componentKey);

}  // namespace firmware_target_name

namespace firmware_target_name {

// Throws std::logic_error when two keys send to one printer file name (keys without
// one are skipped).
void assertNoDuplicateTargets(const QStringList &keys);

}  // namespace firmware_target_name
