// Links every object of corvane's Windows libraries into one program; it only reports
// the Windows version through the platform layer when run.
#include <cstdio>

#include "platform/win_system.h"

int main() {
  win::OSVERSIONINFOEXW info;
  if (!win::systemInfo().GetVersionExW(&info)) {
    return 1;
  }
  std::printf("Windows %u.%u build %u\n", static_cast<unsigned>(info.dwMajorVersion),
              static_cast<unsigned>(info.dwMinorVersion), static_cast<unsigned>(info.dwBuildNumber));
  return 0;
}
