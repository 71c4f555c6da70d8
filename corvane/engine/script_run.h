#pragma once
// The run of a ticket with an engine, as the progress page and the command line drive
// it: every line, then the upgrade pass and the install pass, then either the
// registration of the rest for after a restart or the restart of the services.

#include <cstdint>
#include <functional>

class ScriptEngine;

enum class TicketRunOutcome {
  kFinished,    // the services were restarted; the run is complete
  kRestart,     // the rest of the ticket is registered: restart Windows now
  kTerminated,  // stopped before its end; the services were restarted
};

// onLine sees every result of ProcessLine.
TicketRunOutcome RunTicket(ScriptEngine &engine, bool fromCommandLine,
                           const std::function<void(std::uint32_t)> &onLine = {});
