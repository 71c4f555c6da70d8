#pragma once

#include <QString>

#include <optional>

// Per-command download state beside sdk_func::downloadFolder (link/globals.h).
namespace sdk_func {

// Set while a command that names its own download folder holds the command lock;
// wins over downloadFolder for that command's reply.
inline std::optional<QString> commandDownloadFolder;
// The "retCode" of the last refused download reply (0 until one is refused, -1 when
// the reply had none).
inline int lastDownloadRetCode = 0;

}  // namespace sdk_func
