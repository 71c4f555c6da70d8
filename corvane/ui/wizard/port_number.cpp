/*
 * Builds the command lines for the printing script and the port helper, and changes the number of
 * an existing TCP/IP port. SetPortNumber takes one of two routes by kind: it starts the script for
 * a standard port, or reads, patches and writes back the monitor's configuration block for the
 * firm's own port.
 */
#include "ui/wizard/port_number.h"

#include <cstring>
#include <vector>

#include "foundation/system_utils.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace {

// The block's size and the place of the number in it must match the monitor's layout. The four
// bytes written at 2088 end at 2092, inside the 2112.
constexpr win::DWORD kFirmConfigSize = 2112;
constexpr std::size_t kFirmPortNumberOffset = 2088;

// GetLocaleInfoW returns 0 on failure, which becomes an empty text.
OString LocaleText(win::DWORD type) {
  win::WCHAR buffer[86] = {};
  return win::systemInfo().GetLocaleInfoW(win::LOCALE_USER_DEFAULT, type, buffer, 86) > 0 ? OString(buffer)
                                                                                          : OString();
}

}  // namespace

bool BuildPrnportCommand(const OString &port, unsigned number, OString &commandLine) {
  if (port.GetLength() == 0 || port.Find('"') >= 0) {
    return false;
  }
  win::WCHAR system[win::MAX_PATH + 1] = {};
  if (win::files().GetSystemDirectoryW(system, win::MAX_PATH) == 0) {
    return false;
  }
  // The printing scripts are in a folder of the user's language, such as "en-US".
  const OString locale =
      LocaleText(win::LOCALE_SISO639LANGNAME) + "-" + LocaleText(win::LOCALE_SISO3166CTRYNAME);
  const OString folder(system);
  commandLine = "\"" + folder + "\\cscript.exe\" \"" + folder + "\\Printing_Admin_Scripts\\" + locale +
                "\\Prnport.vbs\" -t -r \"" + port + "\" -n " + OString(number);
  return true;
}

bool BuildPortHelperCommand(char option, win::HWND window, const OString &name, OString &commandLine) {
  if (name.Find('"') >= 0) {
    return false;
  }
  // Window handles have only 32 significant bits on 64-bit Windows, so the shortened value still
  // names the same window in the 64-bit helper.
  const auto handle = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window));
  commandLine = "Wendlor64.exe -" + OString(option) + " " + OString::Hex(handle) + " \"" + name + "\"";
  return true;
}

bool SetPortNumber(int kind, const OString &port, unsigned number) {
  if (kind == kStandardTcpIpPortKind) {
    OString command;
    // True means only that the script was started, not that the number has changed.
    return BuildPrnportCommand(port, number, command) && StartProcess(command, win::SW_HIDE);
  }
  if (kind != kTavrinePortKind) {
    return false;
  }
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::SERVER_ACCESS_ADMINISTER;
  win::HANDLE xcv = nullptr;
  // ",XcvPort " before the name opens the port for XcvDataW calls to its monitor instead of
  // opening a printer.
  const OString target = ",XcvPort " + port;
  if (!spooler.OpenPrinterW(target.GetWide(), &xcv, &defaults) || !xcv) {
    win::kernel().SetLastError(win::ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  std::vector<win::BYTE> block(kFirmConfigSize, 0);
  win::DWORD needed = 0, status = 0;
  bool changed = false;
  // The return value tells whether the call got through and status holds the monitor's own result,
  // so both must be good before the block is used.
  if (spooler.XcvDataW(xcv, u"GetConfig", nullptr, 0, block.data(), kFirmConfigSize, &needed, &status) &&
      status == 0) {
    // Only the number changes; the rest of the block is the monitor's own.
    const std::uint32_t value = number;
    // The number is copied as bytes because the block is a plain byte buffer.
    std::memcpy(block.data() + kFirmPortNumberOffset, &value, sizeof value);
    changed =
        spooler.XcvDataW(xcv, u"SetConfig", block.data(), kFirmConfigSize, nullptr, 0, &needed, &status) &&
        status == 0;
  }
  if (!changed) {
    win::kernel().SetLastError(status);
  }
  spooler.ClosePrinter(xcv);
  return changed;
}
