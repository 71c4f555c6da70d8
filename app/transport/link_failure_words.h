#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The words a failed connect or reconnect of a printer shows, chosen by the kind of link
// the printer is reached by: a Bluetooth printer has no IP address to check. Every path
// that reports such a failure on the phone takes its text key from here.
namespace link_failure_words {

// connectType as the printer entries hold it: 0 USB, 1 network, 2 Bluetooth LE.
QString reconnectFailedKey(int connectType);
// By the entry's "connectType" (a number or its text; a network link when absent).
QString reconnectFailedKey(const nlohmann::ordered_json &entry);

}  // namespace link_failure_words
