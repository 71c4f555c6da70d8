#pragma once

// What the spooler's source files share: the object behind its handles and the small
// name and value helpers of sim_spooler.cpp.
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_spooler.h"

namespace win::sim {

class SimSpooler::Handle : public KernelObject {
 public:
  enum Kind { kServer, kPrinter, kConnection, kXcvMonitor, kXcvPort };
  Kind kind = kServer;
  std::u16string name;  // printer (as stored), connection, monitor or port
  DWORD access = 0;
};

namespace spooler_core {

extern const char16_t *const kConnectionsKey;  // Printers\Connections (per user)

std::u16string PrintersPath(const std::u16string &name);
bool Empty(LPCWSTR text);
std::u16string Text(LPCWSTR text);
bool SameName(const std::u16string &a, const std::u16string &b);
// A printer name the spooler accepts: not empty, no backslash or comma, at most 220
// characters.
bool ValidPrinterName(const std::u16string &name);
// "\\server\printer" split; false for anything else.
bool SplitConnection(const std::u16string &name, std::u16string &server, std::u16string &printer);
// A device mode given by a caller, as bytes (public part and its private bytes).
std::vector<BYTE> DevmodeBytes(const DEVMODEW *devmode);
// One value of a key below HKLM into the caller's buffer, as the printer-data calls give it.
DWORD ReadValue(IRegistry &reg, const std::u16string &path, LPCWSTR valueName, DWORD *type, BYTE *data,
                DWORD dataBytes, DWORD *needed);

}  // namespace spooler_core
}  // namespace win::sim
