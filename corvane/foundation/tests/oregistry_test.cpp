/*
 * Checks registry access by alias paths: resolving and escaping names, reading and writing values,
 * listing and deleting keys, and export to and import from registry text. In a path such as
 * 2:SOFTWARE/a/v the part before the colon selects a root or an alias, and for value calls the
 * last part names the value. The tests work on the fixture's simulated registry. The round trips
 * export a key, delete it and import the lines again; without the deletion in between, the old
 * values would hide a failed import.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/oregistry.h"
#include "foundation/tests/ostring_text.h"
#include "foundation/tests/test_paths.h"
#include "platform/tests/sim_fixture.h"

namespace {

using win::sim::testing::SimFixture;

class ORegistryTest : public SimFixture {};

TEST_F(ORegistryTest, PathsResolveWithAliasesEscapesAndDoubledCharacters) {
  struct Case {
    const char *keyPath;
    const char *name;
    bool resolves;
    const char *key;
    const char *value;
  };
  // A single slash or backslash separates, a doubled character stands for itself:
  // 2:SOFTWARE/a//b/c gives the key a%2Fb and the value c. The key stays escaped, while the value
  // name comes out decoded, so 100%25 becomes 100%. An unknown alias such as FOO still resolves
  // here; a bare name without any key does not.
  const Case cases[] = {
      {"", "CRASHDUMP:Type", true, "2:SOFTWARE/Tavrine Scientific/Drivers/Debug/CrashDump", "Type"},
      {"", "LOCAL:DebugLogMasks\\Setup", true, "2:SOFTWARE/Tavrine Scientific/Drivers/DebugLogMasks",
       "Setup"},
      {"PRINT:Printers\\", "", true, "2:SYSTEM/CurrentControlSet/Control/Print/Printers", ""},
      {"PRINT:Printers//", "", true, "2:SYSTEM/CurrentControlSet/Control/Print/Printers%2F", ""},
      {"print:Printers", "", true, "2:SYSTEM/CurrentControlSet/Control/Print/Printers", ""},
      {"DATA:x", "", true, "2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/x",
       ""},
      {"CURRENT_USER:", "", true, "1:", ""},
      {"", "CURRENT_USER:Printers\\DevModePerUser", true, "1:Printers", "DevModePerUser"},
      {"", "2:SOFTWARE/a//b/c", true, "2:SOFTWARE/a%2Fb", "c"},
      {"", "2:SOFTWARE/x%%y/v::w", true, "2:SOFTWARE/x%25y", "v:w"},
      {"", "2:SOFTWARE/k/100%25", true, "2:SOFTWARE/k", "100%"},
      {"2:SOFTWARE/Base", "Value", true, "2:SOFTWARE/Base", "Value"},
      {"2:SOFTWARE/Base", "Sub\\Value", true, "2:SOFTWARE/Base/Sub", "Value"},
      {"2:SOFTWARE/Base", "Sub/", true, "2:SOFTWARE/Base/Sub", ""},
      {"", "FOO:bar", true, "FOO:", "bar"},
      {"", "Type", false, "", ""},
  };
  ORegistry reg;
  for (const auto &c : cases) {
    // ResolvePath takes both strings as input and rewrites them in place, so every case needs
    // fresh copies.
    OString key(c.keyPath), name(c.name);
    EXPECT_EQ(c.resolves, reg.ResolvePath(key, name)) << c.keyPath << " + " << c.name;
    if (c.resolves) {
      EXPECT_EQ(c.key, Narrow(key)) << c.keyPath << " + " << c.name;
      EXPECT_EQ(c.value, Narrow(name)) << c.keyPath << " + " << c.name;
    }
  }
}

TEST_F(ORegistryTest, EscapesDecodeOnceAndRegistryNotationRoundTrips) {
  EXPECT_EQ("a%25b%2Fc%3Ad", Narrow(EscapeRegistryName("a%b/c:d")));
  struct Case {
    const char *escaped;
    const char *decoded;
  };
  // Decoding makes a single pass: %2541 gives %41 and not A. A percent sign without two digits
  // after it stays as it is, and %e9 becomes the character U+00E9, two bytes in the UTF-8 text
  // compared here.
  const Case decodes[] = {{"a%25b%2Fc%3Ad", "a%b/c:d"},
                          {"%3Ax", ":x"},
                          {"100%25", "100%"},
                          {"x%41y", "xAy"},
                          {"%2541", "%41"},
                          {"50%", "50%"},
                          {"5%4", "5%4"},
                          {"%e9", "\xC3\xA9"}};
  for (const auto &c : decodes) {
    EXPECT_EQ(c.decoded, Narrow(UnescapeRegistryName(c.escaped))) << c.escaped;
  }
  // In registry notation the backslash separates and a slash is an ordinary character of the name,
  // so the slash has to be escaped on the way to an alias path.
  EXPECT_EQ("2:SOFTWARE/A%2FB", Narrow(RegPathToAliasPath("HKEY_LOCAL_MACHINE\\SOFTWARE\\A/B")));
  for (const char *path : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\A/B", "HKEY_USERS\\S-1-5\\x%y\\a:b",
                           "HKEY_CLASSES_ROOT\\.ddz", "HKEY_CURRENT_USER\\50%25\\1:2"}) {
    EXPECT_EQ(path, Narrow(AliasPathToRegPath(RegPathToAliasPath(path)))) << path;
  }
}

TEST_F(ORegistryTest, OnlyTheFourRootsOpenKeys) {
  ORegistry reg;
  ASSERT_EQ(4, reg.SetValue("2:SOFTWARE/Probe/v", "abc", 4, 3));
  win::HKEY root = nullptr;
  OString sub;
  // For the Windows calls the path is split into root handle and subkey: the trailing slash goes,
  // the separator becomes a backslash, and %2F is decoded to a slash within the name.
  EXPECT_TRUE(SplitRootPath("2:SOFTWARE/a%2Fb/", root, sub));
  EXPECT_EQ(win::HKEY_LOCAL_MACHINE, root);
  EXPECT_EQ("SOFTWARE\\a/b", Narrow(sub));
  // The root must be written exactly: 02 or a leading space is refused although a number parser
  // would read 2. A root without a subkey is refused as well.
  for (const char *path : {"1:", "4:SOFTWARE", "FOO:SOFTWARE", ":SOFTWARE", "02:SOFTWARE", " 2:SOFTWARE"}) {
    EXPECT_EQ(nullptr, reg.OpenKey(path, false)) << path;
  }
  // An unknown alias is not read as root 0: nothing is written under HKEY_CLASSES_ROOT.
  EXPECT_EQ(-1, reg.SetValue("FOO:bar/v", "x", 2, 3));
  win::HKEY classes = nullptr;
  EXPECT_EQ(win::ERROR_FILE_NOT_FOUND,
            win::registry().RegOpenKeyExW(win::HKEY_CLASSES_ROOT, u"bar", 0, win::KEY_READ, &classes));
  win::HKEY key = reg.OpenKey("2:SOFTWARE/Probe", false);
  EXPECT_NE(nullptr, key);
  // OpenKey hands over an open handle, which its caller has to close.
  win::registry().RegCloseKey(key);
}

TEST_F(ORegistryTest, ValueOperationsReportTheirFailuresByCode) {
  ORegistry reg;
  std::uint32_t mask = 0xE4000000;
  EXPECT_EQ(4, reg.SetValue("LOCAL:DebugLogMasks\\Setup", &mask, 4, 4));
  std::uint32_t read = 0;
  EXPECT_EQ(4, reg.GetValue("LOCAL:DebugLogMasks\\Setup", &read, 4));
  EXPECT_EQ(mask, read);
  char small[2] = {'u', 'u'};
  // A buffer that is too small gives -4 and is left untouched, as the next check shows.
  EXPECT_EQ(-4, reg.GetValue("LOCAL:DebugLogMasks\\Setup", small, 2));
  EXPECT_EQ('u', small[0]);
  // The codes tell the failures apart: -1 for a missing value, -2 for a path that does not resolve
  // and -3 for a missing key.
  EXPECT_EQ(-1, reg.GetValue("LOCAL:DebugLogMasks\\Missing", &read, 4));
  EXPECT_EQ(-2, reg.GetValue("Type", &read, 4));
  EXPECT_EQ(-3, reg.GetValue("LOCAL:NoSuchKey\\v", &read, 4));
  EXPECT_EQ(4u, reg.GetValueSize("LOCAL:DebugLogMasks\\Setup"));
  // Zero is a valid size for an empty value, so a missing one is reported as 0xFFFFFFFF.
  EXPECT_EQ(0xFFFFFFFFu, reg.GetValueSize("LOCAL:DebugLogMasks\\Missing"));
  EXPECT_EQ(0, reg.SetValue("LOCAL:Empty\\v", "", 0, 3));
  EXPECT_EQ(0, reg.GetValue("LOCAL:Empty\\v", &read, 4));
  // An empty value counts as no text, so GetString gives the fallback although the value exists.
  EXPECT_EQ("fallback", Narrow(reg.GetString("LOCAL:Empty\\v", "fallback")));
  std::u16string big(5000, u'x');  // 10002 bytes: needs the second, larger read
  reg.SetValue("LOCAL:Texts\\big", big.c_str(), static_cast<int>((big.size() + 1) * 2), 1);
  EXPECT_EQ(5000, reg.GetString("LOCAL:Texts\\big", "").GetLength());
  // The trailing separator leaves an empty value name, which is the key's default value. The 10
  // bytes are four characters and the terminator.
  reg.SetValue("LOCAL:Texts\\", u"dflt", 10, 1);
  EXPECT_EQ("dflt", Narrow(reg.GetString("LOCAL:Texts\\", "")));
}

TEST_F(ORegistryTest, ListingsSortAndMatchAndDeletionTakesWholeTrees) {
  ORegistry reg;
  for (const char *k : {"b", "C", "a", "Zed", "zz", "we%ird/na:me"}) {
    // Escaping keeps "we%ird/na:me" a single key name; its slash would otherwise split it into two
    // keys. The child below gives the deletions a real tree to remove.
    OString path = OString("1:Software/List/") + EscapeRegistryName(k) + "/child/v";
    ASSERT_EQ(2, reg.SetValue(path, "x", 2, 3)) << k;
  }
  OStringArray names;
  ASSERT_EQ(6, reg.EnumKeys("1:Software/List", names));
  std::vector<std::string> listed;
  for (int i = 0; i < names.GetSize(); ++i) {
    listed.push_back(Narrow(names[i]));
  }
  // Names are sorted by character code, so capitals come before small letters.
  EXPECT_EQ((std::vector<std::string>{"C", "Zed", "a", "b", "we%ird/na:me", "zz"}), listed);
  // Matching respects case: Z* finds Zed but not zz. The result replaces the six names of the
  // previous listing.
  ASSERT_EQ(1, reg.EnumKeysMatching("1:Software/List/Z*", names));
  EXPECT_EQ("Zed", Narrow(names[0]));
  EXPECT_EQ(-1, reg.EnumKeys("1:Software/Missing", names));
  EXPECT_EQ(1, names.GetSize());  // a failed listing leaves the array as it was
  // A pattern that matches nothing counts as success.
  EXPECT_TRUE(reg.DeleteMatching("1:Software/List/nothing*"));
  EXPECT_TRUE(reg.Delete("1:Software/List/we%25ird%2Fna%3Ame"));
  // The question mark stands for one character, so C, a and b go. With the odd name deleted
  // before, Zed and zz are left of the six.
  EXPECT_TRUE(reg.DeleteMatching("1:Software/List/?"));
  ASSERT_EQ(2, reg.EnumKeys("1:Software/List", names));
  EXPECT_TRUE(reg.Delete("1:Software/List"));
  EXPECT_FALSE(reg.IsKey("1:Software/List"));
  // Value listings stop at a name longer than 260 characters.
  reg.SetValue("1:Software/Names/first", "x", 2, 3);
  // At 261 characters this name is one too long; the listing ends there, so "after" is not
  // reported either.
  reg.SetValue(OString("1:Software/Names/") + std::string(261, 'n').c_str(), "x", 2, 3);
  reg.SetValue("1:Software/Names/after", "x", 2, 3);
  ASSERT_EQ(1, reg.EnumValues("1:Software/Names", names));
  EXPECT_EQ("first", Narrow(names[0]));
}

TEST_F(ORegistryTest, ByteListsWrapAfterSeventySixCharacters) {
  struct Case {
    const char *name;
    int bytes;
    std::vector<std::size_t> bytesPerLine;
  };
  // The name shortens the first line: "Data"=hex: takes 11 characters, and 22 bytes with their
  // commas take 66, which makes 77. Of 100 bytes, 22 + 25 + 25 + 25 leave 3 for the last line.
  const Case cases[] = {
      {"Data", 100, {22, 25, 25, 25, 3}},
      {"Data", 22, {22}},
      {"Data", 23, {22, 1}},
      {"D", 0, {0}},
      // A name of more than 66 characters: the first byte stays on the value's line.
      {"NameOfSeventyCharactersNameOfSeventyCharactersNameOfSeventyCharacters", 3, {1, 2}},
  };
  ORegistry reg;
  for (const auto &c : cases) {
    reg.Delete("1:Software/Wrap");
    // The bytes are 0xAB because "ab" occurs in none of the names, so counting it in a line counts
    // the bytes.
    std::vector<win::BYTE> data(static_cast<std::size_t>(c.bytes), 0xAB);
    reg.SetBinary(OString("1:Software/Wrap/") + c.name, data.data(), c.bytes);
    OStringArray lines;
    ASSERT_TRUE(reg.ExportText("1:Software/Wrap", lines, 0));
    // Two lines are not data: the key line in front, which is why data starts at index 1, and one
    // after the value.
    ASSERT_EQ(static_cast<int>(c.bytesPerLine.size()) + 2, lines.GetSize()) << c.name << " " << c.bytes;
    for (std::size_t i = 0; i < c.bytesPerLine.size(); ++i) {
      std::string line = Narrow(lines[static_cast<int>(i) + 1]);
      bool last = i + 1 == c.bytesPerLine.size();
      // A line that continues ends in a comma and a backslash; the last one must not contain that
      // pair.
      EXPECT_EQ(last ? std::string::npos : line.size() - 2, line.find(",\\")) << line;
      EXPECT_LE(line.size(), last ? 80u : 81u) << line;
      std::size_t count = 0;
      for (std::size_t at = line.find("ab"); at != std::string::npos; at = line.find("ab", at + 2)) {
        ++count;
      }
      EXPECT_EQ(c.bytesPerLine[i], count) << line;
    }
    OStringArray back;
    reg.Delete("1:Software/Wrap");
    ASSERT_TRUE(reg.ImportText(lines, 0));
    // One byte more than needed lets an overlong value show up as a wrong count, and gives the
    // empty case a buffer too.
    std::vector<win::BYTE> read(static_cast<std::size_t>(c.bytes) + 1);
    EXPECT_EQ(c.bytes, reg.GetValue(OString("1:Software/Wrap/") + c.name, read.data(), c.bytes + 1));
  }
}

// A value of any type comes back with its type: a QWORD or an expandable text is not
// made binary by the way through registry text.
TEST_F(ORegistryTest, ExportedValuesImportWithTheirTypes) {
  struct Case {
    const char *name;
    std::uint32_t type;
    std::vector<win::BYTE> bytes;
  };
  // The texts are UTF-16 bytes, low byte first, with the terminator included, so the comparison
  // covers the whole stored value.
  const Case cases[] = {
      {"Qword", 11, {0x36, 0, 0, 0, 6, 0, 0, 0}},
      {"Expand", win::REG_EXPAND_SZ, {'%', 0, 'X', 0, '%', 0, 0, 0}},
      {"Binary", win::REG_BINARY, {1, 2, 3}},
  };
  ORegistry reg;
  reg.Delete("1:Software/Types");
  for (const Case &c : cases) {
    ASSERT_GT(reg.SetValue(OString("1:Software/Types/") + c.name, c.bytes.data(),
                           static_cast<int>(c.bytes.size()), static_cast<int>(c.type)),
              0);
  }
  OStringArray lines;
  ASSERT_TRUE(reg.ExportText("1:Software/Types", lines, 0));
  reg.Delete("1:Software/Types");
  ASSERT_TRUE(reg.ImportText(lines, 0));
  for (const Case &c : cases) {
    std::uint32_t type = 0, size = 0;
    ASSERT_TRUE(reg.GetValueInfo(OString("1:Software/Types/") + c.name, &size, &type)) << c.name;
    EXPECT_EQ(c.type, type) << c.name;
    std::vector<win::BYTE> read(c.bytes.size());
    EXPECT_EQ(static_cast<int>(c.bytes.size()), reg.GetValue(OString("1:Software/Types/") + c.name,
                                                             read.data(), static_cast<int>(read.size())));
    EXPECT_EQ(c.bytes, read) << c.name;
  }
  // regedit writes the type in hexadecimal.
  OStringArray regedit;
  regedit.Add(OString("[HKEY_CURRENT_USER\\Software\\Types]"));
  regedit.Add(OString("\"Qword\"=hex(b):01,00,00,00,00,00,00,00"));
  ASSERT_TRUE(reg.ImportText(regedit, 0));
  std::uint32_t type = 0, size = 0;
  ASSERT_TRUE(reg.GetValueInfo(OString("1:Software/Types/Qword"), &size, &type));
  EXPECT_EQ(11u, type);
  reg.Delete("1:Software/Types");
}

std::string FixturePath() {
  // Not __FILE__: the compiler cache makes source paths relative to the build.
  return (std::filesystem::path(corvane_test::FoundationFixturesDir()) / "printer_settings.reg").string();
}

void ReadLines(const std::string &path, OStringArray &lines) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Just the "\n" is taken off; in binary mode any other byte of the line reaches the import as it
  // stands in the file.
  while (std::getline(in, line)) {
    lines.Add(OString(win::Utf8ToUtf16(line).c_str()));
  }
}

TEST_F(ORegistryTest, FixtureImportedAndExportedAgainIsByteIdentical) {
  OStringArray lines;
  ReadLines(FixturePath(), lines);
  // An unreadable file gives no lines at all, so the test stops here with a clear failure.
  ASSERT_GT(lines.GetSize(), 10);
  ORegistry reg;
  ASSERT_TRUE(reg.ImportText(lines, 0));
  OStringArray exported;
  ASSERT_TRUE(reg.ExportText("CURRENT_USER:Printers\\Tavrine Label\\PrinterDriverData", exported, 0));
  std::string text;
  for (int i = 0; i < exported.GetSize(); ++i) {
    text += Narrow(exported[i]) + "\n";
  }
  std::ifstream in(FixturePath(), std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(expected, text);
  // The size starts at 99 so that the 0 expected below must come from the call.
  std::uint32_t type = 0, size = 99;
  ASSERT_TRUE(reg.GetValueInfo("1:Printers/Tavrine Label/PrinterDriverData/Empty", &size, &type));
  EXPECT_EQ(0u, size);  // an empty byte list is an empty value
  EXPECT_EQ(win::REG_BINARY, type);
  EXPECT_EQ("C:\\Temp\\", Narrow(reg.GetString("1:Printers/Tavrine Label/PrinterDriverData/Path", "")));
  // The value's name is a\b"c. Its backslash has to be written as %5C, since a plain one would
  // separate a key from a value.
  EXPECT_EQ("odd name", Narrow(reg.GetString("1:Printers/Tavrine Label/PrinterDriverData/a%5Cb\"c", "")));
}

TEST_F(ORegistryTest, ExportFlagsAndImportFlagsAndLargeValues) {
  ORegistry reg;
  std::uint32_t ten = 10;
  reg.SetValue("1:Software/Flags/n", &ten, 4, 4);
  // With the terminator this makes 70001 * 2 = 140002 bytes.
  std::u16string huge(70000, u'q');  // beyond the 131070-byte text read
  reg.SetValue("1:Software/Flags/huge", huge.c_str(), static_cast<int>((huge.size() + 1) * 2), 1);
  OStringArray lines;
  // With flags 3 the text opens with a deletion line and an empty line before the key itself, so
  // the values start at index 3. The export also stores a check value named (CRC32) in the key.
  ASSERT_TRUE(reg.ExportText("1:Software/Flags", lines, 3));
  ASSERT_EQ("[-HKEY_CURRENT_USER\\Software\\Flags]", Narrow(lines[0]));
  EXPECT_EQ("", Narrow(lines[1]));
  // The 9 extra characters are "huge" with its quotes, the equals sign and the two quotes around
  // the text.
  EXPECT_EQ(70000u + 9, static_cast<std::size_t>(lines[3].GetLength()));  // "huge"="..." whole
  EXPECT_EQ("\"n\"=dword:0000000a", Narrow(lines[4]));
  std::uint32_t crc = 0, again = 0;
  ASSERT_EQ(4, reg.GetValue("1:Software/Flags/(CRC32)", &crc, 4));
  OStringArray second;
  // The check value exists by now. An equal sum and an equal line count show that it enters
  // neither the text nor the sum.
  reg.ExportText("1:Software/Flags", second, 3);
  reg.GetValue("1:Software/Flags/(CRC32)", &again, 4);
  EXPECT_EQ(crc, again);
  EXPECT_EQ(lines.GetSize(), second.GetSize());  // the check value itself is never written
  // Only the exact name is the check value's: another case of it is exported.
  reg.SetValue("1:Software/Other/(crc32)", &ten, 4, 4);
  OStringArray other;
  reg.ExportText("1:Software/Other", other, 0);
  EXPECT_EQ("\"(crc32)\"=dword:0000000a", Narrow(other[1]));
  // Import with flag 1 leaves exactly what the text gives.
  reg.SetValue("1:Software/Flags/extra", "x", 2, 3);
  OStringArray text;
  for (const char *l : {"; a comment before the first key", "[HKEY_CURRENT_USER\\Software\\Flags]",
                        "\"n\"=DWORD:0000000B", "\"old\"=hex:\\", "  01,02", ""}) {
    text.Add(l);
  }
  // After this import huge, extra and the check value are gone, and n and old remain. The text
  // also shows that a comment before the first key is skipped and that capitals are accepted in
  // DWORD:0000000B, which is 11.
  ASSERT_TRUE(reg.ImportText(text, 1));
  OStringArray values;
  reg.EnumValues("1:Software/Flags", values);
  ASSERT_EQ(2, values.GetSize());
  EXPECT_EQ(4, reg.GetValue("1:Software/Flags/n", &ten, 4));
  EXPECT_EQ(11u, ten);
  win::BYTE old[4] = {};
  EXPECT_EQ(2, reg.GetValue("1:Software/Flags/old", old, 4));  // a wrap right after the prefix continues
  EXPECT_EQ(2, old[1]);
  // A string list beyond 8192 bytes is exported whole as well.
  std::u16string list;
  // Each entry carries its own terminator, and one more after the loop ends the list. That makes
  // 8891 characters, or 17782 bytes.
  for (int i = 0; i < 1000; ++i) {
    list += u"entry" + win::W(std::to_string(i));
    list.push_back(0);
  }
  list.push_back(0);
  reg.SetValue("1:Software/Lists/many", list.data(), static_cast<int>(list.size() * 2), 7);
  OStringArray listText;
  reg.ExportText("1:Software/Lists", listText, 0);
  reg.Delete("1:Software/Lists");
  reg.ImportText(listText, 0);
  // Four spare characters leave room for a result that is too long, so the size check can catch
  // it.
  std::vector<char16_t> back(list.size() + 4, 0);
  EXPECT_EQ(static_cast<int>(list.size() * 2),
            reg.GetValue("1:Software/Lists/many", back.data(), static_cast<int>(back.size() * 2)));
  EXPECT_EQ(list, std::u16string(back.data(), list.size()));
  OStringArray deletion;
  // A minus sign inside the bracket deletes the key with what it holds; no import flag is needed
  // for it.
  deletion.Add("[-HKEY_CURRENT_USER\\Software\\Flags]");
  reg.ImportText(deletion, 0);
  EXPECT_FALSE(reg.IsKey("1:Software/Flags"));
}

}  // namespace
