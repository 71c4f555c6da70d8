#include "engine/script_run.h"

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/script_engine.h"

namespace {

// Registers the rest of the ticket for the next logon: the run ends with a restart.
TicketRunOutcome ScriptRunRestartNow(ScriptEngine &engine, const char *logText) {
  engine.ScheduleResume();
  engine_log::WriteText(logText, OEventLog::kDetailInfo);
  return TicketRunOutcome::kRestart;
}

TicketRunOutcome ScriptRunTerminate(ScriptEngine &engine) {
  engine.RestartServices();
  return TicketRunOutcome::kTerminated;
}

}  // namespace

TicketRunOutcome RunTicket(ScriptEngine &engine, bool fromCommandLine,
                           const std::function<void(std::uint32_t)> &onLine) {
  if (Installer *installer = engine.GetInstaller()) {
    installer->Clear();
  }
  engine.LogTicket();
  bool reboot = false, installs = false, upgrades = false;
  for (;;) {
    std::uint32_t result = engine.ProcessLine();
    if (onLine) {
      onLine(result);
    }
    installs = installs || (result & ProcessLine_InstallScheduled);
    upgrades = upgrades || (result & ProcessLine_UpgradeScheduled);
    if (result & ProcessLine_Reboot) {
      reboot = true;
      engine_log::WriteText("ScriptEngine::ProcessLine_Reboot setting reboot flag", OEventLog::kDetailInfo);
    }
    if (result & ProcessLine_RebootNow) {
      return ScriptRunRestartNow(
          engine, "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after processing line");
    }
    if (result & Process_Terminate) {
      return ScriptRunTerminate(engine);
    }
    if (result & ProcessLine_EndOfTicket) {
      break;
    }
  }
  if (upgrades) {
    std::uint32_t result = engine.Upgrade();
    if (result & ProcessLine_Reboot) {
      reboot = true;
    } else if (result & ProcessLine_RebootNow) {
      return ScriptRunRestartNow(
          engine, "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after engine.Upgrade");
    } else if (result & Process_Terminate) {
      return ScriptRunTerminate(engine);
    }
  }
  if (installs) {
    std::uint32_t result = engine.Install(fromCommandLine);
    if (result & ProcessLine_RebootNow) {
      return ScriptRunRestartNow(
          engine, "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after engine.Install");
    }
    if (result & Process_Terminate) {
      return ScriptRunTerminate(engine);
    }
  }
  if (reboot || engine.GetDelayedFiles() > 0) {
    return ScriptRunRestartNow(engine, "reboot flag set or delayMovedFiles > 0, turning on Restart Page");
  }
  engine.RestartServices();
  return TicketRunOutcome::kFinished;
}
