#include "analysis/driver_element.h"

#include <string>

#include "analysis/analysis_log.h"
#include "analysis/driver_files.h"
#include "analysis/engine_services.h"
#include "analysis/registry_key.h"
#include "foundation/system_utils.h"
#include "foundation/version_strings.h"
#include "platform/win_kernel.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace driver_element {

constexpr const char *kRemoveContext = "DriverElement::Remove";

OString Text(const char16_t *field) {
  return field ? OString(field) : OString("");
}

bool NativeIs64Bit() {
  win::SYSTEM_INFO info;
  win::systemInfo().GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == win::PROCESSOR_ARCHITECTURE_AMD64;
}

// EnumPrinterDriversW on the local server: asks for the size, allocates exactly that
// and asks again. The count is 0 when either call fails.
void Enumerate(const char16_t *environment, win::DWORD level, std::vector<std::uint64_t> &block,
               win::DWORD &count) {
  win::ISpooler &spooler = win::spooler();
  std::u16string env = environment ? std::u16string(environment) : std::u16string();
  win::LPWSTR envArgument = environment ? env.data() : nullptr;
  block.clear();
  count = 0;
  win::DWORD needed = 0, returned = 0;
  spooler.EnumPrinterDriversW(nullptr, envArgument, level, nullptr, 0, &needed, &returned);
  if (needed == 0) {
    return;
  }
  block.assign((needed + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  if (!spooler.EnumPrinterDriversW(nullptr, envArgument, level, reinterpret_cast<win::BYTE *>(block.data()),
                                   needed, &needed, &returned)) {
    block.clear();
    return;
  }
  count = returned;
}

void LogRemoval(const OString &text) {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write(kRemoveContext, text, OEventLog::kDetailInfo);
  }
}

bool DeleteDriver(const char16_t *environment, const OString &name) {
  std::u16string env = environment ? std::u16string(environment) : std::u16string();
  std::u16string driver(name.GetWide());
  return win::spooler().DeletePrinterDriverW(nullptr, environment ? env.data() : nullptr, driver.data()) != 0;
}

// A text field of the driver's native level-3 or level-6 record, each read afresh; ""
// when the spooler has no such driver.
OString NativeText(const OString &name, win::LPWSTR win::DRIVER_INFO_3W::*field) {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(name, true);
  return record ? Text(record->*field) : OString("");
}

OString DetailText(const OString &name, win::LPWSTR win::DRIVER_INFO_6W::*field) {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Find(name);
  return record ? Text(record->*field) : OString("");
}

}  // namespace driver_element

OString NativeDriverEnvironment() {
  return driver_element::NativeIs64Bit() ? OString("Windows x64") : OString("Windows NT x86");
}

OString OtherDriverEnvironment() {
  return driver_element::NativeIs64Bit() ? OString("Windows NT x86") : OString("Windows x64");
}

const win::DRIVER_INFO_3W *DriverInfoBuffer::Get(const OString &name, bool native) {
  const OString environment = native ? NativeDriverEnvironment() : OtherDriverEnvironment();
  driver_element::Enumerate(environment.GetWide(), 3, level3_, level3Count_);
  const auto *records = reinterpret_cast<const win::DRIVER_INFO_3W *>(level3_.data());
  for (win::DWORD i = 0; i < level3Count_; ++i) {
    if (records[i].pName && name == OString(records[i].pName)) {
      return &records[i];
    }
  }
  return nullptr;
}

const win::DRIVER_INFO_6W *DriverInfoBuffer::Find(const OString &name) {
  if (!level6Read_) {
    driver_element::Enumerate(nullptr, 6, level6_, level6Count_);
    level6Read_ = true;
  }
  const auto *records = reinterpret_cast<const win::DRIVER_INFO_6W *>(level6_.data());
  for (win::DWORD i = 0; i < level6Count_; ++i) {
    if (records[i].pName && name == OString(records[i].pName)) {
      return &records[i];
    }
  }
  return nullptr;
}

DriverElement::DriverElement(const OString &name, EngineServices *engine)
    : InstallationElement(OString("driver")), engine_(engine) {
  SetName(name);
  ReadFamilyCode();
}

OString DriverElement::GetDriverPath() const {
  return driver_element::NativeText(GetName(), &win::DRIVER_INFO_3W::pDriverPath);
}

OString DriverElement::GetDataFile() const {
  return driver_element::NativeText(GetName(), &win::DRIVER_INFO_3W::pDataFile);
}

OString DriverElement::GetConfigFile() const {
  return driver_element::NativeText(GetName(), &win::DRIVER_INFO_3W::pConfigFile);
}

OString DriverElement::GetHelpFile() const {
  return driver_element::NativeText(GetName(), &win::DRIVER_INFO_3W::pHelpFile);
}

void DriverElement::GetDependentFiles(OStringArray &files) const {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(GetName(), true);
  if (!record || !record->pDependentFiles) {
    return;
  }
  for (const char16_t *file = record->pDependentFiles; *file;
       file += std::char_traits<char16_t>::length(file) + 1) {
    files.Add(OString(file));
  }
}

std::uint32_t DriverElement::GetVersionNumber() const {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(GetName(), true);
  return record ? record->cVersion : 0;
}

OString DriverElement::GetManufacturer() const {
  return driver_element::DetailText(GetName(), &win::DRIVER_INFO_6W::pszMfgName);
}

OString DriverElement::GetHardwareId() const {
  return driver_element::DetailText(GetName(), &win::DRIVER_INFO_6W::pszHardwareID);
}

OString DriverElement::GetProvider() const {
  return driver_element::DetailText(GetName(), &win::DRIVER_INFO_6W::pszProvider);
}

OString DriverElement::GetDriverVersion() const {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(GetName(), true);
  if (!record) {
    return OString("");
  }
  const OString configFile = driver_element::Text(record->pConfigFile);
  if (!IsV3ConfigDispatcher(configFile)) {
    return GetFileProductVersion(configFile);
  }
  // The dispatcher's version is written in the data file's path.
  const OString dataFile = driver_element::Text(record->pDataFile);
  const char16_t *text = dataFile.GetWide();
  const int length = dataFile.GetLength();
  int start = dataFile.Find('_');
  if (start < 0) {
    start = 0;
  }
  OString version("");
  int dots = 0;
  for (int i = start; i < length; ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      version += OString(c);
    } else if (c == u'.') {
      if (dots == 2) {
        break;
      }
      version += OString(c);
      ++dots;
    }
  }
  return version;
}

bool DriverElement::GetInfPath(OString &path) const {
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(GetName(), true);
  if (!record) {
    return false;
  }
  OString keyPath("System\\CurrentControlSet\\Control\\Print\\Environments\\");
  keyPath += OtherDriverEnvironment();
  keyPath += "\\Drivers\\Version-";
  keyPath += static_cast<unsigned>(record->cVersion);
  keyPath += "\\";
  keyPath += GetName();
  RegistryKey key;
  if (IsWow64()) {
    key.SetView(2);
  }
  if (!key.Open(win::HKEY_LOCAL_MACHINE, keyPath)) {
    return false;
  }
  path = key.QueryString(OString("infPath"), OString(""));
  key.Close();
  return true;
}

bool DriverElement::IsTavrineDriver() {
  if (!originKnown_) {
    DriverInfoBuffer buffer;
    const auto *record = buffer.Get(GetName(), true);
    tavrineOrigin_ = record && IsTavrineFile(driver_element::Text(record->pConfigFile));
    originKnown_ = true;
  }
  return tavrineOrigin_;
}

void DriverElement::ReadFamilyCode() {
  familyCode_ = OString("");
  DriverInfoBuffer buffer;
  const auto *record = buffer.Get(GetName(), true);
  if (!record || !IsTavrineFile(driver_element::Text(record->pConfigFile))) {
    return;
  }
  const auto *details = buffer.Find(GetName());
  if (!details) {
    return;
  }
  OString fileName = GetFileNameFromPath(driver_element::Text(details->pDataFile));
  fileName.MakeLower();
  if (fileName.GetLength() >= 5) {
    familyCode_ = fileName.Mid(3, 2);
  }
}

bool DriverElement::Remove() {
  using namespace driver_element;
  const OString &name = GetName();
  LogRemoval("Calling DeletePrinterDriver with: " + name);
  OString infPath;
  if (GetInfPath(infPath)) {
    const bool native64 = NativeIs64Bit();
    const OString other = OtherDriverEnvironment();
    const char *kind = native64 ? " (x86 driver) of: " : " (x64 driver) of: ";
    if (!DeleteDriver(other.GetWide(), name)) {
      LogRemoval(OString("DeletePrinterDriver") + kind + name + " failed with 0x" +
                 OString::Hex(win::kernel().GetLastError()));
    } else if (infPath.GetLength() > 0) {
      const win::HRESULT result =
          win::spooler().DeletePrinterDriverPackageW(nullptr, infPath.GetWide(), other.GetWide());
      if (result != 0) {
        LogRemoval(OString("DeletePrinterDriverPackage") + kind + name + " failed with 0x" +
                   OString::Hex(static_cast<unsigned>(result)));
      }
    }
  }
  if (DeleteDriver(nullptr, name)) {
    LogRemoval("DeletePrinterDriver of: " + name + " returned success");
    return true;
  }
  const win::DWORD error = win::kernel().GetLastError();
  if (error == win::ERROR_UNKNOWN_PRINTER_DRIVER) {
    LogRemoval("DeletePrinterDriver of: " + name +
               " failed with ERROR_UNKNOWN_PRINTER_DRIVER, returning success");
    return true;
  }
  if (error == win::ERROR_PRINTER_DRIVER_IN_USE) {
    if (engine_) {
      engine_->RestartSpoolerOnce();
      if (DeleteDriver(nullptr, name)) {
        return true;
      }
    }
    LogRemoval("DeletePrinterDriver of: " + name +
               " failed with ERROR_PRINTER_DRIVER_IN_USE, returning false");
    return false;
  }
  LogRemoval("DeletePrinterDriver of: " + name + " failed with GetLastError: 0x" + OString::Hex(error));
  return false;
}

int CompareDriverVersions(const OString &a, const OString &b) {
  return CompareVersionStrings(a, b, true);
}
