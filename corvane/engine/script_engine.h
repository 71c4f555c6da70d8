#pragma once
// ScriptEngine: carries out a ticket line by line. It works on its own copy of the
// ticket and writes the line marks into it; removals, port commands and immediate
// settings work run at once, install and upgrade lines are collected for the two passes
// that follow the last line.

#include <cstdint>
#include <functional>

#include "analysis/engine_services.h"
#include "engine/line_description.h"
#include "engine/script.h"
#include "platform/win_types.h"

class DevmodeInfo;
class Installer;
class Installer_Model;
class OResourceFile;

// Result bits of ProcessLine, Install and Upgrade.
enum ProcessLineResult : std::uint32_t {
  ProcessLine_Success = 0x1,
  ProcessLine_Skipped = 0x2,
  ProcessLine_Failed = 0x4,
  ProcessLine_Reboot = 0x8,
  ProcessLine_RebootNow = 0x10,
  ProcessLine_InstallScheduled = 0x20,
  ProcessLine_UpgradeScheduled = 0x40,
  Process_Terminate = 0x1000,
  ProcessLine_EndOfTicket = 0x8000,
};

class ScriptEngine : public Script, public EngineServices {
 public:
  // An engine without installer or ticket, for line descriptions.
  ScriptEngine();
  ScriptEngine(Installer *installer, const Script &ticket, const OString &packageFolder, void *window);
  ~ScriptEngine() override;

  static int GetCommandCode(const OString &line);
  static bool LineContains(const OString &line, const OString &text);

  void LogTicket();
  std::uint32_t ProcessLine();
  OString GetCurrentLine() const;
  void MarkLine(const OString &text, bool failed);
  OString GetLineDescription(const OString &line, const TextMeasure *measure, int width, int state,
                             bool withName) const;
  void SaveTicketFile();
  bool ScheduleResume();

  // The upgrade pass over the collected upgrade lines; result bits (0x9 when a file is
  // replaced at the next restart, 0x4 when a deferred upgradedevmode line failed, 0x4
  // added when a line's printer is missing or not of the package's drivers). A file that
  // cannot be copied puts every file back, changes no printer and gives 0x1004.
  std::uint32_t Upgrade();
  // Replaces each destination by its source: 1, or 8 when a replacement waits for the
  // next restart. A copy that fails puts every destination back as it was (nothing waits
  // for the restart then) and gives 0x5.
  std::uint32_t MoveFilesXP(const OStringArray &sources, const OStringArray &destinations);
  // "DRIVER" (the spooler's driver folder + "\3"), "SYSTEM", "WINDOWS", else the word.
  OString ResolveDirectoryWord(const OString &word);
  void UpgradeAutomationPrograms(OResourceFile &archive, OStringArray &sources, OStringArray &destinations);
  void UpgradeCardPrinterFiles(OResourceFile &archive, const OStringArray &entries, OStringArray &sources,
                               OStringArray &destinations);
  void UpgradeNetworkMonitorFiles(const OString &source, OResourceFile *archive, OStringArray &sources,
                                  OStringArray &destinations);
  bool UpdateDriverVersionKeys(Installer_Model *model, const OString &driverName);
  // The first key below HKEY_LOCAL_MACHINE\root whose path holds text after its first
  // character and whose last name is name (case ignored); "" when none.
  static OString FindRegistryKeyPath(const OString &root, int view, const OString &text, const OString &name);
  // The printer's driver name; "" when it cannot be opened.
  static OString GetPrinterDriverName(const OString &printer);
  // Identical files, or a destination already listed.
  static bool IsCopyNeedless(const OStringArray &destinations, const OString &source,
                             const OString &destination);

  // Printing preferences carried across a driver change.
  bool ConvertUserDevmode(const OString &printer, const OString &keyPath, const DevmodeInfo &saved);
  bool ResetGlobalDevmode(const OString &printer, OString &package);
  static bool SetHiddenOfflineAttributes(win::HANDLE printer, bool on);
  static void ListFiles(const OString &folder, OStringArray &files);
  // The install pass: 0x1, or 0x9000 when a printer is missing afterwards (what the pass
  // added is taken back) or the publisher was refused.
  std::uint32_t Install(bool fromCommandLine);
  // Starts the program of the ticket's first /postinstall line with a model, with the
  // printer's details in the environment, and waits for it; false when none ran.
  bool RunPostInstall(const Script &ticket);
  bool SetEnvironmentValue(const OString &name, const OString &value);
  void RestartServices();
  bool RestartSpoolerOnce() override;

  // Port and TLS commands.
  bool CreateTcpPort(const OString &line);
  bool CreateTavrineTcpIpPort(const OString &line);
  bool ConfigTls(const OString &line);

  // Restarts the label software's service after the spooler (set by the application).
  void SetServiceRestarter(std::function<void()> restarter) { serviceRestarter_ = std::move(restarter); }

  int GetCurrentIndex() const { return currentIndex_; }
  bool IsDiagnosticMode() const { return diagnosticMode_; }
  const OString &GetLogPath() const { return logPath_; }
  const OString &GetTicketFilePath() const { return ticketFilePath_; }
  bool GetPostInstallFlag() const { return postInstall_; }
  // The install or upgrade line at which the run failed (without its mark); "" when none.
  const OString &GetFailedLine() const { return failedLine_; }
  // The error of an install pass that failed as a whole (the driver, its files, the
  // disk) rather than at one printer; 0 when the failure is the failed line's own.
  win::HRESULT GetRunFailure() const { return runFailure_; }
  int GetDelayedFiles() const { return delayedFiles_; }
  void AddDelayedFiles(int count) { delayedFiles_ += count; }
  const OStringArray &GetUpgradeLines() const { return upgradeLines_; }
  const OStringArray &GetInstallLines() const { return installLines_; }
  const OStringArray &GetDeferredLines() const { return deferredLines_; }
  // The lower-case names of the drivers removed in this run.
  const OStringArray &GetRemovedDrivers() const { return removedDrivers_; }
  // The printers of remove lines that were not there (their lines succeed all the same).
  const OStringArray &GetAbsentPrinters() const { return absentPrinters_; }
  bool SpoolerRestarted() const { return spoolerRestarted_; }
  Installer *GetInstaller() const { return installer_; }

 private:
  void ReadSettings();
  // Lines of the kinds that the install, upgrade, removal and Plug and Play steps carry
  // out; each returns whether the line worked.
  // True when a printer, driver or monitor was handed to the installer.
  bool ProcessInstallLine(const OString &line);
  bool ProcessRemoveLine(const OString &line);
  // Builds the element of a remove line and removes it.
  bool RemoveElement(const OString &line);
  // Whether the ticket holds an install line not yet done.
  bool InstallsLater() const;
  // What becomes of a removal on the way to an install: what it takes is kept in the
  // installer's undo; or it cannot be put back and waits until the install has
  // succeeded; or it is carried out as any ticket's (ports, monitors, status monitors,
  // folders, which the wizard's install tickets never remove).
  enum class RemovalUndo { kKept, kWaits, kAsTicketSays };
  RemovalUndo KeepForUndo(const OString &line);
  // The removals that waited for the install, carried out once it has succeeded.
  void RunWaitingRemovals();
  // A pass that failed on a ticket that removed for its install: what the removals took
  // is put back (the installer's undo); gives the result.
  std::uint32_t TakeBackChange(std::uint32_t result);
  // The /file switch of a remove line: an INF (".inf" after the first character, case
  // ignored) as a driver package, anything else as a plain file; false without the
  // switch or when the removal failed.
  bool RemoveFile(const OString &line);
  bool RemovePort(const OString &line);
  bool RemoveComponent(const OString &line);
  // The path of a /file or /directory value normalised, when the removal may take it;
  // otherwise logs the refusal, marks the line refused and returns false.
  bool AllowRemoval(const OString &path, bool folder, OString &normalised);
  bool UpgradeDevmode(const OString &line);
  bool UpgradePnp(const OString &line);
  // Writes the saved driver settings of the printer back, each key tree only when all
  // its key lines lie below the record's own key, itself one of the printer's.
  void RestoreDriverSettings(const OString &printer, const OString &path);
  // Removes the files of the old driver package folder, then the folder when all went.
  void RemoveOldPackageFolder(const OString &folder);

  Installer *installer_ = nullptr;
  void *window_ = nullptr;
  OStringArray upgradeLines_;
  OStringArray installLines_;
  OStringArray deferredLines_;
  OStringArray waitingRemovals_;  // ticket lines, as ProcessLine got them
  OString currentPackageFolder_;
  OString driverFolder_;  // the package this run installs from
  int currentIndex_ = 0;
  OString ticketFilePath_;
  bool diagnosticMode_ = false;
  OString logPath_;
  OStringArray removedDrivers_;
  OStringArray absentPrinters_;
  bool postInstall_ = false;
  OString failedLine_;
  win::HRESULT runFailure_ = 0;
  int failedMove_ = -1;  // the pair at which the last MoveFilesXP stopped
  int delayedFiles_ = 0;
  bool spoolerRestarted_ = false;
  bool removalRefused_ = false;  // the current remove line named a path outside the driver's folders
  std::function<void()> serviceRestarter_;
};
