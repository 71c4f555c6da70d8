#include "engine/cmd_line_interpreter.h"

#include "engine/app_folders.h"
#include "engine/app_services.h"
#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "engine/run_report.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "foundation/oresource_file.h"
#include "foundation/system_utils.h"
#include "platform/win_security.h"
#include "platform/win_system.h"

namespace {

// EWX_REBOOT's reason: planned, application, maintenance.
constexpr win::DWORD kRestartReason = 0x80040001;

int CmdLineMessage(const OString &text, win::UINT type) {
  OString title = AppWizardTitle();
  return win::systemInfo().MessageBoxW(nullptr, text.GetWide(), title.GetWide(), type);
}

bool CmdLineIsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

// A line of a ticket: text without control characters (a tab aside) holding a command
// word, after the mark of a done (";") or failed ("!") line and a byte-order mark.
bool IsTicketLine(const OString &line) {
  const char16_t *text = line.GetWide();
  int start = 0;
  if (start < line.GetLength() && text[start] == u'\xFEFF') {
    ++start;
  }
  if (start < line.GetLength() && (text[start] == u';' || text[start] == u'!')) {
    ++start;
  }
  for (int i = start; i < line.GetLength(); ++i) {
    if ((text[i] < 0x20 && text[i] != u'\t') || text[i] == 0x7F || text[i] == u'\xFFFD') {
      return false;
    }
  }
  return ticket_line::GetCommandCode(line.Mid(start)) != ticket_line::kNoCommand;
}

}  // namespace

int CommandLineArgumentsStart(const OString &commandLine) {
  const char16_t *text = commandLine.GetWide();
  const int length = commandLine.GetLength();
  int start = 0;
  while (start < length && CmdLineIsBlank(text[start])) {
    ++start;
  }
  if (start < length && text[start] == u'"') {
    int close = commandLine.Find(u"\"", start + 1);
    return close < 0 ? length : close + 1;
  }
  // An unquoted path may hold blanks: the program's own path, when the line begins
  // with it, is argument 0 as a whole.
  OString program = GetProgramPath();
  if (program.GetLength() > 0 && commandLine.Mid(start, program.GetLength()).CompareNoCase(program) == 0) {
    return start + program.GetLength();
  }
  int end = start;
  while (end < length && !CmdLineIsBlank(text[end])) {
    ++end;
  }
  return end;
}

bool FindTicketFile(const OString &commandLine, OString &file) {
  const int at = commandLine.Find(u"@", CommandLineArgumentsStart(commandLine));
  if (at < 0) {
    return false;
  }
  file = commandLine.Mid(at + 1);
  if (file.Find('"') >= 0) {
    file.Replace(OString("\""), OString(""));
    file.TrimRight(OString(" \t"));
  }
  return true;
}

void SplitCommandLine(const OString &commandLine, OStringArray &arguments) {
  arguments.RemoveAll();
  const int length = commandLine.GetLength();
  const int argumentsStart = CommandLineArgumentsStart(commandLine);
  OString program = commandLine.Left(argumentsStart);
  program.TrimLeft(OString(" \t"));
  if (program.GetLength() > 0) {
    arguments.Add(program);
  }
  const char16_t *text = commandLine.GetWide();
  int i = argumentsStart;
  while (i < length) {
    while (i < length && CmdLineIsBlank(text[i])) {
      ++i;
    }
    int end = i;
    while (end < length && !CmdLineIsBlank(text[end])) {
      ++end;
    }
    if (end > i) {
      arguments.Add(commandLine.Mid(i, end - i));
    }
    i = end;
  }
}

bool IsOemUpgradeCommandLine(const OString &commandLine) {
  CmdLineInterpreter interpreter(commandLine, nullptr);
  return interpreter.IsOemUpgrade();
}

bool IsOemEdition(const OString &commandLine) {
  return GetCommandLineSwitchValue(commandLine, OString("/oem")).CompareNoCase(OString("bo")) == 0;
}

CmdLineInterpreter::CmdLineInterpreter(const OString &commandLine, Installer *installer)
    : commandLine_(commandLine), installer_(installer) {
  SplitCommandLine(commandLine_, *this);
}

CmdLineInterpreter::~CmdLineInterpreter() = default;

bool CmdLineInterpreter::HasArgument(const char *word) const {
  for (int i = 1; i < GetSize(); ++i) {
    if ((*this)[i].CompareNoCase(OString(word)) == 0) {
      return true;
    }
  }
  return false;
}

bool CmdLineInterpreter::ArgumentContains(const char *text) const {
  for (int i = 1; i < GetSize(); ++i) {
    if ((*this)[i].Find(text) >= 0) {
      return true;
    }
  }
  return false;
}

bool CmdLineInterpreter::IsOemUpgrade() const {
  return GetSize() >= 2 && HasArgument("upgrade") && ArgumentContains("/oem");
}

bool CmdLineInterpreter::HasNoRemove() const {
  return ArgumentContains("/noremove");
}

bool CmdLineInterpreter::HasPostInstall() const {
  return ArgumentContains("/postinstall");
}

bool CmdLineInterpreter::StartsTheWizard() const {
  if (commandLine_.Mid(CommandLineArgumentsStart(commandLine_)).Find('@') >= 0 ||
      HasArgument("/autodetect") || IsOemUpgrade() || commandLine_.Find('?') >= 0) {
    return false;
  }
  for (const char *word :
       {"install", "remove", "upgrade", "upgradepnp", "createtavrinetcpipport", "configtls"}) {
    if (HasArgument(word)) {
      return false;
    }
  }
  return true;
}

bool CmdLineInterpreter::Run() {
  if (ValidateCommandFile(commandLine_)) {
    return false;
  }
  if (HasArgument("/autodetect")) {
    autodetect_ = true;
    return false;
  }
  if (HasArgument("remove") && HasArgument("/all")) {
    removeAll_ = true;
    return false;
  }
  if (IsOemUpgrade()) {
    return false;
  }
  for (const char *word :
       {"install", "remove", "upgrade", "upgradepnp", "createtavrinetcpipport", "configtls"}) {
    if (HasArgument(word)) {
      return RunCommand();
    }
  }
  if (commandLine_.Find('?') >= 0) {
    ShowHelp();
    return true;
  }
  return false;
}

bool CmdLineInterpreter::RunCommand() {
  ValidateCommand(commandLine_);
  if (rejected_) {
    return false;
  }
  Script ticket;
  ticket.AddLine(commandLine_);
  ScriptEngine engine(installer_, ticket, OString(""), nullptr);
  if (AppServices *app = GetAppServices()) {
    engine.SetServiceRestarter([app] { app->RestartOrvelloService(); });
  }
  if (installer_) {
    installer_->Clear();
  }
  const std::uint32_t result = engine.ProcessLine();
  if (result & (ProcessLine_Reboot | ProcessLine_RebootNow)) {
    engine.ScheduleResume();
    RestartSystem();
    return true;
  }
  if (result & (ProcessLine_Failed | Process_Terminate)) {
    ReportFailure(engine);
    return true;
  }
  std::uint32_t upgrade = 0;
  if (result & ProcessLine_UpgradeScheduled) {
    upgrade = engine.Upgrade();
  }
  if (result & ProcessLine_InstallScheduled) {
    const std::uint32_t install = engine.Install(true);
    if (install & ProcessLine_RebootNow) {
      engine.ScheduleResume();
      RestartSystem();
      return true;
    }
    if ((install & ProcessLine_Success) && engine.GetPostInstallFlag()) {
      engine.RunPostInstall(ticket);
    } else if (install & Process_Terminate) {
      // The installer took back what it added; the user learns that nothing was installed.
      ReportFailure(engine);
      return true;
    }
  }
  if ((upgrade & ProcessLine_Failed) && !(upgrade & ProcessLine_Reboot)) {
    // A file that could not be replaced (its old one is back) or settings not restored.
    ReportFailure(engine);
    return true;
  }
  if ((upgrade & ProcessLine_Reboot) || engine.GetDelayedFiles() > 0) {
    engine.ScheduleResume();
    RestartSystem();
  } else {
    engine.RestartServices();
  }
  return true;
}

void CmdLineInterpreter::ReportFailure(ScriptEngine &engine) {
  failed_ = true;
  const OString text = LoadResString(engine_strings::kOperationFailed);
  engine_log::WriteAlways("CmdLineInterpreter::Run", text + " Command line:\"" + commandLine_ + "\"",
                          OEventLog::kError);
  // The box names what the run could not put back, and why a package was refused: a user
  // who reads only the box must not take the system for whole.
  CmdLineMessage(installer_ ? text + run_report::FailureDetails(*installer_) : text, win::MB_ICONWARNING);
  engine.RestartServices();
}

void CmdLineInterpreter::ValidateCommand(const OString &line) {
  OString lower = line;
  lower.MakeLower();
  if (lower.Find("autodetect") >= 0) {
    autodetect_ = true;
  }
  // The word install with its switches, or alone at the end of the line (a bare
  // "install" has neither /model nor /port, and is refused for that like any other).
  const bool install = lower.Find("install ") >= 0 || (" " + lower + " ").Find(" install ") >= 0;
  if (driverFolder_.GetLength() == 0 || !install) {
    return;
  }
  const OString model = GetCommandLineSwitchValue(line, OString("/model"));
  const OString port = GetCommandLineSwitchValue(line, OString("/port"));
  const char *missing = nullptr;
  const char *switchName = nullptr;
  if (model.GetLength() == 0) {
    missing = "Model name is missing. Command line:";
    switchName = "\n/model:";
  } else if (port.GetLength() == 0) {
    missing = "Port name is missing. Command line:";
    switchName = "\n/port:";
  }
  if (missing) {
    if (engine_log::IsEnabled(OEventLog::kError)) {
      engine_log::Write("CmdLineInterpreter::ValidateCommand", OString(missing) + "\"" + line + "\"",
                        OEventLog::kError);
    }
    rejected_ = true;
    CmdLineMessage(LoadResString(engine_strings::kErrorOccurred) + switchName, win::MB_OK);
    return;
  }
  if (!installer_) {
    return;
  }
  if (!packageLoaded_) {
    installer_->LoadInfDirectory(driverFolder_);
    packageLoaded_ = true;
  }
  if (installer_->FindModel(model)) {
    return;
  }
  if (engine_log::IsEnabled(OEventLog::kError)) {
    engine_log::Write("CmdLineInterpreter::ValidateCommand",
                      OString("Model name not found. Command line:") + "\"" + line + "\"", OEventLog::kError);
  }
  rejected_ = true;
  OString text = LoadResString(engine_strings::kInstallPrinterFailed);
  text.Replace(OString("%1"), model);
  CmdLineMessage(text, win::MB_OK);
}

bool CmdLineInterpreter::ValidateCommandFile(const OString &commandLine) {
  if (!FindTicketFile(commandLine, commandFile_)) {
    return false;
  }
  OStringArray lines;
  if (!ReadTextFileLines(commandFile_, lines)) {
    rejected_ = true;
    OString text = LoadResString(engine_strings::kFileMissing);
    text.Replace(OString("%1"), commandFile_);
    CmdLineMessage(text, win::MB_OK);
    return true;
  }
  int commands = 0;
  for (int i = 0; i < lines.GetSize(); ++i) {
    OString line = lines[i];
    line.TrimLeft(OString(" \t\r\n"));
    commands += line.GetLength() > 0 ? 1 : 0;
  }
  if (commands > Script::kMostLines) {
    rejected_ = true;
    OString text = LoadResString(engine_strings::kTicketTooLong);
    text.Replace(OString("%1"), commandFile_);
    OString most;
    most += Script::kMostLines;
    text.Replace(OString("%2"), most);
    engine_log::WriteAlways("CmdLineInterpreter::ValidateCommandFile", text, OEventLog::kError);
    CmdLineMessage(text, win::MB_OK);
    return true;
  }
  // Every line a command (a done or failed one keeps its mark), in text: anything else
  // is no ticket, and refused before a run could hang on it.
  for (int i = 0; i < lines.GetSize(); ++i) {
    OString line = lines[i];
    line.TrimLeft(OString(" \t\r\n"));
    line.TrimRight(OString(" \t\r\n"));
    if (line.GetLength() > 0 && !IsTicketLine(line)) {
      rejected_ = true;
      OString text = LoadResString(engine_strings::kNotATicket);
      text.Replace(OString("%1"), commandFile_);
      engine_log::WriteAlways("CmdLineInterpreter::ValidateCommandFile", text, OEventLog::kError);
      CmdLineMessage(text, win::MB_OK);
      return true;
    }
  }
  for (int i = 0; i < lines.GetSize(); ++i) {
    OString line = lines[i];
    line.TrimLeft(OString(" \t\r\n"));
    line.TrimRight(OString(" \t\r\n"));
    if (line.GetLength() > 0) {
      ValidateCommand(line);
    }
  }
  return true;
}

void CmdLineInterpreter::ShowHelp() {
  OResourceFile archive;
  archive.AddArchive(GetResourceArchivePath());
  const OString folder = GetWizardTempDirectory();
  if (folder.GetLength() == 0) {
    return;  // no folder of the program's own to put the page in
  }
  const OString page = folder + "\\Corvane-CommandLine.html";
  if (!archive.Extract(OString("CommandLine[enu].html"), page, OResourceFlags::kTemporary)) {
    return;
  }
  win::files().MoveFileExW(page.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
  win::shell().ShellExecuteW(nullptr, u"open", page.GetWide(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

void CmdLineInterpreter::RestartSystem() {
  CmdLineMessage(LoadResString(engine_strings::kRestartNeeded), win::MB_OK);
  RequestSystemRestart();
}

bool RequestSystemRestart() {
  win::OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = sizeof version;
  if (win::systemInfo().GetVersionExW(&version) && version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) {
    win::ISecurity &security = win::security();
    win::IKernel &kernel = win::kernel();
    win::HANDLE token = nullptr;
    if (!security.OpenProcessToken(kernel.GetCurrentProcess(),
                                   win::TOKEN_ADJUST_PRIVILEGES | win::TOKEN_QUERY, &token)) {
      return false;
    }
    win::TOKEN_PRIVILEGES privileges;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = win::SE_PRIVILEGE_ENABLED;
    security.LookupPrivilegeValueW(nullptr, win::SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
    security.AdjustTokenPrivileges(token, win::FALSE, &privileges, 0, nullptr, nullptr);
    const win::DWORD error = kernel.GetLastError();
    kernel.CloseHandle(token);
    if (error != win::ERROR_SUCCESS) {
      return false;
    }
  }
  return win::systemInfo().ExitWindowsEx(win::EWX_REBOOT, kRestartReason) != win::FALSE;
}
