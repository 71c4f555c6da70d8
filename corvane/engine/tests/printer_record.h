#pragma once
// What the spooler holds for a printer, read back by the tests of the install steps.

#include <string>
#include <vector>

#include "platform/win_spooler.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace engine_test {

struct PrinterRecord {
  bool found = false;
  std::string port, driver, processor, share;
  win::DWORD attributes = 0;
};

inline PrinterRecord QueryPrinter(const std::u16string &name) {
  PrinterRecord record;
  win::ISpooler &spooler = win::spooler();
  win::HANDLE printer = nullptr;
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::PRINTER_ACCESS_USE;
  if (!spooler.OpenPrinterW(name.c_str(), &printer, &defaults)) {
    return record;
  }
  win::DWORD needed = 0;
  spooler.GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<win::BYTE> buffer(needed);
  if (needed > 0 && spooler.GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const auto *info = reinterpret_cast<const win::PRINTER_INFO_2W *>(buffer.data());
    auto text = [](const char16_t *p) { return p ? win::Utf16ToUtf8(p) : std::string(); };
    record.found = true;
    record.port = text(info->pPortName);
    record.driver = text(info->pDriverName);
    record.processor = text(info->pPrintProcessor);
    record.share = text(info->pShareName);
    record.attributes = info->Attributes;
  }
  spooler.ClosePrinter(printer);
  return record;
}

}  // namespace engine_test
