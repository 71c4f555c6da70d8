#pragma once
// CCorvaneApp: the program's one application object. InitInstance does the whole run:
// event log, language library, the firm's machine key, the print spooler, the
// administrator check, the label software's service Orvello, then the silent command
// line or the wizard, and Orvello again at the end. It also answers what the rest of
// the program reads through the application: settings (.ini or registry profile),
// folders, the wizard title and the branding words.

#include <cstdint>
#include <functional>

#include "engine/app_services.h"
#include "engine/installer.h"
#include "engine/installer_run_lock.h"
#include "engine/installer_undo.h"
#include "foundation/ostring.h"
#include "platform/win_modules.h"

// How the wizard is asked to start.
enum class WizardMode { kNormal, kAutodetect, kRemoveAll, kOemUpgrade };

struct WizardStart {
  WizardMode mode = WizardMode::kNormal;
  int action = 0;       // the initial action of a normal start
  OString commandFile;  // the command file named after "@" ("" when none)
  bool autodetectRequested = false;
};

class CCorvaneApp : public AppServices {
 public:
  // Shows the wizard for a start; gives how it ended (kWizardFinished, kInstallAnother,
  // kWizardNotShown when the sheet could not be made, or anything else for Cancel).
  using WizardRunner = std::function<int(const WizardStart &start)>;
  static constexpr int kInstallAnother = 4;
  static constexpr int kWizardFinished = 0x3025;
  static constexpr int kWizardNotShown = -1;

  CCorvaneApp();
  ~CCorvaneApp() override;
  CCorvaneApp(const CCorvaneApp &) = delete;
  CCorvaneApp &operator=(const CCorvaneApp &) = delete;

  // The whole run; always false (the program then ends with GetExitCode).
  bool InitInstance();
  // kExitFailed after a silent command that failed or was refused, a wizard that could
  // not be shown, an unattended wizard run that failed, or a start that could not go on
  // (no spooler, no administrator); else 0.
  int GetExitCode() const { return exitCode_; }
  static constexpr int kExitFailed = 1;
  // The unattended wizard run failed (no page showed it): the program ends with a failure.
  void SetRunFailed() { exitCode_ = kExitFailed; }

  int GetSettingInt(const OString &key, int defaultValue);
  OString GetSettingString(const OString &key, const OString &defaultValue);
  void WriteSettingInt(const OString &key, int value);
  void WriteSettingString(const OString &key, const OString &text);
  void WriteInstallDirectory(const OString &path);
  OString GetDriverDirectory();
  void RestartOrvelloService() override;

  OString GetWizardTitle() override;
  std::shared_ptr<OEventLog> CreateContextLog(const OString &contextName) override;
  OString GetCompanyName();
  OString GetDriversName();
  bool HasLocalPrinters();

  void SetWizardRunner(WizardRunner runner) { wizardRunner_ = std::move(runner); }
  const OString &GetCommandLine() const { return commandLine_; }
  const OString &GetRegistryKeyName() const { return registryKey_; }
  // What the start did about a run that was ended in the middle of its change (the
  // undo it finished, or the record it refused); "" when it found none. The wizard's
  // first page shows it.
  const OString &GetLeftRunReport() const { return leftRunReport_; }
  // How long a run without a user waits for another run, and how long the wizard waits
  // each time the user asks it to.
  static constexpr win::DWORD kUnattendedRunWaitMs = 120000;
  static constexpr win::DWORD kWizardRunWaitMs = 30000;

  // Members of the application, in this order.
  win::HMODULE languageLibrary = nullptr;
  OString languageLibraryPath;
  bool useIniFile = false;
  bool orvelloStopped = false;
  Installer installer;

 private:
  void LoadLanguageLibrary();
  void PrepareMachineKey();
  bool EnsureSpoolerRuns();
  bool CheckPrintServerAccess();
  void StopOrvello();
  void DecideIniFile();
  // The user is told (with the system's reason) and the event log has it.
  void ReportWizardNotShown();
  // "Software\<registry key name>\<program name>\Corvane" of the current user.
  OString ProfileKeyPath() const;
  OString IniText(const char *section, const OString &key, const OString &defaultValue);
  void ShowStartError(std::uint32_t error, bool spooler);
  // One run changes the system at a time: false when this one ends instead (a run
  // without a user waited its time: a failure; or the user cancelled, as a cancelled
  // wizard); the event log has why.
  bool TakeRunLock(bool interactive);
  // Finishes the undo of a run that was ended (its rollback record), and says so.
  void FinishLeftRun(bool interactive);

  OString commandLine_;
  OString registryKey_;
  WizardRunner wizardRunner_;
  int exitCode_ = 0;
  // The program's data folders there at the start: a run that fails removes those it
  // made (empty ones; a run that did its work keeps them).
  DataFoldersMade dataFolders_;
  InstallerRunLock runLock_;
  OString leftRunReport_;
  bool leftRunFailed_ = false;
};

// The program's application object (the one constructed last); null when there is none.
CCorvaneApp *TheCorvaneApp();
