#include <gtest/gtest.h>

#include "analysis/registry_key.h"
#include "engine/app_folders.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class AppFoldersTest : public EngineFixture {};

TEST_F(AppFoldersTest, TheDriverFolderIsTheProgramsWhenItHoldsAnInf) {
  InstallProgramStrings();
  {
    RegistryKey profile(0);
    ASSERT_TRUE(
        profile.Create(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Scientific\\Corvane\\Corvane")));
    profile.SetString(OString(u"InstallDirectory"), OString(u"D:\\Package"));
  }
  EXPECT_EQ("D:\\Package", Narrow(GetDriverDirectory()));
  WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT410.inf", "[Version]\r\n");
  EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane", Narrow(GetDriverDirectory()));
}

TEST_F(AppFoldersTest, WithoutAnInfOrAProfileValueThereIsNoDriverFolder) {
  InstallProgramStrings();
  EXPECT_EQ("", Narrow(GetDriverDirectory()));
}

TEST_F(AppFoldersTest, TheWizardTempFolderIsMadeOnEveryCall) {
  EXPECT_EQ("C:\\ProgramData\\Tavrine\\Corvane\\Temp", Narrow(GetWizardTempDirectory()));
  EXPECT_TRUE(std::filesystem::is_directory(HostPath(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp")));
  std::filesystem::remove_all(HostPath(u"C:\\ProgramData\\Tavrine"));
  EXPECT_EQ("C:\\ProgramData\\Tavrine\\Corvane\\Temp", Narrow(GetWizardTempDirectory()));
  EXPECT_TRUE(std::filesystem::is_directory(HostPath(u"C:\\ProgramData\\Tavrine\\Corvane\\Temp")));

  win::sim::MachineDescription machine;
  machine.commonAppData = "";
  MakeSystem(machine);
  EXPECT_EQ("", Narrow(GetWizardTempDirectory()));
}

}  // namespace
}  // namespace engine_test
