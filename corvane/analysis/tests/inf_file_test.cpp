// The INF reader's narrow reading rules, its queries and its lazy line cache, over
// small INF texts on a simulated system.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/inf_file.h"
#include "foundation/tests/sim_root.h"
#include "platform/win_files.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace inf_file_test {

// Results become UTF-8 strings so that they compare with plain literals and print readably when a
// check fails.
std::string Text(const OString &text) {
  return win::Utf16ToUtf8(text.GetWide());
}

std::vector<std::string> Lines(const OStringArray &lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines.GetSize(); ++i) {
    out.push_back(Text(lines[i]));
  }
  return out;
}

// Appends without clearing and returns the same array, so a call can stand directly as an
// argument. An array used twice would hold the lines of both calls.
OStringArray &Fill(OStringArray &array, const std::vector<std::string> &lines) {
  for (const auto &line : lines) {
    array.Add(OString(line.c_str()));
  }
  return array;
}

// The framework builds a new fixture for each test, so every test starts with its own simulated
// system and no files from another test.
class InfFileTest : public ::testing::Test {
 protected:
  // The folder has to exist before Put can create a file in it.
  void SetUp() override { win::files().CreateDirectoryW(u"C:\\inf", nullptr); }

  // Writes the bytes as C:\inf\<name> through the system's own file calls.
  OString Put(const std::string &bytes, const char *name = "t.inf") {
    OString path = OString("C:\\inf\\") + name;
    // An existing file of that name is replaced, which lets table rows reuse t.inf. That works
    // only while no reader holds the file open, so the previous row's InfFile must be gone first;
    // a test that keeps one open has to pass another name.
    win::HANDLE file = win::files().CreateFileW(path.GetWide(), win::GENERIC_WRITE, 0, nullptr,
                                                win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(win::INVALID_HANDLE_VALUE, file);
    win::DWORD written = 0;
    win::files().WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written);
    win::kernel().CloseHandle(file);
    return path;
  }

  corvane_test::SimRoot sim_;
};

// Each row pairs an INF text with a query whose answer is flattened into one string, so that
// sections, class, values and language monitor fit a single table.
TEST_F(InfFileTest, QueriesReadTheNarrowSyntaxOnly) {
  struct Case {
    const char *name;
    std::string inf;
    std::function<std::string(InfFile &)> query;
    std::string expected;
  };
  auto section = [](const char *name) {
    return [name](InfFile &inf) {
      int first = -7, last = -7;
      if (!inf.FindSection(OString(name), first, last)) {
        return std::string("missing");
      }
      OStringArray lines;
      inf.GetSectionLines(OString(name), lines);
      std::string out = std::to_string(first) + ".." + std::to_string(last);
      for (const auto &line : Lines(lines)) {
        out += "|" + line;
      }
      return out;
    };
  };
  auto printer = [](InfFile &inf) { return std::string(inf.IsPrinterClass() ? "printer" : "other"); };
  // The marked default tells a key that was not found from one whose value is empty.
  auto value = [](const char *sectionName, const char *key) {
    return [sectionName, key](InfFile &inf) {
      return Text(inf.GetValue(OString(sectionName), OString(key), OString("<default>")));
    };
  };
  auto monitor = [](InfFile &inf) { return std::string(inf.HasTvtLanguageMonitor() ? "tvt" : "none"); };
  // The monitor rows need this class line: the last row has a matching monitor line under
  // Class=Ports and still expects "none".
  const std::string printerVersion = "[Version]\r\nClass=Printer\r\n";
  // The class rows pin an exact comparison. Blanks after the equals sign are dropped, so "Class =
  // Printer" counts, while "printer", "Printer " and "Printer ; comment" do not. In the row on
  // blank lines the range "1..4" spans four lines but three are returned, because the empty line
  // is counted in the range and dropped from the list.
  const Case cases[] = {
      {"header ignores case", "[manufacturer]\r\nZantor=Zantor,NTamd64\r\n", section("Manufacturer"),
       "1..1|Zantor=Zantor,NTamd64"},
      {"header with trailing blanks", "[Manufacturer]  \t\r\nA=B\r\n", section("Manufacturer"), "1..1|A=B"},
      {"header followed by a comment is no header", "[Manufacturer] ; list\r\nA=B\r\n",
       section("Manufacturer"), "missing"},
      {"header on the last line", "[A]\r\nx=1\r\n[Manufacturer]", section("Manufacturer"), "3..2"},
      {"header followed by a header", "[Manufacturer]\r\n[Zantor]\r\nZT410=s\r\n", section("Manufacturer"),
       "1..0"},
      {"blank lines kept, empty ones dropped, comments kept",
       "[Zantor]\r\n\r\n   \r\n; models\r\nZT410=s\r\n[Next]\r\n", section("Zantor"),
       "1..4|   |; models|ZT410=s"},
      {"an indented bracket does not end the section", "[Zantor]\r\n  [not a header]\r\nZT410=s\r\n",
       section("Zantor"), "1..2|  [not a header]|ZT410=s"},
      {"only the first section of a name", "[Zantor]\r\na=1\r\n[Other]\r\n[Zantor]\r\nb=2\r\n",
       section("Zantor"), "1..1|a=1"},
      {"a line feed alone ends a line; a lone carriage return does not", "[Zantor]\na=1\rb=2\n",
       section("Zantor"), "1..1|a=1\rb=2"},
      {"Class=printer", "[Version]\r\nClass=printer\r\n", printer, "other"},
      {"Class = Printer", "[version]\r\nClass = Printer\r\n", printer, "printer"},
      {"Class=Printer ; comment", "[Version]\r\nClass=Printer ; comment\r\n", printer, "other"},
      {"the value keeps trailing blanks", "[Version]\r\nClass=Printer \r\n", printer, "other"},
      {"no line continuation", "[Version]\r\nClass=\\\r\nPrinter\r\n", printer, "other"},
      {"Class outside [Version]", "[Strings]\r\nClass=Printer\r\n", printer, "other"},
      {"a key with leading blanks is another key", "[Version]\r\n  DriverVer=01/02/2020,1.0.0.1\r\n",
       value("Version", "DriverVer"), "<default>"},
      {"keys ignore case and trailing blanks", "[Version]\r\ndriverver \t=  01/02/2020,1.0.0.1 \r\n",
       value("Version", "DriverVer"), "01/02/2020,1.0.0.1 "},
      {"the first line of the key wins, tokens are kept", "[Version]\r\nProvider=%Tavrine%\r\nProvider=x\r\n",
       value("Version", "Provider"), "%Tavrine%"},
      {"a comment line holding = reads as key and value", "[Version]\r\n;Note=kept\r\n",
       value("Version", ";Note"), "kept"},
      {"a missing section gives the default", "[Strings]\r\nDriverVer=1\r\n", value("Version", "DriverVer"),
       "<default>"},
      {"the firm's language monitor",
       printerVersion + "[I]\r\nLanguageMonitor=\"TVT Language Monitor,tvtlmon.dll\"\r\n", monitor, "tvt"},
      {"the firm's name in the monitor line", printerVersion + "[I]\r\nLanguageMonitor=%TAVRINE%,x.dll\r\n",
       monitor, "tvt"},
      {"the first monitor line decides",
       printerVersion +
           "[I]\r\nLanguageMonitor=Other,o.dll\r\n[J]\r\nLanguageMonitor=TVT Language Monitor,t.dll\r\n",
       monitor, "none"},
      {"a blank before = is no monitor line",
       printerVersion + "[I]\r\nLanguageMonitor =TVT Language Monitor,t\r\n", monitor, "none"},
      {"not a printer INF", "[Version]\r\nClass=Ports\r\n[I]\r\nLanguageMonitor=TVT Language Monitor,t\r\n",
       monitor, "none"},
  };
  for (const Case &c : cases) {
    // A new reader for each row keeps lines cached from one text from answering for the next. A
    // failed open ends the test, since a reader without a file would answer "missing" or "none"
    // and could make some rows pass wrongly.
    InfFile inf(false);
    ASSERT_TRUE(inf.Open(Put(c.inf))) << c.name;
    EXPECT_EQ(c.expected, c.query(inf)) << c.name;
  }
}

// The key loses its trailing blanks and the value its leading ones; everything else stays, quotes
// and the key's leading blanks included. "  a=b=c" therefore gives the key "  a" and the value
// "b=c".
TEST_F(InfFileTest, KeyAndValueAreCutAtTheFirstEqualsSign) {
  struct Case {
    const char *line;
    const char *key;
    const char *value;
  };
  const Case cases[] = {
      {"\"ZT410\" \t= ZT410_Install, USBPRINT\\ZantorZT410A1 ", "\"ZT410\"",
       "ZT410_Install, USBPRINT\\ZantorZT410A1 "},
      {"  a=b=c", "  a", "b=c"},
      {"no equals sign", "<key>", "<value>"},
      {"", "<key>", "<value>"},
      {"=", "", ""},
  };
  for (const Case &c : cases) {
    // The placeholders must survive a line without an equals sign, which shows that the outputs
    // are left alone; a bare "=" sets both to empty texts.
    OString key("<key>"), value("<value>");
    InfFile::ParseKeyValue(OString(c.line), key, value);
    EXPECT_EQ(c.key, Text(key)) << c.line;
    EXPECT_EQ(c.value, Text(value)) << c.line;
  }
}

// The section names depend on the reader's processor, the returned bits only on the headers found.
// With both x86 and amd64 present the bits are 6 for either processor, though one name is listed.
// An undecorated header gives 1, and the ia64 header beside it adds nothing to the bits.
TEST_F(InfFileTest, SourceDiskSectionsFollowTheProcessor) {
  struct Case {
    const char *name;
    std::string headers;
    bool is64Bit;
    std::vector<std::string> names;
    std::uint32_t bits;
  };
  const std::string both =
      "[SourceDisksNames.x86]\r\n1=d,,,\\x86\r\n[SourceDisksNames.amd64]\r\n1=d,,,\\x64\r\n";
  const Case cases[] = {
      {"both kinds on 64-bit", both, true, {"SourceDisksNames.amd64"}, 6},
      {"both kinds on 32-bit", both, false, {"SourceDisksNames.x86"}, 6},
      {"undecorated and other decorations",
       "[SourceDisksNames]\r\n1=d\r\n[SourceDisksNames.ia64]   \r\n1=i\r\n",
       true,
       {"SourceDisksNames", "SourceDisksNames.ia64"},
       1},
      {"runs of brackets are dropped", "[[SourceDisksNames]]\r\n", false, {"SourceDisksNames"}, 1},
      {"none", "[SourceDisksFiles]\r\na.dll=1\r\n", true, {}, 0},
  };
  for (const Case &c : cases) {
    InfFile inf(c.is64Bit);
    ASSERT_TRUE(inf.Open(Put("[Version]\r\nClass=Printer\r\n" + c.headers)));
    OStringArray names;
    // The entry put in beforehand must still come first afterwards: section names are appended to
    // the array.
    names.Add(OString("kept"));
    EXPECT_EQ(c.bits, inf.GetSourceDisksNamesSections(names)) << c.name;
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(expected, Lines(names)) << c.name;
  }

  InfFile inf(true);
  ASSERT_TRUE(inf.Open(
      Put(both + "[SourceDisksNames]\r\n[SourceDisksFiles]\r\na.dll=1\r\n[SourceDisksFiles.amd64]\r\n"
                 "b.dll=1\r\n")));
  OStringArray lines;
  // 7 is the 6 of the two decorated headers plus the 1 of the undecorated one, which counts
  // although no line follows it.
  EXPECT_EQ(7u, CollectSourceDiskLines(inf, lines));
  EXPECT_EQ(std::vector<std::string>({"1=d,,,\\x64"}), Lines(lines))
      << "a section without lines adds nothing";
  // The array still holds the disk line from the call before, so this also shows that the old
  // content is replaced. The amd64 section is left out even for a 64-bit reader.
  inf.GetSourceDisksFiles(lines);
  EXPECT_EQ(std::vector<std::string>({"a.dll=1"}), Lines(lines)) << "the undecorated section only";
}

TEST_F(InfFileTest, SourceDiskIdsAndFoldersCompareTheKeysAsWritten) {
  OStringArray files;
  Fill(files, {"c.dll=2", "abc.dll=1", "tv zt4.dll =3"});
  struct Lookup {
    const char *file;
    const char *disk;
  };
  // "abc.dll" gives 2, not 1, because the earlier key "c.dll" occurs in it. The third key keeps
  // the blank before its equals sign, so "tv zt4.dll" does not match it and falls back to disk 1,
  // while the name with the blank finds 3.
  const Lookup lookups[] = {
      {"abc.dll", "2"}, {"tvdzt4.dll", "1"}, {"tv zt4.dll", "1"}, {"x\\tv zt4.dll =", "3"}};
  // The index of many lookups answers as the single lookup: the first line whose key
  // occurs in the name, also when a later key is the whole name; an empty key matches all.
  const SourceDisksFilesIndex index(files);
  for (const Lookup &l : lookups) {
    EXPECT_EQ(l.disk, Text(LookupSourceDiskId(OString(l.file), files))) << l.file;
    EXPECT_EQ(l.disk, Text(index.Lookup(OString(l.file)))) << l.file;
  }
  // By the first-match rule "long.dll" stops at 4, but "g.dll" and "other" already meet the empty
  // key and give 5. The loop compares the index with the single lookup and not with fixed numbers.
  OStringArray withEmpty;
  Fill(withEmpty, {"long.dll=4", "=5", "g.dll=6"});
  const SourceDisksFilesIndex emptyKey(withEmpty);
  for (const char *file : {"long.dll", "g.dll", "other"}) {
    EXPECT_EQ(Text(LookupSourceDiskId(OString(file), withEmpty)), Text(emptyKey.Lookup(OString(file))))
        << file;
  }

  struct Resolve {
    const char *disk;
    std::vector<std::string> lines;
    const char *folder;
  };
  // The folder comes from the fourth field, without its leading backslashes; a text in the third
  // field does not count. A line whose fourth field is empty lets a later line for the same disk
  // decide, as in the row ending in x86. The key "1 " is not disk "1", and a disk without a line
  // gives the package folder itself.
  const Resolve resolves[] = {
      {"1", {"1 = disk,,,\\x64"}, "C:\\pkg"},
      {"1", {"1=disk,,,\\x64"}, "C:\\pkg\\x64"},
      {"1", {"1=disk,,,\\\\x64\\drv"}, "C:\\pkg\\x64\\drv"},
      {"1", {"1=disk,,,", "1=later,,,x86"}, "C:\\pkg\\x86"},
      {"1", {"1=disk,,x64"}, "C:\\pkg"},
      {"2", {"1=disk,,,\\x64"}, "C:\\pkg"},
  };
  for (const Resolve &r : resolves) {
    // Declared inside the loop because Fill appends; a shared array would carry the lines of
    // earlier rows along.
    OStringArray lines;
    EXPECT_EQ(r.folder, Text(ResolveSourceFolder(OString(r.disk), Fill(lines, r.lines), OString("C:\\pkg"))))
        << r.lines[0];
  }
}

// Each manufacturer line leads to the section named before its first comma, blanks trimmed, so
// "ZantorDesktop ,NTamd64" leads to [ZantorDesktop]. The decorated section is not searched even
// for a 64-bit reader, which is why "ZT999" appears in no expected list.
TEST_F(InfFileTest, ModelsByHardwareIdKeepTheirQuotes) {
  const std::string inf =
      "[Version]\r\nClass=Printer\r\n"
      "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\"Zantor Desktop\" = ZantorDesktop ,NTamd64\r\nEmpty=\r\n"
      "[Zantor]\r\n\"ZT410\"   = ZT410_Install, USBPRINT\\ZantorZT410A1\r\nNoValue=\r\n; a comment\r\n"
      "[Zantor.NTamd64]\r\n\"ZT999\" = Z, USBPRINT\\ZantorZT410A1\r\n"
      "[ZantorDesktop]\r\n\"ZT410\" = ZT410_Desk,USBPRINT\\ZANTORZT410A1\r\n\"ZD620 "
      "Direct\"=ZD,USBPRINT\\ZantorZD620D3\r\n";
  struct Case {
    const char *id;
    std::vector<std::string> models;
  };
  // The id is looked for anywhere in the line's value, ignoring case, so "ZD620" is enough for the
  // third model. A model found in two sections is listed twice. An empty id matches each model
  // that has a value and thus leaves out "NoValue=" and the comment line.
  const Case cases[] = {
      {"usbprint\\zantorzt410a1", {"\"ZT410\"", "\"ZT410\""}},
      {"ZD620", {"\"ZD620 Direct\""}},
      {"", {"\"ZT410\"", "\"ZT410\"", "\"ZD620 Direct\""}},
      {"LPTENUM\\ZantorZT410A1", {}},
  };
  for (const Case &c : cases) {
    InfFile reader(true);
    ASSERT_TRUE(reader.Open(Put(inf)));
    OStringArray models;
    reader.FindModelsByHardwareId(OString(c.id), models);
    EXPECT_EQ(c.models, Lines(models)) << c.id;
  }
}

TEST_F(InfFileTest, AUtf16InfGivesNothing) {
  std::u16string text =
      u"\uFEFF[Version]\r\nClass=Printer\r\n[Manufacturer]\r\nZantor=Zantor\r\n"
      u"[Zantor]\r\nZT410=ZT410_Install,USBPRINT\\ZantorZT410A1\r\n";
  // The length is passed explicitly because the text is full of null bytes; as a C string it would
  // end after the byte order mark and the first bracket. Opening such a file succeeds, and it is
  // the queries that find nothing.
  std::string bytes(reinterpret_cast<const char *>(text.data()), text.size() * 2);
  InfFile inf(true);
  ASSERT_TRUE(inf.Open(Put(bytes)));
  EXPECT_FALSE(inf.IsPrinterClass());
  EXPECT_FALSE(inf.HasTvtLanguageMonitor());
  OStringArray lines;
  inf.GetManufacturerLines(lines);
  EXPECT_EQ(0, lines.GetSize());
  inf.FindModelsByHardwareId(OString(""), lines);
  EXPECT_EQ(0, lines.GetSize());
  int first = 0, last = 0;
  EXPECT_FALSE(inf.FindSection(OString("Version"), first, last));
  EXPECT_EQ(0u, inf.GetSourceDisksNamesSections(lines));
}

TEST_F(InfFileTest, AQueryReadsOnlyAsFarAsItsAnswer) {
  std::string inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n[Strings]\r\n";
  // Four lines stand before the loop and one after it, so 19,995 entries make the total 20,000;
  // the last entry is S19994.
  for (int i = 0; i < 20000 - 5; ++i) {
    inf += "S" + std::to_string(i) + "=\"text " + std::to_string(i) + "\"\r\n";
  }
  inf += "[Last]\r\n";  // 20 000 lines
  InfFile reader(false);
  ASSERT_TRUE(reader.Open(Put(inf)));
  EXPECT_EQ(0, reader.GetCachedLineCount()) << "opening reads nothing";
  EXPECT_TRUE(reader.IsPrinterClass());
  // The answer stands on the third line; the limit leaves room for a little reading ahead but not
  // for a pass through the file.
  EXPECT_LT(reader.GetCachedLineCount(), 10);
  EXPECT_TRUE(reader.IsPrinterClass());
  EXPECT_LT(reader.GetCachedLineCount(), 10) << "a repeated query stays in the cache";

  int first = 0, last = 0;
  ASSERT_TRUE(reader.FindSection(OString("Last"), first, last));
  EXPECT_EQ(20000, reader.GetCachedLineCount()) << "every line read once";
  // The header is the last line, number 19,999 counting from 0, so its empty section starts one
  // past the end of the file.
  EXPECT_EQ(20000, first);
  EXPECT_EQ(19999, last);
  // The value keeps its quotes; skipping the opening one and taking ten characters leaves "text
  // 19994".
  EXPECT_EQ("text 19994",
            Text(reader.GetValue(OString("Strings"), OString("S19994"), OString(""))).substr(1, 10));
  // A failed search has to go through every line, and here it does so in the cache alone.
  EXPECT_FALSE(reader.FindSection(OString("Missing"), first, last));
  EXPECT_EQ(20000, reader.GetCachedLineCount()) << "at the end nothing more is read";
}

TEST_F(InfFileTest, OpenFilesMayBeReadButNotWrittenMeanwhile) {
  const OString path = Put("[Version]\r\nClass=Printer\r\n");
  InfFile inf(false);
  ASSERT_TRUE(inf.Open(path));
  EXPECT_TRUE(inf.IsOpen());
  EXPECT_EQ("C:\\inf\\t.inf", Text(inf.GetPath()));
  // The only open handle is the reader's, so the sharing violation comes from the reader not
  // allowing others to write.
  win::HANDLE writer =
      win::files().CreateFileW(path.GetWide(), win::GENERIC_WRITE, win::FILE_SHARE_READ, nullptr,
                               win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(win::INVALID_HANDLE_VALUE, writer);
  EXPECT_EQ(win::ERROR_SHARING_VIOLATION, win::kernel().GetLastError());
  // This open asks for reading alone and allows the others everything, so it succeeds as long as
  // the reader lets others read.
  win::HANDLE reader = win::files().CreateFileW(path.GetWide(), win::GENERIC_READ,
                                                win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr,
                                                win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(win::INVALID_HANDLE_VALUE, reader);
  win::kernel().CloseHandle(reader);
  EXPECT_TRUE(inf.IsPrinterClass());

  // Opening another file starts over; a failed open leaves nothing open.
  ASSERT_TRUE(inf.Open(Put("[Version]\r\nClass=Ports\r\n", "ports.inf")));
  EXPECT_FALSE(inf.IsPrinterClass());
  EXPECT_FALSE(inf.Open(OString("C:\\inf\\missing.inf")));
  EXPECT_FALSE(inf.IsOpen());
  // The lines of ports.inf were cached by the query above; the failed open must drop them along
  // with the file.
  EXPECT_EQ(0, inf.GetCachedLineCount());
  EXPECT_FALSE(inf.IsPrinterClass());

  ASSERT_TRUE(inf.Open(path));
  EXPECT_TRUE(inf.IsPrinterClass());
  inf.Close();
  EXPECT_FALSE(inf.IsPrinterClass()) << "a closed reader finds no lines";
  // Sharing nothing, this open succeeds only when no other handle to the file is left, a stricter
  // check than the first writer made.
  writer = win::files().CreateFileW(path.GetWide(), win::GENERIC_WRITE, 0, nullptr, win::OPEN_EXISTING,
                                    win::FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(win::INVALID_HANDLE_VALUE, writer) << "closing releases the file";
  win::kernel().CloseHandle(writer);
}

}  // namespace inf_file_test
