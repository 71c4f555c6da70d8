#pragma once

#include <QString>

#include <optional>

// What an option shows: the part before the first "#appCmd" (the command stays in
// the option and goes out with the click).
QString omiOptionLabel(const QString &option);
// The reply an option sends: its label split at each "<number>. " marker, the second
// piece (with the command after it, when it is the last) trimmed when there are two
// or more pieces, else the whole option.
QString omiOptionReply(const QString &option);

// The permission choices the assistant offers before it talks to the printer,
// recognised only in the current language.
enum class OmiPermissionChoice { allowThisTime, allowAlways, denyThisTime, denyAlways };
std::optional<OmiPermissionChoice> omiPermissionChoice(const QString &option);
