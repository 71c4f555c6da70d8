// The installer's control of the Print Spooler: polled once a second, at most 30 times.
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/service_manager.h"
#include "platform/win_system.h"

namespace {

constexpr int kSpoolerRounds = 30;
constexpr win::DWORD kSpoolerPollMs = 1000;
const char16_t kSpoolerService[] = u"Spooler";

// "Print Spooler <what>.  Final State = <state name>" (two blanks before "Final").
void SpoolerLogFinalState(const char *context, const char *what, const OString &stateName,
                          std::uint32_t mask) {
  engine_log::Write(context, OString("Print Spooler ") + what + ".  Final State = " + stateName, mask);
}

}  // namespace

// Windows numbers the service states from 1, so the table is read at state - 1 and its order must
// follow those values: 4 gives names[3], SERVICE_RUNNING. A value outside 1 to 7, such as 0,
// becomes "Unknown (0)".
OString Installer::SpoolerStateName(int state) {
  static const char *const names[] = {"SERVICE_STOPPED", "SERVICE_START_PENDING",    "SERVICE_STOP_PENDING",
                                      "SERVICE_RUNNING", "SERVICE_CONTINUE_PENDING", "SERVICE_PAUSE_PENDING",
                                      "SERVICE_PAUSED"};
  if (state >= 1 && state <= 7) {
    return OString(names[state - 1]);
  }
  OString text("Unknown (");
  text += state;
  text += ")";
  return text;
}

OString Installer::GetSpoolerStateName() const {
  return SpoolerStateName(spoolerState_);
}

// Trusts spoolerState_, the state read last, and returns at once when that says running or paused;
// a caller that needs the present state goes through EnsureSpoolerRunning. Clearing
// spoolerTimedOut_ lets a later StopSpooler try again.
bool Installer::StartSpooler() {
  const char *context = "Installer::StartSpooler";
  spoolerTimedOut_ = false;
  if (spoolerState_ == win::SERVICE_RUNNING || spoolerState_ == win::SERVICE_PAUSED) {
    return true;
  }
  ServiceManager manager;
  std::unique_ptr<Service> spooler = manager.OpenService(OString(kSpoolerService), win::SERVICE_ALL_ACCESS);
  if (!spooler) {
    SpoolerLogFinalState(context, "started", GetSpoolerStateName(), OEventLog::kInfo);
    return true;
  }
  spooler->Start();
  for (int round = 0; round < kSpoolerRounds; ++round) {
    spoolerState_ = spooler->QueryState();
    if (spoolerState_ == win::SERVICE_RUNNING) {
      spooler.reset();
      SpoolerLogFinalState(context, "started", GetSpoolerStateName(), OEventLog::kInfo);
      return true;
    }
    // A service found stopped during the wait is asked to start again on each poll, so one call
    // can send up to 31 start requests: one before the loop and one in each of the 30 rounds.
    if (spoolerState_ == win::SERVICE_STOPPED) {
      spooler->Start();
    }
    win::kernel().Sleep(kSpoolerPollMs);
  }
  spooler.reset();
  SpoolerLogFinalState(context, "failed to start", GetSpoolerStateName(), OEventLog::kError);
  return false;
}

// Reads the real state into spoolerState_ first: StartSpooler would otherwise return on a
// remembered SERVICE_RUNNING though the spooler has stopped by itself since. Query access is
// enough for this step.
bool Installer::EnsureSpoolerRunning() {
  ServiceManager manager;
  if (std::unique_ptr<Service> spooler =
          manager.OpenService(OString(kSpoolerService), win::SERVICE_QUERY_STATUS)) {
    spoolerState_ = spooler->QueryState();
  }
  return StartSpooler();
}

bool Installer::StopSpooler() {
  const char *context = "Installer::StopSpooler";
  // Decides on the remembered state: already stopped is success, a change under way is refused
  // without waiting, and running, paused or an unknown value goes on to the stop.
  switch (spoolerState_) {
    case win::SERVICE_STOPPED:
      return true;
    case win::SERVICE_START_PENDING:
    case win::SERVICE_STOP_PENDING:
    case win::SERVICE_CONTINUE_PENDING:
    case win::SERVICE_PAUSE_PENDING:
      return false;
    default:
      break;
  }
  // Once a stop has run out of time, further stops fail at once rather than wait another 30
  // rounds, until StartSpooler clears the flag.
  if (spoolerTimedOut_) {
    engine_log::Write(context, "Print Spooler timeout previously reached, skipping StopSpooler().",
                      OEventLog::kDetailInfo);
    return false;
  }
  ServiceManager manager;
  std::unique_ptr<Service> spooler = manager.OpenService(OString(kSpoolerService), win::SERVICE_ALL_ACCESS);
  if (!spooler) {
    SpoolerLogFinalState(context, "stopped", GetSpoolerStateName(), OEventLog::kInfo);
    return true;
  }
  spooler->Stop();
  bool stopped = false;
  for (int round = 0; round < kSpoolerRounds; ++round) {
    spoolerState_ = spooler->QueryState();
    if (spoolerState_ == win::SERVICE_STOPPED) {
      stopped = true;
      break;
    }
    win::kernel().Sleep(kSpoolerPollMs);
  }
  if (!stopped) {
    spoolerTimedOut_ = true;
    engine_log::Write(context, "Print Spooler timeout reached, unable to stop Print Spooler.",
                      OEventLog::kDetailInfo);
  }
  spooler.reset();
  if (!stopped) {
    SpoolerLogFinalState(context, "failed to stop", GetSpoolerStateName(), OEventLog::kError);
    return false;
  }
  SpoolerLogFinalState(context, "stopped", GetSpoolerStateName(), OEventLog::kInfo);
  return true;
}
