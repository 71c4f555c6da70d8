#include "engine/printer_queue.h"

#include <vector>

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/windows_version_flags.h"
#include "platform/win_system.h"

namespace {

constexpr win::DWORD kDriverDirectoryBytes = 520;
constexpr int kPrinterTextChars = 259;
constexpr win::DWORD kCompareBlock = 512;

OString PrinterQueueText(const char16_t *text, int limit) {
  OString value(text ? text : u"");
  return value.GetLength() > limit ? value.Left(limit) : value;
}

}  // namespace

bool Installer::FindPrinterOnPort(const OString &port, OString &driverName, OString &printerName) const {
  win::DWORD count = 0;
  std::vector<win::BYTE> buffer = PrinterQueueEnum(2, count);
  auto *printers = reinterpret_cast<const win::PRINTER_INFO_2W *>(buffer.data());
  for (win::DWORD i = 0; i < count; ++i) {
    if (printers[i].pPortName && OString(printers[i].pPortName) == port) {
      driverName = OString(printers[i].pDriverName ? printers[i].pDriverName : u"");
      printerName = OString(printers[i].pPrinterName ? printers[i].pPrinterName : u"");
      return true;
    }
  }
  return false;
}

bool Installer::ResetPrinterProperties(win::HANDLE printer, const OString &newName, const OString &shareName,
                                       std::uint32_t attributes) {
  if (!printer) {
    return false;
  }
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0;
  if (spooler.GetPrinterW(printer, 2, nullptr, 0, &needed) ||
      win::kernel().GetLastError() != win::ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return false;
  }
  std::vector<win::BYTE> buffer(needed);
  if (!spooler.GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    return false;
  }
  auto *info = reinterpret_cast<win::PRINTER_INFO_2W *>(buffer.data());
  info->Attributes |= attributes;
  std::u16string name, share;
  if (newName.GetLength() > 0) {
    name = PrinterQueueText(newName.GetWide(), kPrinterTextChars).GetWide();
    info->pPrinterName = name.data();
  }
  if (shareName.GetLength() > 0) {
    share = PrinterQueueText(shareName.GetWide(), kPrinterTextChars).GetWide();
    info->pShareName = share.data();
    info->Attributes |= win::PRINTER_ATTRIBUTE_SHARED;
  }
  if (!spooler.SetPrinterW(printer, 2, buffer.data(), 0)) {
    win::DWORD error = win::kernel().GetLastError();
    engine_log::Write("Installer::ResetPrinterProperties",
                      "SetPrinter for " + newName + " failed, error code:" + OString::Hex(error),
                      OEventLog::kDetailInfo);
    return false;
  }
  return true;
}

OString Installer::GetPrinterDriverDirectory() {
  if (driverDirectory_.GetLength() == 0) {
    std::u16string environment;
    if (IsWindows64Bit()) {
      environment = u"Windows x64";
    } else if (IsWindowsNT()) {
      environment = u"Windows NT x86";
    }
    win::BYTE buffer[kDriverDirectoryBytes + 2] = {};
    win::DWORD needed = 0;
    if (win::spooler().GetPrinterDriverDirectoryW(nullptr, environment.empty() ? nullptr : environment.data(),
                                                  1, buffer, kDriverDirectoryBytes, &needed)) {
      driverDirectory_ = OString(reinterpret_cast<const char16_t *>(buffer));
    } else {
      driverDirectory_ = OString("");
    }
  }
  return driverDirectory_;
}

bool FilesAreIdentical(const OString &a, const OString &b) {
  win::IFiles &files = win::files();
  auto open = [&files](const OString &path) {
    win::HANDLE h = files.CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                      win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == win::INVALID_HANDLE_VALUE ? nullptr : h;
  };
  win::HANDLE first = open(a);
  win::HANDLE second = first ? open(b) : nullptr;
  bool identical = first && second;
  if (identical) {
    win::DWORD highA = 0, highB = 0;
    win::DWORD sizeA = files.GetFileSize(first, &highA), sizeB = files.GetFileSize(second, &highB);
    identical = sizeA == sizeB && highA == highB && sizeA != win::INVALID_FILE_SIZE;
  }
  while (identical) {
    char blockA[kCompareBlock], blockB[kCompareBlock];
    win::DWORD readA = 0, readB = 0;
    if (!files.ReadFile(first, blockA, kCompareBlock, &readA) ||
        !files.ReadFile(second, blockB, readA, &readB) || readA != readB) {
      identical = false;
      break;
    }
    if (readA == 0) {
      break;
    }
    for (win::DWORD i = 0; i < readA; ++i) {
      if (blockA[i] != blockB[i]) {
        identical = false;
        break;
      }
    }
  }
  if (first) {
    win::kernel().CloseHandle(first);
  }
  if (second) {
    win::kernel().CloseHandle(second);
  }
  return identical;
}

OString GetLastErrorText() {
  win::DWORD error = win::kernel().GetLastError();
  char16_t buffer[2048] = {};
  win::DWORD n =
      win::systemInfo().FormatMessageW(win::FORMAT_MESSAGE_FROM_SYSTEM | win::FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, error, 0x0400, buffer, 2048, nullptr);
  // The error stays the caller's: a failure logged with its text is reported with its
  // own code afterwards, not with the one of a text the system lacks.
  win::kernel().SetLastError(error);
  if (n == 0) {
    return OString("");
  }
  buffer[n < 2048 ? n : 2047] = 0;
  return OString(buffer);
}
