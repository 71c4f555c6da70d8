// A driver whose install section copies very many files: its list is read in time
// proportional to its length, and a list beyond the bound is refused with a clear error
// (a hostile package must not hang the installer).
#include <gtest/gtest.h>

#include <string>

#include "engine/installer.h"
#include "engine/installer_driver.h"
#include "install_fixture.h"

namespace engine_test {
namespace {

constexpr const char16_t *kInfPath = u"C:\\Pkg\\Many.inf";

// An install section whose CopyFiles lists `count` files, each with its line in
// [SourceDisksFiles].
std::string ManyFilesInf(int count) {
  std::string files, disks;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i) + ".dll";
    files += name + "\r\n";
    disks += name + "=1\r\n";
  }
  return "[Version]\r\nClass=Printer\r\nDriverVer=01/01/2001,1.0.0.1\r\n[Inst]\r\nDriverFile=f0.dll\r\n"
         "CopyFiles=Files\r\n[Files]\r\n" +
         files + "[DestinationDirs]\r\n[SourceDisksNames]\r\n1=Disk,,,\\drv\r\n[SourceDisksFiles]\r\n" +
         disks;
}

class InstallerDriverScaleTest : public InstallFixture {};

TEST_F(InstallerDriverScaleTest, ManyFilesAreListedAndTooManyAreRefused) {
  struct Case {
    int count;
    int listed;
  };
  for (const Case &c : {Case{Installer_Driver::kMostFiles, Installer_Driver::kMostFiles},
                        Case{Installer_Driver::kMostFiles + 1, 0}}) {
    SCOPED_TRACE(c.count);
    MakeWindows(WindowsRelease{});
    WriteHost(kInfPath, ManyFilesInf(c.count));
    Installer installer;
    Installer_Driver driver(&installer, OString(kInfPath), OString("Inst"));
    OStringArray sources, targets;
    driver.GetFiles(sources, targets);
    EXPECT_EQ(c.listed, sources.GetSize());
    const std::string refusal = "Installer_Driver::Load: The install section Inst copies more than " +
                                std::to_string(Installer_Driver::kMostFiles) +
                                " files; the driver is refused.";
    EXPECT_EQ(c.listed == 0, Logged(refusal)) << testing::PrintToString(LoggedTexts());
    if (c.listed == 0) {
      EXPECT_FALSE(driver.Install(OString("Many"), OString("Firm"), OString("")));
    }
  }
}

}  // namespace
}  // namespace engine_test
