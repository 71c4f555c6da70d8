#pragma once

#include <QString>

// The two tables of printer status codes and the translation keys of their texts:
// one for the USB status byte and link-level reports, one for the status of the
// status-port reports. Callers translate the key; an empty key means no text.
namespace printer_status {

inline constexpr int kNoStatus = 8;     // nothing reported yet
inline constexpr int kLinkLost = 3003;  // the link to the printer is gone

// USB and link-level table (3003 has no key here: its text comes from the link-lost
// handling).
QString exportStatusKey(int code);
// Status-port table.
QString exportStatusExKey(int code);

}  // namespace printer_status
