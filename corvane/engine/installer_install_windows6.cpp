// The Vista and Windows 7 steps of Installer::Install: Plug and Play printers through
// pnputil, the other drivers and printers through the driver store, and the shell told
// about the printers and the default printer at the end of each path.
#include <vector>

#include "analysis/elevated_run.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_driver.h"
#include "engine/installer_driver_store.h"
#include "engine/printer_queue.h"
#include "engine/windows_version_flags.h"
#include "foundation/current_directory.h"
#include "foundation/system_utils.h"
#include "platform/win_kernel.h"
#include "platform/win_setupapi.h"
#include "platform/win_shell.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"

namespace installer_windows6 {

constexpr const char *kPnpContext = "Installer::Install_WindowsVersion6Pnp";
constexpr const char *kStoreContext = "Installer::Install_WindowsVersion6";
constexpr const char *kFromStoreContext = "Installer::InstallDriverFromStore";
constexpr win::HRESULT kPublisherNotTrusted = win::SPAPI_E_AUTHENTICODE_PUBLISHER_NOT_TRUSTED;
// With the one-second pause below, these allow about 3 seconds after a failed pnputil run and
// about 60 after a good one.
constexpr int kRoundsAfterFailure = 3;
constexpr int kRoundsAfterSuccess = 60;
constexpr win::DWORD kRoundMs = 1000;
constexpr std::uint32_t kAdoptedAttributes = 0x1200;  // RAW_ONLY | DO_COMPLETE_FIRST
constexpr win::ULONG kStoredPathChars = 260;
constexpr win::DWORD kUploadAlways = 2;

// A Plug and Play model that pnputil installs: not replacing a printer, and found again
// by its own hardware id.
bool InstalledByPnputil(Installer_Model &model) {
  // All three conditions must hold. A Plug and Play model that fails one of the others is passed
  // over by the store path as well, which tests the Plug and Play flag alone, so it reaches the
  // classic path without the installed flag.
  return model.GetFlag(ModelFlag::kPlugAndPlay) && !model.GetFlag(ModelFlag::kReplacesPrinter) &&
         model.GetFlag(ModelFlag::kHardwareIdLeadsHere);
}

// The driver of the other processor architecture.
OString OtherEnvironment() {
  return IsWindows64Bit() ? OString("Windows NT x86") : OString("Windows x64");
}

// The quotes keep a path with spaces in one argument: "-a " and C:\My Pack\a.inf give -a "C:\My
// Pack\a.inf".
OString Quoted(const char *before, const OString &path) {
  return OString(before) + "\"" + path + "\"";
}

// The name of a local printer or connection on the port with the driver (both exact).
bool FindPrinterOnPortWithDriver(const OString &port, const OString &driver, OString &name) {
  win::ISpooler &spooler = win::spooler();
  const win::DWORD flags = win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS;
  win::DWORD needed = 0, count = 0;
  // Called without a buffer just to learn the size; 0 means there is no printer to look through.
  spooler.EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) {
    return false;
  }
  std::vector<win::BYTE> buffer(needed);
  if (!spooler.EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    return false;
  }
  const auto *printers = reinterpret_cast<const win::PRINTER_INFO_2W *>(buffer.data());
  for (win::DWORD i = 0; i < count; ++i) {
    // Either pointer may be null, so it is read as an empty string before the comparison.
    const OString printerPort(printers[i].pPortName ? printers[i].pPortName : u"");
    const OString printerDriver(printers[i].pDriverName ? printers[i].pDriverName : u"");
    if (printerPort == port && printerDriver == driver) {
      name = OString(printers[i].pPrinterName ? printers[i].pPrinterName : u"");
      return true;
    }
  }
  return false;
}

// What both paths hold while they run: WOW64 redirection off, the INF folder current,
// and the default printer of the start, put back at the end unless a printer was made
// default.
class InstallPathScope {
 public:
  explicit InstallPathScope(const OString &infFolder)
      : current_(infFolder), rememberedDefault_(GetDefaultPrinterName()) {}
  InstallPathScope(const InstallPathScope &) = delete;
  InstallPathScope &operator=(const InstallPathScope &) = delete;

  // Restores the default when none was set and tells the shell. A start without a
  // default keeps none: asked for no name, the spooler would make its first printer the
  // default.
  void Finish(Installer &installer, bool defaultSet) const {
    // Names are compared without regard to case, so a default that differs only in case is not set
    // again. Finish has to be called; leaving the scope does not restore the default.
    if (!defaultSet && rememberedDefault_.GetLength() > 0 &&
        GetDefaultPrinterName().CompareNoCase(rememberedDefault_) != 0) {
      SetDefaultPrinterName(rememberedDefault_);
    }
    installer.NotifyShellOfDefaultPrinter(rememberedDefault_);
  }

 private:
  // Members are built in this order and destroyed in reverse, so redirection is already off when
  // the INF folder is made current and stays off until current_ is gone. Reordering them would
  // change that.
  OWow64RedirectionGuard native_;
  OCurrentDirectory current_;
  OString rememberedDefault_;
};

}  // namespace installer_windows6

// Lets pnputil install the driver, waits for Windows to create the queue, then adopts that queue
// by giving it the model's name, share name and attributes. Only an adopted queue raises count.
// Models that do not qualify for pnputil are left for the later steps.
win::HRESULT Installer::Install_WindowsVersion6Pnp(int &count) {
  using namespace installer_windows6;
  const InstallPathScope scope(infFolder_);
  OStringArray uploaded;
  win::HRESULT result = 0;
  const OString pnputil = GetPnputilPath();
  for (int i = 0; i < driversToInstall_.GetSize(); ++i) {
    Installer_Model *model = driversToInstall_.GetAt(i);
    if (!InstalledByPnputil(*model)) {
      continue;
    }
    engine_log::Write(kPnpContext, "Installing driver for " + model->GetName(), OEventLog::kDetailInfo);
    RunCommandLine(pnputil, Quoted("-a ", model->GetDriver()->GetInfPath()), win::SW_HIDE, nullptr);
    // The flag makes Install_WindowsVersion5 pass over this model.
    model->SetFlag(ModelFlag::kDriverInstalled, true);
  }
  bool defaultSet = false;
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    Installer_Model *model = printersToInstall_.GetAt(i);
    if (!InstalledByPnputil(*model)) {
      continue;
    }
    if (model->GetFlag(ModelFlag::kOtherArchitecture)) {
      // The driver for the other architecture goes through the store before pnputil is run for
      // this system. An untrusted publisher ends the loop; another failure lets this printer go
      // on, but stays in result unless a later step replaces it.
      result = InstallDriverFromStore(*model, uploaded, OtherEnvironment());
      if (result == kPublisherNotTrusted) {
        break;
      }
    }
    engine_log::Write(kPnpContext, "Installing driver for " + model->GetName(), OEventLog::kDetailInfo);
    std::uint32_t exitCode = 1;
    if (!RunCommandLine(pnputil, Quoted("-i -a ", model->GetDriver()->GetInfPath()), win::SW_HIDE,
                        &exitCode)) {
      // A pnputil that could not be run counts as a failed one, whatever was written to the exit
      // code.
      exitCode = 1;
    }
    model->SetFlag(ModelFlag::kDriverInstalled, true);
    // Windows makes the queue by itself, some time after the device's driver is in.
    const int rounds = exitCode != 0 ? kRoundsAfterFailure : kRoundsAfterSuccess;
    OString found;
    bool appeared = false;
    for (int round = 0; round < rounds; ++round) {
      // Looks before it sleeps, so a queue that is already there costs no wait. The model's name
      // serves as the driver name.
      if (FindPrinterOnPortWithDriver(model->GetPortName(), model->GetName(), found)) {
        appeared = true;
        break;
      }
      win::kernel().Sleep(kRoundMs);
    }
    if (!appeared) {
      // No queue after a failed run is reported as an untrusted publisher and ends the loop. After
      // a good run the printer is only passed over; count then falls short and Install turns that
      // into E_FAIL.
      if (exitCode != 0) {
        result = kPublisherNotTrusted;
        break;
      }
      continue;
    }
    win::HANDLE printer = nullptr;
    win::PRINTER_DEFAULTSW access;
    // Plain use access would not allow the queue's name and attributes to be changed.
    access.DesiredAccess = win::PRINTER_ALL_ACCESS;
    if (!win::spooler().OpenPrinterW(found.GetWide(), &printer, &access)) {
      OString text = "Failed to install " + model->GetName() + " via PNP.";
      if (!GetCapturedOutput().empty()) {
        text += "\n\nPnpUtil Output:\n";
        text += GetCapturedOutput().c_str();
      }
      if (!GetCapturedErrors().empty()) {
        text += "\n\nPnpUtil Error Message:\n";
        text += GetCapturedErrors().c_str();
      }
      engine_log::Write(kPnpContext, text, OEventLog::kError);
      continue;
    }
    // A new name is passed only when the queue's own differs in more than case; otherwise it is
    // empty.
    const OString newName =
        found.CompareNoCase(model->GetPrinterName()) != 0 ? model->GetPrinterName() : OString();
    ResetPrinterProperties(printer, newName, model->GetShareName(), kAdoptedAttributes);
    win::spooler().ClosePrinter(printer);
    if (model->GetFlag(ModelFlag::kMakeDefault)) {
      // Uses the model's name, so it has to come after the queue was renamed.
      SetDefaultPrinterName(model->GetPrinterName());
      defaultSet = true;
    }
    ++count;
  }
  // Reached after a break as well, so the default printer is looked after on failure too.
  scope.Finish(*this, defaultSet);
  return result;
}

// Installs the drivers from the driver store and adds a printer for each model whose driver went
// in. Plug and Play models are passed over in both loops.
win::HRESULT Installer::Install_WindowsVersion6(int &count) {
  using namespace installer_windows6;
  const InstallPathScope scope(infFolder_);
  Installer_DriverStore store;
  win::HRESULT result = 0;
  for (int i = 0; i < driversToInstall_.GetSize(); ++i) {
    Installer_Model *model = driversToInstall_.GetAt(i);
    if (model->GetFlag(ModelFlag::kPlugAndPlay)) {
      continue;
    }
    result = store.InstallDriverFromStore(*model, OString());
    if (result == kPublisherNotTrusted) {
      // Leaves before this path has made a printer or set a default.
      return result;
    }
    if (result < 0) {
      break;
    }
    model->SetFlag(ModelFlag::kDriverInstalled, true);
  }
  bool defaultSet = false;
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    Installer_Model *model = printersToInstall_.GetAt(i);
    if (model->GetFlag(ModelFlag::kPlugAndPlay)) {
      continue;
    }
    if (model->GetFlag(ModelFlag::kOtherArchitecture)) {
      result = store.InstallDriverFromStore(*model, OtherEnvironment());
      if (result == kPublisherNotTrusted) {
        break;
      }
    }
    // The empty environment stands for the running system. This result replaces that of the other
    // architecture, so only an untrusted publisher there stops the loop.
    result = store.InstallDriverFromStore(*model, OString());
    // The printer is tried only once its driver is in, since a queue cannot be made for a driver
    // the spooler does not have.
    if (result >= 0 && model->Install()) {
      const OString name = model->GetPrinterName();
      win::shell().SHChangeNotify(win::SHCNE_CREATE, win::SHCNF_PRINTERW, name.GetWide(), nullptr);
      if (model->GetFlag(ModelFlag::kMakeDefault)) {
        SetDefaultPrinterName(name);
        defaultSet = true;
      }
      // Tells the classic path that driver and printer are done, so it makes neither again.
      model->SetFlag(ModelFlag::kDriverInstalled, true);
      ++count;
      continue;
    }
    // Must be tested before result is overwritten below: here a value of 0 or more still means
    // that the driver went in and the printer did not.
    if (result >= 0 && failedPrinter_.GetLength() == 0) {
      failedPrinter_ = model->GetPrinterName();  // the first whose printer step failed
    }
    if (result >= 0) {
      // The driver went in and the printer did not: the spooler's error is the failure's.
      const win::DWORD error = win::kernel().GetLastError();
      // A last error of 0 would turn into a success code, so E_FAIL is used instead.
      result = error != win::ERROR_SUCCESS ? win::HRESULT_FROM_WIN32(error) : win::E_FAIL;
    }
    engine_log::Write(kStoreContext,
                      "Failed to install " + model->GetName() +
                          ", error code:" + OString::Hex(static_cast<unsigned>(result)),
                      OEventLog::kError);
    // After other failures the next printer is still tried, and its result replaces this one. With
    // two printers, a failure followed by a success returns a good code with count 1, and Install
    // sees the shortfall.
    if (result == kPublisherNotTrusted) {
      break;
    }
  }
  scope.Finish(*this, defaultSet);
  return result;
}

// Uploads a package and installs the driver from the stored path. The caller's list remembers what
// was uploaded, so a second model of the same INF goes straight to the install.
win::HRESULT Installer::InstallDriverFromStore(Installer_Model &model, OStringArray &uploaded,
                                               const OString &environment) {
  using namespace installer_windows6;
  win::ISpooler &spooler = win::spooler();
  if (!spooler.HasDriverPackageFunctions()) {
    return win::E_NOTIMPL;
  }
  const OString inf = model.GetDriver()->GetInfPath();
  const char16_t *env = environment.GetLength() > 0 ? environment.GetWide() : nullptr;
  OString stored;
  bool listed = false;
  for (int i = 0; i < uploaded.GetSize() && !listed; ++i) {
    if (uploaded[i].Find(inf.GetWide()) >= 0) {
      // An entry reads "<inf>;<stored path>", so "C:\p\a.inf;D:\s\a.inf" yields "D:\s\a.inf".
      const int separator = uploaded[i].Find(';');
      stored = separator >= 0 ? uploaded[i].Mid(separator + 1) : OString();
      listed = true;
    }
  }
  win::HRESULT result = 0;
  if (!listed) {
    char16_t buffer[kStoredPathChars] = {};
    win::ULONG chars = kStoredPathChars;
    result = spooler.UploadPrinterDriverPackageW(nullptr, inf.GetWide(), env, kUploadAlways, nullptr, buffer,
                                                 &chars);
    if (result < 0) {
      engine_log::Write(kFromStoreContext,
                        "UploadPrinterDriverPackage for " + model.GetName() +
                            " failed, error code:" + OString::Hex(static_cast<unsigned>(result)),
                        OEventLog::kError);
      return result;
    }
    stored = OString(buffer);
    uploaded.Add(inf + ";" + stored);
    // Without a stored path there is nothing to install from, so the upload's own code is
    // returned.
    if (stored.GetLength() == 0) {
      return result;
    }
  }
  result =
      spooler.InstallPrinterDriverFromPackageW(nullptr, stored.GetWide(), model.GetName().GetWide(), env, 0);
  if (result < 0) {
    engine_log::Write(kFromStoreContext,
                      "InstallPrinterDriverFromPackage for " + model.GetName() +
                          " failed, error code:" + OString::Hex(static_cast<unsigned>(result)),
                      OEventLog::kError);
  }
  return result;
}

// Called at the end of each path with the default printer of its start, so the shell shows the
// current state.
void Installer::NotifyShellOfDefaultPrinter(const OString &rememberedDefault) {
  win::IShell &shell = win::shell();
  // The former default is refreshed because its display changes when it loses that role; the
  // folder refresh below happens either way.
  if (GetDefaultPrinterName() != rememberedDefault) {
    shell.SHChangeNotify(win::SHCNE_UPDATEITEM, win::SHCNF_PRINTERW, rememberedDefault.GetWide(), nullptr);
  }
  win::ITEMIDLIST *printers = nullptr;
  if (shell.SHGetFolderLocation(nullptr, win::CSIDL_PRINTERS, nullptr, 0, &printers) == win::S_OK &&
      printers) {
    shell.SHChangeNotify(win::SHCNE_UPDATEITEM, win::SHCNF_IDLIST, printers, nullptr);
    // The shell allocates the item list for the caller, who has to free it once the notification
    // is sent.
    shell.ILFree(printers);
  }
}
