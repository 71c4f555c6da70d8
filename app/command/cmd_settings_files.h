#pragma once

#include <QString>

#include "core/json_fwd.h"

// The settings rules and files that need no printer link.
namespace sdk_func {

// The reply time-out of a "setProperty" carrying these keys: 30000 ms for Wi-Fi and
// hotspot switching keys, 15000 ms for Bluetooth or hotspot details, else 200 ms a
// key and at least 3000 ms.
int setPropertyReplyTimeoutMs(const nlohmann::ordered_json &settings);

// The file name in the platform's temporary folder. Throws std::runtime_error when
// the platform has none.
QString getTmpFile(const QString &name);

// Writes the JSON text of globals::allProperty to folder + "/" + fileName (fileName
// alone when folder is empty), replacing the file. Throws std::runtime_error when it
// cannot be written (the old file stays).
bool saveAllProperty(const QString &folder, const QString &fileName);

// Writes the "setProperty" command for these settings (one request id taken) to
// "setProperty.json" in the temporary folder, readable by the user only, with every
// password-like value masked. Throws std::runtime_error when it cannot be written.
bool addSettingTempFile(const nlohmann::ordered_json &settings);

}  // namespace sdk_func
