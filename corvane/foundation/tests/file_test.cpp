// OCore::OStream's buffer and OFile on the simulated system.

#include "foundation/ofile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win_system.h"
#include "sim_root.h"

namespace {

// A sink that records its raw writes.
class RecordingStream : public OCore::OStream {
 public:
  // Records the whole block even when shortBy makes it report fewer bytes, so a test can see what
  // was offered to a failing sink.
  std::uint32_t WriteRaw(const void *data, std::uint32_t count) override {
    writes.push_back(count);
    const auto *bytes = static_cast<const char *>(data);
    content.append(bytes, count);
    return shortBy > 0 ? count - shortBy : count;
  }
  std::vector<std::uint32_t> writes;
  std::string content;
  std::uint32_t shortBy = 0;
};

// The buffer passes its content on each time 1024 bytes have gathered: 3000 bytes make two raw
// writes and leave 952 pending. Flush returns the number it wrote, and 0 when nothing waits.
TEST(OStream, GathersWritesIntoKilobytes) {
  RecordingStream stream;
  const std::string data(3000, 'q');
  EXPECT_EQ(stream.Write(data.data(), 3000), 3000u);
  EXPECT_EQ(stream.writes, (std::vector<std::uint32_t>{1024, 1024}));
  EXPECT_EQ(stream.GetPending(), 952u);
  EXPECT_EQ(stream.Flush(), 952u);
  EXPECT_EQ(stream.content, data);
  EXPECT_EQ(stream.Flush(), 0u);
  EXPECT_EQ(stream.Write(data.data(), 0), 0u);
}

// The sink reports 1023 of 1024 bytes. Write then returns 0 rather than a partial count, and the
// other 476 bytes do not enter the buffer.
TEST(OStream, ShortRawWriteFailsTheWriteAndDropsTheBuffer) {
  RecordingStream stream;
  stream.shortBy = 1;
  const std::string data(1500, 'z');
  EXPECT_EQ(stream.Write(data.data(), 1500), 0u);
  EXPECT_EQ(stream.writes, (std::vector<std::uint32_t>{1024}));
  EXPECT_EQ(stream.GetPending(), 0u) << "the caller's data beyond the failed buffer is not taken";
}

class OFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = u"C:\\FileTest";
    // The sim_ member is already constructed when SetUp runs, so this folder is created in the
    // simulated system.
    win::files().CreateDirectoryW(folder_.c_str(), nullptr);
  }
  OString PathOf(const char16_t *name) { return OString((folder_ + u"\\" + name).c_str()); }
  // Reads the host file behind the simulated path. It shows only what has reached the file, not
  // bytes still waiting in an OFile buffer.
  std::string HostContent(const OString &path) {
    std::ifstream in(sim_.HostPath(path.GetWide()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  corvane_test::SimRoot sim_;
  std::u16string folder_;
};

// Modes 0, 32 and 8193 need an existing file, while 4097 creates a missing one and empties an
// existing one.
TEST_F(OFileTest, OpenModes) {
  const OString missing = PathOf(u"missing.bin");
  const struct {
    unsigned mode;
    bool opens;
  } onMissing[] = {{0, false}, {32, false}, {8193, false}};
  for (const auto &c : onMissing) {
    OFile file;
    EXPECT_EQ(file.Open(missing, c.mode), c.opens) << c.mode;
    EXPECT_FALSE(file.IsOpen());
  }
  OFile created;
  ASSERT_TRUE(created.Open(missing, 4097));
  EXPECT_EQ(created.GetSize(), 0u);
  created.Write("0123456789", 10);
  created.Close();
  EXPECT_EQ(HostContent(missing), "0123456789");

  OFile append;
  ASSERT_TRUE(append.Open(missing, 8193));
  append.Write("AB", 2);
  append.Close();
  EXPECT_EQ(HostContent(missing), "0123456789AB") << "8193 keeps the content and writes at its end";

  OFile reader;
  ASSERT_TRUE(reader.Open(missing, 0));
  char buffer[32] = {};
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 12u);
  // The byte only enters the buffer, so Write reports success even on a handle opened for reading.
  // That it cannot be written shows only in the file's content after Close.
  EXPECT_EQ(reader.Write("x", 1), 1u);
  reader.Close();
  EXPECT_EQ(HostContent(missing), "0123456789AB") << "a read-only handle writes nothing";

  OFile truncating;
  ASSERT_TRUE(truncating.Open(missing, 4097));
  truncating.Close();
  EXPECT_EQ(HostContent(missing), "") << "4097 cuts an existing file";
}

// Size and reads use the handle directly and ignore the buffer, whereas Seek empties the buffer
// first. Callers who mix reads and writes therefore have to seek or flush in between.
TEST_F(OFileTest, PendingBytesAreNotSeenUntilFlushed) {
  const OString path = PathOf(u"pending.bin");
  OFile file;
  ASSERT_TRUE(file.Open(path, 4097));
  file.Write("abcdefghij", 10);
  EXPECT_EQ(file.GetSize(), 0u) << "bytes in the buffer are not counted";
  EXPECT_EQ(file.Seek(0, 0), 0u);
  EXPECT_EQ(file.GetSize(), 10u) << "a seek flushes first";
  file.Write("XY", 2);
  char buffer[16] = {};
  // XY is still pending at position 0 when this read moves the handle to 4. Close then writes XY
  // over "ef".
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd") << "a read goes straight to the handle, before the pending XY";
  EXPECT_EQ(file.GetSize(), 10u);
  file.Close();
  EXPECT_EQ(HostContent(path), "abcdXYghij") << "the pending bytes land where the read left the position";
}

// On a file that is not open, Seek, GetSize and Read all return 0.
TEST_F(OFileTest, SeekMethodsAndClosedFile) {
  const OString path = PathOf(u"seek.bin");
  OFile file;
  EXPECT_EQ(file.Seek(0, 0), 0u);
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_EQ(file.Read(nullptr, 0), 0u);
  ASSERT_TRUE(file.Open(path, 4097));
  file.Write("0123456789", 10);
  // Method 2 counts from the end, 10 - 3 = 7, and method 1 from the current position, 7 + 1 = 8.
  // The pending ten bytes are flushed first, otherwise the end would still be 0.
  EXPECT_EQ(file.Seek(-3, 2), 7u);
  EXPECT_EQ(file.Seek(1, 1), 8u);
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1u);
  EXPECT_EQ(c, '8');
  EXPECT_TRUE(file.GetPath() == path);
}

TEST_F(OFileTest, SharingModes) {
  const OString path = PathOf(u"shared.bin");
  OFile writer;
  ASSERT_TRUE(writer.Open(path, 4097 | 0x10));  // no sharing
  OFile other;
  EXPECT_FALSE(other.Open(path, 0));
  // Has to be read right after the failed Open, before another system call can replace the error.
  EXPECT_EQ(win::kernel().GetLastError(), win::ERROR_SHARING_VIOLATION);
  writer.Close();
  // Stays open to the end of the test, because its sharing mode is what admits the reader and
  // turns the second writer away.
  OFile readOnlyShare;
  ASSERT_TRUE(readOnlyShare.Open(path, 32));
  OFile reader;
  EXPECT_TRUE(reader.Open(path, 32)) << "others may read";
  OFile writer2;
  EXPECT_FALSE(writer2.Open(path, 4097)) << "but not write";
}

TEST_F(OFileTest, ReopeningClosesTheOldFileFirst) {
  const OString first = PathOf(u"first.bin");
  const OString second = PathOf(u"second.bin");
  OFile file;
  // Opened without sharing, so the later Open of the same path through another object can succeed
  // only if this handle has been closed.
  ASSERT_TRUE(file.Open(first, 4097 | 0x10));
  file.Write("kept", 4);
  ASSERT_TRUE(file.Open(second, 4097));
  EXPECT_EQ(HostContent(first), "kept") << "the pending bytes of the first file were written";
  OFile again;
  EXPECT_TRUE(again.Open(first, 0)) << "and its handle closed";
}

}  // namespace
