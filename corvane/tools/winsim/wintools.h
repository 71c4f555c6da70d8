#pragma once
// corvane-wintools: the Windows programs the installer starts (pnputil, cmd, certutil,
// regsvr32, rundll32, cscript and the driver package's port helper), acting on the
// simulated system of CORVANE_SYSROOT. One program, named by the file it is started
// as; `winsim install-tools` puts the copies in place.

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/sim_system.h"

namespace wintools {

using Args = std::vector<std::string>;

// Each returns the program's exit code; what it prints goes to out.
int Pnputil(win::sim::SimSystem &system, const Args &args, std::ostream &out);
int Certutil(win::sim::SimSystem &system, const Args &args, std::ostream &out);
// cmd /C with the rest of its command line as written (quotes kept).
int Cmd(win::sim::SimSystem &system, const std::string &commandLine, std::ostream &out);
int Regsvr32(win::sim::SimSystem &system, const Args &args, std::ostream &out);
int Rundll32(win::sim::SimSystem &system, const std::string &commandLine, std::ostream &out);
int Cscript(win::sim::SimSystem &system, const Args &args, std::ostream &out);
int Wendlor64(win::sim::SimSystem &system, const Args &args, std::ostream &out);

// Runs the tool of that name (file name without its folder, ".exe" optional, any case)
// with its arguments and raw command line, its exit code in code; false when there is
// no such tool.
bool Run(win::sim::SimSystem &system, const std::string &tool, const Args &args,
         const std::string &commandLine, std::ostream &out, int &code);

// Windows' splitting of a command line into arguments (quotes removed).
Args SplitArguments(const std::string &commandLine);
// A path of the command line made absolute against the current directory.
std::u16string FullPath(const std::string &path);

}  // namespace wintools
