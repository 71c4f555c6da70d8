#pragma once

#include <QString>

#include <functional>

// The phone's Bluetooth LE link went down without being asked to (the printer was
// switched off, restarted or went out of range). The BLE tool reports it here; the
// phone's link supervision, which installs the hook at start-up, marks the printer
// lost and offers the reconnect, as it does for a network printer.
namespace transport_func {

using BleLinkLostHook = std::function<void(const QString &remoteId)>;

// Replaces the hook (empty: none; a report then only goes to the log).
void setBleLinkLostHook(BleLinkLostHook hook);
void reportBleLinkLost(const QString &remoteId);

}  // namespace transport_func
