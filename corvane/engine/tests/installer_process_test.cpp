#include <gtest/gtest.h>

#include "engine/installer.h"
#include "engine_fixture.h"
#include "foundation/tests/test_paths.h"

namespace engine_test {
namespace {

class InstallerProcessTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    InstallHostProgram(u"C:\\Tools\\helper.exe", corvane_test::TestHelperProgram());
  }
  Installer installer_;
};

TEST_F(InstallerProcessTest, BothPipesAreDrainedWhileTheChildRuns) {
  // Far more than a pipe holds on each stream: a reader that finished one pipe before
  // starting the other would wait for ever.
  std::uint32_t code = 0;
  ASSERT_TRUE(installer_.RunCommandLine(OString(u"C:\\Tools\\helper.exe"), OString(u"spew 100000 100000 7"),
                                        win::SW_HIDE, &code));
  EXPECT_EQ(7u, code);
  ASSERT_EQ(100000u, installer_.GetCapturedOutput().size());
  ASSERT_EQ(100000u, installer_.GetCapturedErrors().size());
  for (std::size_t i = 0; i < 100000; i += 997) {
    ASSERT_EQ(static_cast<char>('a' + i % 26), installer_.GetCapturedOutput()[i]) << i;
    ASSERT_EQ(static_cast<char>('A' + i % 26), installer_.GetCapturedErrors()[i]) << i;
  }
  EXPECT_TRUE(Logged("Installer::CreateChildProcess: \"C:\\Tools\\helper.exe spew 100000 100000 7\""));
  EXPECT_TRUE(Logged("Installer::RunCommandLine: MSG: abcdefghij"));
  EXPECT_TRUE(Logged("Installer::RunCommandLine: ERR: ABCDEFGHIJ"));
}

TEST_F(InstallerProcessTest, ANewRunReplacesWhatTheLastOneCaptured) {
  ASSERT_TRUE(installer_.RunCommandLine(OString(u"C:\\Tools\\helper.exe"), OString(u"spew 10 0 0"),
                                        win::SW_HIDE, nullptr));
  EXPECT_EQ(10u, installer_.GetCapturedOutput().size());
  std::uint32_t code = 99;
  ASSERT_TRUE(
      installer_.RunCommandLine(OString(u"C:\\Tools\\helper.exe"), OString(u"exit 3"), win::SW_HIDE, &code));
  EXPECT_EQ(3u, code);
  EXPECT_EQ("", installer_.GetCapturedOutput());
  EXPECT_EQ("", installer_.GetCapturedErrors());
}

TEST_F(InstallerProcessTest, AProgramThatCannotStartIsReported) {
  std::uint32_t code = 99;
  EXPECT_FALSE(
      installer_.RunCommandLine(OString(u"C:\\Tools\\missing.exe"), OString(u"/x"), win::SW_HIDE, &code));
  EXPECT_EQ(99u, code);
  EXPECT_TRUE(
      Logged("Installer::CreateChildProcess: 0x00000002 returned from CreateProcess(...) with "
             "\"C:\\Tools\\missing.exe /x\""));
}

}  // namespace
}  // namespace engine_test
