#pragma once
// The commands of winsim, each on the simulated system under root.

#include <ostream>
#include <string>
#include <vector>

namespace winsim {

using Args = std::vector<std::string>;

// The value of "--name VALUE" among args (removed from them), or fallback.
std::string TakeOption(Args &args, const std::string &name, const std::string &fallback = std::string());

// Each returns the exit code and writes its report to out (errors to err).
int Create(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Import(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Export(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int List(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Restart(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Log(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int MakeVersionedFile(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// Writes a resource-only library with a string table: mkstrings PATH ID=TEXT...
int MakeStringLibrary(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// What a logon does with the user's RunOnce values: each is deleted, then its command
// started (a name beginning with '!' is deleted once its command has ended).
int Logon(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// Starts a Windows command line through CreateProcessW and waits for it; the exit code
// is the program's (cut to 0-255).
int Run(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Services(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// A folder limited in size as a small volume would be: disk budget FOLDER BYTES|none.
int Disk(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
int Answers(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// The spooler's printers, drivers, monitors, ports, jobs and default printer.
int Spooler(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// Device nodes plugged in, unplugged (phantoms) and listed; the driver store's packages.
int Devices(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// Copies Windows' own programs (corvane-wintools) into System32 and the port helper
// into each package folder given.
int InstallTools(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);
// A running program's windows: dumped, driven as a user would, painted into a PNG.
int Ui(const std::string &root, const Args &args, std::ostream &out, std::ostream &err);

}  // namespace winsim
