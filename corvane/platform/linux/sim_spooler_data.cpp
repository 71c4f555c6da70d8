// The spooler's printer data (values under a printer's key) and the user's default
// printer.
#include <algorithm>
#include <cstring>

#include "platform/linux/sim_spooler.h"
#include "platform/linux/sim_spooler_internal.h"
#include "platform/win_strings.h"

namespace win::sim {

// ---- Printer data ----

namespace spooler_core {

// Size and type are reported before the buffer is checked, so a null or short buffer works as a
// size query. For a value of 10 bytes and a buffer of 4, needed becomes 10, the result is
// ERROR_MORE_DATA and data stays untouched. A missing key and a missing value give the same error,
// and then neither needed nor type is written.
DWORD ReadValue(IRegistry &reg, const std::u16string &path, LPCWSTR valueName, DWORD *type, BYTE *data,
                DWORD dataBytes, DWORD *needed) {
  SpoolKey key(reg, HKEY_LOCAL_MACHINE, path, false);
  if (!key.ok() || !key.Has(Text(valueName))) {
    return ERROR_FILE_NOT_FOUND;
  }
  DWORD kind = REG_NONE;
  std::vector<BYTE> value = key.Binary(Text(valueName), &kind);
  if (needed) {
    *needed = static_cast<DWORD>(value.size());
  }
  if (type) {
    *type = kind;
  }
  if (!data || dataBytes < value.size()) {
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, value.data(), value.size());
  return ERROR_SUCCESS;
}

}  // namespace spooler_core

// Reads the same fixed subkey that SetPrinterDataW writes. The error code is the return value, not
// LastError.
DWORD SimSpooler::GetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD *type, BYTE *data, DWORD dataBytes,
                                  DWORD *needed) {
  return GetPrinterDataExW(printer, u"PrinterDriverData", valueName, type, data, dataBytes, needed);
}

DWORD SimSpooler::GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD *type,
                                    BYTE *data, DWORD dataBytes, DWORD *needed) {
  auto handle = PrinterOf(printer);
  if (!handle || handle->kind != Handle::kPrinter) {
    return ERROR_INVALID_HANDLE;
  }
  if (!Alive()) {
    return ERROR_RPC_S_SERVER_UNAVAILABLE;
  }
  // The key name is appended to the printer's registry path below, so an empty name or one
  // containing two dots in a row is refused first.
  if (spooler_core::Empty(keyName) || spooler_core::Text(keyName).find(u"..") != std::u16string::npos) {
    return ERROR_INVALID_PARAMETER;
  }
  return spooler_core::ReadValue(
      ctx_.system->registry(), spooler_core::PrintersPath(handle->name) + u"\\" + spooler_core::Text(keyName),
      valueName, type, data, dataBytes, needed);
}

DWORD SimSpooler::SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, BYTE *data, DWORD dataBytes) {
  ChangeScope change(ctx_);
  auto handle = PrinterOf(printer);
  if (!handle || handle->kind != Handle::kPrinter) {
    return ERROR_INVALID_HANDLE;
  }
  if (!Alive()) {
    return ERROR_RPC_S_SERVER_UNAVAILABLE;
  }
  if (!(handle->access & PRINTER_ACCESS_ADMINISTER)) {
    return ERROR_ACCESS_DENIED;
  }
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE,
               spooler_core::PrintersPath(handle->name) + u"\\PrinterDriverData", true);
  if (!key.ok()) {
    return ERROR_ACCESS_DENIED;
  }
  // Declared only after the key is open, so it covers just the write and ends with the function.
  SpoolerAsSystem system;
  return static_cast<DWORD>(ctx_.system->registry().RegSetValueExW(
      key.get(), spooler_core::Text(valueName).c_str(), 0, type, data, dataBytes));
}

// ---- The default printer ----

BOOL SimSpooler::GetDefaultPrinterW(LPWSTR buffer, DWORD *chars) {
  if (!chars) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!Alive()) {
    return FALSE;
  }
  SpoolKey key(ctx_.system->registry(), HKEY_CURRENT_USER, kWindowsUserKey, false);
  std::u16string device = key.String(u"Device");
  // Device holds "name,winspool,port" as SetDefaultPrinterW writes it, so the name ends at the
  // first comma. Without a comma find gives npos and the whole string is the name.
  std::u16string name = device.substr(0, device.find(u','));
  if (name.empty()) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  // Counted in characters with the terminator, not in bytes: "Front Desk" needs 11. A null or
  // short buffer gets this count back in chars along with ERROR_INSUFFICIENT_BUFFER.
  DWORD size = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *chars < size) {
    *chars = size;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, name.c_str(), size * sizeof(char16_t));
  *chars = size;
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL SimSpooler::SetDefaultPrinterW(LPCWSTR printerName) {
  ChangeScope change(ctx_);
  if (!Alive()) {
    return FALSE;
  }
  SpoolKey key(ctx_.system->registry(), HKEY_CURRENT_USER, kWindowsUserKey, true);
  std::u16string name = spooler_core::Text(printerName);
  std::u16string port;
  if (name.empty()) {
    // No name: nothing changes while there is a default; else the first printer.
    std::u16string device = key.String(u"Device");
    if (!device.empty()) {
      LastError() = ERROR_SUCCESS;
      return TRUE;
    }
    auto printers = Printers();
    if (printers.empty()) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    name = printers.front().name;
    port = printers.front().port;
  } else {
    SpoolPrinter p;
    auto connections = Connections();
    auto connection = std::find_if(connections.begin(), connections.end(),
                                   [&](const std::u16string &c) { return spooler_core::SameName(c, name); });
    // A printer that ReadPrinter finds wins over a connection of the same name. Either way the
    // stored spelling replaces the caller's, so Device doesn't depend on how the name was typed.
    if (ReadPrinter(name, p)) {
      name = p.name;
      port = p.port;
    } else if (connection != connections.end()) {
      name = *connection;
      port = u"Ne00:";
    } else {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
  }
  // Keep this layout in step with GetDefaultPrinterW, which cuts the name at the first comma.
  key.SetString(u"Device", name + u",winspool," + port);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

}  // namespace win::sim
