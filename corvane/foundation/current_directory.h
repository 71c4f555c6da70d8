#pragma once
// The process's current directory, and a scope that switches it and switches it back.

#include "foundation/ostring.h"

// Empty when the directory cannot be read or is longer than MAX_PATH.
OString GetCurrentDirectoryText();
bool SetCurrentDirectoryText(const OString &directory);

// Makes a directory current for its life; a failed switch leaves the directory as it
// was. The directory is one per process: other threads see the switch too.
class OCurrentDirectory {
 public:
  explicit OCurrentDirectory(const OString &directory);
  ~OCurrentDirectory();
  OCurrentDirectory(const OCurrentDirectory &) = delete;
  OCurrentDirectory &operator=(const OCurrentDirectory &) = delete;

 private:
  OString saved_;
};
