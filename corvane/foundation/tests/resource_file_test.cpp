// The ".ddz" resource archives: directory reading, lookup, inflation and extraction.

#include "foundation/oresource_file.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddz_writer.h"
#include "foundation/tests/test_paths.h"
#include "platform/win_system.h"
#include "sim_root.h"

extern char **environ;

namespace {

ddzpack::Entry MakeEntry(const std::string &name, const std::string &content, bool stored = false) {
  ddzpack::Entry entry;
  entry.name = name;
  entry.content.assign(content.begin(), content.end());
  entry.dosDate = ddzpack::DosDate(2024, 5, 6);
  entry.dosTime = ddzpack::DosTime(7, 8, 10);
  entry.stored = stored;
  return entry;
}

std::string Content(const OResource *entry) {
  return std::string(reinterpret_cast<const char *>(entry->GetContent()), entry->GetContentSize());
}

class ResourceFileTest : public ::testing::Test {
 protected:
  explicit ResourceFileTest(const win::sim::MachineDescription &machine = Machine()) : sim_(machine) {
    win::files().CreateDirectoryW(u"C:\\Res", nullptr);
    win::files().CreateDirectoryW(u"C:\\Out", nullptr);
  }
  static win::sim::MachineDescription Machine() {
    win::sim::MachineDescription machine;
    machine.timeZoneBiasMinutes = -120;  // local time is UTC + 2 hours
    return machine;
  }
  // Writes an archive into the simulated C:\Res and returns its Windows path.
  OString PutArchive(const std::string &name, const std::vector<unsigned char> &bytes) {
    const std::u16string path = u"C:\\Res\\" + std::u16string(name.begin(), name.end());
    std::ofstream out(sim_.HostPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return OString(path.c_str());
  }
  OString PutArchive(const std::string &name, const std::vector<ddzpack::Entry> &entries,
                     const ddzpack::Options &options = {}) {
    return PutArchive(name, ddzpack::BuildArchive(entries, options));
  }
  std::string HostContent(const char16_t *path) {
    std::ifstream in(sim_.HostPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  win::FILETIME LastWrite(const char16_t *path) {
    win::FILETIME creation, access, write;
    win::HANDLE h =
        win::files().CreateFileW(path, win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                                 nullptr, win::OPEN_EXISTING, 0, nullptr);
    win::files().GetFileTime(h, &creation, &access, &write);
    win::kernel().CloseHandle(h);
    return write;
  }
  // The entries' time, 2024-05-06 07:08:10 local, as a UTC file time.
  static win::ULONGLONG EntryTimeUtc() {
    win::SYSTEMTIME local;
    local.wYear = 2024;
    local.wMonth = 5;
    local.wDay = 6;
    local.wHour = 5;  // 07:08:10 at UTC + 2
    local.wMinute = 8;
    local.wSecond = 10;
    win::FILETIME utc;
    win::SystemTimeToFileTime(&local, &utc);
    return win::FileTimeToU64(utc);
  }

  corvane_test::SimRoot sim_;
};

TEST_F(ResourceFileTest, FindsEntriesIgnoringCaseAndWholeNamesOnly) {
  const OString archive = PutArchive("tv#base.ddz", {MakeEntry("setup.ini", "[Setup]\nModel=ZT410\n"),
                                                     MakeEntry("help/x.html", "<html>help</html>")});
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(archive));
  const OResource *setup = resources.Find(OString("SETUP.INI"));
  ASSERT_NE(setup, nullptr);
  EXPECT_STREQ(setup->GetName().GetNarrow(), "setup.ini");
  EXPECT_EQ(Content(setup), "[Setup]\nModel=ZT410\n");
  EXPECT_NE(resources.Find(OString("Help/X.HTML")), nullptr);
  EXPECT_EQ(resources.Find(OString("x.html")), nullptr);
  EXPECT_EQ(resources.Find(OString("missing.txt")), nullptr);
  EXPECT_EQ(resources.Find(OString("setup.ini")), setup) << "loaded once, then served from memory";
  EXPECT_EQ(win::FileTimeToU64(setup->GetTime()), EntryTimeUtc()) << "the local header's time, local to UTC";
}

TEST_F(ResourceFileTest, TheArchiveAddedFirstWins) {
  const OString first = PutArchive("first.ddz", {MakeEntry("setup.ini", "first")});
  const OString second =
      PutArchive("second.ddz", {MakeEntry("other.txt", "o"), MakeEntry("setup.ini", "second")});
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(first));
  ASSERT_TRUE(resources.AddArchive(second));
  EXPECT_EQ(Content(resources.Find(OString("setup.ini"))), "first");
  const OResource *other = resources.Find(OString("other.txt"));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->GetArchivePath() == second);
}

TEST_F(ResourceFileTest, ArchivesTheReaderRefuses) {
  const std::vector<ddzpack::Entry> two = {MakeEntry("a.txt", "alpha"), MakeEntry("b.txt", "beta")};
  struct Case {
    const char *name;
    std::vector<ddzpack::Entry> entries;
    ddzpack::Options options;
    bool findA;
    bool findB;
  };
  ddzpack::Options comment;
  comment.archiveComment = "made by a zip tool";
  ddzpack::Options extra;
  extra.extraFieldOnFirstRecord = true;
  const Case cases[] = {
      {"comment.ddz", two, comment, false, false},
      {"extra.ddz", two, extra, true, false},
      {"stored.ddz",
       {MakeEntry("a.txt", "plain text, not deflate data", true), MakeEntry("b.txt", "beta")},
       {},
       false,
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OResourceFile resources;
    ASSERT_TRUE(resources.AddArchive(PutArchive(c.name, c.entries, c.options)));
    EXPECT_EQ(resources.Find(OString("a.txt")) != nullptr, c.findA);
    EXPECT_EQ(resources.Find(OString("b.txt")) != nullptr, c.findB);
  }
}

TEST_F(ResourceFileTest, BrokenAndHostileArchivesAreRefusedWithoutHarm) {
  std::vector<unsigned char> good = ddzpack::BuildArchive({MakeEntry("a.txt", std::string(5000, 'a'))});
  // Local header: announced uncompressed size (offset 22) far beyond what deflate gives.
  std::vector<unsigned char> huge = good;
  huge[22] = 0xFF;
  huge[23] = 0xFF;
  huge[24] = 0xFF;
  huge[25] = 0x7F;
  // Announced size one byte larger than the stream inflates to.
  std::vector<unsigned char> shortData = good;
  shortData[22] += 1;
  // Compressed size (offset 18) beyond the end of the archive.
  std::vector<unsigned char> beyond = good;
  beyond[21] = 0x7F;
  // Cut in the middle of the data, directory gone.
  const std::vector<unsigned char> cut(good.begin(), good.begin() + 40);
  const std::vector<unsigned char> tiny = {0x50, 0x4B};
  const struct {
    const char *name;
    const std::vector<unsigned char> *bytes;
  } cases[] = {{"huge.ddz", &huge},
               {"short.ddz", &shortData},
               {"beyond.ddz", &beyond},
               {"cut.ddz", &cut},
               {"tiny.ddz", &tiny}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OResourceFile resources;
    ASSERT_TRUE(resources.AddArchive(PutArchive(c.name, *c.bytes)));
    EXPECT_EQ(resources.Find(OString("a.txt")), nullptr);
    EXPECT_EQ(resources.Find(OString("a.txt")), nullptr) << "a failed entry is tried again and fails again";
  }
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(PutArchive("good.ddz", good)));
  ASSERT_NE(resources.Find(OString("a.txt")), nullptr);
  EXPECT_EQ(Content(resources.Find(OString("a.txt"))), std::string(5000, 'a'));
}

TEST_F(ResourceFileTest, MissingArchiveIsNotAdded) {
  OResourceFile resources;
  EXPECT_FALSE(resources.AddArchive(OString("C:\\Res\\none.ddz")));
  // Created afterwards: the failed path was never kept, so it is not read now.
  PutArchive("none.ddz", {MakeEntry("a.txt", "a")});
  EXPECT_EQ(resources.Find(OString("a.txt")), nullptr);
}

TEST_F(ResourceFileTest, ExtractWritesContentAndTimes) {
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(
      PutArchive("x.ddz", {MakeEntry("driver.dll", std::string(3000, 'd')), MakeEntry("empty.txt", "")})));
  ASSERT_TRUE(resources.Extract(OString("driver.dll"), OString("C:\\Out\\driver.dll"), 0));
  win::HANDLE h = win::files().CreateFileW(u"C:\\Out\\driver.dll", win::GENERIC_READ, win::FILE_SHARE_READ,
                                           nullptr, win::OPEN_EXISTING, 0, nullptr);
  win::FILETIME creation, access, write;
  ASSERT_TRUE(win::files().GetFileTime(h, &creation, &access, &write));
  win::kernel().CloseHandle(h);
  EXPECT_EQ(win::FileTimeToU64(creation), EntryTimeUtc());
  EXPECT_EQ(win::FileTimeToU64(access), EntryTimeUtc());
  EXPECT_EQ(win::FileTimeToU64(write), EntryTimeUtc());
  EXPECT_EQ(HostContent(u"C:\\Out\\driver.dll"), std::string(3000, 'd'));

  ASSERT_TRUE(resources.Extract(OString("EMPTY.TXT"), OString("C:\\Out\\empty.txt"), 0));
  EXPECT_TRUE(win::files().PathFileExistsW(u"C:\\Out\\empty.txt"));
  EXPECT_EQ(HostContent(u"C:\\Out\\empty.txt"), "");
  EXPECT_FALSE(resources.Extract(OString("absent"), OString("C:\\Out\\absent"), 0));
  EXPECT_FALSE(win::files().PathFileExistsW(u"C:\\Out\\absent"));

  // Extracting over an existing, longer file leaves exactly the entry's content.
  std::ofstream(sim_.HostPath(u"C:\\Out\\over.txt")) << std::string(10000, 'z');
  ASSERT_TRUE(resources.Extract(OString("driver.dll"), OString("C:\\Out\\over.txt"), 0));
  EXPECT_EQ(HostContent(u"C:\\Out\\over.txt"), std::string(3000, 'd'));
}

TEST_F(ResourceFileTest, SkipWhenTheTargetIsNotOlder) {
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(PutArchive("x.ddz", {MakeEntry("a.txt", "new content")})));
  ASSERT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\a.txt"), 0));
  std::ofstream(sim_.HostPath(u"C:\\Out\\a.txt"), std::ios::trunc) << "local change";
  // Give the changed file the entry's time again: equal times keep the target.
  win::FILETIME t = win::U64ToFileTime(EntryTimeUtc());
  win::HANDLE h = win::files().CreateFileW(u"C:\\Out\\a.txt", win::GENERIC_WRITE, 0, nullptr,
                                           win::OPEN_EXISTING, 0, nullptr);
  win::files().SetFileTime(h, nullptr, nullptr, &t);
  win::kernel().CloseHandle(h);
  EXPECT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\a.txt"), 1));
  EXPECT_EQ(HostContent(u"C:\\Out\\a.txt"), "local change");
  // One tick older: replaced.
  t = win::U64ToFileTime(EntryTimeUtc() - 1);
  h = win::files().CreateFileW(u"C:\\Out\\a.txt", win::GENERIC_WRITE, 0, nullptr, win::OPEN_EXISTING, 0,
                               nullptr);
  win::files().SetFileTime(h, nullptr, nullptr, &t);
  win::kernel().CloseHandle(h);
  EXPECT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\a.txt"), 1));
  EXPECT_EQ(HostContent(u"C:\\Out\\a.txt"), "new content");
  EXPECT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\missing.txt"), 1));
  EXPECT_EQ(HostContent(u"C:\\Out\\missing.txt"), "new content");
}

TEST_F(ResourceFileTest, AttributeFlags) {
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(PutArchive("x.ddz", {MakeEntry("a.txt", "content")})));
  ASSERT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\temp.txt"), 4));
  EXPECT_NE(win::files().GetFileAttributesW(u"C:\\Out\\temp.txt") & win::FILE_ATTRIBUTE_TEMPORARY, 0u);

  std::ofstream(sim_.HostPath(u"C:\\Out\\ro.txt")) << "old";
  ASSERT_TRUE(win::files().SetFileAttributesW(u"C:\\Out\\ro.txt", win::FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(resources.Extract(OString("a.txt"), OString("C:\\Out\\ro.txt"), 2 | 4));
  EXPECT_EQ(HostContent(u"C:\\Out\\ro.txt"), "content") << "flag 2 cleared the read-only attribute first";
}

TEST_F(ResourceFileTest, TargetInUseIsReplacedAtTheNextRestart) {
  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(PutArchive("x.ddz", {MakeEntry("monitor.dll", "new monitor")})));
  std::ofstream(sim_.HostPath(u"C:\\Out\\monitor.dll")) << "old monitor";
  // Another holder keeps the file open without sharing.
  win::HANDLE holder = win::files().CreateFileW(u"C:\\Out\\monitor.dll", win::GENERIC_READ, 0, nullptr,
                                                win::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, win::INVALID_HANDLE_VALUE);
  EXPECT_FALSE(resources.Extract(OString("monitor.dll"), OString("C:\\Out\\monitor.dll"), 4));
  EXPECT_TRUE(resources.Extract(OString("monitor.dll"), OString("C:\\Out\\monitor.dll"), 0));
  win::kernel().CloseHandle(holder);
  EXPECT_EQ(HostContent(u"C:\\Out\\monitor.dll"), "old monitor");

  // The content waits in a "tv#" temporary file.
  int waiting = 0;
  for (const auto &item : std::filesystem::recursive_directory_iterator(sim_.root())) {
    const std::string name = item.path().filename().string();
    if (item.is_regular_file() && name.rfind("tv#", 0) == 0 && name.size() > 4 &&
        name.substr(name.size() - 4) == ".tmp") {
      std::ifstream in(item.path());
      std::stringstream s;
      s << in.rdbuf();
      waiting += s.str() == "new monitor" ? 1 : 0;
    }
  }
  EXPECT_EQ(waiting, 1);
  const auto report = sim_.system().Restart();
  EXPECT_EQ(report.moved, 1);
  EXPECT_EQ(HostContent(u"C:\\Out\\monitor.dll"), "new monitor");
}

TEST(ResourceFilePaths, ProgramArchiveBesideTheProgram) {
  EXPECT_STREQ(OResourceFile::ArchivePathFor(OString("C:\\Program Files\\Corvane\\Corvane.exe")).GetNarrow(),
               "C:\\Program Files\\Corvane\\Corvane.ddz");
  EXPECT_STREQ(OResourceFile::ArchivePathFor(OString("C:\\Tools\\setup.v2.exe")).GetNarrow(),
               "C:\\Tools\\setup.v2.ddz");
  EXPECT_STREQ(OResourceFile::ArchivePathFor(OString("C:\\Tools\\noext")).GetNarrow(), "");
}

TEST(InflateBuffer, ExactSizeOnly) {
  const std::vector<unsigned char> archive = ddzpack::BuildArchive({MakeEntry("a", "hello hello hello")});
  // The deflate data of the only entry starts behind its 30-byte header and 1-byte name.
  const std::uint32_t compressed = archive[18] | (archive[19] << 8);
  const unsigned char *data = archive.data() + 31;
  unsigned char out[32] = {};
  EXPECT_TRUE(InflateBuffer(data, compressed, out, 17));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 17), "hello hello hello");
  EXPECT_FALSE(InflateBuffer(data, compressed, out, 16)) << "more content than room";
  EXPECT_FALSE(InflateBuffer(data, compressed, out, 18)) << "less content than announced";
  EXPECT_FALSE(InflateBuffer(data, compressed / 2, out, 17)) << "stream cut short of its content";
}

// The packer end to end: a folder packed by the ddzpack program reads back whole.
TEST_F(ResourceFileTest, PackerToolMakesArchivesTheReaderReads) {
  const std::string source = sim_.root() + "/pack-source";
  std::filesystem::create_directories(source + "/help");
  std::ofstream(source + "/ModelDefaultPorts.txt") << "ZT410=USB001\n";
  std::ofstream(source + "/help/CommandLine[enu].html") << "<html>usage</html>";
  const std::string output = sim_.HostPath(u"C:\\Res\\Corvane.ddz");
  std::vector<std::string> args = {corvane_test::DdzpackProgram(), "--time", "2024-05-06 07:08:10", output,
                                   source};
  std::vector<char *> argv;
  for (auto &a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  OResourceFile resources;
  ASSERT_TRUE(resources.AddArchive(OResourceFile::ArchivePathFor(OString("C:\\Res\\Corvane.exe"))));
  const OResource *ports = resources.Find(OString("modeldefaultports.txt"));
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(Content(ports), "ZT410=USB001\n");
  EXPECT_EQ(win::FileTimeToU64(ports->GetTime()), EntryTimeUtc());
  ASSERT_TRUE(resources.Extract(OString("help/CommandLine[enu].html"), OString("C:\\Out\\help.html"), 0));
  EXPECT_EQ(HostContent(u"C:\\Out\\help.html"), "<html>usage</html>");
}

}  // namespace
