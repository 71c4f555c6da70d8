/*
 * Exercises the simulated file system through its Windows calls and checks results, last errors
 * and, in places, the files on the host disk. The fixture builds a new system in a temporary
 * folder for each test, so no test sees files of another. Tests mostly prepare files with Write,
 * act through fs(), then compare with Read, ReadHost or GetLastError. The last error is state
 * shared between calls, so it is read right after the call that failed. Open handles are state
 * too: one left over would change which later opens, deletes and moves succeed.
 */
#include "platform/tests/sim_fixture.h"
#include "platform/tests/small_volume.h"

namespace win::sim::testing {
namespace {

class SimFilesTest : public SimFixture {
 protected:
  IFiles &fs() { return system_->files(); }

  // With the default OPEN_ALWAYS a missing file is created and an existing one keeps its bytes. A
  // share of 0 lets no other handle read, write or delete while this one is open.
  HANDLE Open(const char16_t *path, DWORD access, DWORD share, DWORD disposition = OPEN_ALWAYS) {
    return fs().CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // Replaces the whole content, since CREATE_ALWAYS empties an existing file. The ASSERT macros
  // leave only this helper when they fail; the calling test runs on with the failure recorded.
  void Write(const char16_t *path, const std::string &text) {
    HANDLE h = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    ASSERT_TRUE(fs().WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written));
    system_->kernel().CloseHandle(h);
  }

  // Reads once into a fixed buffer, so a caller gets at most the first 256 bytes.
  std::string Read(const char16_t *path) {
    HANDLE h = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // The marker keeps a file that cannot be opened apart from an empty one, which gives "".
    if (h == INVALID_HANDLE_VALUE) {
      return "<none>";
    }
    char buffer[256];
    DWORD read = 0;
    fs().ReadFile(h, buffer, sizeof buffer, &read);
    system_->kernel().CloseHandle(h);
    return std::string(buffer, read);
  }
};

TEST_F(SimFilesTest, NamesAreFoundIgnoringCaseAndKeptAsWritten) {
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Log Files", nullptr));
  Write(u"c:\\log files\\Tavrine_Corvane_V3.txt", "x");
  // The host path takes its case from the creating calls: "Log Files" from CreateDirectoryW and
  // the file name from Write, not from the capitals asked for here.
  EXPECT_EQ(root_ + "/drives/c/Log Files/Tavrine_Corvane_V3.txt",
            system_->HostPath(u"C:\\LOG FILES\\tavrine_corvane_v3.TXT"));
  // Forward slashes work as separators, and "sub/.." cancels out in the path text, though no
  // folder "sub" was made.
  EXPECT_EQ("x", Read(u"C:/Log Files/./sub/../TAVRINE_CORVANE_V3.txt"));
  EXPECT_FALSE(fs().CreateDirectoryW(u"c:\\LOG FILES", nullptr));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, system_->kernel().GetLastError());
}

TEST_F(SimFilesTest, FailuresGiveTheWindowsErrors) {
  struct Case {
    const char16_t *path;
    DWORD disposition;
    DWORD error;
  };
  // Needed by the CREATE_NEW case, which fails only because the file is already there.
  Write(u"C:\\exists.txt", "1");
  // The disposition matters to the error: OPEN_EXISTING on a missing file says the file is not
  // found, while OPEN_ALWAYS could create the file but not its missing folder or drive, so those
  // say the path is not found.
  const Case cases[] = {
      {u"C:\\missing.txt", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {u"C:\\no folder\\file.txt", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"C:\\exists.txt", CREATE_NEW, ERROR_FILE_EXISTS},
      {u"C:\\bad|name.txt", OPEN_ALWAYS, ERROR_INVALID_NAME},
      {u"\\\\server\\share\\file.txt", OPEN_EXISTING, ERROR_BAD_NETPATH},
      {u"Q:\\file.txt", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"C:\\Windows", OPEN_EXISTING, ERROR_ACCESS_DENIED},  // a folder without backup semantics
  };
  for (const auto &c : cases) {
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(c.path, GENERIC_READ, 0, c.disposition)) << Utf16ToUtf8(c.path);
    EXPECT_EQ(c.error, system_->kernel().GetLastError()) << Utf16ToUtf8(c.path);
  }
}

// A real small volume under a folder of the drives (a tmpfs in a mount namespace of a
// child's own): a copy or a write that fills it is the disk full (ERROR_DISK_FULL), as
// Windows says, also when the volume took the first part of a write.
TEST_F(SimFilesTest, ARealFullVolumeIsTheDiskFull) {
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Small", nullptr));
  // At 200 KiB the source is larger than the 64k volume, so the copy cannot fit. It lies outside
  // C:\Small and takes no room there.
  Write(u"C:\\source.bin", std::string(200 * 1024, 's'));
  const std::string small = system_->HostPath(u"C:\\Small");
  struct Case {
    const char *name;
    bool copy;
  };
  for (const Case &c : {Case{"a copy", true}, Case{"a write", false}}) {
    SCOPED_TRACE(c.name);
    // The lambda's int is what comes back from the child, so the Windows error has to be folded
    // into it.
    const int code = InSmallVolume(small, "64k", 10000, [&] {
      DWORD error = 0;
      if (c.copy) {
        error = fs().CopyFileW(u"C:\\source.bin", u"C:\\Small\\copy.bin", FALSE)
                    ? 0
                    : system_->kernel().GetLastError();
      } else {
        HANDLE h = Open(u"C:\\Small\\write.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
        // 102500 bytes overrun the 64k volume partway, so the first part can be stored before room
        // runs out. That must still count as a failed write.
        const std::string bytes(100 * 1024 + 100, 'w');
        DWORD written = 0;
        error = fs().WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written)
                    ? 0
                    : system_->kernel().GetLastError();
        system_->kernel().CloseHandle(h);
      }
      // 0 means the expected disk full and 1 means the call succeeded. Another error below 199
      // comes back as itself, for example 3 for a path not found, and larger ones become 199,
      // which keeps the result within the 8 bits of an exit status.
      return error == ERROR_DISK_FULL ? 0 : error == 0 ? 1 : error < 199 ? static_cast<int>(error) : 199;
    });
    // A host that cannot provide the volume skips the test instead of failing it.
    if (code == kNoSmallVolume) {
      GTEST_SKIP() << "no mount namespace of its own for a small volume here";
    }
    EXPECT_EQ(0, code) << "the Windows error, or 1 for none";
  }
}

// The second open must agree with the first handle's sharing and the first with its access.
// A folder limited in size, as a small volume mounted there: a write or a copy that goes
// beyond writes what fits and fails with ERROR_DISK_FULL; writing over bytes the file
// already has takes no room; other folders and a lifted limit write in full.
TEST_F(SimFilesTest, AFolderLimitedInSizeReportsTheDiskFullPastItsBytes) {
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Small", nullptr));
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Small\\Inner", nullptr));
  Write(u"C:\\Small\\held.bin", std::string(60, 'h'));
  Write(u"C:\\source.bin", std::string(80, 's'));
  // The 60 bytes of held.bin were written before the limit but count towards it, leaving 40 of the
  // 100.
  ASSERT_TRUE(system_->SetDiskBudget(u"c:\\small", 100));
  struct Case {
    const char *name;
    const char16_t *path;
    std::size_t bytes;
    bool written;
    // Compared with the count WriteFile reports for this one call.
    std::size_t sizeAfter;
  };
  // The cases build on each other, so their order matters. 60 held plus 30 for a.bin makes 90;
  // b.bin asks for 30 and gets the last 10. With the folder now full, rewriting the 60 bytes of
  // held.bin still succeeds because the file does not grow. The folder Inner counts towards its
  // parent's limit.
  const Case cases[] = {
      {"what fits", u"C:\\Small\\Inner\\a.bin", 30, true, 30},
      {"past the budget, below it too", u"C:\\Small\\Inner\\b.bin", 30, false, 10},
      {"over its own bytes", u"C:\\Small\\held.bin", 60, true, 60},
      {"another folder", u"C:\\big.bin", 500, true, 500},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // OPEN_ALWAYS keeps the bytes of held.bin in place; CREATE_ALWAYS would empty it first and
    // free room, so the case would no longer write over existing bytes.
    HANDLE h = Open(c.path, GENERIC_WRITE, 0, OPEN_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const std::string bytes(c.bytes, 'x');
    DWORD written = 0;
    EXPECT_EQ(c.written,
              fs().WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written) != FALSE);
    if (!c.written) {
      EXPECT_EQ(ERROR_DISK_FULL, system_->kernel().GetLastError());
    }
    EXPECT_EQ(c.sizeAfter, written);
    system_->kernel().CloseHandle(h);
  }
  EXPECT_FALSE(fs().CopyFileW(u"C:\\source.bin", u"C:\\Small\\copy.bin", FALSE));
  EXPECT_EQ(ERROR_DISK_FULL, system_->kernel().GetLastError());
  // The failed copy leaves its target behind, and the delete must succeed before the copy is tried
  // again.
  ASSERT_TRUE(fs().DeleteFileW(u"C:\\Small\\copy.bin"));
  // A budget of -1 lifts the limit.
  ASSERT_TRUE(system_->SetDiskBudget(u"C:\\Small", -1));
  EXPECT_TRUE(fs().CopyFileW(u"C:\\source.bin", u"C:\\Small\\copy.bin", FALSE));
  EXPECT_EQ(std::string(80, 's'), Read(u"C:\\Small\\copy.bin"));
}

TEST_F(SimFilesTest, SharingModesAreEnforcedBetweenHandles) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool opens;
  };
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
  // An open succeeds when each side's access is within the other's sharing. In {W, SRW, R, SR} the
  // first handle allows the read, but the second does not share the write already held, so it
  // fails. In {R, 0, 0, 0} the second asks for no data access, so sharing does not stand in its
  // way.
  const Case cases[] = {
      {R, SR, R, SR, true},   {R, SR, W, SRW, false}, {R, SRW, W, SRW, true}, {RW, 0, R, SRW, false},
      {W, SRW, R, SR, false}, {R, SR, R, SRW, true},  {R, 0, 0, 0, true},     {R, SR, R, SR | SW, true},
      {RW, SR, R, SRW, true}, {RW, SR, R, SR, false},
  };
  Write(u"C:\\shared.bin", "data");
  for (const auto &c : cases) {
    HANDLE first = Open(u"C:\\shared.bin", c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    HANDLE second = Open(u"C:\\SHARED.BIN", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(c.opens, second != INVALID_HANDLE_VALUE)
        << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
    if (second != INVALID_HANDLE_VALUE) {
      system_->kernel().CloseHandle(second);
    } else {
      EXPECT_EQ(ERROR_SHARING_VIOLATION, system_->kernel().GetLastError());
    }
    // Closed on each round, or this handle would take part in the next case's sharing check.
    system_->kernel().CloseHandle(first);
  }
}

TEST_F(SimFilesTest, OpenFileWithoutDeleteSharingCannotBeDeletedOrReplaced) {
  Write(u"C:\\busy.dll", "old");
  Write(u"C:\\new.dll", "new");
  // FILE_SHARE_DELETE is left out, which is what blocks both the delete and the replacement below.
  HANDLE h = Open(u"C:\\busy.dll", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(fs().DeleteFileW(u"C:\\busy.dll"));
  EXPECT_EQ(ERROR_SHARING_VIOLATION, system_->kernel().GetLastError());
  EXPECT_FALSE(fs().MoveFileExW(u"C:\\new.dll", u"C:\\busy.dll", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ERROR_SHARING_VIOLATION, system_->kernel().GetLastError());
  // Replacement at the next restart is recorded the Windows way and carried out then.
  EXPECT_TRUE(fs().MoveFileExW(u"C:\\new.dll", u"C:\\busy.dll",
                               MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  Write(u"C:\\stale.tmp", "x");
  EXPECT_TRUE(fs().MoveFileExW(u"C:\\stale.tmp", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, system_->registry().RegOpenKeyExW(
                               HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                               KEY_READ, &key));
  char16_t list[256] = {};
  DWORD size = sizeof list;
  ASSERT_EQ(ERROR_SUCCESS,
            system_->registry().RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, nullptr,
                                                 reinterpret_cast<BYTE *>(list), &size));
  system_->registry().RegCloseKey(key);
  // The value holds pairs of zero-ended strings, source then target, and "!" before a target
  // allows replacing it. A delete has an empty target, so stale.tmp is followed by its own zero,
  // the zero of the empty target and the one that ends the list.
  std::u16string expected = u"\\??\\C:\\new.dll";
  expected.push_back(0);
  expected += u"!\\??\\C:\\busy.dll";
  expected.push_back(0);
  expected += u"\\??\\C:\\stale.tmp";
  expected.push_back(0);
  expected.push_back(0);
  expected.push_back(0);
  // RegQueryValueExW gives the size in bytes, and a char16_t takes two. Building the string by
  // length keeps the zeros inside it.
  EXPECT_EQ(expected, std::u16string(list, size / 2));
  // The handle must be gone before the restart, as it is what kept busy.dll from being replaced.
  system_->kernel().CloseHandle(h);
  auto report = system_->Restart();
  EXPECT_EQ(1, report.moved);
  EXPECT_EQ(1, report.deleted);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ("new", Read(u"C:\\busy.dll"));
  EXPECT_FALSE(fs().PathFileExistsW(u"C:\\new.dll"));
  EXPECT_FALSE(fs().PathFileExistsW(u"C:\\stale.tmp"));
}

TEST_F(SimFilesTest, ThirtyTwoBitProgramSeesSysWow64UnlessRedirectionIsOff) {
  Write(u"C:\\Windows\\System32\\probe.txt", "seen by 32-bit");
  void *old = nullptr;
  // The earlier state goes into old and must be handed back to the revert call. Between the two,
  // System32 means the native folder, so the same path names a different file.
  ASSERT_TRUE(fs().Wow64DisableWow64FsRedirection(&old));
  Write(u"C:\\Windows\\System32\\probe.txt", "native");
  EXPECT_EQ("native", Read(u"C:\\Windows\\System32\\probe.txt"));
  ASSERT_TRUE(fs().Wow64RevertWow64FsRedirection(old));
  EXPECT_EQ("seen by 32-bit", Read(u"C:\\Windows\\System32\\probe.txt"));
  // Sysnative reaches the native folder while redirection is on.
  EXPECT_EQ("native", Read(u"C:\\Windows\\Sysnative\\probe.txt"));
  EXPECT_EQ("seen by 32-bit", ReadHost(root_ + "/drives/c/Windows/SysWOW64/probe.txt"));
  // The spooler's folder is shared by both views.
  Write(u"C:\\Windows\\System32\\spool\\drivers\\x.dll", "driver");
  EXPECT_EQ("driver", ReadHost(root_ + "/drives/c/Windows/System32/spool/drivers/x.dll"));
}

TEST_F(SimFilesTest, AttributesTimesAndLinks) {
  Write(u"C:\\a.txt", "abc");
  EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, fs().GetFileAttributesW(u"C:\\a.txt"));
  ASSERT_TRUE(fs().SetFileAttributesW(u"C:\\a.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(INVALID_HANDLE_VALUE, Open(u"C:\\a.txt", GENERIC_WRITE, 0, OPEN_EXISTING));
  EXPECT_FALSE(fs().DeleteFileW(u"C:\\a.txt"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, system_->kernel().GetLastError());
  // Clearing the read-only flag is needed for the write access asked for next. A file with no
  // attributes set reports FILE_ATTRIBUTE_NORMAL, not 0.
  ASSERT_TRUE(fs().SetFileAttributesW(u"C:\\a.txt", 0));
  EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, fs().GetFileAttributesW(u"C:\\a.txt"));
  HANDLE h = Open(u"C:\\a.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  FILETIME t = U64ToFileTime(0x01D0000000000000ULL);
  ASSERT_TRUE(fs().SetFileTime(h, &t, &t, &t));
  FILETIME c, a, w;
  ASSERT_TRUE(fs().GetFileTime(h, &c, &a, &w));
  EXPECT_EQ(FileTimeToU64(t), FileTimeToU64(c));
  EXPECT_EQ(FileTimeToU64(t), FileTimeToU64(w));
  system_->kernel().CloseHandle(h);
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Target", nullptr));
  // The link is made directly on the host, and the simulated side must report it as a folder that
  // is also a reparse point.
  std::filesystem::create_directory_symlink(root_ + "/drives/c/Target", root_ + "/drives/c/Junction");
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
            fs().GetFileAttributesW(u"C:\\junction"));
}

TEST_F(SimFilesTest, FindListsMatchingNamesIgnoringCase) {
  ASSERT_TRUE(fs().CreateDirectoryW(u"C:\\Drv", nullptr));
  for (const char16_t *name : {u"C:\\Drv\\one.INF", u"C:\\Drv\\two.inf", u"C:\\Drv\\three.dll"}) {
    Write(name, "");
  }
  WIN32_FIND_DATAW data;
  HANDLE find = fs().FindFirstFileW(u"C:\\drv\\*.inf", &data);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  // FindFirstFileW has already filled in the first match, so it is stored before the loop asks for
  // more.
  std::vector<std::u16string> names{data.cFileName};
  while (fs().FindNextFileW(find, &data)) {
    names.push_back(data.cFileName);
  }
  // Tells the normal end of the list from a search that broke off, and is read before FindClose
  // can touch the last error.
  EXPECT_EQ(ERROR_NO_MORE_FILES, system_->kernel().GetLastError());
  fs().FindClose(find);
  EXPECT_EQ((std::vector<std::u16string>{u"one.INF", u"two.inf"}), names);
  // With no match at all the search fails at once with a different error, and there is no handle
  // to close.
  EXPECT_EQ(INVALID_HANDLE_VALUE, fs().FindFirstFileW(u"C:\\drv\\*.sys", &data));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, system_->kernel().GetLastError());
}

}  // namespace
}  // namespace win::sim::testing
