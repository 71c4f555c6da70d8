// An install whose driver folder is a real volume too small for the new files (a tmpfs
// mounted there in a child's own mount namespace): on every Windows road the failure is
// the disk full, ERROR_DISK_FULL (0x80070070), never a write fault or the code of a text
// the system lacks.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/installer.h"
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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        ::_exit(200);
      }
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
      if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
        ::_exit(200);
      }
      std::ofstream(folder + "/held.bin", std::ios::binary) << std::string(10000, 'h');
      Installer installer;
      const win::HRESULT code = Install(installer, "ZT410", "A", "LPT1:", false);
      ::_exit(code == static_cast<win::HRESULT>(0x80070070) ? 0 : code >= 0 ? 1 : (code & 0xFFFF) % 199 + 2);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 200) {
      GTEST_SKIP() << "no mount namespace of its own for a small volume here";
    }
    // 1: the install worked; above: 2 + the low bits of its code (mod 199).
    EXPECT_EQ(0, WEXITSTATUS(status))
        << testing::PrintToString(LinesWith("error code")) << testing::PrintToString(LinesWith("failed"));
  }
}

}  // namespace
}  // namespace engine_test
