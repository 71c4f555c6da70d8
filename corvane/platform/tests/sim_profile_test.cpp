/*
 * Reads and writes INI files through the simulated profile calls and compares them with the bytes
 * on the host's disk. Reading is tested on a file written by hand, with odd spacing, quotes and a
 * non-ASCII name. Writing is tested by the exact text left behind, so line order and spelling
 * count as well as values. A name without a folder, such as Corvane.ini, stands for a file in the
 * Windows folder.
 */
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

using namespace std::string_literals;

class SimProfileTest : public SimFixture {
 protected:
  IProfile &profile() { return system_->profile(); }
  // Builds the result from the returned length, not up to the first zero, so lists of names keep
  // the zeros between them. chars may be smaller than the buffer to test cutting, but never above
  // its 256.
  std::u16string Get(const char16_t *section, const char16_t *key, const char16_t *file,
                     const char16_t *fallback = u"none", DWORD chars = 256) {
    char16_t buffer[256];
    DWORD n = profile().GetPrivateProfileStringW(section, key, fallback, buffer, chars, file);
    return std::u16string(buffer, n);
  }
};

TEST_F(SimProfileTest, ReadsTheFileAsWindowsDoes) {
  std::ofstream(system_->HostPath(u"C:\\Windows\\Corvane.ini"), std::ios::binary)
      << "; settings\r\n[Options]\r\n  Language = deu  \r\nQuoted=\"  two words "
         "\"\r\nCount=42x\r\nHex=0x1F\r\n"
         "Minus=-3\r\n\r\n[Caf\xE9]\r\nName=Caf\xE9\r\n";
  const struct {
    const char16_t *section, *key, *value;
  } cases[] = {
      {u"options", u"LANGUAGE", u"deu"},         // names ignore case, blanks around the value go
      {u"Options", u"Quoted", u"  two words "},  // quotes keep what is inside them
      {u"Options", u"Missing", u"none"},        {u"Missing", u"Language", u"none"},
      {u"Caf\u00E9", u"Name", u"Caf\u00E9"},  // the ANSI code page of the machine
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.value, Get(c.section, c.key, u"Corvane.ini")) << Utf16ToUtf8(c.key);
  }
  // A null section lists the sections, and a null key lists the keys of one. Each name ends with a
  // zero, and the length counts these but not the extra zero that closes the list.
  EXPECT_EQ(u"Options\0Caf\u00E9\0"s, Get(nullptr, nullptr, u"C:\\Windows\\Corvane.ini"));
  EXPECT_EQ(u"Language\0Quoted\0Count\0Hex\0Minus\0"s, Get(u"Options", nullptr, u"Corvane.ini"));
  // A list needs two zeros at its end, so 5 characters leave 3, "Lan". A single value needs one,
  // so 3 characters leave 2, "de".
  EXPECT_EQ(u"Lan", Get(u"Options", nullptr, u"Corvane.ini", nullptr, 5));     // a cut list: size - 2
  EXPECT_EQ(u"de", Get(u"Options", u"Language", u"Corvane.ini", nullptr, 3));  // cut to the buffer
  // "42x" is read up to the first character that is no digit.
  EXPECT_EQ(42u, profile().GetPrivateProfileIntW(u"Options", u"Count", 7, u"Corvane.ini"));
  EXPECT_EQ(31u, profile().GetPrivateProfileIntW(u"Options", u"Hex", 7, u"Corvane.ini"));
  // The call returns an unsigned number, so -3 comes back in its wrapped form.
  EXPECT_EQ(static_cast<UINT>(-3), profile().GetPrivateProfileIntW(u"Options", u"Minus", 7, u"Corvane.ini"));
  EXPECT_EQ(7u, profile().GetPrivateProfileIntW(u"Options", u"Missing", 7, u"Corvane.ini"));
}

TEST_F(SimProfileTest, WritesKeysAndSectionsInPlace) {
  const char16_t *file = u"C:\\ProgramData\\Corvane\\Setup.ini";
  // Writing creates the file but not the folders above it, as the NoFolder case below confirms.
  std::filesystem::create_directories(root_ + "/drives/c/ProgramData/Corvane");
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Driver", u"Model", u"ZT410", file));
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Driver", u"Port", u"USB001", file));
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Other", u"A", u"1", file));
  // Names match without regard to case, so this replaces the first line where it stands. The key
  // takes the new spelling, while the section header keeps its old one.
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"driver", u"MODEL", u"ZT420", file));
  // A new key goes to the end of its own section, ahead of [Other], and not to the end of the
  // file.
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Driver", u"Speed", u"4", file));
  EXPECT_EQ("[Driver]\r\nMODEL=ZT420\r\nPort=USB001\r\nSpeed=4\r\n[Other]\r\nA=1\r\n",
            ReadHost(system_->HostPath(file)));
  // A null value removes one key, and a null key removes the section with its header.
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Driver", u"Port", nullptr, file));
  ASSERT_TRUE(profile().WritePrivateProfileStringW(u"Other", nullptr, nullptr, file));
  EXPECT_EQ("[Driver]\r\nMODEL=ZT420\r\nSpeed=4\r\n", ReadHost(system_->HostPath(file)));
  EXPECT_FALSE(profile().WritePrivateProfileStringW(u"Driver", u"X", u"1", u"C:\\NoFolder\\Setup.ini"));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, system_->kernel().GetLastError());

  // win.ini is the Windows folder's, and the change is broadcast.
  ASSERT_TRUE(profile().WriteProfileStringW(u"Windows", u"Device", u"ZT410,winspool,USB001"));
  char16_t device[64];
  // "ZT410,winspool,USB001" is 5 + 1 + 8 + 1 + 6 = 21 characters, without the terminator.
  EXPECT_EQ(21u, profile().GetProfileStringW(u"windows", u"device", u"", device, 64));
  EXPECT_EQ("[Windows]\r\nDevice=ZT410,winspool,USB001\r\n",
            ReadHost(system_->HostPath(u"C:\\Windows\\win.ini")));
  EXPECT_TRUE(system_->systemInfo().SendNotifyMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0));
  // Message 26 is WM_WININICHANGE, 0x1A. The broadcast is checked by its line in the log.
  EXPECT_EQ("{\"window\":\"HWND_BROADCAST\",\"message\":26,\"wParam\":0,\"lParam\":0}\n",
            ReadHost(root_ + "/ui/messages.log"));
}

}  // namespace
}  // namespace win::sim::testing
