#pragma once
// The whole-system dump of a simulated Windows as the user's system: without the
// program's rollback record (kept, or set aside), its own empty data folders (a run ended
// before its record was first written cannot know that it made them; they hold nothing
// of the user's) and the wizard's settings file beside the program (saved key by key as
// the wizard closes, and probed for at its start; no part of an install).

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "system_dump.h"

namespace app_test {

// Whether a dump line is about one of the program's own data folders (the entry of the
// folder itself, its owner or access list; never a file in it).
inline bool IsOwnDataFolderLine(std::string line) {
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::size_t at = line.find("\\5c"); at != std::string::npos; at = line.find("\\5c")) {
    line.replace(at, 3, "/");
  }
  if (line.rfind("c:/", 0) == 0) {
    line.erase(1, 1);
  }
  const std::size_t bar = line.find(" | ");
  std::string path = bar == std::string::npos ? line : line.substr(0, bar);
  if (!path.empty() && path.back() == '\\') {
    path.pop_back();
  }
  for (const char *folder : {"c/programdata/tavrine", "c/programdata/tavrine/corvane",
                             "c/programdata/tavrine/corvane/temp", "c/programdata/tavrine/drivers",
                             "c/programdata/tavrine/drivers/dump", "c/programdata/tavrine/drivers/temp"}) {
    if (path == folder) {
      return true;
    }
  }
  return false;
}

// The dump of the user's system (see above).
inline std::string UserDump(const std::string &root) {
  std::istringstream in(engine_test::DumpSimulatedSystem(root));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool record =
        lower.find("programdata") != std::string::npos && lower.find("rollback.") != std::string::npos;
    if (!record && lower.find("corvane.ini") == std::string::npos && !IsOwnDataFolderLine(line)) {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace app_test
