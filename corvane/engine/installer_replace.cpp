// After a Plug and Play install: the printer and driver a new printer supersedes are
// removed, the USB device is given the new driver, and the provider's outdated OEM INF
// packages leave the driver store.
#include <vector>

#include "analysis/driver_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "engine/installer.h"
#include "platform/win_files.h"
#include "platform/win_profile.h"
#include "platform/win_setupapi.h"
#include "platform/win_system.h"

namespace installer_replace {

constexpr win::DWORD kVersionValueChars = 80;

// A [Version] value of an INF as the profile functions read it; a "%name%" value is
// looked up in [Strings].
OString InfVersionValue(const OString &path, const char16_t *key) {
  win::IProfile &profile = win::profile();
  char16_t value[kVersionValueChars] = {};
  profile.GetPrivateProfileStringW(u"Version", key, u"Unknown", value, kVersionValueChars, path.GetWide());
  OString text(value);
  if (text.GetLength() > 2 && text.Left(1) == "%" && text.Right(1) == "%") {
    const OString name = text.Mid(1, text.GetLength() - 2);
    char16_t expanded[kVersionValueChars] = {};
    if (profile.GetPrivateProfileStringW(u"Strings", name.GetWide(), u"", expanded, kVersionValueChars,
                                         path.GetWide()) > 0) {
      text = OString(expanded);
    }
  }
  return text;
}

}  // namespace installer_replace

void Installer::ReplacePreviousPrinters() {
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    Installer_Model *model = printersToInstall_.GetAt(i);
    if (!model->GetFlag(ModelFlag::kReplacesPrinter)) {
      continue;
    }
    const OString printer = model->GetReplacedPrinterName();
    const OString driver = model->GetReplacedDriverName();
    if (printer.GetLength() == 0 || driver.GetLength() == 0) {
      continue;
    }
    if (printer.CompareNoCase(model->GetPrinterName()) == 0 &&
        driver.CompareNoCase(model->GetInstallSection()) == 0) {
      continue;
    }
    const OString provider = SelectUsbPrintDriver(model->GetName(), driver);
    // The old printer and driver go through their elements (the driver without a
    // script engine) unless removals were set for them.
    const auto removePrinter = [&] {
      return removePreviousPrinter_ ? removePreviousPrinter_(printer) : PrinterElement(printer).Remove();
    };
    const auto removeDriver = [&] {
      return removePreviousDriver_ ? removePreviousDriver_(driver) : DriverElement(driver, nullptr).Remove();
    };
    if (removePrinter() && removeDriver()) {
      model->SetFlag(ModelFlag::kReplacesPrinter, false);
      RemoveOutdatedOemInfs(provider, model->GetDriverVersion());
    }
  }
}

OString Installer::SelectUsbPrintDriver(const OString &newDriverName, const OString &oldDriverName) {
  using namespace installer_replace;
  win::ISetupApi &setup = win::setupApi();
  OString provider;
  win::HDEVINFO set =
      setup.SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, win::DIGCF_PROFILE | win::DIGCF_ALLCLASSES);
  if (!set || reinterpret_cast<win::HANDLE>(set) == win::INVALID_HANDLE_VALUE) {
    return provider;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD index = 0; setup.SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    OString description;
    if (!GetDeviceText(set, device, win::SPDRP_DEVICEDESC, description) ||
        description.CompareNoCase(oldDriverName) != 0) {
      continue;
    }
    setup.SetupDiBuildDriverInfoList(set, &device, win::SPDIT_COMPATDRIVER);
    win::SP_DRVINFO_DATA_W driver;
    for (win::DWORD n = 0; setup.SetupDiEnumDriverInfoW(set, &device, win::SPDIT_COMPATDRIVER, n, &driver);
         ++n) {
      const OString driverDescription(driver.Description);
      if (driverDescription == newDriverName) {
        setup.SetupDiSetSelectedDriverW(set, &device, &driver);
      } else if (driverDescription == oldDriverName) {
        provider = OString(driver.ProviderName);
      }
    }
    break;
  }
  setup.SetupDiDestroyDeviceInfoList(set);
  return provider;
}

void Installer::RemoveOutdatedOemInfs(const OString &provider, const OString &version) {
  using namespace installer_replace;
  if (provider.GetLength() == 0) {
    return;
  }
  win::IFiles &files = win::files();
  char16_t windows[win::MAX_PATH] = {};
  files.GetWindowsDirectoryW(windows, win::MAX_PATH);
  const OString folder = OString(windows) + u"\\inf\\";
  std::vector<OString> candidates;
  win::WIN32_FIND_DATAW found;
  win::HANDLE find = files.FindFirstFileW((folder + u"oem*.inf").GetWide(), &found);
  if (find == win::INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    candidates.push_back(folder + found.cFileName);
  } while (files.FindNextFileW(find, &found));
  files.FindClose(find);
  for (const OString &path : candidates) {
    const OString infClass = InfVersionValue(path, u"Class");
    const OString infProvider = InfVersionValue(path, u"Provider");
    const OString driverVer = InfVersionValue(path, u"DriverVer");
    // Only the provider's own packages: an INF without a Provider, or with one that is
    // merely part of the given name, belongs to someone else.
    if (infClass.CompareNoCase(OString("Printer")) != 0 || infProvider.GetLength() == 0 ||
        infProvider.CompareNoCase(provider) != 0 || driverVer.Find(version.GetWide()) >= 0) {
      continue;
    }
    FileElementINF(path).PnputilRemoveOEMInf(false);
  }
}
