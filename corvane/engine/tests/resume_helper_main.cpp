// The program a resumed run starts at the next logon ("<program> @<ticket file>"), on
// the simulated system of CORVANE_SYSROOT: it runs the ticket with the engine and
// writes what happened to "<ticket file>.report": one line per result of ProcessLine
// (hexadecimal), the outcome, then the ticket's lines as the run left them.
#include <cstdio>
#include <string>

#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/script_run.h"
#include "platform/win_strings.h"

int main(int argc, char **argv) {
  if (argc != 2 || argv[1][0] != '@') {
    return 2;
  }
  OString path(win::W(argv[1] + 1).c_str());
  Script ticket;
  if (!ticket.LoadFromFile(path)) {
    return 3;
  }
  Installer installer;
  ScriptEngine engine(&installer, ticket, OString(""), nullptr);
  std::string report;
  TicketRunOutcome outcome = RunTicket(engine, true, [&report](std::uint32_t result) {
    char text[16];
    std::snprintf(text, sizeof text, "%X\n", result);
    report += text;
  });
  report += outcome == TicketRunOutcome::kFinished  ? "finished\n"
            : outcome == TicketRunOutcome::kRestart ? "restart\n"
                                                    : "terminated\n";
  for (int i = 0; i < engine.GetCount(); ++i) {
    report += win::Utf16ToUtf8(engine[i].GetWide()) + "\n";
  }
  Script out;
  OString reportPath = path + ".report";
  // The report is plain text through the system's files, like every file of the program.
  out.AddLine(OString(win::W(report).c_str()));
  return out.SaveToFile(reportPath) ? 0 : 4;
}
