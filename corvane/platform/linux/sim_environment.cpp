/*
 * Holds a process's environment as an ordered list of names and values, filled once from the
 * host's variables and then read and changed under one mutex.
 */
#include "platform/linux/sim_environment.h"

#include <unistd.h>  // environ

#include "platform/win_strings.h"

namespace win::sim {
namespace {

std::pair<std::u16string, std::u16string> SplitEntry(std::u16string_view entry) {
  // Searching from index 1 keeps a leading '=' in the name, and only the next one splits: A=b=c
  // gives A and b=c.
  std::size_t at = entry.find(u'=', 1);
  if (at == std::u16string_view::npos) {
    return {std::u16string(entry), std::u16string()};
  }
  return {std::u16string(entry.substr(0, at)), std::u16string(entry.substr(at + 1))};
}

}  // namespace

bool IsSystemVariable(std::string_view entry) {
  for (const char *prefix : {"CORVANE_SYSROOT=", "CORVANE_PROGRAM=", "CORVANE_CWD=", "CORVANE_COMMAND_LINE=",
                             "CORVANE_SHOW_WINDOW="}) {
    if (entry.rfind(prefix, 0) == 0) {
      return true;
    }
  }
  return false;
}

EnvironmentEntries ParseEnvironmentBlock(const char16_t *block) {
  EnvironmentEntries entries;
  // A null block gives an empty list. Each step skips the text and its closing zero; an empty text
  // ends the block.
  while (block && *block) {
    std::u16string_view entry(block);
    entries.push_back(SplitEntry(entry));
    block += entry.size() + 1;
  }
  return entries;
}

SimEnvironment::SimEnvironment() {
  for (char **e = environ; e && *e; ++e) {
    if (!IsSystemVariable(*e)) {
      entries_.push_back(SplitEntry(Utf8ToUtf16(*e)));
    }
  }
}

bool SimEnvironment::Get(std::u16string_view name, std::u16string &value) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::u16string folded = FoldCase(name);
  for (const auto &[key, text] : entries_) {
    if (FoldCase(key) == folded) {
      value = text;
      return true;
    }
  }
  return false;
}

void SimEnvironment::Set(std::u16string_view name, const std::u16string *value) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::u16string folded = FoldCase(name);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // A change keeps the entry's place and first spelling: setting PATH updates an existing Path.
    if (FoldCase(it->first) == folded) {
      if (value) {
        it->second = *value;
      } else {
        entries_.erase(it);
      }
      return;
    }
  }
  if (value) {
    entries_.emplace_back(std::u16string(name), *value);
  }
}

EnvironmentEntries SimEnvironment::Entries() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy made under the lock, so the caller can walk it freely.
  return entries_;
}

}  // namespace win::sim
