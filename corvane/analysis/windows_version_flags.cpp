#include "analysis/windows_version_flags.h"

#include <atomic>
#include <mutex>

#include "platform/win_system.h"

namespace {

std::mutex &VersionFlagsMutex() {
  static std::mutex mutex;
  return mutex;
}

WindowsVersionFlags &VersionFlagsSlot() {
  static WindowsVersionFlags flags;
  return flags;
}

// 0 unknown, 1 no, 2 yes.
std::atomic<int> g_windows64Bit{0};

}  // namespace

WindowsVersionFlags ComputeWindowsVersionFlags(bool answered, const win::OSVERSIONINFOEXW &version) {
  WindowsVersionFlags f;
  f.done = true;
  if (!answered || version.dwPlatformId != win::VER_PLATFORM_WIN32_NT) {
    return f;
  }
  unsigned v = version.dwMajorVersion * 256 + version.dwMinorVersion;
  bool workstation = version.wProductType == win::VER_NT_WORKSTATION;
  f.nt4 = v == 0x400;
  f.windows2000 = v == 0x500;
  f.xp = v == 0x501;
  f.server2003 = v == 0x502;
  f.vista = v == 0x600 && workstation;
  f.server2008 = (v == 0x600 || v == 0x601) && !workstation;
  f.windows7 = v == 0x601 && workstation;
  f.windows8 = v == 0x602 && workstation;
  f.server2012 = v == 0x602 && !workstation;
  f.nt4OrLater = v >= 0x400;
  f.v500OrLater = v >= 0x500;
  f.v501OrLater = v >= 0x501;
  f.v502OrLater = v >= 0x502;
  f.v600OrLater = v >= 0x600;
  f.v601OrLater = v >= 0x601;
  f.v602OrLater = v >= 0x602;
  return f;
}

void InitWindowsVersionFlags() {
  std::lock_guard<std::mutex> lock(VersionFlagsMutex());
  if (VersionFlagsSlot().done) {
    return;
  }
  win::OSVERSIONINFOEXW version;
  bool answered = win::systemInfo().GetVersionExW(&version) != 0;
  VersionFlagsSlot() = ComputeWindowsVersionFlags(answered, version);
}

const WindowsVersionFlags &GetWindowsVersionFlags() {
  InitWindowsVersionFlags();
  return VersionFlagsSlot();
}

bool IsWindowsNT() {
  return GetWindowsVersionFlags().nt4OrLater;
}
bool IsWindowsNT4() {
  return GetWindowsVersionFlags().nt4;
}
bool IsWindows2000OrLater() {
  return GetWindowsVersionFlags().v500OrLater;
}
bool IsWindowsXPOrLater() {
  return GetWindowsVersionFlags().v501OrLater;
}
bool IsVistaOrLater() {
  return GetWindowsVersionFlags().v600OrLater;
}
bool IsWindows7OrLater() {
  return GetWindowsVersionFlags().v601OrLater;
}
bool IsWindows8OrLater() {
  return GetWindowsVersionFlags().v602OrLater;
}

bool IsWindows64Bit() {
  int known = g_windows64Bit.load();
  if (known == 0) {
    win::SYSTEM_INFO info;
    win::systemInfo().GetNativeSystemInfo(&info);
    known = info.wProcessorArchitecture == win::PROCESSOR_ARCHITECTURE_AMD64 ? 2 : 1;
    g_windows64Bit = known;
  }
  return known == 2;
}

namespace engine_testing {
void ResetSystemChecks() {
  std::lock_guard<std::mutex> lock(VersionFlagsMutex());
  VersionFlagsSlot() = WindowsVersionFlags();
  g_windows64Bit = 0;
}
}  // namespace engine_testing
