#include "analysis/port_element.h"

#include <algorithm>
#include <vector>

#include "analysis/analysis_log.h"
#include "analysis/monitor_element.h"
#include "analysis/port_helper.h"
#include "analysis/registry_key.h"
#include "analysis/windows_version_flags.h"
#include "foundation/regex_match.h"
#include "foundation/system_utils.h"
#include "platform/win_kernel.h"
#include "platform/win_registry.h"
#include "platform/win_system.h"

namespace port_element {

constexpr win::DWORD kPortNameLimit = 4096;
constexpr win::ULONG kDeviceIdChars = 200;

void Detail(const char *context, const OString &text) {
  analysis_log::Write(context, text, OEventLog::kDetailInfo);
}

bool ValidSet(win::HDEVINFO set) {
  return set && reinterpret_cast<win::HANDLE>(set) != win::INVALID_HANDLE_VALUE;
}

// Whether one of the device's compatible ids holds the text, ignoring case.
bool HasCompatibleId(win::HDEVINFO set, win::SP_DEVINFO_DATA &device, const OString &part) {
  win::ISetupApi &setup = win::setupApi();
  win::DWORD required = 0, type = 0;
  setup.SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_COMPATIBLEIDS, &type, nullptr, 0,
                                          &required);
  if (required == 0) {
    return false;
  }
  std::vector<win::BYTE> buffer(required + 4, 0);
  if (!setup.SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_COMPATIBLEIDS, &type, buffer.data(),
                                               required, &required)) {
    return false;
  }
  OString lowerPart = part;
  lowerPart.MakeLower();
  for (const char16_t *id = reinterpret_cast<const char16_t *>(buffer.data()); *id;
       id += std::char_traits<char16_t>::length(id) + 1) {
    OString lower(id);
    lower.MakeLower();
    if (lower.Find(lowerPart.GetWide()) >= 0) {
      return true;
    }
  }
  return false;
}

// The device ids (lower case) of the nodes that USBPRINT nodes hang from, present or not:
// the USB devices of printers, whatever their class ids say.
std::vector<OString> UsbPrinterParents() {
  win::ISetupApi &setup = win::setupApi();
  std::vector<OString> parents;
  win::HDEVINFO set = setup.SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, win::DIGCF_ALLCLASSES);
  if (!ValidSet(set)) {
    return parents;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    win::DEVINST parent = 0;
    char16_t id[kDeviceIdChars] = {};
    if (setup.CM_Get_Parent(&parent, device.DevInst, 0) == win::CR_SUCCESS &&
        setup.CM_Get_Device_IDW(parent, id, kDeviceIdChars, 0) == win::CR_SUCCESS) {
      OString lower(id);
      lower.MakeLower();
      parents.push_back(lower);
    }
  }
  setup.SetupDiDestroyDeviceInfoList(set);
  return parents;
}

// Whether a device of the USB class or enumerator belongs to a printer: a printer-class
// interface among its compatible ids, or a USBPRINT node below it.
bool IsUsbPrinterDevice(win::HDEVINFO set, win::SP_DEVINFO_DATA &device,
                        const std::vector<OString> &parents) {
  if (HasCompatibleId(set, device, OString("USB\\Class_07"))) {
    return true;
  }
  char16_t id[kDeviceIdChars] = {};
  if (win::setupApi().CM_Get_Device_IDW(device.DevInst, id, kDeviceIdChars, 0) != win::CR_SUCCESS) {
    return false;
  }
  OString lower(id);
  lower.MakeLower();
  return std::find(parents.begin(), parents.end(), lower) != parents.end();
}

// Removes the phantom nodes of one device set (with the context's log lines). With
// usbParents given, only the USB printer devices among them are taken (the USB class and
// enumerator hold phones, keyboards and storage as well). The number removed.
int RemovePhantoms(const char *context, win::HDEVINFO set, const std::vector<OString> *usbParents) {
  win::ISetupApi &setup = win::setupApi();
  int removed = 0;
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    win::ULONG status = 0, problem = 0;
    const win::CONFIGRET state = setup.CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0);
    if (state != win::CR_NO_SUCH_DEVINST && state != win::CR_NO_SUCH_VALUE) {
      continue;
    }
    if (usbParents && !IsUsbPrinterDevice(set, device, *usbParents)) {
      continue;
    }
    if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
      analysis_log::Log()->Log(OString(context) + " found phantom", OEventLog::kDetailInfo);
    }
    char16_t id[kDeviceIdChars] = {};
    if (setup.CM_Get_Device_IDW(device.DevInst, id, kDeviceIdChars, 0) != win::CR_SUCCESS) {
      continue;
    }
    Detail(context, OString("Calling SetupDiCallClassInstaller with DIF_REMOVE on phantom name: ") + id);
    if (setup.SetupDiCallClassInstaller(win::DIF_REMOVE, set, &device)) {
      Detail(context, OString("Phantom name: ") + id +
                          " successfully removed with SetupDiCallClassInstaller(DIF_REMOVE)");
      ++removed;
    } else {
      const win::DWORD error = win::kernel().GetLastError();
      OString text = "Error removing phantom. GetLastError: 0x" + OString::Hex(error);
      if (error == win::ERROR_IN_WOW64) {
        text += "(ERROR_IN_WOW64)";
      }
      analysis_log::Write(context, text, OEventLog::kError);
    }
  }
  return removed;
}

// The phantoms of the print enumerator and of the USB printers among the USB enumerator's.
int SweepPrinterEnums(const std::vector<OString> &parents) {
  constexpr const char *kContext = "PortElement::CleanPhantomPrinterEnums";
  Detail(kContext, OString("Called"));
  win::ISetupApi &setup = win::setupApi();
  int removed = 0;
  for (const char16_t *enumerator : {u"SWD\\PRINTENUM", u"USB"}) {
    win::HDEVINFO set = setup.SetupDiGetClassDevsW(nullptr, enumerator, nullptr, win::DIGCF_ALLCLASSES);
    if (!ValidSet(set)) {
      continue;
    }
    removed += RemovePhantoms(kContext, set, enumerator[0] == u'U' ? &parents : nullptr);
    setup.SetupDiDestroyDeviceInfoList(set);
  }
  return removed;
}

}  // namespace port_element

PortElement::PortElement(const OString &portName) : InstallationElement(OString("port")), monitorName_("") {
  SetName(portName);
}

bool PortElement::IsTavrinePort() const {
  if (monitorName_.GetLength() == 0) {
    return false;
  }
  OString lower = monitorName_;
  lower.MakeLower();
  return lower.Find(u"tavrine") >= 0;
}

bool PortElement::Remove() {
  using port_element::Detail;
  Detail("PortElement::Remove", OString("Called"));
  bool removed = false;
  if (IsUsbPortName(GetName())) {
    removed = IsWow64() ? StartProcess(PortHelperRemoveUsbPortCommand(GetName()), 0) : RemoveUSBPort();
  } else {
    Detail("PortElement::Remove", OString("Removing Tavrine port"));
    const OString key = MonitorKeyPath(monitorName_) + "\\Ports\\" + GetName();
    removed = DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, key, 0);
  }
  if (!IsWindows8OrLater()) {
    return removed;
  }
  if (IsWow64() && StartProcess(PortHelperRemovePhantomsCommand(), 0)) {
    CleanConvertUserDevModesCount();
    return removed;
  }
  CleanPhantomDevNodes();
  CleanConvertUserDevModesCount();
  return removed;
}

bool PortElement::RemoveUSBPort() {
  using port_element::Detail;
  constexpr const char *kContext = "PortElement::RemoveUSBPort";
  win::ISetupApi &setup = win::setupApi();
  win::HDEVINFO set = setup.SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, win::DIGCF_ALLCLASSES);
  if (!port_element::ValidSet(set)) {
    Detail(kContext, OString("didn't find any USBPRINT devices"));
    return false;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    const OString port = GetDevicePortName(set, device);
    if (port.CompareNoCase(GetName()) != 0) {
      Detail(kContext, "Not removing portName: " + port);
      continue;
    }
    Detail(kContext, "Calling SetupDiRemoveDevice on portName: " + port);
    if (!setup.SetupDiRemoveDevice(set, &device)) {
      Detail(kContext, "SetupDiRemoveDevice failed on portName" + port);
      setup.SetupDiDestroyDeviceInfoList(set);
      return false;
    }
  }
  setup.SetupDiDestroyDeviceInfoList(set);
  return true;
}

int PortElement::CleanPhantomDevNodes() {
  constexpr const char *kContext = "PortElement::CleanPhantomDevNodes";
  port_element::Detail(kContext, OString("Called"));
  win::ISetupApi &setup = win::setupApi();
  // Taken before any removal: a printer's USBPRINT node may go in the first class.
  const std::vector<OString> parents = port_element::UsbPrinterParents();
  int removed = 0;
  for (const win::GUID *setupClass :
       {&win::GUID_DEVCLASS_PRINTER, &win::GUID_DEVCLASS_PNPPRINTERS, &win::GUID_DEVCLASS_USB}) {
    win::HDEVINFO set = setup.SetupDiGetClassDevsW(setupClass, nullptr, nullptr, 0);
    if (!port_element::ValidSet(set)) {
      continue;
    }
    removed += port_element::RemovePhantoms(kContext, set,
                                            setupClass == &win::GUID_DEVCLASS_USB ? &parents : nullptr);
    setup.SetupDiDestroyDeviceInfoList(set);
  }
  return removed + port_element::SweepPrinterEnums(parents);
}

int PortElement::CleanPhantomPrinterEnums() {
  return port_element::SweepPrinterEnums(port_element::UsbPrinterParents());
}

void PortElement::CleanConvertUserDevModesCount() {
  // The values of these keys are named after printers; the port's own name is what is
  // matched (a port named like no printer removes nothing here).
  OStringArray hives;
  GetUserHiveNames(hives);
  for (int i = 0; i < hives.GetSize(); ++i) {
    DeleteMatchingUserValues(hives[i] + "\\Printers\\ConvertUserDevModesCount", GetName());
  }
}

void GetUserHiveNames(OStringArray &hives) {
  RegistryKey users;
  if (users.Open(win::HKEY_USERS, OString(""))) {
    users.EnumSubKeys(hives);
  }
}

bool GetDeviceText(win::HDEVINFO set, win::SP_DEVINFO_DATA &device, win::DWORD property, OString &text) {
  win::ISetupApi &setup = win::setupApi();
  win::DWORD required = 0, type = 0;
  setup.SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, nullptr, 0, &required);
  if (required == 0) {
    return false;
  }
  std::vector<win::BYTE> buffer(required + 4, 0);
  if (!setup.SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, buffer.data(), required,
                                               &required)) {
    return false;
  }
  text = OString(reinterpret_cast<const char16_t *>(buffer.data()));
  return true;
}

bool IsUsbPortName(const OString &name) {
  return RegexMatch(name, OString("USB\\d\\d\\d"), 0);
}

bool IsNotUsbPortName(const OString &name) {
  return !IsUsbPortName(name);
}

OString GetDevicePortName(win::HDEVINFO set, win::SP_DEVINFO_DATA &device) {
  win::HKEY key = win::setupApi().SetupDiOpenDevRegKey(set, &device, win::DICS_FLAG_GLOBAL, 0, win::DIREG_DEV,
                                                       win::KEY_ALL_ACCESS);
  if (!key || reinterpret_cast<win::HANDLE>(key) == win::INVALID_HANDLE_VALUE) {
    return OString("");
  }
  std::vector<win::BYTE> buffer(port_element::kPortNameLimit + 2, 0);
  win::DWORD type = 0, size = port_element::kPortNameLimit;
  const win::LONG result =
      win::registry().RegQueryValueExW(key, u"PortName", nullptr, &type, buffer.data(), &size);
  win::registry().RegCloseKey(key);
  if (result != static_cast<win::LONG>(win::ERROR_SUCCESS)) {
    return OString("");
  }
  return OString(reinterpret_cast<const char16_t *>(buffer.data()));
}

OString UserValuePrinterName(const OString &valueName) {
  OString name = valueName;
  if (name.GetLength() >= 3 && name.Left(2) == "\\\\") {
    const int slash = name.Find(u"\\", 3);
    if (slash >= 0) {
      name = name.Mid(slash + 1);
    }
  }
  const int comma = name.Find(u",");
  if (comma >= 1) {
    name = name.Left(comma);
  }
  return name;
}

void ForEachUserPrinterValue(
    const OString &path, const std::function<void(RegistryKey &, const OString &, const OString &)> &visit) {
  RegistryKey key;
  if (!key.Open(win::HKEY_USERS, path)) {
    return;
  }
  OStringArray names;
  key.EnumValueNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    visit(key, names[i], UserValuePrinterName(names[i]));
  }
}

void DeleteMatchingUserValues(const OString &path, const OString &printerName) {
  ForEachUserPrinterValue(path, [&](RegistryKey &key, const OString &value, const OString &printer) {
    if (printer.CompareNoCase(printerName) == 0) {
      key.DeleteValue(value);
    }
  });
}

void FindPnpPrinters(std::atomic<bool> &keepGoing, std::vector<std::unique_ptr<PNP_Printer>> &printers,
                     bool usb) {
  keepGoing = true;
  win::ISetupApi &setup = win::setupApi();
  win::HDEVINFO set = setup.SetupDiGetClassDevsW(nullptr, usb ? u"USBPRINT" : u"LPTENUM", nullptr,
                                                 win::DIGCF_ALLCLASSES | win::DIGCF_PRESENT);
  if (!port_element::ValidSet(set)) {
    return;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; keepGoing && setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    OString hardwareId, description;
    if (!GetDeviceText(set, device, win::SPDRP_HARDWAREID, hardwareId) ||
        !GetDeviceText(set, device, win::SPDRP_DEVICEDESC, description)) {
      continue;
    }
    const OString port = GetDevicePortName(set, device);
    if (port.GetLength() == 0) {
      continue;
    }
    auto record = std::make_unique<PNP_Printer>();
    record->portName = port;
    record->hardwareId = hardwareId;
    record->description = description;
    printers.push_back(std::move(record));
  }
  setup.SetupDiDestroyDeviceInfoList(set);
}
