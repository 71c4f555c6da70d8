#pragma once
// The Windows version tests of the engine and the analysis: fourteen flags set once per
// process from GetVersionExW, and whether the native processor is AMD64.

#include "platform/win_system_info.h"

struct WindowsVersionFlags {
  // Exactly this version (Server 2008 also stands for Server 2008 R2).
  bool nt4 = false, windows2000 = false, xp = false, server2003 = false, vista = false, server2008 = false,
       windows7 = false, server2012 = false, windows8 = false;
  // At least this version of the NT family.
  bool nt4OrLater = false, v500OrLater = false, v501OrLater = false, v502OrLater = false, v600OrLater = false,
       v601OrLater = false, v602OrLater = false;
  bool done = false;
};

// The flags of one answer of GetVersionExW (answered false: none set).
WindowsVersionFlags ComputeWindowsVersionFlags(bool answered, const win::OSVERSIONINFOEXW &version);

void InitWindowsVersionFlags();
const WindowsVersionFlags &GetWindowsVersionFlags();
bool IsWindowsNT();
bool IsWindowsNT4();
bool IsWindows2000OrLater();
bool IsWindowsXPOrLater();
bool IsVistaOrLater();
bool IsWindows7OrLater();
bool IsWindows8OrLater();
bool IsWindows64Bit();

namespace engine_testing {
// Forgets the version flags and the 64-bit answer, for tests that change the machine.
void ResetSystemChecks();
}  // namespace engine_testing
