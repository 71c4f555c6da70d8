// An install whose driver folder is a real volume too small for the new files (a tmpfs
// mounted there in a child's own mount namespace): on every Windows road the failure is
// the disk full, ERROR_DISK_FULL (0x80070070), never a write fault or the code of a text
// the system lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/installer.h"
#include "platform/tests/small_volume.h"
#include "windows6_fixture.h"

namespace engine_test {
namespace {

class InstallDiskFullTest : public Windows6Fixture {};

TEST_F(InstallDiskFullTest, AFullDiskIsTheDiskFullOnEveryWindows) {
  struct Release {
    const char *name;
    win::DWORD major, minor;
    const char *architecture;
    const char16_t *driverFolder;
  };
  const Release releases[] = {
      {"Windows 10", 10, 0, "x64", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"},
      {"Windows Vista", 6, 0, "x64", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"},
      {"Windows 2000", 5, 0, "x86", u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3"},
  };
  for (const Release &release : releases) {
    SCOPED_TRACE(release.name);
    MakeMachine([&](win::sim::MachineDescription &machine) {
      machine.majorVersion = release.major;
      machine.minorVersion = release.minor;
      machine.architecture = release.architecture;
    });
    SignPackage();
    const std::string arch = std::string(release.architecture) == "x64" ? "x64" : "x86";
    // A data file larger than the volume, not a multiple of a copy's buffer.
    WriteHost(std::u16string(kPackageFolder) + u"\\" + win::W(arch) + u"\\ZT410.gpd",
              std::string(150000, 'n'));
    const std::string folder = HostPathOfNew(release.driverFolder).string();
    std::filesystem::create_directories(folder);
    const int code = win::sim::testing::InSmallVolume(folder, "64k", 10000, [&] {
      Installer installer;
      const win::HRESULT result = Install(installer, "ZT410", "A", "LPT1:", false);
      return result == static_cast<win::HRESULT>(0x80070070) ? 0
             : result >= 0                                   ? 1
                                                             : (result & 0xFFFF) % 199 + 2;
    });
    if (code == win::sim::testing::kNoSmallVolume) {
      GTEST_SKIP() << "no mount namespace of its own for a small volume here";
    }
    // 1: the install worked; above: 2 + the low bits of its code (mod 199).
    EXPECT_EQ(0, code) << testing::PrintToString(LinesWith("error code"))
                       << testing::PrintToString(LinesWith("failed"));
  }
}

}  // namespace
}  // namespace engine_test
