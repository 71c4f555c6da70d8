#include "foundation/current_directory.h"

#include "platform/win_system.h"

OString GetCurrentDirectoryText() {
  char16_t buffer[win::MAX_PATH] = {};
  const win::DWORD n = win::files().GetCurrentDirectoryW(win::MAX_PATH, buffer);
  if (n == 0 || n >= win::MAX_PATH) {
    return OString();
  }
  return OString(buffer);
}

bool SetCurrentDirectoryText(const OString &directory) {
  return win::files().SetCurrentDirectoryW(directory.GetWide()) != win::FALSE;
}

OCurrentDirectory::OCurrentDirectory(const OString &directory) : saved_(GetCurrentDirectoryText()) {
  SetCurrentDirectoryText(directory);
}

OCurrentDirectory::~OCurrentDirectory() {
  SetCurrentDirectoryText(saved_);
}
