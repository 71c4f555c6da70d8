// winsim ui: a running program's windows dumped, driven and painted.
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>

#include "platform/linux/sim_ui.h"
#include "tools/winsim/winsim_commands.h"
#ifdef CORVANE_WINSIM_RENDER
#include "tools/sim_render/sim_render.h"
#endif

namespace winsim {
namespace {

// The process given by --pid, else the only one with a window socket.
bool PickProcess(const std::string &root, Args &args, win::DWORD &pid, std::ostream &err) {
  // When TakeOption finds no --pid it yields an empty text, and the search of the socket folder
  // decides instead.
  std::string given = TakeOption(args, "--pid");
  if (!given.empty()) {
    pid = static_cast<win::DWORD>(std::strtoul(given.c_str(), nullptr, 10));
    return pid != 0;
  }
  // Each socket is named after its process, so "4711.sock" gives 4711. A folder that cannot be
  // opened only sets ec and yields no entries, which ends as "no program with windows runs".
  std::vector<win::DWORD> found;
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(root + "/ui/windows", ec)) {
    if (entry.path().extension() == ".sock") {
      found.push_back(static_cast<win::DWORD>(std::strtoul(entry.path().stem().c_str(), nullptr, 10)));
    }
  }
  if (found.size() != 1) {
    err << "winsim: " << (found.empty() ? "no program with windows runs" : "several programs have windows")
        << " on " << root << " (--pid PID picks one)\n";
    return false;
  }
  pid = found[0];
  return true;
}

}  // namespace

int Ui(const std::string &root, const Args &given, std::ostream &out, std::ostream &err) {
  // PickProcess takes the list by a changeable reference, so it works on a copy of the const one.
  Args args = given;
  win::DWORD pid = 0;
  if (args.empty()) {
    err << "usage: winsim ui [--pid PID] dump | click ID | type ID TEXT | check ID | uncheck ID |\n"
           "       select ID ROW | toggle ID ROW | press back|next|finish|cancel | screenshot FILE\n";
    return 2;
  }
  if (!PickProcess(root, args, pid, err)) {
    return 1;
  }
  const bool screenshot = args[0] == "screenshot";
  if (screenshot && args.size() != 2) {
    err << "usage: winsim ui screenshot FILE.png\n";
    return 2;
  }
  // The words are joined by one space each, so {"click", "12"} is sent as "click 12". A screenshot
  // is sent as a plain "dump", whose answer is drawn on this side.
  std::string request;
  for (const auto &word : screenshot ? Args{"dump"} : args) {
    request += (request.empty() ? "" : " ") + word;
  }
  std::string answer, error;
  if (!win::sim::SendUiRequest(root, pid, request, answer, error)) {
    err << "winsim: " << error << "\n";
    return 1;
  }
  // A request can be delivered and still be refused: such an answer starts with "error:" and must
  // not reach out or the renderer.
  if (answer.rfind("error:", 0) == 0) {
    err << "winsim: " << answer;
    return 1;
  }
  if (!screenshot) {
    out << answer;
    return 0;
  }
#ifdef CORVANE_WINSIM_RENDER
  if (!corvane_render::RenderWindowToPng(answer, 0, args[1], &error)) {
    err << "winsim: " << error << "\n";
    return 1;
  }
  out << "wrote " << args[1] << "\n";
  return 0;
#else
  err << "winsim: this build has no renderer\n";
  return 1;
#endif
}

}  // namespace winsim
