// Installer::Install: the scheduled monitors, drivers and printers carried out by the
// path of the running Windows, and the classic path every Windows ends with.
#include <vector>

#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "engine/installer_driver.h"
#include "engine/printer_queue.h"
#include "engine/windows_version_flags.h"
#include "platform/win_shell.h"
#include "platform/win_system.h"

namespace installer_install {

// The names of an enumeration's level-1 records (each starts with its name pointer
// after `offset` bytes).
template <class Record>
void AddNames(const std::vector<win::BYTE> &buffer, win::DWORD count, OStringArray &names,
              win::LPWSTR Record::*name) {
  // The spooler fills the buffer with an array of records at the front, and their name pointers
  // lead into the same buffer, so it must stay alive while the names are read.
  const auto *records = reinterpret_cast<const Record *>(buffer.data());
  for (win::DWORD i = 0; i < count; ++i) {
    // A null name is entered as an empty string instead of being dereferenced.
    names.Add(OString(records[i].*name ? records[i].*name : u""));
  }
}

bool ListContainsNoCase(const OStringArray &list, const OString &name) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i].CompareNoCase(name) == 0) {
      return true;
    }
  }
  return false;
}

// The refusal of a driver of version v on the running Windows, or null.
const char *DriverRefusal(int v) {
  const WindowsVersionFlags &flags = GetWindowsVersionFlags();
  // A version of -1 is below 3 as well, so from XP on it ends here too.
  if (IsWindowsXPOrLater() && v < 3) {
    return "Can't install a kernel-mode driver in Windows XP.";
  }
  if (IsWindowsNT4() && v > 2) {
    return "Can't install a user-mode driver in Windows NT 4.0.";
  }
  if ((flags.windows2000 || flags.xp || flags.server2003) && v > 3) {
    return "Driver version not supported.";
  }
  // On XP, versions below 3 were refused by the first test and versions above 3 by the one before
  // this, so it is version 3 that gets this message.
  if (flags.xp && v >= 3) {
    return "Can't install a Tavrine driver in Windows XP.";
  }
  return nullptr;
}

}  // namespace installer_install

bool Installer::RefuseDriverOf(Installer_Model &model) {
  Installer_Driver *driver = model.GetDriver();
  // The refusal is found while the INF is read, so an unloaded driver has to be loaded before it
  // is asked.
  if (!driver->IsLoaded()) {
    driver->Load();
  }
  if (!driver->IsRefused()) {
    return false;
  }
  // The text of the first refused driver is kept and logged; further ones still return true but
  // change nothing. Install empties the text before it checks the drivers.
  if (refusal_.GetLength() == 0) {
    refusal_ = LoadResString(engine_strings::kPackageRefused);
    refusal_.Replace(OString("%1"), driver->GetRefusal());
    engine_log::WriteAlways("Installer::RefuseDriverOf", refusal_, OEventLog::kError);
  }
  return true;
}

bool Installer::IsKnownPrinter(const OString &name) const {
  return installer_install::ListContainsNoCase(knownPrinters_, name);
}

bool Installer::IsKnownDriver(const OString &name) const {
  return installer_install::ListContainsNoCase(knownDrivers_, name);
}

bool Installer::IsKnownMonitor(const OString &name) const {
  return installer_install::ListContainsNoCase(knownMonitors_, name);
}

// Adds the names of the system's printers, drivers and monitors to the known lists. Each kind is
// asked for twice: a call without a buffer yields the size needed, and a second one fills it. When
// the second call fails, for instance because an entry was added in between and the buffer is now
// too small, that list simply gains nothing. Names are appended to what the lists hold, so a name
// can occur twice, which does not matter to a lookup for presence.
void Installer::AddSystemKnownNames() {
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0, count = 0;
  spooler.EnumPrintersW(win::PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<win::BYTE> buffer(needed);
  if (needed > 0 &&
      spooler.EnumPrintersW(win::PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &count)) {
    installer_install::AddNames(buffer, count, knownPrinters_, &win::PRINTER_INFO_1W::pName);
  }
  // Cleared so that a sizing call that writes nothing leaves 0, and not the size of the previous
  // enumeration.
  needed = count = 0;
  spooler.EnumPrinterDriversW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
  buffer.assign(needed, 0);
  if (needed > 0 &&
      spooler.EnumPrinterDriversW(nullptr, nullptr, 1, buffer.data(), needed, &needed, &count)) {
    installer_install::AddNames(buffer, count, knownDrivers_, &win::DRIVER_INFO_1W::pName);
  }
  needed = count = 0;
  spooler.EnumMonitorsW(nullptr, 1, nullptr, 0, &needed, &count);
  buffer.assign(needed, 0);
  if (needed > 0 && spooler.EnumMonitorsW(nullptr, 1, buffer.data(), needed, &needed, &count)) {
    installer_install::AddNames(buffer, count, knownMonitors_, &win::MONITOR_INFO_1W::pName);
  }
}

// Prepares the undo, runs the path for this Windows and judges the outcome by both the returned
// code and the number of printers made. Everything the undo needs is recorded before the first
// change, so the steps up to InstallByWindowsVersion must keep their place ahead of it.
win::HRESULT Installer::Install(bool fromCommandLine) {
  const char *context = "Installer::Install";
  // Only printers are counted; a run with drivers or monitors alone expects 0.
  const int expected = printersToInstall_.GetSize();
  int count = 0;
  delayedFiles_ = 0;
  failedPrinter_ = OString();
  // An install that fails ends the run, silent or in the wizard: what it added is taken
  // back then (a restart would finish nothing of it).
  if (!changeBegun_) {
    undo_.Capture();
  }
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    printersToInstall_.GetAt(i)->ResetDriverFileList();
  }
  // A driver refused for its INF (a name reaching outside its folders, too many files):
  // nothing goes in, on any road, and the publisher is not trusted for it.
  refusal_ = OString();
  bool refused = false;
  for (Installer_ModelList *list : {&driversToInstall_, &printersToInstall_}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      // The call stands before the "or" so that it is made for every model; the other way round,
      // the first refusal would leave the later drivers unloaded and unchecked.
      refused = RefuseDriverOf(*list->GetAt(i)) || refused;
    }
  }
  AddSystemKnownNames();
  // Cleared before the trust step, so a value from an earlier run is not taken for this one's.
  publisherTrustedByRun_ = false;
  if (!refused) {
    TrustPublisherCertificate();
  }
  // The files the drivers bring may stand there for another driver: their bytes are kept.
  OStringArray names;
  for (Installer_ModelList *list : {&driversToInstall_, &printersToInstall_}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      OStringArray sources, targets;
      list->GetAt(i)->GetFiles(sources, targets);
      for (int f = 0; f < sources.GetSize(); ++f) {
        const int slash = sources[f].ReverseFind('\\');
        // Only the bare name is kept: "C:\pkg\x64\a.dll" is entered as "a.dll".
        names.Add(slash < 0 ? sources[f] : sources[f].Mid(slash + 1));
      }
    }
  }
  undo_.KeepFilesNamed(names);
  // What the install will make (the undo takes away no one else's), and the whole
  // registration of a driver of the same name it writes over.
  OStringArray printers, drivers, ports, monitors;
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    const Installer_Model *model = printersToInstall_.GetAt(i);
    printers.Add(model->GetPrinterName());
    drivers.Add(model->GetName());
    ports.Add(model->GetPortName());
    // The port is noted in both spellings: "LPT1" enters "LPT1" and "LPT1:", while "LPT1:" enters
    // only itself.
    if (model->GetPortName().Right(1) != ":") {
      ports.Add(model->GetPortName() + ":");
    }
  }
  for (int i = 0; i < driversToInstall_.GetSize(); ++i) {
    drivers.Add(driversToInstall_.GetAt(i)->GetName());
  }
  for (int i = 0; i < monitorsToInstall_.GetSize(); ++i) {
    monitors.Add(monitorsToInstall_.GetAt(i)->GetName());
  }
  for (Installer_ModelList *list : {&driversToInstall_, &printersToInstall_}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      // A driver can name a monitor in its INF that is not among the scheduled ones, so those
      // names are added as well.
      const OString monitor = list->GetAt(i)->GetDriver()->GetMonitorName();
      if (monitor.GetLength() > 0) {
        monitors.Add(monitor);
      }
    }
  }
  undo_.WillAdd(printers, drivers, ports, monitors);
  // Must run before the install, since a driver of the same name is about to be written over.
  undo_.KeepRegistrations(drivers);
  // A refused package skips the install but takes the same road through logging and undo as a
  // failed one.
  win::HRESULT code = refused ? win::E_FAIL : InstallByWindowsVersion(count);
  // A good code is not enough: with 3 printers expected and 2 made, a code of 0 becomes E_FAIL, so
  // the caller sees a negative value whenever the undo has run.
  if (code < 0 || count != expected) {
    if (code >= 0) {
      code = win::E_FAIL;
    }
    engine_log::Write(
        context, "Printer installation failed. Error code: 0x" + OString::Hex(static_cast<unsigned>(code)),
        OEventLog::kError);
    UndoInstall();
    return code;
  }
  OString text("Installation successful - ");
  text += count;
  text += " printers installed.";
  engine_log::Write(context, text, OEventLog::kDetailInfo);
  return code;
}

// Windows 7 and later run Plug and Play, the driver store and the classic path, Vista leaves out
// the store, and older systems run the classic path alone. Each step starts only if the one before
// returned no failure, and all add to the same count.
win::HRESULT Installer::InstallByWindowsVersion(int &count) {
  win::HRESULT code = 0;
  if (IsWindows7OrLater()) {
    code = Install_WindowsVersion6Pnp(count);
    if (code >= 0) {
      code = Install_WindowsVersion6(count);
    }
    if (code >= 0) {
      // Still needed after the other two: monitors are registered here, and models without the
      // installed flag get their drivers here.
      code = Install_WindowsVersion5(count);
    }
    if (count > 0) {
      ReplacePreviousPrinters();
    }
  } else if (IsVistaOrLater()) {
    code = Install_WindowsVersion6Pnp(count);
    if (code >= 0) {
      code = Install_WindowsVersion5(count);
    }
    if (count > 0) {
      ReplacePreviousPrinters();
    }
  } else {
    code = Install_WindowsVersion5(count);
  }
  return code;
}

void Installer::UndoInstall() {
  undo_.Undo(*this);
  UntrustPublisherCertificate();
}

// Registers monitors, then installs the drivers of both lists, then adds the printers. The
// returned code is that of a failed step, or S_OK.
win::HRESULT Installer::Install_WindowsVersion5(int &count) {
  const char *context = "Installer::Install_WindowsVersion5";
  win::HRESULT failure = win::S_OK;
  // The error of the step that failed, read before anything else can change it.
  const auto failed = [&failure] {
    const win::DWORD error = win::kernel().GetLastError();
    // A last error of 0 would convert to S_OK and hide the failure, so E_FAIL stands in for it;
    // error 5, for example, gives 0x80070005.
    failure = error != win::ERROR_SUCCESS ? win::HRESULT_FROM_WIN32(error) : win::E_FAIL;
  };
  bool skip = false;
  for (int i = 0; i < monitorsToInstall_.GetSize(); ++i) {
    if (!monitorsToInstall_.GetAt(i)->Register()) {
      failed();
      skip = true;
      break;
    }
  }
  for (Installer_ModelList *list : {&driversToInstall_, &printersToInstall_}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      Installer_Model *model = list->GetAt(i);
      if (model->GetFlag(ModelFlag::kDriverInstalled)) {
        // The flag is set by the steps that ran earlier, which also see to the printer. Skip then
        // keeps the printer loop below from running, while the returned code stays S_OK.
        skip = true;
        continue;
      }
      const int version = model->GetDriverVersionNumber();
      engine_log::Write(context, "Installing driver for " + model->GetName(), OEventLog::kDetailInfo);
      if (const char *refusal = installer_install::DriverRefusal(version)) {
        engine_log::Write(context, OString(refusal), OEventLog::kError);
        failure = win::E_FAIL;
        skip = true;
        break;
      }
      // The driver's folders are read while the spooler still answers.
      Installer_Driver *driver = model->GetDriver();
      if (!driver->IsLoaded()) {
        driver->Load();
      }
      if (IsWindowsNT()) {
        // The running spooler can hold driver files open, which would block their replacement. It
        // is started again once, after both lists.
        StopSpooler();
      }
      if (!model->InstallDriver()) {
        failed();
        skip = true;
        break;
      }
    }
  }
  if (IsWindowsNT()) {
    // Runs after a failed driver too, so the service is not left stopped; adding printers needs it
    // running.
    StartSpooler();
  }
  if (skip) {
    return failure;
  }
  const OString rememberedDefault = GetDefaultPrinterName();
  for (int i = 0; i < printersToInstall_.GetSize(); ++i) {
    Installer_Model *model = printersToInstall_.GetAt(i);
    engine_log::Write(context, "Adding printer for " + model->GetPrinterName(), OEventLog::kDetailInfo);
    if (!model->Install()) {
      failed();
      failedPrinter_ = model->GetPrinterName();
      // Stops at the first printer that fails; count keeps those made before it.
      break;
    }
    const OString name = model->GetPrinterName();
    win::shell().SHChangeNotify(win::SHCNE_CREATE, win::SHCNF_PRINTERW, name.GetWide(), nullptr);
    ++count;
  }
  NotifyShellOfDefaultPrinter(rememberedDefault);
  return failure;
}
