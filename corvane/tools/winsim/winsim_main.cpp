// winsim: the simulated Windows system's own tool.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "tools/winsim/winsim_commands.h"

namespace {

const char kUsage[] =
    "usage: winsim [--root DIR] COMMAND ...   (DIR defaults to $CORVANE_SYSROOT)\n"
    "  create [MACHINE.json]              make the system (or refresh its machine file); without a\n"
    "                                     file: Windows 10 x64 with the Spooler running. A machine\n"
    "                                     file holds what differs, e.g. {\"windows\": {\"major\": 6,\n"
    "                                     \"minor\": 0}, \"architecture\": \"x86\", \"services\":\n"
    "                                     [{\"name\": \"Spooler\", \"state\": 4}]} (state 1 stopped,\n"
    "                                     4 running; a file without services makes none)\n"
    "  import FILE.reg...                 write the keys and values of registry text\n"
    "  export KEY                         print a key tree as registry text\n"
    "                                     (HKEY_LOCAL_MACHINE\\... or an alias path)\n"
    "  list registry [KEY] | files [DIR]  list keys with values, or folders with files\n"
    "  restart                            carry out the moves due at a restart\n"
    "  log SOURCE MASK COUNT TEXT         write COUNT messages through the event log\n"
    "  mkversion PATH A.B.C.D [NAME=VALUE]...  write a program file with a version resource\n"
    "  mkstrings PATH ID=TEXT...          write a resource-only library with a string table\n"
    "  logon                              run the user's RunOnce commands (each value deleted first)\n"
    "  run \"COMMAND LINE\"                 start a program through CreateProcessW and wait for it\n"
    "  services list | set NAME STATE     show the services, or put one in a state (1-7 or a name)\n"
    "  disk budget FOLDER BYTES|none      the folder holds at most BYTES, as a small volume would\n"
    "  answers add TEXT ANSWER            answer the next message box whose text has TEXT\n"
    "  answers folder TEXT FOLDER         the next folder picker whose title has TEXT picks FOLDER\n"
    "  spooler list printers|drivers|monitors|ports|jobs | add-printer NAME PORT DRIVER [--share S]\n"
    "          [--location L] | add-driver NAME [--env E] [--version N] [--files F,...] |\n"
    "          add-job PRINTER [DOCUMENT] | port-config PORT | default [NAME]\n"
    "  devices plug|phantom IDS [--instance I] [--class C] [--desc D] [--port P] [--value N=V]... |\n"
    "          unplug INSTANCE | list | packages\n"
    "  install-tools [PACKAGE_FOLDER]...  put pnputil, cmd, certutil, regsvr32, rundll32, cscript\n"
    "                                     into System32 and Wendlor64.exe into each folder\n"
    "  ui [--pid PID] dump | click ID | type ID TEXT | check ID | uncheck ID | select ID ROW |\n"
    "     toggle ID ROW | press back|next|finish|cancel | screenshot FILE.png\n"
    "                                     a running program's windows, driven as a user would\n";

}  // namespace

int main(int argc, char **argv) {
  std::string root;
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--root") == 0) {
    root = argv[i + 1];
    i += 2;
  } else if (const char *env = std::getenv("CORVANE_SYSROOT")) {
    root = env;
  }
  if (i >= argc || root.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  std::string command = argv[i++];
  winsim::Args args(argv + i, argv + argc);
  try {
    if (command == "create") {
      return winsim::Create(root, args, std::cout, std::cerr);
    }
    if (command == "import") {
      return winsim::Import(root, args, std::cout, std::cerr);
    }
    if (command == "export") {
      return winsim::Export(root, args, std::cout, std::cerr);
    }
    if (command == "list") {
      return winsim::List(root, args, std::cout, std::cerr);
    }
    if (command == "restart") {
      return winsim::Restart(root, args, std::cout, std::cerr);
    }
    if (command == "log") {
      return winsim::Log(root, args, std::cout, std::cerr);
    }
    if (command == "mkversion") {
      return winsim::MakeVersionedFile(root, args, std::cout, std::cerr);
    }
    if (command == "mkstrings" && !args.empty()) {
      return winsim::MakeStringLibrary(root, args, std::cout, std::cerr);
    }
    if (command == "logon") {
      return winsim::Logon(root, args, std::cout, std::cerr);
    }
    if (command == "run") {
      return winsim::Run(root, args, std::cout, std::cerr);
    }
    if (command == "services") {
      return winsim::Services(root, args, std::cout, std::cerr);
    }
    if (command == "disk") {
      return winsim::Disk(root, args, std::cout, std::cerr);
    }
    if (command == "answers") {
      return winsim::Answers(root, args, std::cout, std::cerr);
    }
    if (command == "spooler") {
      return winsim::Spooler(root, args, std::cout, std::cerr);
    }
    if (command == "devices") {
      return winsim::Devices(root, args, std::cout, std::cerr);
    }
    if (command == "ui") {
      return winsim::Ui(root, args, std::cout, std::cerr);
    }
    if (command == "install-tools") {
      return winsim::InstallTools(root, args, std::cout, std::cerr);
    }
  } catch (const std::exception &e) {
    std::cerr << "winsim: " << e.what() << "\n";
    return 1;
  }
  std::cerr << kUsage;
  return 2;
}
