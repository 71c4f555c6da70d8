#include "engine/script_run.h"

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/script_engine.h"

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
      engine.ScheduleResume();
      engine_log::WriteText(
          "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after processing line",
          OEventLog::kDetailInfo);
      return TicketRunOutcome::kRestart;
    }
    if (result & Process_Terminate) {
      engine.RestartServices();
      return TicketRunOutcome::kTerminated;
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
      engine.ScheduleResume();
      engine_log::WriteText(
          "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after engine.Upgrade",
          OEventLog::kDetailInfo);
      return TicketRunOutcome::kRestart;
    } else if (result & Process_Terminate) {
      engine.RestartServices();
      return TicketRunOutcome::kTerminated;
    }
  }
  if (installs) {
    std::uint32_t result = engine.Install(fromCommandLine);
    if (result & ProcessLine_RebootNow) {
      engine.ScheduleResume();
      engine_log::WriteText(
          "ScriptEngine::ProcessLine_RebootNow turning on Restart Page after engine.Install",
          OEventLog::kDetailInfo);
      return TicketRunOutcome::kRestart;
    }
    if (result & Process_Terminate) {
      engine.RestartServices();
      return TicketRunOutcome::kTerminated;
    }
  }
  if (reboot || engine.GetDelayedFiles() > 0) {
    engine.ScheduleResume();
    engine_log::WriteText("reboot flag set or delayMovedFiles > 0, turning on Restart Page",
                          OEventLog::kDetailInfo);
    return TicketRunOutcome::kRestart;
  }
  engine.RestartServices();
  return TicketRunOutcome::kFinished;
}
