// The dispatch of corvane-wintools and what its tools share.
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "tools/winsim/wintools.h"

namespace wintools {

Args SplitArguments(const std::string &line) {
  Args args;
  std::string current;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any || !current.empty()) {
        args.push_back(current);
      }
      current.clear();
      any = false;
    } else {
      current.push_back(c);
    }
  }
  if (any || !current.empty()) {
    args.push_back(current);
  }
  return args;
}

std::u16string FullPath(const std::string &path) {
  std::u16string wide = win::Utf8ToUtf16(path);
  if ((wide.size() >= 2 && wide[1] == u':') || (!wide.empty() && wide[0] == u'\\')) {
    return wide;
  }
  win::WCHAR cwd[win::MAX_PATH] = {};
  win::files().GetCurrentDirectoryW(win::MAX_PATH, cwd);
  std::u16string folder = cwd;
  if (!folder.empty() && folder.back() != u'\\') {
    folder.push_back(u'\\');
  }
  return folder + wide;
}

int Run(win::sim::SimSystem &system, const std::string &toolName, const Args &args,
        const std::string &commandLine, std::ostream &out) {
  std::u16string tool = win::FoldCase(win::Utf8ToUtf16(toolName.substr(toolName.find_last_of("\\/") + 1)));
  if (tool.size() > 4 && tool.substr(tool.size() - 4) == win::FoldCase(u".exe")) {
    tool.resize(tool.size() - 4);
  }
  // What follows the program's own name on its command line.
  Args lineArgs = SplitArguments(commandLine);
  std::string rest;
  {
    bool quoted = false;
    std::size_t i = 0;
    for (; i < commandLine.size(); ++i) {
      if (commandLine[i] == '"') {
        quoted = !quoted;
      } else if (commandLine[i] == ' ' && !quoted) {
        break;
      }
    }
    rest = i < commandLine.size() ? commandLine.substr(i + 1) : std::string();
  }
  auto is = [&](const char16_t *name) { return tool == win::FoldCase(name); };
  if (is(u"pnputil")) {
    return Pnputil(system, args, out);
  }
  if (is(u"certutil")) {
    return Certutil(system, args, out);
  }
  if (is(u"cmd")) {
    return Cmd(system, rest, out);
  }
  if (is(u"regsvr32")) {
    return Regsvr32(system, args, out);
  }
  if (is(u"rundll32")) {
    return Rundll32(system, rest, out);
  }
  if (is(u"cscript")) {
    return Cscript(system, args, out);
  }
  if (is(u"wendlor64")) {
    return Wendlor64(system, args, out);
  }
  return -1;
}

}  // namespace wintools
