// corvane-wintools: Windows' own programs on the simulated system.
#include <iostream>
#include <memory>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "tools/winsim/wintools.h"

int main(int argc, char **argv) {
  try {
    auto system = std::dynamic_pointer_cast<win::sim::SimSystem>(win::currentSystem());
    if (!system) {
      std::cerr << "corvane-wintools: no simulated system\n";
      return 1;
    }
    // Windows' tools are native programs of the machine.
    system->SetProgramBits(system->machine().Is64BitWindows() ? 64 : 32);
    std::string tool = argv[0];
    tool = tool.substr(tool.find_last_of('/') + 1);
    wintools::Args args(argv + 1, argv + argc);
    const char *line = std::getenv("CORVANE_COMMAND_LINE");
    std::string commandLine = line ? line : std::string();
    if (win::FoldCase(win::Utf8ToUtf16(tool)) == win::FoldCase(u"corvane-wintools") && !args.empty()) {
      tool = args.front();  // started by hand: the tool is the first argument
      args.erase(args.begin());
    }
    int code = 0;
    if (!wintools::Run(*system, tool, args, commandLine, std::cout, code)) {
      std::cerr << "corvane-wintools: no tool named " << tool << "\n";
      return 1;
    }
    std::cout.flush();
    // Windows errors (0xE0000235) do not fit a Linux exit status.
    win::sim::RecordExitCode(system->Context(), static_cast<win::DWORD>(code));
    return code & 0xFF;
  } catch (const std::exception &e) {
    std::cerr << "corvane-wintools: " << e.what() << "\n";
    return 1;
  }
}
