#include <fstream>
#include <regex>

#include "foundation/system_utils.h"
#include "foundation/tests/ostring_text.h"
#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/tests/sim_fixture.h"

namespace {

using win::sim::testing::SimFixture;

class SystemUtilsTest : public SimFixture {
 protected:
  void WriteHost(const char16_t *windowsPath, const std::string &bytes) {
    std::ofstream(system_->HostPath(windowsPath), std::ios::binary) << bytes;
  }
};

TEST(GetLanguageAbbreviationTest, MapsLanguageCodesByTheirPrefix) {
  struct Case {
    const char *code;
    const char *abbreviation;
  };
  const Case cases[] = {{"es-ES", "esp"}, {"ZHH", "cht"},   {"zhi", "chs"}, {"CHS", "chs"}, {"pt-BR", "ptb"},
                        {"PTG", "ptg"},   {"xx", "enu"},    {"ja", "enu"},  {"JPN", "jpn"}, {"zh", "enu"},
                        {"DEU", "deu"},   {"en-GB", "enu"}, {"", "enu"},    {"no", "nor"},  {"s", "enu"}};
  for (const auto &c : cases) {
    EXPECT_STREQ(c.abbreviation, GetLanguageAbbreviation(c.code)) << c.code;
  }
}

TEST_F(SystemUtilsTest, FoldersComeFromTheSystem) {
  EXPECT_EQ("C:\\Windows\\System32", Narrow(GetSystemDirectoryPath()));
  EXPECT_EQ("C:\\Windows", Narrow(GetWindowsDirectoryPath()));
  OString common;
  ASSERT_TRUE(GetCommonAppDataPath(common));
  EXPECT_EQ("C:\\ProgramData", Narrow(common));
  EXPECT_EQ("C:\\ProgramData\\Tavrine\\Drivers\\Temp", Narrow(GetDriversTempDirectory()));
  EXPECT_EQ("setup.exe", Narrow(GetFileNameFromPath("C:\\Program Files\\setup.exe")));
  EXPECT_EQ("setup.exe", Narrow(GetFileNameFromPath("setup.exe")));
  EXPECT_EQ("C:/a/b.txt", Narrow(GetFileNameFromPath("C:/a/b.txt")));
  win::sim::MachineDescription machine;
  machine.commonAppData.clear();
  MakeSystem(machine);
  OString unchanged("before");
  EXPECT_FALSE(GetCommonAppDataPath(unchanged));
  EXPECT_EQ("before", Narrow(unchanged));
  EXPECT_EQ("C:\\Users\\Tester\\AppData\\Local\\Temp\\", Narrow(GetDriversTempDirectory()));
}

TEST_F(SystemUtilsTest, SecuredDirectoriesCreateTheirMissingParents) {
  EXPECT_TRUE(CreateSecuredDirectory("C:\\ProgramData\\Tavrine\\Drivers\\Dump\\", 0));
  EXPECT_TRUE(system_->files().PathFileExistsW(u"C:\\ProgramData\\Tavrine\\Drivers\\Dump"));
  EXPECT_TRUE(CreateSecuredDirectory("C:\\ProgramData\\Tavrine", 3));  // exists: true
  EXPECT_TRUE(CreateSecuredDirectory("C:\\Restricted\\Sub", 3));
  EXPECT_FALSE(CreateSecuredDirectory("Q:\\abc", 0));   // last backslash at 2: no parent tried
  EXPECT_FALSE(CreateSecuredDirectory("Q:\\a\\b", 0));  // at 4: the parent Q:\a fails too
}

TEST_F(SystemUtilsTest, UniqueTempFilesAreNewEmptyFiles) {
  OString first = CreateUniqueTempFile("tv#");
  OString second = CreateUniqueTempFile("tv#");
  std::regex form(R"(C:\\ProgramData\\Tavrine\\Drivers\\Temp\\tv#[0-9A-F]{8}\.tmp)");
  EXPECT_TRUE(std::regex_match(Narrow(first), form)) << Narrow(first);
  EXPECT_NE(Narrow(first), Narrow(second));
  std::string host = system_->HostPath(first.GetWide());
  EXPECT_TRUE(std::filesystem::exists(host));
  EXPECT_EQ(0u, std::filesystem::file_size(host));
}

TEST_F(SystemUtilsTest, TextFilesReadAsLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n", {"a"}},
      {"", {}},
      {std::string("x\0y\n\nz\n", 7), {"xy", "", "z"}},
      {std::string("\xFF\xFEh\0i\0", 6), {"hi"}},                   // UTF-16 LE with its mark
      {std::string("\xFE\xFF\0h\0i\0\r\0\n\0j", 12), {"hi", "j"}},  // UTF-16 BE with its mark
      {std::string("\xEF\xBB\xBF") + "a\r\nb", {"a", "b"}},         // UTF-8 mark dropped
  };
  for (const auto &c : cases) {
    WriteHost(u"C:\\lines.txt", c.bytes);
    OStringArray lines;
    lines.Add("kept");
    ASSERT_TRUE(ReadTextFileLines("C:\\lines.txt", lines));
    ASSERT_EQ(static_cast<int>(c.lines.size()) + 1, lines.GetSize());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(c.lines[i], Narrow(lines[static_cast<int>(i) + 1]));
    }
  }
  OStringArray none;
  EXPECT_FALSE(ReadTextFileLines("C:\\missing.txt", none));
}

TEST_F(SystemUtilsTest, VersionTextsOfFiles) {
  win::sim::VersionResourceSpec us;
  us.stringTables = {{"040904E4", {{"ProductVersion", "2.5"}, {"CompanyName", "Tavrine Software"}}}};
  auto image = win::sim::BuildPeWithVersion(us);
  WriteHost(u"C:\\Windows\\us.dll", std::string(image.begin(), image.end()));
  EXPECT_EQ("2.5", Narrow(GetFileProductVersion("C:\\Windows\\us.dll")));
  EXPECT_FALSE(IsTavrineFile("C:\\Windows\\us.dll"));  // the company is read from the neutral block only
  win::sim::VersionResourceSpec neutral;
  neutral.stringTables = {
      {"000004B0", {{"ProductVersion", "7.1.0"}, {"CompanyName", "Tavrine Scientific Ltd"}}}};
  image = win::sim::BuildPeWithVersion(neutral);
  WriteHost(u"C:\\Windows\\neutral.dll", std::string(image.begin(), image.end()));
  EXPECT_EQ("7.1.0", Narrow(GetFileProductVersion("C:\\Windows\\neutral.dll")));
  EXPECT_TRUE(IsTavrineFile("C:\\Windows\\neutral.dll"));
  WriteHost(u"C:\\Windows\\plain.txt", "text");
  EXPECT_EQ("", Narrow(GetFileProductVersion("C:\\Windows\\plain.txt")));
  EXPECT_FALSE(IsTavrineFile("C:\\Windows\\plain.txt"));
}

TEST_F(SystemUtilsTest, ErrorTextsSortingAndWow64) {
  EXPECT_EQ("The system cannot find the file specified.", Narrow(GetSystemErrorText(2)));
  EXPECT_EQ("Unknown Error: 99999", Narrow(GetSystemErrorText(99999)));
  OStringArray texts;
  for (const char *t : {"beta", "Alpha", "gamma", "ALPHA2"}) {
    texts.Add(t);
  }
  SortStringArray(texts);
  EXPECT_EQ("Alpha", Narrow(texts[0]));
  EXPECT_EQ("ALPHA2", Narrow(texts[1]));
  EXPECT_EQ("gamma", Narrow(texts[3]));
  EXPECT_TRUE(IsWow64());
  std::ofstream(system_->HostPath(u"C:\\Windows\\System32\\native.txt")) << "32";
  {
    OWow64RedirectionGuard guard;
    EXPECT_FALSE(win::files().PathFileExistsW(u"C:\\Windows\\System32\\native.txt"));
  }
  EXPECT_TRUE(win::files().PathFileExistsW(u"C:\\Windows\\System32\\native.txt"));
  win::sim::MachineDescription machine;
  machine.architecture = "x86";
  MakeSystem(machine);
  EXPECT_FALSE(IsWow64());
}

// Non-ASCII texts held narrow, wide or both sort alike: a narrow and a wide copy of one
// text are equal and sort after "Alpha" (the order std::sort needs to be well defined).
TEST_F(SystemUtilsTest, SortingMixesNarrowAndWideFormsOfNonAsciiTexts) {
  OStringArray mixed, wide;
  for (int i = 0; i < 40; ++i) {
    switch (i % 3) {
      case 0:
        mixed.Add(OString("\xE9t\xE9"));
        break;
      case 1: {
        OString both("\xE9t\xE9");
        both.GetWide();
        mixed.Add(both);
        break;
      }
      default:
        mixed.Add(OString("Alpha"));
    }
    wide.Add(OString(i % 3 == 2 ? u"Alpha" : u"\u00E9t\u00E9"));
  }
  SortStringArray(mixed);
  SortStringArray(wide);
  ASSERT_EQ(wide.GetSize(), mixed.GetSize());
  for (int i = 0; i < mixed.GetSize(); ++i) {
    EXPECT_EQ(Narrow(wide[i]), Narrow(mixed[i])) << i;
    EXPECT_EQ(i < 13 ? "Alpha" : "\u00E9t\u00E9", Narrow(mixed[i])) << i;
  }
}

TEST_F(SystemUtilsTest, StringTablesOfTheProgramAndOfTheLanguageLibrary) {
  auto english = win::sim::BuildPeWithResources(
      win::sim::BuildStringTable({{1, "Install"}, {17, "Remove"}, {300, "Upgrade"}}));
  system_->SetProgramPath(u"C:\\Tools\\Corvane.exe");
  std::filesystem::create_directories(root_ + "/drives/c/Tools");
  WriteHost(u"C:\\Tools\\Corvane.exe", std::string(english.begin(), english.end()));
  auto german = win::sim::BuildPeWithResources(win::sim::BuildStringTable({{1, "Installieren"}}));
  WriteHost(u"C:\\Tools\\Corvane[deu].dll", std::string(german.begin(), german.end()));
  SetResourceModule(nullptr);
  EXPECT_EQ("Install", Narrow(LoadResString(1)));
  EXPECT_EQ("Remove", Narrow(LoadResString(17)));
  EXPECT_EQ("Upgrade", Narrow(LoadResString(300)));
  EXPECT_EQ("", Narrow(LoadResString(2)));
  EXPECT_EQ("", Narrow(LoadResString(5000)));
  win::HMODULE library = win::modules().LoadLibraryExW(u"C:\\Tools\\Corvane[deu].dll", nullptr, 0);
  ASSERT_NE(nullptr, library);
  SetResourceModule(library);
  EXPECT_EQ("Installieren", Narrow(LoadResString(1)));
  EXPECT_EQ("", Narrow(LoadResString(17)));
  SetResourceModule(nullptr);
  win::modules().FreeLibrary(library);
  EXPECT_EQ(nullptr, win::modules().LoadLibraryExW(u"C:\\Tools\\missing.dll", nullptr, 0));
  EXPECT_EQ(win::ERROR_MOD_NOT_FOUND, win::kernel().GetLastError());
}

TEST_F(SystemUtilsTest, StartProcessRunsHiddenAndHandsTheHandleOver) {
  if (!corvane_test::HasWinsim()) {
    GTEST_SKIP() << "winsim not built";
  }
  std::string host = system_->HostPath(u"C:\\Tools\\winsim.exe");
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  std::filesystem::copy_file(corvane_test::WinsimProgram(), host);
  win::HANDLE process = nullptr;
  ASSERT_TRUE(StartProcess(OString("\"C:\\Tools\\winsim.exe\" --root ") + root_.c_str() + " no-such-command",
                           0, &process));
  ASSERT_EQ(win::WAIT_OBJECT_0, win::kernel().WaitForSingleObject(process, win::INFINITE));
  win::DWORD code = 0;
  win::kernel().GetExitCodeProcess(process, &code);
  EXPECT_EQ(2u, code);  // winsim's usage error
  win::kernel().CloseHandle(process);
  EXPECT_FALSE(StartProcess("C:\\Tools\\missing.exe", 0));
}

}  // namespace
