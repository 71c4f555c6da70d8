/*
 * Walks a ticket one line per call: ProcessLine runs or collects the line at the current index,
 * writes its mark into the engine's own copy and moves on, so the array itself records how far the
 * run has come. ScheduleResume saves that marked copy and registers it for the next logon, where
 * done lines are skipped and failed ones tried again. Diagnostic mode, read from the registry in
 * the constructor, and the ticket detail class decide whether the ticket is also written to a file
 * or to the log.
 */
#include "engine/script_engine.h"

#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/ticket_line.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace {

const char16_t kSettingsKey[] = u"Software\\Tavrine Scientific\\Corvane";
const char16_t kRunOnceKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

bool ScriptEngineHasMark(const OString &line) {
  const char16_t first = line.GetWide()[0];
  return first == u';' || first == u'!';
}

}  // namespace

ScriptEngine::ScriptEngine() = default;

ScriptEngine::ScriptEngine(Installer *installer, const Script &ticket, const OString &packageFolder,
                           void *window)
    : Script(ticket), installer_(installer), window_(window) {
  // The settings come first because the log path is set only in diagnostic mode; SaveTicketFile
  // later puts its file in the folder of that path.
  ReadSettings();
  if (diagnosticMode_) {
    logPath_ = GetProgramFolder() + "\\Corvane.log";
  }
  driverFolder_ = packageFolder.GetLength() > 0 ? packageFolder : GetDriverDirectory();
  if (installer_) {
    installer_->LoadInfDirectory(driverFolder_);
  }
}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::ReadSettings() {
  diagnosticMode_ = false;
  RegistryKey key(win::HKEY_CURRENT_USER, OString(kSettingsKey), 0);
  if (!key.IsOpen()) {
    return;
  }
  OStringArray names;
  key.EnumValueNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(OString("DiagnosticMode")) == 0) {
      diagnosticMode_ = key.QueryDword(names[i], 0) != 0;
      return;
    }
  }
}

int ScriptEngine::GetCommandCode(const OString &line) {
  return ticket_line::GetCommandCode(line);
}

bool ScriptEngine::LineContains(const OString &line, const OString &text) {
  if (text.GetWide()[0] == u'/') {
    return ticket_line::HasSwitch(line, text);
  }
  return line.Find(text.GetWide()) >= 0;
}

OString ScriptEngine::GetCurrentLine() const {
  if (currentIndex_ >= GetCount()) {
    return OString("");
  }
  const OString &line = (*this)[currentIndex_];
  return ScriptEngineHasMark(line) ? line.Mid(1) : line;
}

// The text is compared without its mark, so a caller may pass a line as it stood before or after
// processing. With failed set, a match gets "!" in place of any mark it had. Without it, a marked
// match loses its mark and is pending again, so "!remove x" becomes "remove x", while an unmarked
// one stays as it is.
void ScriptEngine::MarkLine(const OString &markedText, bool failed) {
  OString text = ScriptEngineHasMark(markedText) ? markedText.Mid(1) : markedText;
  if (text.GetLength() == 0) {
    return;
  }
  for (int i = 0; i < GetCount(); ++i) {
    OString &line = (*this)[i];
    int at = line.Find(text.GetWide());
    if (at == 0) {
      if (failed) {
        line = "!" + line;
      }
    } else if (at == 1 && ScriptEngineHasMark(line)) {
      line = failed ? "!" + line.Mid(1) : line.Mid(1);
    }
  }
}

OString ScriptEngine::GetLineDescription(const OString &line, const TextMeasure *measure, int width,
                                         int state, bool withName) const {
  return line_description::Describe(line, measure, width, state, withName);
}

void ScriptEngine::SaveTicketFile() {
  bool details = engine_log::IsEnabled(engine_log::kTicketDetails);
  if (!diagnosticMode_ && !details) {
    return;
  }
  if (diagnosticMode_) {
    int slash = logPath_.ReverseFind(u'\\');
    OString folder = slash >= 0 ? logPath_.Left(slash) : OString("");
    ticketFilePath_ =
        folder + "\\CorvaneTicket_" + OString(std::uint64_t(win::clock().GetTickCount64())) + ".ticket";
    SaveToFile(ticketFilePath_);
  }
  if (details) {
    LogTicketDetails();
  }
}

void ScriptEngine::LogTicket() {
  if (!diagnosticMode_ && !engine_log::IsEnabled(engine_log::kTicketDetails)) {
    return;
  }
  SaveTicketFile();
  engine_log::Write("ScriptEngine::LogTicket", "Processing script ticket: " + ticketFilePath_,
                    OEventLog::kDetailInfo);
}

std::uint32_t ScriptEngine::ProcessLine() {
  if (currentIndex_ >= GetCount()) {
    return ProcessLine_EndOfTicket;
  }
  const OString line = (*this)[currentIndex_];
  // A done line only advances the index, yet its /postinstall switch is still noted, so a resumed
  // run knows of it. EndOfTicket is not added here: when the last line is skipped, it comes with
  // the next call.
  if (line.GetWide()[0] == u';') {
    if (LineContains(line, OString("/postinstall"))) {
      postInstall_ = true;
    }
    ++currentIndex_;
    return ProcessLine_Success | ProcessLine_Skipped;
  }
  engine_log::Write("ScriptEngine::ProcessLine", "Processing line: " + line, OEventLog::kDetailInfo);
  const bool retried = line.GetWide()[0] == u'!';
  const OString work = retried ? line.Mid(1) : line;
  std::uint32_t result = 0;
  switch (GetCommandCode(work)) {
    case ticket_line::kInstall:
      if (ProcessInstallLine(work)) {
        installLines_.Add(line);
      }
      result = ProcessLine_Success | ProcessLine_InstallScheduled;
      break;
    case ticket_line::kRemove:
      // Cleared for each remove line, because the flag is set inside the removal and read below to
      // tell a refusal from a failure that a restart may cure.
      removalRefused_ = false;
      if (ProcessRemoveLine(work)) {
        result = ProcessLine_Success;
      } else if (removalRefused_) {
        result = ProcessLine_Failed;  // a restart would not change the answer
      } else {
        // The line gets its "!" further down, and that mark is what makes the attempt after the
        // restart count as the second.
        result = ProcessLine_RebootNow | ProcessLine_Failed;
        engine_log::WriteText(
            "ScriptEngine::ProcessLine returning ProcessLine_RebootNow because Remove failed",
            OEventLog::kDetailInfo);
      }
      break;
    case ticket_line::kUpgrade:
      upgradeLines_.Add(work);
      result = ProcessLine_Success | ProcessLine_UpgradeScheduled;
      break;
    case ticket_line::kUpgradeDevmode:
      // The settings have to be converted by the driver the printer ends up with, so this line
      // waits while upgrade or install lines are collected. When both kinds are, it is reported
      // with the upgrade pass.
      if (upgradeLines_.GetSize() > 0) {
        deferredLines_.Add(line);
        result = ProcessLine_Success | ProcessLine_UpgradeScheduled;
      } else if (installLines_.GetSize() > 0) {
        deferredLines_.Add(line);
        result = ProcessLine_Success | ProcessLine_InstallScheduled;
      } else {
        result = UpgradeDevmode(work) ? ProcessLine_Success : ProcessLine_Failed;
      }
      break;
    case ticket_line::kCreateTcpPort:
      result = CreateTcpPort(work) ? (ProcessLine_Success | ProcessLine_Reboot) : ProcessLine_Failed;
      break;
    case ticket_line::kUpgradePnp:
      result = UpgradePnp(work) ? ProcessLine_Success : Process_Terminate;
      break;
    case ticket_line::kCreateTavrineTcpIpPort:
      result = CreateTavrineTcpIpPort(work) ? ProcessLine_Success : ProcessLine_Failed;
      break;
    case ticket_line::kConfigTls:
      result = ConfigTls(work) ? ProcessLine_Success : ProcessLine_Failed;
      break;
    // An unknown command leaves the result 0: the line is marked "!" and the index moves on, with
    // neither Success nor Failed reported.
    default:
      break;
  }
  engine_log::Write("ScriptEngine::ProcessLine", "Processed line: " + line, OEventLog::kDetailInfo);
  if (retried && result == (ProcessLine_RebootNow | ProcessLine_Failed)) {
    // The removal failed again on a fresh system: the run ends here.
    return Process_Terminate | ProcessLine_EndOfTicket;
  }
  (*this)[currentIndex_] = ((result & ProcessLine_Success) ? OString(";") : OString("!")) + work;
  ++currentIndex_;
  if (currentIndex_ >= GetCount()) {
    result |= ProcessLine_EndOfTicket;
  }
  return result;
}

bool ScriptEngine::ScheduleResume() {
  if (IsEmpty()) {
    return false;
  }
  OString folder = GetWizardTempDirectory();
  if (folder.GetLength() == 0) {
    char16_t temp[win::MAX_PATH + 1] = {};
    win::files().GetTempPathW(win::MAX_PATH, temp);
    folder = OString(temp);
  }
  char16_t file[win::MAX_PATH + 1] = {};
  // The call creates an empty file to reserve the name; SaveToFile then moves the finished ticket
  // over it.
  if (win::files().GetTempFileNameW(folder.GetWide(), u"CV", 0, file) == 0) {
    return false;
  }
  if (!SaveToFile(OString(file))) {
    return false;
  }
  // The program path is quoted: under "C:\Program Files (x86)\..." an unquoted path
  // would make Windows try "C:\Program.exe" first. The rest stays as the command line
  // reader takes it.
  OString command = "\"" + GetProgramPath() + "\" @" + OString(file);
  RegistryKey key(IsWow64() ? 2 : 0);
  // Windows runs a RunOnce command at the user's next logon and removes the value, so each further
  // restart needs a new entry.
  if (!key.Create(win::HKEY_CURRENT_USER, OString(kRunOnceKey))) {
    return false;
  }
  return key.SetString(OString("Corvane"), command);
}

void ScriptEngine::RestartServices() {
  if (installer_) {
    installer_->StartSpooler();
  }
  if (serviceRestarter_) {
    serviceRestarter_();
  }
}

// Remembers only success: after a failed stop or start the next call tries again, after a good
// restart it returns true at once.
bool ScriptEngine::RestartSpoolerOnce() {
  if (spoolerRestarted_ || !installer_) {
    return spoolerRestarted_;
  }
  if (installer_->StopSpooler()) {
    spoolerRestarted_ = installer_->StartSpooler();
  }
  return spoolerRestarted_;
}
