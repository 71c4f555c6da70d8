#pragma once
// CmdLineInterpreter: looks at the program's command line at start-up and carries out a
// silent command (install, remove, upgrade, upgradepnp, createtavrinetcpipport,
// configtls) as a one-line ticket; a command file ("@"), automatic detection, removing
// everything and an OEM upgrade are left to the wizard; "?" opens the help page.
//
// The arguments are the pieces between blanks (quotes do not group), except that
// argument 0 is the whole program path as the line gives it (quoted or not), so nothing
// in the program's own folder names counts as an argument.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;
class ScriptEngine;

class CmdLineInterpreter : public OStringArray {
 public:
  CmdLineInterpreter(const OString &commandLine, Installer *installer);
  ~CmdLineInterpreter() override;
  CmdLineInterpreter(const CmdLineInterpreter &) = delete;
  CmdLineInterpreter &operator=(const CmdLineInterpreter &) = delete;

  // True when the line was handled silently (or the help page was opened): the program
  // ends. False: the wizard runs, unless IsRejected.
  bool Run();
  void ValidateCommand(const OString &line);
  // True when the line names a command file after the program path; the file is read
  // and each of its lines validated (a missing file rejects the run).
  bool ValidateCommandFile(const OString &commandLine);
  void ShowHelp();
  void RestartSystem();

  bool IsOemUpgrade() const;
  // Whether Run leaves the line to the wizard's Welcome: no command, no command file, no
  // unattended start, no help page (a user is there to answer).
  bool StartsTheWizard() const;
  bool HasNoRemove() const;
  bool HasPostInstall() const;

  void SetDriverDirectory(const OString &folder) { driverFolder_ = folder; }
  const OString &GetDriverDirectory() const { return driverFolder_; }
  const OString &GetCommandLine() const { return commandLine_; }
  // The command file named after "@" ("" when none).
  const OString &GetCommandFile() const { return commandFile_; }
  bool IsAutodetect() const { return autodetect_; }
  bool IsRemoveAll() const { return removeAll_; }
  bool IsRejected() const { return rejected_; }
  // Whether the silent command ran and failed (text 112 was shown and logged).
  bool IsFailed() const { return failed_; }

 private:
  // An argument after the first equal to word (ignoring case), or containing text.
  bool HasArgument(const char *word) const;
  bool ArgumentContains(const char *text) const;
  bool RunCommand();
  // Text 112 in a box and, whatever the masks say, in the log; the services started again.
  void ReportFailure(ScriptEngine &engine);

  OString commandLine_;
  OString driverFolder_;
  OString commandFile_;
  Installer *installer_ = nullptr;
  bool autodetect_ = false;
  bool removeAll_ = false;
  bool packageLoaded_ = false;
  bool rejected_ = false;
  bool failed_ = false;
};

// Enables the shutdown privilege (Windows NT) and asks Windows for a planned restart;
// whether the restart was asked.
bool RequestSystemRestart();
// Fills arguments with the pieces of the command line (see above).
void SplitCommandLine(const OString &commandLine, OStringArray &arguments);
// Where the arguments begin: the position after the program path (argument 0).
int CommandLineArgumentsStart(const OString &commandLine);
// The ticket file of a command line: everything after the first "@" of its arguments,
// blanks included, without the double quotes a shell user puts around a path with blanks
// (no Windows file name holds one). False when the arguments hold no "@".
bool FindTicketFile(const OString &commandLine, OString &file);
// Whether a command line asks for an OEM upgrade ("upgrade" and "/oem").
bool IsOemUpgradeCommandLine(const OString &commandLine);
// Whether the /oem value of the command line is "bo" (ignoring case).
bool IsOemEdition(const OString &commandLine);
