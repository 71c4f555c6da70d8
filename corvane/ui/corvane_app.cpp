/*
 * Runs the whole program from InitInstance and supplies the engine with settings, titles, names
 * and logs. A run loads the language, makes sure the spooler works, takes the lock that keeps runs
 * apart, takes back what an interrupted run left, and then lets the command line or the wizard do
 * the work. The clean-up at the end restarts the stopped service, unloads the language library and
 * lets the rollback record and the lock go. Settings come from an .ini file or from the registry,
 * as useIniFile says, which DecideIniFile sets before the wizard starts. Failures reach the caller
 * through exitCode_.
 */
#include "ui/corvane_app.h"

#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine/cmd_line_interpreter.h"
#include "engine/engine_log.h"
#include "engine/printer_queue.h"
#include "engine/rollback_record.h"
#include "engine/run_report.h"
#include "engine/service_manager.h"
#include "engine/ticket_line.h"
#include "foundation/oresource_file.h"
#include "foundation/ostring_array.h"
#include "foundation/system_utils.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "ui/app_strings.h"
#include "ui/corvane_event_log.h"

namespace {

// These are the state numbers Windows reports for a service. States in between, such as start
// pending, match neither and simply lead to another poll.
constexpr win::DWORD kServiceStopped = 1;
constexpr win::DWORD kServiceRunning = 4;
constexpr win::DWORD kPollMs = 1000;
// At one poll a second, 30 polls give a service about half a minute and 10 polls about ten
// seconds.
constexpr int kSpoolerPolls = 30;
constexpr int kOrvelloStopPolls = 10;
constexpr int kOrvelloStartPolls = 30;
// The dialog of the introduction page, the first the wizard makes.
constexpr int kFirstPageDialog = 133;
// Every .ini text is read with room for 511 characters.
constexpr win::DWORD kIniTextChars = 512;

// Starts the service and polls it up to polls times, a second apart, starting it again
// whenever it falls back to stopped; true once it runs.
bool AppStartAndWait(Service &service, int polls) {
  service.Start();
  for (int i = 0; i < polls; ++i) {
    // The sleep comes before the query, so a service just told to start has a second to leave the
    // stopped state before it is judged.
    win::kernel().Sleep(kPollMs);
    const int state = service.QueryState();
    if (state == static_cast<int>(kServiceRunning)) {
      return true;
    }
    if (state == static_cast<int>(kServiceStopped)) {
      service.Start();
    }
  }
  return false;
}

// Set by the constructor and cleared by the destructor; TheCorvaneApp gives null outside that
// time.
CCorvaneApp *g_corvaneApp = nullptr;

}  // namespace

CCorvaneApp *TheCorvaneApp() {
  return g_corvaneApp;
}

// Registers the built-in strings and this object as the engine's services, so the object must
// outlive engine work that calls back into it.
CCorvaneApp::CCorvaneApp() {
  SetProgramStrings(&app_strings::EnglishText);
  SetAppServices(this);
  g_corvaneApp = this;
}

// Each registration is withdrawn only if it still points to this object, so that destroying one
// instance does not cut off another that registered later.
CCorvaneApp::~CCorvaneApp() {
  if (GetAppServices() == this) {
    SetAppServices(nullptr);
  }
  if (g_corvaneApp == this) {
    g_corvaneApp = nullptr;
  }
}

// Returns false on every path, since the work is finished when it returns; the outcome is in
// exitCode_. Early returns happen before StopOrvello, so they leave no service to restart.
bool CCorvaneApp::InitInstance() {
  commandLine_ = OString(win::kernel().GetCommandLineW());
  // This record of the data folders is handed to the undo further down and is used at the end to
  // remove what a failed run made.
  dataFolders_.Capture();
  g_eventLog = CreateEventLog();
  engine_log::SetLog(g_eventLog);
  registryKey_ = "Tavrine Scientific";
  // Comes before the checks below because their error messages are loaded as resource strings and
  // should appear in the user's language.
  LoadLanguageLibrary();
  PrepareMachineKey();
  // The print server is asked only once the spooler runs, because the second check is skipped when
  // the first fails.
  if (!EnsureSpoolerRuns() || !CheckPrintServerAccess()) {
    // Nothing has been stopped yet; the language library stays until the process ends.
    // What was asked was not done: a caller's script learns of it.
    exitCode_ = kExitFailed;
    return false;
  }
  // Built before the lock is taken, as it tells whether a wizard will start and so whether the
  // user may be asked to retry.
  CmdLineInterpreter interpreter(commandLine_, &installer);
  if (!TakeRunLock(interpreter.StartsTheWizard())) {
    runLock_.Release();
    return false;
  }
  // From here on the run holds the lock. The left run is finished first, so its old changes are
  // taken back before this run makes any of its own.
  rollback_record::PrepareFolder();
  FinishLeftRun(interpreter.StartsTheWizard());
  installer.GetUndo().SetRunStartFolders(dataFolders_);
  StopOrvello();

  interpreter.SetDriverDirectory(GetDriverDirectory());
  // True means the command line did all the work and no wizard is needed.
  const bool handled = interpreter.Run();
  // A refused command line (its message shown) did nothing of what it asked, as a failed one.
  exitCode_ = interpreter.IsFailed() || interpreter.IsRejected() || leftRunFailed_ ? kExitFailed : 0;
  if (!handled && !interpreter.IsRejected()) {
    // Must come before GetSettingInt below, which reads from the .ini file or the registry
    // according to this decision.
    DecideIniFile();
    WizardStart start;
    start.commandFile = interpreter.GetCommandFile();
    start.autodetectRequested = interpreter.IsAutodetect();
    // The order ranks the switches: autodetect wins over remove all, which wins over the OEM
    // upgrade. With none of them the mode keeps its default and only the starting action is
    // chosen.
    if (interpreter.IsAutodetect()) {
      start.mode = WizardMode::kAutodetect;
    } else if (interpreter.IsRemoveAll()) {
      start.mode = WizardMode::kRemoveAll;
    } else if (interpreter.IsOemUpgrade()) {
      start.mode = WizardMode::kOemUpgrade;
    } else {
      const OString vendor = GetCommandLineSwitchValue(commandLine_, OString("/vendor"));
      // The remembered action applies only to a plain start; a vendor or either of the two
      // switches makes the wizard begin with action 0.
      const bool storedAction =
          !interpreter.HasNoRemove() && !interpreter.HasPostInstall() && vendor.GetLength() == 0;
      start.action = storedAction ? GetSettingInt(OString("Action"), 0) : 0;
    }
    // The wizard saves its settings itself after "Install Another Printer" and Finish.
    if (wizardRunner_) {
      // Starting with kInstallAnother lets the loop run at least once. "Install Another Printer"
      // opens the wizard again with the same start values, and any other result ends the loop.
      int ended = kInstallAnother;
      while (ended == kInstallAnother) {
        ended = wizardRunner_(start);
      }
      if (ended == kWizardNotShown) {
        ReportWizardNotShown();
      }
    }
  }
  RestartOrvelloService();
  if (languageLibrary) {
    // The order matters: string lookups must leave the library before it is freed, and Windows
    // does not delete the file of a library that is still loaded.
    SetResourceModule(nullptr);
    win::modules().FreeLibrary(languageLibrary);
    languageLibrary = nullptr;
    win::files().DeleteFileW(languageLibraryPath.GetWide());
  }
  // The run is over: whatever it did stays, and its rollback record with its lock goes.
  installer.GetUndo().Release();
  // Released after the rollback record is gone, so a run waiting for the lock does not find that
  // record and take it for one left by an interrupted run.
  runLock_.Release();
  if (exitCode_ == kExitFailed) {
    dataFolders_.RemoveMade();
  }
  return false;
}

// Returns true only when this run owns the lock. A wizard run can ask the user again and again,
// while an unattended one waits once for kUnattendedRunWaitMs and gives up. The caller releases
// the lock object in either case.
bool CCorvaneApp::TakeRunLock(bool interactive) {
  const char *context = "CCorvaneApp::TakeRunLock";
  // A wait of 0 only tries the lock, so a run that is alone goes on without delay or message.
  win::SystemMutex::Wait wait = runLock_.Acquire(0);
  while (wait == win::SystemMutex::Wait::kTimedOut) {
    OString holder = InstallerRunLock::DescribeHolder();
    if (holder.GetLength() == 0) {
      holder = LoadResString(app_strings::kOtherRunUnknown);
    }
    if (!interactive) {
      engine_log::WriteAlways(context, "Waiting for another run: " + holder, OEventLog::kInfo);
      wait = runLock_.Acquire(kUnattendedRunWaitMs);
      // The long wait can end with the lock, an abandoned lock or a failure; the checks after the
      // loop sort these out.
      if (wait != win::SystemMutex::Wait::kTimedOut) {
        break;
      }
      OString text = LoadResString(app_strings::kOtherRunWaitedFor);
      text.Replace(OString("%1"), holder);
      engine_log::WriteAlways(context, text, OEventLog::kError);
      exitCode_ = kExitFailed;  // a caller's script learns that nothing was done
      return false;
    }
    OString text = LoadResString(app_strings::kOtherRunAsk);
    text.Replace(OString("%1"), holder);
    const OString title = GetWizardTitle();
    // Cancel is the user's own choice, so exitCode_ is not set to failed here, unlike in the
    // unattended case.
    if (win::systemInfo().MessageBoxW(nullptr, text.GetWide(), title.GetWide(),
                                      win::MB_RETRYCANCEL | win::MB_ICONWARNING) != win::IDRETRY) {
      engine_log::WriteAlways(context, "Cancelled while another run changes the system: " + holder,
                              OEventLog::kInfo);
      return false;
    }
    // If this wait runs out too, the loop reads the holder anew, as another run may have the lock
    // by now, and asks again.
    wait = runLock_.Acquire(kWizardRunWaitMs);
  }
  if (wait == win::SystemMutex::Wait::kFailed) {
    // Without the lock the run cannot know that it is alone: it does not change anything.
    engine_log::WriteAlways(context,
                            "The lock of the installer's runs cannot be had. error code:" +
                                OString::Hex(win::kernel().GetLastError()),
                            OEventLog::kError);
    exitCode_ = kExitFailed;
    return false;
  }
  // An abandoned mutex still passes to the waiter, so this run owns the lock; the changes its last
  // owner left behind are dealt with by FinishLeftRun.
  if (wait == win::SystemMutex::Wait::kAbandoned) {
    engine_log::WriteAlways(context, OString("The last run ended without letting go of the lock"),
                            OEventLog::kInfo);
  }
  return true;
}

// Must be called with the run lock held, otherwise the record of a run still at work could be
// taken for a left one. With no such record it does nothing; otherwise the result is logged in
// both modes.
void CCorvaneApp::FinishLeftRun(bool interactive) {
  InstallUndo::LeftRun left;
  InstallUndo::FinishLeftRun(installer, left);
  if (left.outcome == InstallUndo::LeftRun::kNone) {
    return;
  }
  OString report;
  // Refused means the record could not be used and nothing was applied, so the report gives the
  // reason instead of the lists of printers and drivers.
  if (left.outcome == InstallUndo::LeftRun::kRefused) {
    report = LoadResString(app_strings::kLeftRunRefused);
    report.Replace(OString("%1"), left.reason);
  } else {
    report = LoadResString(app_strings::kLeftRunTakenBack) +
             run_report::PutBackLines(left.notPutBack, left.printers, left.drivers);
  }
  engine_log::WriteAlways(
      "CCorvaneApp::FinishLeftRun", report,
      left.outcome == InstallUndo::LeftRun::kRefused ? OEventLog::kError : OEventLog::kInfo);
  // An unattended run has no page to show the report on, so it ends with the failure code even
  // when its own work succeeds.
  if (interactive) {
    leftRunReport_ = report;  // the wizard's first page
  } else {
    leftRunFailed_ = true;  // a caller's script learns that the system was not as it left it
  }
}

// Unpacks the library of the user's language to a temporary file and loads it. Every failure on
// the way just leaves the program in English, without a message.
void CCorvaneApp::LoadLanguageLibrary() {
  // The zeroed buffer is one longer than the size passed, so the name is terminated whatever the
  // call does, and empty if it fails.
  char16_t name[9] = {};
  win::systemInfo().GetLocaleInfoW(win::LOCALE_USER_DEFAULT, win::LOCALE_SABBREVLANGNAME, name, 8);
  const std::string abbreviation = GetLanguageAbbreviation(win::Utf16ToUtf8(name).c_str());
  // English is built into the program and needs no library.
  if (OString(abbreviation.c_str()).CompareNoCase(OString("enu")) == 0) {
    return;
  }
  // For the abbreviation "deu" the entry is "Corvane[deu].dll".
  const OString entry = OString("Corvane[") + abbreviation.c_str() + "].dll";
  OResourceFile archive;
  archive.AddArchive(GetResourceArchivePath());
  languageLibraryPath = CreateUniqueTempFile(OString("tv#"));
  if (languageLibraryPath.GetLength() == 0) {
    return;
  }
  if (!archive.Extract(entry, languageLibraryPath, OResourceFlags::kTemporary)) {
    // No library of that language: English, and no empty file left behind.
    win::files().DeleteFileW(languageLibraryPath.GetWide());
    languageLibraryPath = "";
    return;
  }
  languageLibrary = win::modules().LoadLibraryExW(languageLibraryPath.GetWide(), nullptr, 0);
  if (languageLibrary) {
    SetResourceModule(languageLibrary);
  }
}

// An empty key is deleted and the work is done. Otherwise the Administrators group is given full
// access to the key and its subkeys, in the registry view that view selects.
void CCorvaneApp::PrepareMachineKey() {
  const int view = IsWow64() ? 2 : 0;
  RegistryKey key;
  if (key.DeleteIfNoSubkeys(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific"), view)) {
    return;
  }
  // The key has subkeys (or could not be deleted): Administrators get full access to
  // the whole tree.
  win::ISecurity &security = win::security();
  win::PSID administrators = nullptr;
  // The 2 says how many of the following numbers count, so the zeros are ignored. The result is
  // S-1-5-32-544, the built-in Administrators group, whose SID is the same on every machine
  // whatever the group is called there.
  if (security.AllocateAndInitializeSid(&win::SECURITY_NT_AUTHORITY, 2, win::SECURITY_BUILTIN_DOMAIN_RID,
                                        win::DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
    win::EXPLICIT_ACCESS_W access;
    access.grfAccessPermissions = win::KEY_ALL_ACCESS;
    // SET_ACCESS replaces the access this group was given before instead of adding to it, and the
    // inheritance flag passes the entry on to subkeys.
    access.grfAccessMode = win::SET_ACCESS;
    access.grfInheritance = win::CONTAINER_INHERIT_ACE;
    access.Trustee.TrusteeForm = win::TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = win::TRUSTEE_IS_GROUP;
    // With TRUSTEE_IS_SID this field carries a pointer to the SID, not a name, hence the cast.
    access.Trustee.ptstrName = static_cast<win::LPWSTR>(administrators);
    GrantRegistryTreeAccess(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific"), view,
                            administrators, &access, 1, true);
    // The access entry points into this SID, so it may be freed only after the grant.
    security.FreeSid(administrators);
  }
  key.Close();
}

// Picks the text by error: access denied becomes the request for administrator rights, any other
// error the system's own text. ERROR_SUCCESS leaves the text empty, and for the spooler that
// brings up the general "failed to start" message.
void CCorvaneApp::ShowStartError(std::uint32_t error, bool spooler) {
  OString text;
  if (error == win::ERROR_ACCESS_DENIED) {
    text = LoadResString(app_strings::kAdministratorNeeded);
  } else if (error != win::ERROR_SUCCESS) {
    text = GetSystemErrorText(error);
  }
  // A wait that ran out without a failing call has no error of its own to show.
  if (text.GetLength() == 0 && spooler) {
    text = LoadResString(app_strings::kSpoolerFailed);
  }
  const OString title = GetWizardTitle();
  win::systemInfo().MessageBoxW(nullptr, text.GetWide(), title.GetWide(), win::MB_ICONERROR);
}

bool CCorvaneApp::EnsureSpoolerRuns() {
  ServiceManager manager;
  std::unique_ptr<Service> spooler;
  if (manager.IsOpen()) {
    spooler = manager.OpenService(OString("Spooler"), win::SERVICE_ALL_ACCESS);
  }
  if (!spooler) {
    // The last error is read before anything else is called, since a later call could overwrite
    // it. It covers both a service manager and a service that did not open.
    ShowStartError(win::kernel().GetLastError(), true);
    return false;
  }
  if (spooler->QueryState() == static_cast<int>(kServiceRunning) ||
      AppStartAndWait(*spooler, kSpoolerPolls)) {
    return true;
  }
  ShowStartError(win::ERROR_SUCCESS, true);
  return false;
}

// Needed only before Windows version 6 (Vista); later versions, and a version that cannot be read,
// pass without a test.
bool CCorvaneApp::CheckPrintServerAccess() {
  win::OSVERSIONINFOEXW version;
  version.dwOSVersionInfoSize = sizeof version;
  if (!win::systemInfo().GetVersionExW(&version) || version.dwMajorVersion >= 6) {
    return true;
  }
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::SERVER_ACCESS_ADMINISTER;
  win::HANDLE server = nullptr;
  // A null name opens the local print server itself. Asking for administer access makes the call
  // fail at once for a user without that right, before anything has been changed.
  if (!win::spooler().OpenPrinterW(nullptr, &server, &defaults)) {
    ShowStartError(win::kernel().GetLastError(), false);
    return false;
  }
  win::spooler().ClosePrinter(server);
  return true;
}

// A service that is not installed or is already stopped is left alone, and orvelloStopped stays
// unset so that nothing is started at the end.
void CCorvaneApp::StopOrvello() {
  ServiceManager manager;
  std::unique_ptr<Service> orvello;
  if (manager.IsOpen()) {
    orvello = manager.OpenService(OString("Orvello"), win::SERVICE_ALL_ACCESS);
  }
  if (!orvello || orvello->QueryState() == static_cast<int>(kServiceStopped)) {
    return;
  }
  orvello->Stop();
  // Set before the wait, so the service is started again even if it takes longer than the ten
  // polls to stop.
  orvelloStopped = true;
  for (int i = 0; i < kOrvelloStopPolls; ++i) {
    win::kernel().Sleep(kPollMs);
    if (orvello->QueryState() == static_cast<int>(kServiceStopped)) {
      break;
    }
  }
}

// Does nothing unless StopOrvello stopped the service. The flag is cleared only once the service
// runs again.
void CCorvaneApp::RestartOrvelloService() {
  if (!orvelloStopped) {
    return;
  }
  ServiceManager manager;
  std::unique_ptr<Service> orvello;
  if (manager.IsOpen()) {
    orvello = manager.OpenService(OString("Orvello"), win::SERVICE_ALL_ACCESS);
  }
  if (!orvello) {
    return;
  }
  if (orvello->QueryState() == static_cast<int>(kServiceRunning) ||
      AppStartAndWait(*orvello, kOrvelloStartPolls)) {
    orvelloStopped = false;
  }
}

void CCorvaneApp::ReportWizardNotShown() {
  exitCode_ = kExitFailed;
  OString text = LoadResString(app_strings::kWizardNotShown);
  // The pages' dialogs come from the program's module: why it has none, as the system says.
  win::IModules &modules = win::modules();
  // The last error means something only after a failed call, so a dialog that is found counts as
  // ERROR_SUCCESS. The log then shows code 0 and the message box gets no system reason.
  const win::DWORD error = modules.FindResourceW(modules.GetModuleHandleW(nullptr),
                                                 win::MAKEINTRESOURCEW(kFirstPageDialog), win::RT_DIALOG)
                               ? win::ERROR_SUCCESS
                               : win::kernel().GetLastError();
  engine_log::WriteAlways("CCorvaneApp::InitInstance", text + " error code:" + OString::Hex(error),
                          OEventLog::kError);
  const OString reason = error != win::ERROR_SUCCESS ? GetSystemErrorText(error) : OString();
  if (reason.GetLength() > 0) {
    text += "\r\n\r\n" + reason;
  }
  const OString title = GetWizardTitle();
  win::systemInfo().MessageBoxW(nullptr, text.GetWide(), title.GetWide(), win::MB_ICONERROR);
}

// Chooses the .ini file if it exists or could be created beside its path, and the registry
// otherwise. CREATE_NEW tests both in one call without touching an existing file's contents.
void CCorvaneApp::DecideIniFile() {
  const OString ini = GetIniFilePath();
  if (ini.GetLength() == 0) {
    useIniFile = false;
    return;
  }
  win::HANDLE file = win::files().CreateFileW(ini.GetWide(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW,
                                              win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != win::INVALID_HANDLE_VALUE) {
    // The probe file is closed before it is deleted, as it was opened without sharing and must not
    // stay behind empty.
    win::kernel().CloseHandle(file);
    win::files().DeleteFileW(ini.GetWide());
    useIniFile = true;
    return;
  }
  const win::DWORD error = win::kernel().GetLastError();
  // "Already exists" is the good failure: the file is there to be read. Any other error, such as a
  // folder that cannot be written to, leads to the registry.
  useIniFile = error == win::ERROR_ALREADY_EXISTS || error == win::ERROR_FILE_EXISTS;
}

// For a program named Setup.exe and the company "Tavrine Scientific" this gives "Software\Tavrine
// Scientific\Setup\Corvane". Only the last extension is cut, so renaming the program moves its
// settings to another key.
OString CCorvaneApp::ProfileKeyPath() const {
  OString name = GetFileNameFromPath(GetProgramPath());
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) {
    name = name.Left(dot);
  }
  const OString company = registryKey_.GetLength() > 0 ? registryKey_ : OString("Tavrine Scientific");
  return "Software\\" + company + "\\" + name + "\\Corvane";
}

OString CCorvaneApp::IniText(const char *section, const OString &key, const OString &defaultValue) {
  char16_t buffer[kIniTextChars] = {};
  const OString ini = GetIniFilePath();
  const OString sectionName(section);
  win::profile().GetPrivateProfileStringW(sectionName.GetWide(), key.GetWide(), defaultValue.GetWide(),
                                          buffer, kIniTextChars, ini.GetWide());
  return OString(buffer);
}

int CCorvaneApp::GetSettingInt(const OString &key, int defaultValue) {
  if (useIniFile) {
    const OString ini = GetIniFilePath();
    return static_cast<int>(
        win::profile().GetPrivateProfileIntW(u"Settings", key.GetWide(), defaultValue, ini.GetWide()));
  }
  RegistryKey profile(win::HKEY_CURRENT_USER, ProfileKeyPath());
  // The default passes through the unsigned type and back unchanged: -1 becomes 0xFFFFFFFF and
  // returns as -1.
  return static_cast<int>(profile.QueryDword(key, static_cast<std::uint32_t>(defaultValue)));
}

OString CCorvaneApp::GetSettingString(const OString &key, const OString &defaultValue) {
  if (useIniFile) {
    OString text = IniText("Settings", key, defaultValue);
    // An empty .ini value counts as missing and falls through to the registry; GetSettingInt has
    // no such second source.
    if (text.GetLength() > 0) {
      return text;
    }
  }
  RegistryKey profile(win::HKEY_CURRENT_USER, ProfileKeyPath());
  return profile.QueryString(key, defaultValue);
}

void CCorvaneApp::WriteSettingInt(const OString &key, int value) {
  if (useIniFile) {
    WriteSettingString(key, OString(value));
    return;
  }
  RegistryKey profile;
  // If the key cannot be created, the setting is dropped without a message.
  if (profile.Create(win::HKEY_CURRENT_USER, ProfileKeyPath())) {
    profile.SetDword(key, static_cast<std::uint32_t>(value));
  }
}

void CCorvaneApp::WriteSettingString(const OString &key, const OString &text) {
  if (useIniFile) {
    const OString ini = GetIniFilePath();
    win::profile().WritePrivateProfileStringW(u"Settings", key.GetWide(), text.GetWide(), ini.GetWide());
    return;
  }
  RegistryKey profile;
  if (profile.Create(win::HKEY_CURRENT_USER, ProfileKeyPath())) {
    profile.SetString(key, text);
  }
}

// Goes to the registry even when the other settings use the .ini file.
void CCorvaneApp::WriteInstallDirectory(const OString &path) {
  RegistryKey profile;
  if (profile.Create(win::HKEY_CURRENT_USER, ProfileKeyPath())) {
    profile.SetString(OString("InstallDirectory"), path);
  }
}

OString CCorvaneApp::GetDriverDirectory() {
  // The leading :: selects the free function; without it the method would call itself without end.
  return ::GetDriverDirectory();
}

std::shared_ptr<OEventLog> CCorvaneApp::CreateContextLog(const OString &contextName) {
  std::shared_ptr<CorvaneEventLog> log = CreateEventLog();
  log->SetContextName(contextName);
  return log;
}

// The OEM edition's fixed title wins over the .ini file's, and that over the string table's.
// Before DecideIniFile has run, useIniFile still has its initial value.
OString CCorvaneApp::GetWizardTitle() {
  const OString title = LoadResString(app_strings::kWizardTitle);
  if (IsOemEdition(commandLine_)) {
    return OString("Brellim-Osta");
  }
  if (useIniFile) {
    const OString configured = IniText("OEM", OString("WizardTitle"), OString(""));
    if (configured.GetLength() > 0) {
      return configured;
    }
  }
  return title;
}

OString CCorvaneApp::GetCompanyName() {
  const OString configured = useIniFile ? IniText("OEM", OString("CompanyName"), OString("")) : OString("");
  return configured.GetLength() > 0 ? configured : OString("Tavrine");
}

OString CCorvaneApp::GetDriversName() {
  const OString configured = useIniFile ? IniText("OEM", OString("DriversName"), OString("")) : OString("");
  return configured.GetLength() > 0 ? configured : OString("Drivers by Tavrine");
}

bool CCorvaneApp::HasLocalPrinters() {
  OStringArray names;
  GetPrinterNames(names);
  return names.GetSize() > 0;
}
