#pragma once
// The readable name, edition and build of the running Windows, found once per process.

#include <cstdint>
#include <functional>

#include "foundation/ostring.h"
#include "platform/win_system_info.h"

struct WindowsVersionInfo {
  OString name;
  OString edition;
  OString buildText;
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  OString servicePack;
  std::uint32_t servicePackMajor = 0;
  std::uint32_t platformId = 0;
  std::uint8_t productType = 0;
};

// The process's record, filled by the first call that the system answers; valid to the
// end of the process and unchanged once filled.
const WindowsVersionInfo *GetWindowsVersionName();

// The record's texts and numbers for one answer of GetVersionExW; systemMetric gives
// GetSystemMetrics values.
void DescribeWindowsVersion(const win::OSVERSIONINFOEXW &version, const std::function<int(int)> &systemMetric,
                            WindowsVersionInfo &info);
