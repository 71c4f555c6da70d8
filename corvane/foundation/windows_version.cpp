/*
 * Turns a version record of Windows into readable texts and keeps one such description for the
 * whole process. The name comes from a table searched from the top, the edition from the product
 * type, suite bits and a few system metrics. DescribeWindowsVersion does this without touching
 * shared state, so it can be called with any record. GetWindowsVersionName asks the system, has
 * the shared record filled under a lock and then sets a flag that lets later calls skip the lock.
 */
#include "foundation/windows_version.h"

#include <atomic>

#include "foundation/olock.h"
#include "platform/win_system.h"

namespace {

// Names by version; build ranges apply to 10.0 only. minBuild/maxBuild bound the build
// number (inclusive); workstation says which product type the row is for.
struct NameRow {
  std::uint32_t major;
  std::uint32_t minor;
  // -1 serves versions that have one name for both kinds; 5.2 is named Windows Server 2003 even
  // with product type 1.
  int workstation;  // 1 product type 1, 0 any other, -1 either
  std::uint32_t minBuild;
  std::uint32_t maxBuild;
  const char *name;
};

constexpr std::uint32_t kAnyBuild = 0xFFFFFFFF;

// The first row that fits wins, so the order matters within a version. The server rows for builds
// 14393 and 17763 have to come before the 10.0 server row that takes any build; build 20348
// matches neither of them and falls through to that row.
constexpr NameRow kNames[] = {
    {.major = 10, .minor = 0, .workstation = 1, .minBuild = 0, .maxBuild = 21999, .name = "Windows 10"},
    {.major = 10,
     .minor = 0,
     .workstation = 1,
     .minBuild = 22000,
     .maxBuild = kAnyBuild,
     .name = "Windows 11"},
    {.major = 10,
     .minor = 0,
     .workstation = 0,
     .minBuild = 14393,
     .maxBuild = 14393,
     .name = "Windows Server 2016"},
    {.major = 10,
     .minor = 0,
     .workstation = 0,
     .minBuild = 17763,
     .maxBuild = 17763,
     .name = "Windows Server 2019"},
    {.major = 10,
     .minor = 0,
     .workstation = 0,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Unknown Version of Windows Server"},
    {.major = 6, .minor = 3, .workstation = 1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows 8.1"},
    {.major = 6,
     .minor = 3,
     .workstation = 0,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Windows Server 2012 R2"},
    {.major = 6, .minor = 2, .workstation = 1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows 8"},
    {.major = 6,
     .minor = 2,
     .workstation = 0,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Windows Server 2012"},
    {.major = 6, .minor = 1, .workstation = 1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows 7"},
    {.major = 6,
     .minor = 1,
     .workstation = 0,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Windows Server 2008 R2"},
    {.major = 6, .minor = 0, .workstation = 1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows Vista"},
    {.major = 6,
     .minor = 0,
     .workstation = 0,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Windows Server 2008"},
    {.major = 5,
     .minor = 2,
     .workstation = -1,
     .minBuild = 0,
     .maxBuild = kAnyBuild,
     .name = "Windows Server 2003"},
    {.major = 5, .minor = 1, .workstation = -1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows XP"},
    {.major = 5, .minor = 0, .workstation = -1, .minBuild = 0, .maxBuild = kAnyBuild, .name = "Windows 2000"},
};

OString VersionName(const win::OSVERSIONINFOEXW &v) {
  const bool workstation = v.wProductType == win::VER_NT_WORKSTATION;
  for (const NameRow &row : kNames) {
    if (row.major != v.dwMajorVersion || row.minor != v.dwMinorVersion) {
      continue;
    }
    // Product types other than workstation all use the server rows, even a value that is no known
    // type.
    if (row.workstation != -1 && (row.workstation == 1) != workstation) {
      continue;
    }
    if (v.dwBuildNumber < row.minBuild || v.dwBuildNumber > row.maxBuild) {
      continue;
    }
    return OString(row.name);
  }
  // Versions with no row are named by their numbers: 10.1 gives 'Windows 10.1'.
  OString name("Windows ");
  name += static_cast<unsigned>(v.dwMajorVersion);
  name += '.';
  name += static_cast<unsigned>(v.dwMinorVersion);
  return name;
}

constexpr win::WORD kSuiteEnterprise = 0x0002;
constexpr win::WORD kSuiteEmbedded = 0x0040;
constexpr win::WORD kSuiteDatacenter = 0x0080;
constexpr win::WORD kSuitePersonal = 0x0200;
constexpr win::WORD kSuiteBlade = 0x0400;

// The metrics are asked for only where they matter, on 5.1 workstations and 5.2 servers. Where
// several suite bits are set the order of the checks decides: 0x82 has both the datacenter and the
// enterprise bit and counts as datacenter.
OString Edition(const win::OSVERSIONINFOEXW &v, const std::function<int(int)> &metric) {
  const win::WORD suite = v.wSuiteMask;
  const bool xp = v.dwMajorVersion == 5 && v.dwMinorVersion == 1;
  if (v.wProductType == win::VER_NT_WORKSTATION) {
    if (xp) {
      // On XP the metrics come before the suite bits: a Media Center machine with the personal bit
      // set is not reported as Home Edition.
      if (metric(win::SM_MEDIACENTER) != 0) {
        return "Media Center";
      }
      if (metric(win::SM_STARTER) != 0) {
        return "Starter Edition";
      }
      if (metric(win::SM_TABLETPC) != 0) {
        return "Tablet PC Edition";
      }
      if ((suite & kSuitePersonal) != 0) {
        return "Home Edition";
      }
      return (suite & kSuiteEmbedded) != 0 ? "Embedded" : "Professional";
    }
    return (suite & kSuitePersonal) != 0 ? "Home Edition" : "Professional";
  }
  // Neither workstation nor server: the edition stays empty rather than being guessed.
  if (v.wProductType != win::VER_NT_DOMAIN_CONTROLLER && v.wProductType != win::VER_NT_SERVER) {
    return OString();
  }
  if (v.dwMajorVersion == 6) {
    if ((suite & kSuiteDatacenter) != 0) {
      return "Datacenter Edition";
    }
    return (suite & kSuiteEnterprise) != 0 ? "Enterprise Edition" : "Standard Edition";
  }
  if (v.dwMajorVersion == 5 && v.dwMinorVersion == 2) {
    OString edition;
    if ((suite & kSuiteDatacenter) != 0) {
      edition = "Datacenter Edition";
    } else if ((suite & kSuiteEnterprise) != 0) {
      // Compares the whole mask, not one bit: 0x400 alone gives Web Edition, while 0x410 falls
      // through to Standard Edition.
      edition = "Enterprise Edition";
    } else if (suite == kSuiteBlade) {
      edition = "Web Edition";
    } else {
      edition = "Standard Edition";
    }
    // R2 has the same version number 5.2, so only the metric tells it apart; it is added to
    // whichever edition was found.
    if (metric(win::SM_SERVERR2) != 0) {
      edition += " R2";
    }
    return edition;
  }
  // Reached by servers other than 6.x and 5.2, such as 5.0 and 10.0.
  if ((suite & kSuiteDatacenter) != 0) {
    return "Datacenter Server";
  }
  return (suite & kSuiteEnterprise) != 0 ? "Advanced Server" : "Server";
}

// Written only under g_versionLock and before g_versionCached is set. Once the flag is set it must
// not change, since callers read it through a pointer without a lock.
WindowsVersionInfo g_versionInfo;
std::atomic<bool> g_versionCached{false};
OCriticalSection g_versionLock;

}  // namespace

// Assigns every field of info, so a record used before keeps nothing of its old content.
void DescribeWindowsVersion(const win::OSVERSIONINFOEXW &version, const std::function<int(int)> &systemMetric,
                            WindowsVersionInfo &info) {
  info.majorVersion = version.dwMajorVersion;
  info.minorVersion = version.dwMinorVersion;
  info.name = VersionName(version);
  info.edition = Edition(version, systemMetric);
  const OString servicePack(version.szCSDVersion);
  OString build;
  // Only the low 16 bits are shown: 73137 (0x10000 + 7601) gives 'Build 7601'.
  build.Format(u"Build %d", static_cast<int>(version.dwBuildNumber & 0xFFFF));
  if (servicePack.GetLength() > 0) {
    build += " (";
    build += servicePack;
    build += ")";
  }
  info.buildText = build;
  info.servicePack = servicePack;
  info.servicePackMajor = version.wServicePackMajor;
  info.platformId = version.dwPlatformId;
  info.productType = version.wProductType;
}

const WindowsVersionInfo *GetWindowsVersionName() {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished record.
  if (g_versionCached.load(std::memory_order_acquire)) {
    return &g_versionInfo;
  }
  OScopedLock lock(g_versionLock);
  // Another thread may have filled the record while this one waited for the lock; without this
  // second check it would be written again under its readers.
  if (g_versionCached.load(std::memory_order_acquire)) {
    return &g_versionInfo;
  }
  win::OSVERSIONINFOEXW version;
  win::ISystemInfo &system = win::systemInfo();
  if (!system.GetVersionExW(&version)) {
    // The flag stays false, so the next call asks the system again. The caller still gets a
    // pointer that is not null, to the record as it stands.
    return &g_versionInfo;
  }
  DescribeWindowsVersion(
      version, [&system](int index) { return system.GetSystemMetrics(index); }, g_versionInfo);
  // Has to come after the record is complete; set earlier, it would let other threads read
  // half-written texts.
  g_versionCached.store(true, std::memory_order_release);
  return &g_versionInfo;
}
