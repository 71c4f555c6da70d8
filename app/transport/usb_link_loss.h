#pragma once

#include <QString>

#include <functional>

// A USB exchange that showed the link to be gone: no answer, an answer cut short, or
// one saying that the printer knows no session (a printer plugged out and back in
// forgets it). The command layer reports it here; the link supervision, which
// installs the hook at start-up, mends the link or asks the user.
namespace transport_func {

using UsbLinkLostHook = std::function<void(int port, const QString &reason)>;

// Replaces the hook (empty: none; a report then only goes to the log).
void setUsbLinkLostHook(UsbLinkLostHook hook);
void reportUsbLinkLost(int port, const QString &reason);

}  // namespace transport_func
