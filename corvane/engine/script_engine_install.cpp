// The install lines of a ticket: each hands a printer, a driver or a monitor to the
// installer; after the last line the installer carries them out and every requested
// printer must exist. The post-install program then gets the printer's details.
#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "foundation/regex_match.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace script_engine_install {

constexpr win::HRESULT kPublisherNotTrusted = static_cast<win::HRESULT>(0x800F0243);

OString Switch(const OString &line, const char *name) {
  return GetCommandLineSwitchValue(line, OString(name));
}

// Text `id` with "%1" replaced, then "%s (%d)" with the error code, in a warning box.
void ShowFailure(std::uint32_t id, const OString &insert, win::DWORD error) {
  OString text = LoadResString(id);
  text.Replace(OString("%1"), insert);
  OString message;
  message.Format(u"%s (%d)", text.GetWide(), static_cast<int>(error));
  const OString title = LoadResString(engine_strings::kMessageTitle);
  win::systemInfo().MessageBoxW(nullptr, message.GetWide(), title.GetWide(), win::MB_ICONWARNING);
}

// The printer an install line makes: /name, else /model.
OString PrinterName(const OString &line) {
  const OString name = Switch(line, "/name");
  return name.GetLength() > 0 ? name : Switch(line, "/model");
}

}  // namespace script_engine_install

bool ScriptEngine::ProcessInstallLine(const OString &line) {
  using script_engine_install::Switch;
  const OString model = Switch(line, "/model");
  const OString driver = Switch(line, "/driver");
  const OString monitor = Switch(line, "/monitor");
  const OString folder = Switch(line, "/InstallDir");
  if (!installer_) {
    return false;
  }
  if (folder.GetLength() > 0 && folder != currentPackageFolder_) {
    currentPackageFolder_ = folder;
    installer_->LoadInfDirectory(folder);
  }
  if (model.GetLength() == 0) {
    if (driver.GetLength() > 0) {
      installer_->AddDriverToInstall(driver);
      return true;
    }
    if (monitor.GetLength() > 0) {
      installer_->AddMonitorToInstall(monitor);
      return true;
    }
    return false;
  }
  OString name = Switch(line, "/name");
  if (name.GetLength() == 0) {
    name = model;
  }
  OString port = Switch(line, "/port");
  const OString share = Switch(line, "/share");
  const OString bidi = Switch(line, "/bidi");
  if ((RegexMatch(port, OString("LPT\\d"), 1) || RegexMatch(port, OString("COM\\d"), 1)) &&
      port.Find(':') < 0) {
    port += ":";
  }
  std::uint32_t flags = 0;
  if (LineContains(line, OString("/default"))) {
    flags |= 1;
  }
  if (bidi.CompareNoCase(OString("false")) == 0 || bidi.CompareNoCase(OString("off")) == 0 ||
      bidi.CompareNoCase(OString("disabled")) == 0) {
    flags |= 4;
  }
  installer_->AddPrinterToInstall(model, name, port, share, flags, LineContains(line, OString("/pnp")),
                                  LineContains(line, OString("/ppd")));
  return true;
}

std::uint32_t ScriptEngine::Install(bool fromCommandLine) {
  const char *context = "ScriptEngine::Install";
  engine_log::Write(context, "Processing scheduled printers for install", OEventLog::kDetailInfo);
  if (!installer_) {
    return Process_Terminate | ProcessLine_EndOfTicket;  // nothing can be installed
  }
  installer_->StartSpooler();
  const win::HRESULT code = installer_->Install(fromCommandLine);
  delayedFiles_ += installer_->GetDelayedFiles();
  win::ISpooler &spooler = win::spooler();
  int failing = -1;
  runFailure_ = 0;
  if (code < 0) {
    // The whole pass was taken back (what its ticket removed put back, so those printers
    // open again): the failing line is the printer whose step failed, else the first,
    // and a failure of no printer's step is the run's own.
    failing = 0;
    if (installer_->GetFailedPrinter().GetLength() == 0) {
      runFailure_ = code;
    }
    for (int i = 0; i < installLines_.GetSize(); ++i) {
      if (installer_->GetFailedPrinter().GetLength() > 0 &&
          script_engine_install::PrinterName(installLines_[i])
                  .CompareNoCase(installer_->GetFailedPrinter()) == 0) {
        failing = i;
      }
    }
    for (int i = 0; i < installLines_.GetSize(); ++i) {
      MarkLine(installLines_[i], i == failing);
    }
  }
  for (int i = 0; i < installLines_.GetSize() && code >= 0; ++i) {
    const OString &ticketLine = installLines_[i];
    if (failing >= 0) {
      MarkLine(ticketLine, false);
      continue;
    }
    const OString name = script_engine_install::PrinterName(ticketLine);
    win::PRINTER_DEFAULTSW defaults;
    defaults.DesiredAccess = win::PRINTER_ACCESS_USE;
    win::HANDLE printer = nullptr;
    if (spooler.OpenPrinterW(name.GetWide(), &printer, &defaults)) {
      postInstall_ = LineContains(ticketLine, OString("/postinstall"));
      spooler.ClosePrinter(printer);
      continue;
    }
    engine_log::Write(
        context, "Call to OpenPrinter(...) failed. Error: 0x" + OString::Hex(win::kernel().GetLastError()),
        OEventLog::kError);
    failing = i;
    MarkLine(ticketLine, true);
  }
  if (failing < 0 && code >= 0) {
    for (int i = 0; i < deferredLines_.GetSize(); ++i) {
      const OString &deferred = deferredLines_[i];
      UpgradeDevmode(deferred.GetWide()[0] == u'!' || deferred.GetWide()[0] == u';' ? deferred.Mid(1)
                                                                                    : deferred);
    }
    RunWaitingRemovals();
    // The install is whole: nothing of it is taken back any more, by this run or the next.
    installer_->GetUndo().Release();
    return ProcessLine_Success;
  }
  if (failing < 0) {
    failing = 0;  // a failed installation counts against the first line
  } else if (code >= 0) {
    // The installer made all it was asked for, yet a requested printer is missing.
    installer_->UndoInstall();
  }
  if (failing < installLines_.GetSize()) {
    const OString &line = installLines_[failing];
    const char16_t mark = line.GetWide()[0];
    failedLine_ = mark == u'!' || mark == u';' ? line.Mid(1) : line;
  }
  // A failed install ends the run in the wizard too: what it added is gone again, so a
  // restart would finish nothing, and the user learns of the failure at once.
  if (code != script_engine_install::kPublisherNotTrusted &&
      !(failing < installLines_.GetSize() && installLines_[failing].GetWide()[0] == u'!')) {
    engine_log::WriteText("ScriptEngine::Install failureFound true returning Process_Terminate",
                          OEventLog::kDetailInfo);
  }
  return Process_Terminate | ProcessLine_EndOfTicket;
}

bool ScriptEngine::SetEnvironmentValue(const OString &name, const OString &value) {
  if (win::kernel().SetEnvironmentVariableW(name.GetWide(), value.GetWide())) {
    return true;
  }
  script_engine_install::ShowFailure(engine_strings::kSetEnvironmentFailed, name,
                                     win::kernel().GetLastError());
  return false;
}

bool ScriptEngine::RunPostInstall(const Script &ticket) {
  using script_engine_install::Switch;
  OString line;
  OString model;
  bool found = false;
  for (int i = 0; i < ticket.GetCount() && !found; ++i) {
    line = ticket[i];
    if (!LineContains(line, OString("/postinstall"))) {
      continue;
    }
    model = Switch(line, "/model");
    found = model.GetLength() > 0;
  }
  if (!found) {
    return false;
  }
  OString name = Switch(line, "/name");
  if (name.GetLength() == 0) {
    name = model;
  }
  if (!SetEnvironmentValue(OString("PRINTER_MODEL"), model) ||
      !SetEnvironmentValue(OString("PRINTER_NAME"), name) ||
      !SetEnvironmentValue(OString("PRINTER_PORT"), Switch(line, "/port")) ||
      !SetEnvironmentValue(OString("PRINTER_PNPID"), Switch(line, "/deviceid"))) {
    return false;
  }
  const OString program = Switch(line, "/postinstall");
  win::IKernel &kernel = win::kernel();
  win::STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  win::PROCESS_INFORMATION process = {};
  if (!kernel.CreateProcessW(program.GetWide(), nullptr, win::TRUE, win::CREATE_UNICODE_ENVIRONMENT, nullptr,
                             nullptr, &startup, &process)) {
    script_engine_install::ShowFailure(engine_strings::kPostInstallFailed, program, kernel.GetLastError());
    return false;
  }
  kernel.WaitForSingleObject(process.hProcess, win::INFINITE);
  kernel.CloseHandle(process.hThread);
  kernel.CloseHandle(process.hProcess);
  return true;
}
