#include "analysis/printer_element.h"

#include <string>
#include <vector>

#include "analysis/analysis_log.h"
#include "analysis/app_services.h"
#include "analysis/port_element.h"
#include "analysis/port_helper.h"
#include "analysis/printer_names.h"
#include "foundation/system_utils.h"
#include "platform/win_kernel.h"
#include "platform/win_registry.h"
#include "platform/win_setupapi.h"
#include "platform/win_shell.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace printer_element {

constexpr const char *kRemoveContext = "PrinterElement::Remove";
constexpr std::uint32_t kPurgeQuestion = 107;
constexpr win::DWORD kHelperWaitMs = 15000;
constexpr std::uint32_t kDllInitFailed = 1114;
constexpr std::uint32_t kProcessTimedOut = 0xFFFFFFFF;
constexpr win::DWORD kLanguageBytes = 260;
constexpr win::DWORD kPackageBytes = 520;
constexpr win::DWORD kDefaultNameChars = 512;

void Detail(const OString &text) {
  analysis_log::Write(kRemoveContext, text, OEventLog::kDetailInfo);
}

void Warning(const OString &text) {
  analysis_log::Write(kRemoveContext, text, OEventLog::kWarning);
}

win::HANDLE OpenWith(const OString &name, win::DWORD access) {
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = access;
  win::HANDLE printer = nullptr;
  return win::spooler().OpenPrinterW(name.GetWide(), &printer, &defaults) ? printer : nullptr;
}

void Announce(long event, const OString &printer) {
  win::shell().SHChangeNotify(event, win::SHCNF_PRINTERW, printer.GetWide(), nullptr);
}

// The id without an enumerator part: everything to the first backslash after the first
// character goes.
OString WithoutEnumerator(const OString &id) {
  const int slash = id.Find(u"\\", 1);
  return slash >= 1 ? id.Mid(slash + 1) : id;
}

// Appends a field of every printer of the enumeration.
void EnumeratePrinterField(win::DWORD flags, win::LPWSTR win::PRINTER_INFO_2W::*field, OStringArray &names) {
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0, count = 0;
  spooler.EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) {
    return;
  }
  std::vector<std::uint64_t> block((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  count = 0;
  if (!spooler.EnumPrintersW(flags, nullptr, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed,
                             &count)) {
    return;
  }
  const auto *printers = reinterpret_cast<const win::PRINTER_INFO_2W *>(block.data());
  for (win::DWORD i = 0; i < count; ++i) {
    const char16_t *text = printers[i].*field;
    names.Add(OString(text ? text : u""));
  }
}

}  // namespace printer_element

PrinterElement::PrinterElement(const OString &name) : InstallationElement(OString("printer")) {
  isConnection_ = name.GetLength() > 0 && name.GetWide()[0] == u'\\';
  SetName(name);
}

void PrinterElement::SetHardwareId(const OString &id) {
  hardwareId_ = printer_element::WithoutEnumerator(id);
}

bool PrinterElement::Remove() {
  using namespace printer_element;
  absent_ = false;
  PurgeJobs(nullptr);
  const OString previousDefault = GetDefaultPrinterName();
  Announce(win::SHCNE_DELETE, GetName());
  win::ISpooler &spooler = win::spooler();
  if (isConnection_) {
    Detail(OString("Calling DeletePrinterConnection"));
    std::u16string name(GetName().GetWide());
    if (!spooler.DeletePrinterConnectionW(name.data())) {
      Warning("DeletePrinterConnection failed on: " + GetName());
      return false;
    }
  } else {
    Detail(OString("Calling OpenPrinter"));
    win::HANDLE printer = OpenWith(GetName(), win::PRINTER_ALL_ACCESS);
    if (!printer) {
      const win::DWORD error = win::kernel().GetLastError();
      if (error == win::ERROR_INVALID_PRINTER_NAME) {
        Detail(
            OString("OpenPrinter returned ERROR_INVALID_PRINTER_NAME. There is not printer to delete, "
                    "returning success"));
        absent_ = true;
        return true;
      }
      Warning("OpenPrinter returned Error: 0x" + OString::Hex(error));
      return false;
    }
    Detail(OString("Calling DeletePrinter"));
    const bool deleted = spooler.DeletePrinter(printer) != 0;
    if (deleted) {
      Detail(OString("DeletePrinter returned success"));
    } else {
      Detail("DeletePrinter returned failure. GetLastError: " + OString::Hex(win::kernel().GetLastError()));
    }
    spooler.ClosePrinter(printer);
    if (!deleted) {
      return false;
    }
  }
  if (GetDefaultPrinterName().GetLength() == 0) {
    OStringArray names;
    GetPrinterNames(names);
    if (names.GetSize() > 0) {
      Detail("Calling SetDefaultPrinter with: " + names[0]);
      SetDefaultPrinterName(names[0]);
    }
  }
  // A new default is announced; with no printer left there is none to announce.
  const OString newDefault = GetDefaultPrinterName();
  if (newDefault.GetLength() > 0 && newDefault != previousDefault) {
    Detail("Calling SHChangeNotify with SHCNE_UPDATEITEM and printer: " + newDefault);
    Announce(win::SHCNE_UPDATEITEM, newDefault);
  }
  return true;
}

bool PrinterElement::PurgeJobs(void *window) {
  win::ISpooler &spooler = win::spooler();
  win::HANDLE printer = printer_element::OpenWith(GetName(), win::PRINTER_ALL_ACCESS);
  if (!printer) {
    return true;
  }
  const int jobs = GetJobCount(printer);
  if (jobs == 0) {
    spooler.ClosePrinter(printer);
    return true;
  }
  if (window) {
    const OString text = LoadResString(printer_element::kPurgeQuestion);
    const OString title = AppWizardTitle();
    if (win::systemInfo().MessageBoxW(window, text.GetWide(), title.GetWide(), win::MB_OKCANCEL) ==
        win::IDCANCEL) {
      spooler.ClosePrinter(printer);
      return false;
    }
  }
  const win::DWORD count = static_cast<win::DWORD>(GetJobCount(printer));
  win::DWORD needed = 0, returned = 0;
  std::vector<std::uint64_t> block;
  if (!spooler.EnumJobsW(printer, 0, count, 1, nullptr, 0, &needed, &returned) &&
      win::kernel().GetLastError() == win::ERROR_INSUFFICIENT_BUFFER && needed > 0) {
    block.assign((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    if (spooler.EnumJobsW(printer, 0, count, 1, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed,
                          &returned)) {
      auto *records = reinterpret_cast<win::JOB_INFO_1W *>(block.data());
      for (win::DWORD i = 0; i < returned; ++i) {
        spooler.SetJobW(printer, records[i].JobId, 1, reinterpret_cast<win::BYTE *>(&records[i]),
                        win::JOB_CONTROL_DELETE);
      }
    }
  }
  spooler.ClosePrinter(printer);
  return true;
}

std::uint32_t PrinterElement::GetAccessRights() {
  if (accessRightsKnown_) {
    return accessRights_;
  }
  win::HANDLE printer = printer_element::OpenWith(GetName(), win::PRINTER_DELETE_ACCESS);
  if (printer) {
    win::spooler().ClosePrinter(printer);
    accessRights_ = win::PRINTER_ALL_ACCESS;
  } else {
    accessRights_ = win::kernel().GetLastError() == win::ERROR_ACCESS_DENIED ? win::PRINTER_ACCESS_USE
                                                                             : win::PRINTER_ALL_ACCESS;
  }
  accessRightsKnown_ = true;
  return accessRights_;
}

int PrinterElement::GetJobCount(win::HANDLE printer) {
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0;
  if (spooler.GetPrinterW(printer, 2, nullptr, 0, &needed) || needed == 0) {
    return 0;
  }
  std::vector<std::uint64_t> block((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  if (!spooler.GetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed)) {
    return 0;
  }
  return static_cast<int>(reinterpret_cast<const win::PRINTER_INFO_2W *>(block.data())->cJobs);
}

bool PrinterElement::UpdatePnpDriver(const OString &infPath, void *window, const OString &hardwareIds) {
  if (hardwareIds.GetLength() == 0) {
    return false;
  }
  if (IsWow64()) {
    return UpdateThroughHelper(infPath, window, hardwareIds);
  }
  win::ISetupApi &setup = win::setupApi();
  if (!setup.HasUpdateDriverForPlugAndPlayDevices()) {
    LogPnpUpgradeError(printer_element::kDllInitFailed);
    return false;
  }
  const std::string inf(infPath.GetNarrow());
  const auto forced = [&](const OString &id) {
    const std::string narrow(id.GetNarrow());
    const bool done = setup.UpdateDriverForPlugAndPlayDevicesA(window, narrow.c_str(), inf.c_str(),
                                                               win::INSTALLFLAG_FORCE, nullptr) != 0;
    if (!done) {
      LogPnpUpgradeError(win::kernel().GetLastError());
    }
    return done;
  };
  if (hardwareIds.Find(',') < 0) {
    return forced(hardwareIds);
  }
  OStringArray ids;
  ids.Split(hardwareIds, u",");
  bool anySucceeded = false;
  bool last = false;
  for (int i = 0; i < ids.GetSize(); ++i) {
    const std::string narrow(ids[i].GetNarrow());
    last = setup.UpdateDriverForPlugAndPlayDevicesA(window, narrow.c_str(), inf.c_str(), 0, nullptr) != 0;
    if (last) {
      anySucceeded = true;
      continue;
    }
    if (win::kernel().GetLastError() == win::ERROR_NO_MORE_ITEMS) {
      // The device has a driver at least as good already.
      SetHardwareId(ids[i]);
      return anySucceeded ? false : forced(ids[i]);
    }
  }
  if (!anySucceeded) {
    LogPnpUpgradeError(win::ERROR_NO_SUCH_DEVINST);
    return false;
  }
  return last;
}

bool PrinterElement::UpdateThroughHelper(const OString &infPath, void *window, const OString &hardwareIds) {
  win::HANDLE process = nullptr;
  if (!StartProcess(PortHelperUpdateDriverCommand(window, hardwareIds, infPath), 0, &process)) {
    return false;
  }
  const int comma = hardwareIds.Find(',');
  SetHardwareId(comma >= 0 ? hardwareIds.Left(comma) : hardwareIds);
  win::IKernel &kernel = win::kernel();
  win::DWORD wait = kernel.WaitForSingleObject(process, printer_element::kHelperWaitMs);
  if (wait == win::WAIT_TIMEOUT) {
    wait = kernel.WaitForSingleObject(process, printer_element::kHelperWaitMs);
  }
  bool updated = false;
  if (wait == win::WAIT_FAILED) {
    LogPnpUpgradeError(printer_element::kProcessTimedOut);
  } else {
    win::DWORD exitCode = 0;
    kernel.GetExitCodeProcess(process, &exitCode);
    updated = exitCode == 0 || exitCode == win::STILL_ACTIVE;
    if (!updated) {
      LogPnpUpgradeError(exitCode);
    }
  }
  kernel.CloseHandle(process);
  return updated;
}

bool PrinterElement::IsUsbDevicePresent() const {
  if (isConnection_ || !onUsbPort_) {
    return false;
  }
  win::ISetupApi &setup = win::setupApi();
  win::HDEVINFO set =
      setup.SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, win::DIGCF_ALLCLASSES | win::DIGCF_PRESENT);
  if (!set || reinterpret_cast<win::HANDLE>(set) == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  bool present = false;
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; !present && setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    OString description, id;
    if (GetDeviceText(set, device, win::SPDRP_DEVICEDESC, description) &&
        description.CompareNoCase(driverName_) == 0) {
      present = true;
    } else if (GetDeviceText(set, device, win::SPDRP_HARDWAREID, id) && hardwareId_.GetLength() > 0 &&
               printer_element::WithoutEnumerator(id).CompareNoCase(hardwareId_) == 0) {
      present = true;
    }
  }
  setup.SetupDiDestroyDeviceInfoList(set);
  return present;
}

void PrinterElement::LogPnpUpgradeError(std::uint32_t code) const {
  constexpr const char *kContext = "PrinterElement::LogPnpUpgradeError";
  if (!analysis_log::IsEnabled(OEventLog::kError)) {
    return;
  }
  const OString prefix = "Error updating PnP device driver for " + hardwareId_;
  OString text;
  if (code == win::ERROR_NO_SUCH_DEVINST) {
    text = prefix + ". GetLastError: 0x" + OString::Hex(code) + "(ERROR_NO_SUCH_DEVINST)";
  } else if (code == win::ERROR_IN_WOW64) {
    text = prefix + ". GetLastError: 0x" + OString::Hex(code) + "(ERROR_IN_WOW64)";
  } else if (code == printer_element::kDllInitFailed) {
    text = OString("Error updating PnP device driver. Could not load newdev library.");
  } else if (code == printer_element::kProcessTimedOut) {
    text = prefix + ". Process timed out, GetLastError: 0x" + OString::Hex(win::kernel().GetLastError());
  } else {
    text = prefix + ". GetLastError: 0x" + OString::Hex(code);
  }
  analysis_log::Write(kContext, text, OEventLog::kError);
}

const win::PRINTER_INFO_2W *PrinterInfoBuffer::Get(const OString &printerName) {
  // A buffer asked for another printer reads that printer's record: handing back the
  // first one's would give every later printer its share and port.
  if (filled_ && name_ == printerName) {
    return block_.empty() ? nullptr : reinterpret_cast<const win::PRINTER_INFO_2W *>(block_.data());
  }
  filled_ = true;
  name_ = printerName;
  block_.clear();
  win::HANDLE printer = printer_element::OpenWith(printerName, win::PRINTER_ACCESS_USE);
  if (!printer) {
    return nullptr;
  }
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0;
  spooler.GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed > 0) {
    block_.assign((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    if (!spooler.GetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(block_.data()), needed, &needed)) {
      block_.clear();
    }
  }
  spooler.ClosePrinter(printer);
  return block_.empty() ? nullptr : reinterpret_cast<const win::PRINTER_INFO_2W *>(block_.data());
}

OString GetPrinterLanguage(win::HANDLE printer) {
  win::BYTE data[printer_element::kLanguageBytes + 4] = {};
  win::DWORD type = 0, needed = 0;
  if (win::spooler().GetPrinterDataExW(printer, u"DsDriver", u"printLanguage", &type, data,
                                       printer_element::kLanguageBytes, &needed) != win::ERROR_SUCCESS ||
      type != win::REG_MULTI_SZ) {
    return OString("");
  }
  return OString(reinterpret_cast<const char16_t *>(data));
}

OString GetPrinterDriverPackage(win::HANDLE printer) {
  win::BYTE data[printer_element::kPackageBytes + 4] = {};
  win::DWORD type = 0, needed = 0;
  std::u16string value(u"DriverPackage");
  if (win::spooler().GetPrinterDataW(printer, value.data(), &type, data, printer_element::kPackageBytes,
                                     &needed) != win::ERROR_SUCCESS ||
      type != win::REG_SZ) {
    return OString("");
  }
  return OString(reinterpret_cast<const char16_t *>(data));
}

void GetLocalPrinterNames(OStringArray &names) {
  printer_element::EnumeratePrinterField(win::PRINTER_ENUM_LOCAL, &win::PRINTER_INFO_2W::pPrinterName, names);
}

void GetPrinterShareNames(OStringArray &names) {
  printer_element::EnumeratePrinterField(win::PRINTER_ENUM_SHARED | win::PRINTER_ENUM_LOCAL,
                                         &win::PRINTER_INFO_2W::pShareName, names);
}

bool IsDefaultPrinter(const OString &name) {
  char16_t buffer[printer_element::kDefaultNameChars] = {};
  win::DWORD chars = printer_element::kDefaultNameChars;
  if (!win::spooler().GetDefaultPrinterW(buffer, &chars)) {
    return false;
  }
  return name == OString(buffer);
}
