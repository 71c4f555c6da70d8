#pragma once
// The environment of a program on the simulated system: the host's variables (without
// the ones that tie a process to its system) with the changes SetEnvironmentVariableW
// made, handed to children; names compared ignoring case as on Windows.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

namespace win::sim {

using EnvironmentEntries = std::vector<std::pair<std::u16string, std::u16string>>;

class SimEnvironment {
 public:
  SimEnvironment();
  bool Get(std::u16string_view name, std::u16string &value);
  // value null removes the variable.
  void Set(std::u16string_view name, const std::u16string *value);
  EnvironmentEntries Entries();

 private:
  std::mutex mutex_;
  EnvironmentEntries entries_;
};

// The variables the simulated system gives each process it starts (its root, program,
// folder, command line and window state), which are not part of the Windows environment.
bool IsSystemVariable(std::string_view entry);
// "NAME=value" texts of a block, each closed by a zero, one more zero at the end. A
// leading '=' belongs to the name ("=C:=C:\\Temp").
EnvironmentEntries ParseEnvironmentBlock(const char16_t *block);

}  // namespace win::sim
