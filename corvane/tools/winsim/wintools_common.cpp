// The dispatch of corvane-wintools and what its tools share.
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "tools/winsim/wintools.h"

namespace wintools {

// A quote switches quoting on or off and is itself dropped; blanks separate only outside quotes.
// The line a "b c" "" gives three arguments: a, b c and an empty one. Backslashes are copied like
// other characters.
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
      // any remembers that a quote was seen, which is what keeps an empty "" as an argument while
      // a run of blanks adds none.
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
  // A path with a drive letter or a leading backslash is returned unchanged.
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

bool Run(win::sim::SimSystem &system, const std::string &toolName, const Args &args,
         const std::string &commandLine, std::ostream &out, int &code) {
  // Without a folder find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
  std::u16string tool = win::FoldCase(win::Utf8ToUtf16(toolName.substr(toolName.find_last_of("\\/") + 1)));
  if (tool.size() > 4 && tool.substr(tool.size() - 4) == win::FoldCase(u".exe")) {
    tool.resize(tool.size() - 4);
  }
  // What follows the program's own name on its command line.
  std::string rest;
  {
    // Quotes are followed so that a blank in the program's folder does not end its name: "C:\a
    // b\rundll32.exe" x.dll,Entry leaves x.dll,Entry.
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
  // The tools: those that take Windows' split arguments, and those that read their
  // command line as written.
  using Split = int (*)(win::sim::SimSystem &, const Args &, std::ostream &);
  using Whole = int (*)(win::sim::SimSystem &, const std::string &, std::ostream &);
  // Each entry sets exactly one of split and whole; the call below picks whichever is there.
  struct Tool {
    const char16_t *name;
    Split split;
    Whole whole;
  };
  static const Tool kTools[] = {
      {u"pnputil", Pnputil, nullptr},     {u"certutil", Certutil, nullptr}, {u"cmd", nullptr, Cmd},
      {u"regsvr32", Regsvr32, nullptr},   {u"rundll32", nullptr, Rundll32}, {u"cscript", Cscript, nullptr},
      {u"wendlor64", Wendlor64, nullptr},
  };
  for (const auto &entry : kTools) {
    if (tool == win::FoldCase(entry.name)) {
      code = entry.split ? entry.split(system, args, out) : entry.whole(system, rest, out);
      return true;
    }
  }
  // code is left untouched here, so callers must look at the result first.
  return false;
}

}  // namespace wintools
