// Printer creation for a model copy: the queue (or connection) on its port, the Plug and
// Play wait, bidirectional support, sharing and the default printer, and the device
// node's description afterwards.
#include <string>
#include <vector>

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/printer_queue.h"
#include "engine/windows_version_flags.h"
#include "platform/win_setupapi.h"
#include "platform/win_system.h"

namespace installer_printer {

const char kContext[] = "Installer_Model::Install";
constexpr int kPnpTries = 12;
constexpr win::DWORD kPnpSleepMs = 10000;
const char16_t kPrinterClassGuid[] = u"{4d36e979-e325-11ce-bfc1-08002be10318}";

// The printer's record at a level (size asked first); empty when it cannot be read.
std::vector<win::BYTE> ReadPrinter(win::HANDLE printer, win::DWORD level) {
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0;
  if (spooler.GetPrinterW(printer, level, nullptr, 0, &needed) ||
      win::kernel().GetLastError() != win::ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return {};
  }
  std::vector<win::BYTE> buffer(needed);
  if (!spooler.GetPrinterW(printer, level, buffer.data(), needed, &needed)) {
    return {};
  }
  return buffer;
}

void SetText(win::HDEVINFO set, win::SP_DEVINFO_DATA &device, win::DWORD property, const OString &text) {
  win::setupApi().SetupDiSetDeviceRegistryPropertyW(set, &device, property,
                                                    reinterpret_cast<const win::BYTE *>(text.GetWide()),
                                                    static_cast<win::DWORD>((text.GetLength() + 1) * 2));
}

}  // namespace installer_printer

bool Installer_Model::Install() {
  using installer_printer::kContext;
  win::ISpooler &spooler = win::spooler();
  win::IKernel &kernel = win::kernel();
  if (owner_->IsKnownPrinter(printerName_)) {
    engine_log::Write(kContext, "Printer already installed.", OEventLog::kWarning);
    return true;
  }
  if (printerName_.Left(2) == "\\\\") {
    std::u16string name(printerName_.GetWide());
    if (spooler.AddPrinterConnectionW(name.data())) {
      owner_->AddKnownPrinter(printerName_);
      engine_log::Write(kContext, "Added Printer connection: " + printerName_, OEventLog::kInfo);
      return true;
    }
    engine_log::Write(kContext, "Could not add Printer connection: " + printerName_, OEventLog::kInfo);
    return false;
  }
  engine_log::Write(kContext, "Port: " + portName_, OEventLog::kInfo);
  std::u16string printerName(printerName_.GetWide()), portName(portName_.GetWide()),
      driverName(modelName_.GetWide()), processor(u"WinPrint");
  win::PRINTER_INFO_2W info = {};
  info.pPrinterName = printerName.data();
  info.pPortName = portName.data();
  info.pDriverName = driverName.data();
  info.pPrintProcessor = processor.data();
  info.Attributes = win::PRINTER_ATTRIBUTE_LOCAL | win::PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST |
                    win::PRINTER_ATTRIBUTE_RAW_ONLY;
  if (flags_[ModelFlag::kDirectToPort]) {
    info.Attributes |= win::PRINTER_ATTRIBUTE_DIRECT;
  }
  win::HANDLE printer = spooler.AddPrinterW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info));
  if (!printer && flags_[ModelFlag::kPlugAndPlay]) {
    // Windows may be making the same queue through Plug and Play: wait for it.
    engine_log::Write(kContext, "Waiting to see if OS is already installing the driver through PNP",
                      OEventLog::kInfo);
    const win::DWORD start = win::clock().GetTickCount();
    int tries = 0;
    while (tries < installer_printer::kPnpTries) {
      kernel.Sleep(installer_printer::kPnpSleepMs);
      ++tries;
      win::PRINTER_DEFAULTSW defaults;
      defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
      if (spooler.OpenPrinterW(printerName_.GetWide(), &printer, &defaults)) {
        break;
      }
      printer = nullptr;
    }
    OString text(printer ? "Successfully opened printer"
                         : "Wait timed out. Without being able to open printer");
    text += " after ";
    text += static_cast<unsigned>(win::clock().GetTickCount() - start);
    text += " milliseconds. Waited ";
    text += tries;
    text += " times.";
    engine_log::Write(kContext, text, OEventLog::kInfo);
  }
  bool ok = printer != nullptr;
  if (ok && flags_[ModelFlag::kBidiOff]) {
    std::vector<win::BYTE> record = installer_printer::ReadPrinter(printer, 5);
    if (!record.empty()) {
      auto *info5 = reinterpret_cast<win::PRINTER_INFO_5W *>(record.data());
      info5->Attributes &= ~win::PRINTER_ATTRIBUTE_ENABLE_BIDI;
      spooler.SetPrinterW(printer, 5, record.data(), 0);
    }
  }
  if (ok && shareName_.GetLength() > 0) {
    engine_log::Write(kContext, "Share Name: " + shareName_, OEventLog::kInfo);
    std::vector<win::BYTE> record = installer_printer::ReadPrinter(printer, 2);
    std::u16string share(shareName_.GetWide());
    if (record.empty()) {
      ok = false;
    } else {
      auto *info2 = reinterpret_cast<win::PRINTER_INFO_2W *>(record.data());
      info2->pShareName = share.data();
      info2->Attributes |= win::PRINTER_ATTRIBUTE_SHARED;
      ok = spooler.SetPrinterW(printer, 2, record.data(), 0) != 0;
    }
  }
  if (printer) {
    const win::DWORD error = kernel.GetLastError();
    spooler.ClosePrinter(printer);
    kernel.SetLastError(error);
  }
  if (!ok) {
    // The caller reports the spooler's error: the log's own calls must not replace it.
    const win::DWORD error = kernel.GetLastError();
    engine_log::Write(kContext, "Could not add printer: " + GetLastErrorText(), OEventLog::kError);
    kernel.SetLastError(error);
    return false;
  }
  if (IsWindowsNT4() && !flags_[ModelFlag::kMakeDefault]) {
    OStringArray names;
    GetPrinterNames(names);
    if (names.GetSize() == 1) {
      flags_[ModelFlag::kMakeDefault] = true;
    }
  }
  if (flags_[ModelFlag::kMakeDefault]) {
    SetDefaultPrinterName(printerName_);
  }
  if (IsWindows2000OrLater() && flags_[ModelFlag::kPlugAndPlay]) {
    UpdateUsbDeviceProperties();
  }
  engine_log::Write(kContext, "Printer added.", OEventLog::kInfo);
  owner_->AddKnownPrinter(printerName_);
  return true;
}

void Installer_Model::UpdateUsbDeviceProperties() {
  win::ISetupApi &setup = win::setupApi();
  const char16_t *enumerator = portName_.Find("LPT") >= 0 ? u"LPTENUM" : u"USBPRINT";
  win::HDEVINFO set =
      setup.SetupDiGetClassDevsW(nullptr, enumerator, nullptr, win::DIGCF_PRESENT | win::DIGCF_ALLCLASSES);
  if (!set || reinterpret_cast<win::HANDLE>(set) == win::INVALID_HANDLE_VALUE) {
    return;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    std::vector<win::BYTE> buffer(2);
    win::DWORD required = 0, type = 0;
    bool read = false;
    for (;;) {
      if (setup.SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_HARDWAREID, &type, buffer.data(),
                                                  static_cast<win::DWORD>(buffer.size()), &required)) {
        read = true;
        break;
      }
      if (win::kernel().GetLastError() != win::ERROR_INSUFFICIENT_BUFFER) {
        break;
      }
      buffer.resize(static_cast<std::size_t>(required) * 2 + 2);
    }
    if (!read) {
      continue;
    }
    buffer.push_back(0);
    buffer.push_back(0);
    const OString firstId(reinterpret_cast<const char16_t *>(buffer.data()));
    if (firstId.GetLength() == 0 || firstHardwareId_.Find(firstId.GetWide()) < 0) {
      continue;
    }
    installer_printer::SetText(set, device, win::SPDRP_DEVICEDESC, modelName_);
    installer_printer::SetText(set, device, win::SPDRP_MFG, manufacturerName_);
    installer_printer::SetText(set, device, win::SPDRP_CLASS, OString("Printer"));
    setup.SetupDiSetDeviceRegistryPropertyW(
        set, &device, win::SPDRP_CLASSGUID,
        reinterpret_cast<const win::BYTE *>(installer_printer::kPrinterClassGuid),
        sizeof installer_printer::kPrinterClassGuid);
    win::DWORD configFlags = 0;
    if (setup.SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_CONFIGFLAGS, &type,
                                                reinterpret_cast<win::BYTE *>(&configFlags),
                                                sizeof configFlags, &required)) {
      configFlags &= ~win::CONFIGFLAG_FINISH_INSTALL;
      setup.SetupDiSetDeviceRegistryPropertyW(set, &device, win::SPDRP_CONFIGFLAGS,
                                              reinterpret_cast<const win::BYTE *>(&configFlags),
                                              sizeof configFlags);
    }
  }
  setup.SetupDiDestroyDeviceInfoList(set);
}
