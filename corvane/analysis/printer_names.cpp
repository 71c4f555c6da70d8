#include "analysis/printer_names.h"

#include "analysis/registry_key.h"
#include "analysis/windows_version_flags.h"
#include "platform/win_system.h"

namespace printer_names {

constexpr win::DWORD kDefaultPrinterChars = 260;
constexpr win::DWORD kDevicesEntryChars = 200;

}  // namespace printer_names

std::vector<win::BYTE> PrinterQueueEnum(win::DWORD level, win::DWORD &count) {
  win::ISpooler &spooler = win::spooler();
  win::DWORD flags = win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS;
  win::DWORD needed = 0;
  count = 0;
  spooler.EnumPrintersW(flags, nullptr, level, nullptr, 0, &needed, &count);
  std::vector<win::BYTE> buffer(needed);
  count = 0;
  if (needed == 0 || !spooler.EnumPrintersW(flags, nullptr, level, buffer.data(), needed, &needed, &count)) {
    count = 0;
    buffer.clear();
  }
  return buffer;
}

OString GetDefaultPrinterName() {
  char16_t buffer[printer_names::kDefaultPrinterChars] = {};
  win::DWORD chars = printer_names::kDefaultPrinterChars;
  if (!win::spooler().GetDefaultPrinterW(buffer, &chars)) {
    return OString("");
  }
  return OString(buffer);
}

void SetDefaultPrinterName(const OString &printerName) {
  if (IsWindows2000OrLater()) {
    win::spooler().SetDefaultPrinterW(printerName.GetWide());
    return;
  }
  char16_t entry[printer_names::kDevicesEntryChars] = {};
  win::IProfile &profile = win::profile();
  profile.GetProfileStringW(u"Devices", printerName.GetWide(), u",,,", entry,
                            printer_names::kDevicesEntryChars);
  OString device = printerName + "," + entry;
  profile.WriteProfileStringW(u"Windows", u"Device", device.GetWide());
  win::systemInfo().SendNotifyMessageW(win::HWND_BROADCAST, win::WM_WININICHANGE, 0, 0);
}

void ClearDefaultPrinter() {
  if (IsWindows2000OrLater()) {
    RegistryKey windows;
    if (windows.Open(win::HKEY_CURRENT_USER,
                     OString("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"))) {
      windows.DeleteValue(OString("Device"));
    }
  } else {
    win::profile().WriteProfileStringW(u"Windows", u"Device", nullptr);
  }
  win::systemInfo().SendNotifyMessageW(win::HWND_BROADCAST, win::WM_WININICHANGE, 0, 0);
}

void GetPrinterNames(OStringArray &names) {
  win::DWORD count = 0;
  std::vector<win::BYTE> buffer = PrinterQueueEnum(1, count);
  if (count == 0) {
    return;
  }
  auto *printers = reinterpret_cast<const win::PRINTER_INFO_1W *>(buffer.data());
  names.SetSize(static_cast<int>(count));
  for (win::DWORD i = 0; i < count; ++i) {
    names[static_cast<int>(i)] = OString(printers[i].pName ? printers[i].pName : u"");
  }
}
