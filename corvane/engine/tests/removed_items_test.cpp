// Files kept for a failed install's put-back: each comes back with its bytes, attributes
// and both of its times (created and written), whether the run deleted it, wrote over it
// or left it as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/removed_items.h"
#include "engine_fixture.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace engine_test {
namespace {

class RemovedItemsTest : public EngineFixture {
 protected:
  static win::FILETIME Time(std::uint64_t value) {
    return win::FILETIME{static_cast<win::DWORD>(value), static_cast<win::DWORD>(value >> 32)};
  }
  static void SetTimes(const std::u16string &path, const win::FILETIME &created,
                       const win::FILETIME &written) {
    win::HANDLE handle = win::files().CreateFileW(path.c_str(), win::GENERIC_WRITE, 0, nullptr,
                                                  win::OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(win::INVALID_HANDLE_VALUE, handle);
    ASSERT_TRUE(win::files().SetFileTime(handle, &created, nullptr, &written));
    win::kernel().CloseHandle(handle);
  }
  static bool Times(const std::u16string &path, win::FILETIME &created, win::FILETIME &written) {
    win::HANDLE handle = win::files().CreateFileW(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                                  nullptr, win::OPEN_EXISTING, 0, nullptr);
    if (handle == win::INVALID_HANDLE_VALUE) {
      return false;
    }
    const bool read = win::files().GetFileTime(handle, &created, nullptr, &written) != 0;
    win::kernel().CloseHandle(handle);
    return read;
  }
};

TEST_F(RemovedItemsTest, AKeptFileComesBackWithItsCreationAndWriteTimes) {
  struct Case {
    const char *name;
    const char16_t *path;
    const char *after;  // what the run leaves there; null: deleted
  };
  const Case cases[] = {
      {"deleted", u"C:\\Windows\\System32\\spool\\PRINTERS\\00002.SPL", nullptr},
      {"written over", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZT410.gpd", "new bytes"},
      {"left as it was", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll", "old bytes"},
  };
  const win::FILETIME created = Time(0x01D0000012345678ull), written = Time(0x01D5000087654321ull);
  RemovedItems kept;
  for (const Case &c : cases) {
    WriteHost(c.path, "old bytes");
    SetTimes(c.path, created, written);
    ASSERT_TRUE(kept.KeepFile(OString(c.path))) << c.name;
  }
  for (const Case &c : cases) {
    if (c.after) {
      WriteHost(c.path, c.after);
    } else {
      ASSERT_TRUE(win::files().DeleteFileW(c.path));
    }
  }
  EXPECT_TRUE(kept.PutBack().IsEmpty());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ("old bytes", ReadHost(c.path));
    win::FILETIME createdNow{}, writtenNow{};
    ASSERT_TRUE(Times(c.path, createdNow, writtenNow));
    EXPECT_EQ(created.dwHighDateTime, createdNow.dwHighDateTime);
    EXPECT_EQ(created.dwLowDateTime, createdNow.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, writtenNow.dwHighDateTime);
    EXPECT_EQ(written.dwLowDateTime, writtenNow.dwLowDateTime);
  }
}

}  // namespace
}  // namespace engine_test
