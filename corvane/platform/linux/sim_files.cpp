// Files of the simulated system: Windows paths mapped onto the drive folders, sharing
// modes enforced between all handles of all processes (sim_share_modes.h).
// One class for the calls of IFiles, which share the path location and the sharing
// checks; what a write puts into an open file is sim_files_write.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/linux/sim_file_object.h"
#include "platform/linux/sim_file_time.h"
#include "platform/linux/sim_files_write.h"
#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_sddl.h"
#include "platform/linux/sim_share_modes.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Matches greedily with one step back. On a mismatch after a star it returns to just behind that
// star and lets the star take one more character. For a*b against acbxb, the first b uses up the
// pattern at index 3, x fails, the star grows to cover cbx, and the last b ends the match. Only
// the latest star needs remembering, so there is no recursion.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  // By Windows custom *.* also selects names without a dot, such as README, which a literal match
  // would miss.
  if (pattern == u"*.*") {
    pattern = u"*";
  }
  std::size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldChar(pattern[p]) == FoldChar(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      // The star's span grows by one character: mark moves on, and the rest of the pattern is
      // tried again from there.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  // The name is used up, so what is left of the pattern may only be stars, which match nothing.
  // Any other leftover character means no match.
  while (p < pattern.size() && pattern[p] == u'*') {
    ++p;
  }
  return p == pattern.size();
}

// The state behind a search handle. FindFirstFileW fills the complete result list before the
// handle exists, so files added or removed later don't change a running search.
class FindObject : public KernelObject {
 public:
  std::vector<WIN32_FIND_DATAW> entries;
  // Index of the entry the next FindNextFileW call returns. FindFirstFileW hands out entry 0
  // itself and therefore sets this to 1.
  std::size_t next = 0;
};

// The attribute bits a caller may set and that are kept in the stored record. Directory and
// reparse point are left out because Attributes() reads them from the disk each time, and
// FILE_ATTRIBUTE_NORMAL because it only stands for no other bit being set.
constexpr DWORD kStoredBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | 0x1000 | 0x2000;

// Calls that take a path first go through Locate, which yields the host path for the system calls
// and the folded path that keys the stored attributes, owner and access list. Calls that take a
// handle find the SimFile in ctx_.handles and use its descriptor. The host file system knows
// nothing of the Windows rules on read-only files, sharing and held images, so they must be
// checked here before the host call is made. Failures set the last error through Fail.
class SimFiles : public IFiles {
 public:
  explicit SimFiles(SimContext &ctx) : ctx_(ctx) {
    MakeDirs(ctx_.ObjectsDir());
    // The guard file holds no data; it exists to be locked with flock, so that instances using the
    // same objects folder take turns in CreateFileW.
    std::string guard = ctx_.ObjectsDir() + "/share.guard";
    guardFd_ = ::open(guard.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  }
  ~SimFiles() override {
    if (guardFd_ >= 0) {
      ::close(guardFd_);
    }
  }

  // Works in a fixed order: find the path, decide from the disposition whether to create or
  // truncate, refuse read-only and held files, then open, check sharing and truncate under the
  // guard. Nothing in an existing file is changed before all the checks have passed.
  HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES *, DWORD disposition,
                     DWORD flagsAndAttributes, HANDLE) override {
    Located at;
    if (!Locate(path, at)) {
      return INVALID_HANDLE_VALUE;
    }
    if (!at.parentExists) {
      Fail(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    bool read = access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    bool write = access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    bool del = access & (FILE_DELETE_ACCESS | GENERIC_ALL);
    struct stat st {};
    // stat follows links, so a junction to a folder is opened as a folder.
    bool isDir = at.exists && ::stat(at.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (isDir) {
      // Windows opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and a disposition that would
      // create or empty a file makes no sense for one. CREATE_NEW reports that the name is taken,
      // which GetTempFileNameW relies on to move on to its next number.
      if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW ||
          disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
        Fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
      // A folder handle returns here, before the guard and the sharing checks, so it neither meets
      // nor records a sharing conflict. Its descriptor serves for times and size, while ReadFile
      // and SetFilePointer refuse it.
      auto file = std::make_shared<SimFile>();
      file->fd = ::open(at.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      file->directory = true;
      file->writeAttributes = write || (access & FILE_WRITE_ATTRIBUTES);
      file->folded = at.folded;
      LastError() = ERROR_SUCCESS;
      return ctx_.handles.Add(file);
    }
    bool create = false, truncate = false;
    switch (disposition) {
      case CREATE_NEW:
        if (at.exists) {
          Fail(ERROR_FILE_EXISTS);
          return INVALID_HANDLE_VALUE;
        }
        create = true;
        break;
      case CREATE_ALWAYS:
        create = !at.exists;
        truncate = at.exists;
        break;
      case OPEN_EXISTING:
      case TRUNCATE_EXISTING:
        if (!at.exists) {
          Fail(ERROR_FILE_NOT_FOUND);
          return INVALID_HANDLE_VALUE;
        }
        if (disposition == TRUNCATE_EXISTING) {
          // Truncating needs write access from the caller, and the lack of it is reported as a bad
          // parameter rather than as denied access.
          if (!write) {
            Fail(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
          }
          truncate = true;
        }
        break;
      case OPEN_ALWAYS:
        create = !at.exists;
        break;
      default:
        Fail(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // CREATE_ALWAYS on an existing file sets truncate, so a read-only file is protected even when
    // the caller asked for read access only.
    if (at.exists && (write || truncate) && (Attributes(at) & FILE_ATTRIBUTE_READONLY)) {
      Fail(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (at.exists && (write || truncate) && HeldImage(at.host)) {
      Fail(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    // Opened only when the call may alter something, so a plain read goes without it. It is an
    // optional so that it can be started inside the condition and still last until the function
    // returns.
    std::optional<ChangeScope> change;
    if (write || create || truncate) {
      change.emplace(ctx_);
    }
    // Two locks are needed. An flock belongs to the open file description, which the threads
    // sharing guardFd_ have in common, so it only holds off other holders of the guard file; the
    // mutex holds off the threads of this object. Destructors run in reverse order, so the flock
    // is released before the mutex.
    std::lock_guard<std::mutex> lock(guardMutex_);
    ::flock(guardFd_, LOCK_EX);
    struct Unguard {
      int fd;
      ~Unguard() { ::flock(fd, LOCK_UN); }
    } unguard{guardFd_};
    // Truncation is not asked for here with O_TRUNC, since that would empty the file before the
    // sharing check could refuse. O_EXCL makes the open fail with EEXIST if the file has appeared
    // since Locate looked.
    int flags = O_CLOEXEC | ((write || truncate) ? O_RDWR : O_RDONLY) | (create ? O_CREAT | O_EXCL : 0);
    int fd = ::open(at.host.c_str(), flags, 0644);
    if (fd < 0) {
      Fail(errno == EEXIST   ? ERROR_FILE_EXISTS
           : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                             : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    const ShareRequest request{read, write, del, share};
    // Check and record must stay together under the guard. Otherwise two openers could both find
    // no conflict and then both record shares that exclude each other.
    if (ShareConflicts(fd, request)) {
      ::close(fd);
      Fail(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    HoldShares(fd, request);
    if (truncate) {
      if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        Fail(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
    }
    // The attributes given by the caller count only for a new or overwritten file; opening an
    // existing one leaves its record alone. An overwritten file keeps its stored creation time and
    // takes the new attributes.
    if (create || disposition == CREATE_ALWAYS) {
      DWORD attrs = (flagsAndAttributes & kStoredBits) | FILE_ATTRIBUTE_ARCHIVE;
      FILETIME now;
      ctx_.Clock().GetSystemTimeAsFileTime(&now);
      ULONGLONG created = FileTimeToU64(now);
      DWORD oldAttrs = 0;
      ULONGLONG oldCreated = 0;
      if (!create && ctx_.StoredAttributes(at.folded, oldAttrs, oldCreated)) {
        created = oldCreated;
      }
      ctx_.StoreAttributes(at.folded, attrs, created);
    }
    auto file = std::make_shared<SimFile>();
    file->fd = fd;
    file->canRead = read;
    file->canWrite = write;
    file->writeAttributes = write || (access & FILE_WRITE_ATTRIBUTES);
    file->folded = at.folded;
    // The call succeeds either way. As on Windows, ERROR_ALREADY_EXISTS after a success is how the
    // caller learns that the file was there before.
    LastError() = (at.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS))
                      ? ERROR_ALREADY_EXISTS
                      : ERROR_SUCCESS;
    return ctx_.handles.Add(file);
  }

  // Keeps reading until the request is met or the file ends, because one read may return less than
  // was asked for. Reaching the end is a success with a smaller count, and 0 bytes at the end of
  // the file. The count is cleared first, so it reads 0 after a failure.
  BOOL ReadFile(HANDLE handle, void *buffer, DWORD bytes, DWORD *bytesRead) override {
    if (bytesRead) {
      *bytesRead = 0;
    }
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    if (!file || file->directory) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if (!file->canRead) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    if (file->pipe) {
      return ReadPipe(*file, buffer, bytes, bytesRead);
    }
    std::size_t done = 0;
    while (done < bytes) {
      ssize_t n = ::read(file->fd, static_cast<char *>(buffer) + done, bytes - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        return Fail(ERROR_READ_FAULT);
      }
      if (n == 0) {
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (bytesRead) {
      *bytesRead = static_cast<DWORD>(done);
    }
    return TRUE;
  }

  BOOL WriteFile(HANDLE handle, const void *buffer, DWORD bytes, DWORD *bytesWritten) override {
    return WriteSimFile(ctx_, handle, buffer, bytes, bytesWritten);
  }

  // Returns the low half of the new position and, if asked, the high half through distanceHigh.
  // The last error is cleared on success because a valid low half can equal
  // INVALID_SET_FILE_POINTER, and callers tell the two apart by that error.
  DWORD SetFilePointer(HANDLE handle, LONG distance, LONG *distanceHigh, DWORD method) override {
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    if (!file || file->directory) {
      Fail(ERROR_INVALID_HANDLE);
      return INVALID_SET_FILE_POINTER;
    }
    // With a high part the two halves form one signed 64-bit number, so the low half must not be
    // sign-extended: high -1 and low -16 give -16, but high 0 and low -16 give 4294967280. Without
    // a high part the distance is a plain signed 32-bit value.
    long long offset =
        distanceHigh
            ? static_cast<long long>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                     static_cast<DWORD>(distance))
            : static_cast<long long>(distance);
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
    off_t base = whence == SEEK_SET ? 0 : ::lseek(file->fd, 0, whence);
    if (base + offset < 0) {
      Fail(131);  // ERROR_NEGATIVE_SEEK
      return INVALID_SET_FILE_POINTER;
    }
    off_t pos = ::lseek(file->fd, base + offset, SEEK_SET);
    if (distanceHigh) {
      *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(pos) >> 32);
    }
    LastError() = ERROR_SUCCESS;
    return static_cast<DWORD>(static_cast<ULONGLONG>(pos) & 0xFFFFFFFF);
  }

  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the last error is cleared
  // on success to let callers tell them apart.
  DWORD GetFileSize(HANDLE handle, DWORD *sizeHigh) override {
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    struct stat st {};
    if (!file || ::fstat(file->fd, &st) != 0) {
      Fail(ERROR_INVALID_HANDLE);
      return INVALID_FILE_SIZE;
    }
    if (sizeHigh) {
      *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
    }
    LastError() = ERROR_SUCCESS;
    return static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) & 0xFFFFFFFF);
  }

  BOOL SetEndOfFile(HANDLE handle) override { return EndSimFile(ctx_, handle); }

  BOOL FlushFileBuffers(HANDLE handle) override { return FlushSimFile(ctx_, handle); }

  BOOL GetFileTime(HANDLE handle, FILETIME *creation, FILETIME *lastAccess, FILETIME *lastWrite) override {
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    struct stat st {};
    if (!file || ::fstat(file->fd, &st) != 0) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    // The stat data used here has no creation time, so it comes from the stored record. A missing
    // record or a stored 0 means unknown, and the time of the last write stands in.
    if (creation) {
      DWORD attrs = 0;
      ULONGLONG created = 0;
      *creation = U64ToFileTime(
          ctx_.StoredAttributes(file->folded, attrs, created) && created ? created : ToFileTime(st.st_mtim));
    }
    if (lastAccess) {
      *lastAccess = U64ToFileTime(ToFileTime(st.st_atim));
    }
    if (lastWrite) {
      *lastWrite = U64ToFileTime(ToFileTime(st.st_mtim));
    }
    return TRUE;
  }

  BOOL SetFileTime(HANDLE handle, const FILETIME *creation, const FILETIME *lastAccess,
                   const FILETIME *lastWrite) override {
    ChangeScope change(ctx_);
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    if (!file) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    // This right is separate from writing data: a handle opened with FILE_WRITE_ATTRIBUTES alone
    // passes here although its canWrite is false.
    if (!file->writeAttributes) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    struct timespec times[2];
    // UTIME_OMIT tells futimens to leave that time as it is, which is how a null pointer from the
    // caller keeps its meaning of no change.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess) {
      times[0] = FromFileTime(FileTimeToU64(*lastAccess));
    }
    if (lastWrite) {
      times[1] = FromFileTime(FileTimeToU64(*lastWrite));
    }
    if (::futimens(file->fd, times) != 0) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    if (creation) {
      DWORD attrs = FILE_ATTRIBUTE_ARCHIVE;
      ULONGLONG created = 0;
      // The record is read first so that storing the new creation time keeps the attributes. A
      // file without a record falls back to the archive bit, the same default Attributes() gives a
      // file.
      ctx_.StoredAttributes(file->folded, attrs, created);
      ctx_.StoreAttributes(file->folded, attrs, FileTimeToU64(*creation));
    }
    return TRUE;
  }

  DWORD GetFileAttributesW(LPCWSTR path) override {
    Located at;
    if (!Locate(path, at)) {
      return INVALID_FILE_ATTRIBUTES;
    }
    if (!at.exists) {
      Fail(at.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return INVALID_FILE_ATTRIBUTES;
    }
    LastError() = ERROR_SUCCESS;
    return Attributes(at);
  }

  // Replaces all stored bits rather than adding to them. FILE_ATTRIBUTE_NORMAL is outside
  // kStoredBits, so passing it alone stores 0, which clears a read-only bit and is reported as
  // NORMAL again by Attributes().
  BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) override {
    ChangeScope change(ctx_);
    Located at;
    if (!Locate(path, at)) {
      return FALSE;
    }
    if (!at.exists) {
      return Fail(at.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    DWORD old = 0;
    ULONGLONG created = 0;
    ctx_.StoredAttributes(at.folded, old, created);
    // Storing attributes also stores a creation time. If none is known, the present write time is
    // fixed now, so that later writes don't move the creation time reported.
    if (!created) {
      struct stat st {};
      ::stat(at.host.c_str(), &st);
      created = ToFileTime(st.st_mtim);
    }
    ctx_.StoreAttributes(at.folded, attributes & kStoredBits, created);
    return TRUE;
  }

  BOOL CreateDirectoryW(LPCWSTR path, const SECURITY_ATTRIBUTES *security) override {
    ChangeScope change(ctx_);
    Located at;
    if (!Locate(path, at)) {
      return FALSE;
    }
    if (at.exists) {
      return Fail(ERROR_ALREADY_EXISTS);
    }
    if (!at.parentExists) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    if (::mkdir(at.host.c_str(), 0755) != 0) {
      return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
    }
    // Records are keyed by path, so anything left from an earlier entry of the same name must go
    // before the new folder gets its own.
    ctx_.ForgetAttributes(at.folded);
    // An elevated administrator's new folder belongs to Administrators, a standard
    // user's to the user; the owner a descriptor names wins.
    SddlDescriptor given;
    // A descriptor that does not parse counts as none: the folder is still made, with the default
    // owner and no access list of its own.
    bool hasDescriptor = security && security->lpSecurityDescriptorSddl &&
                         ParseSddl(security->lpSecurityDescriptorSddl, given);
    std::u16string owner = hasDescriptor && !given.owner.empty() ? SidToText(given.owner.data())
                           : ctx_.machine.administrator          ? std::u16string(u"S-1-5-32-544")
                                                                 : FromUtf8(ctx_.machine.userSid);
    ctx_.RecordOwner(at.folded, owner);
    // The folder keeps the access list it was made with; without one it inherits from
    // the folder above.
    std::u16string dacl;
    if (hasDescriptor && given.daclPresent) {
      // Only the access list is copied into a fresh descriptor, so the recorded text carries no
      // owner; that is recorded on its own above.
      SddlDescriptor kept;
      kept.daclPresent = true;
      kept.daclControl = given.daclControl;
      kept.dacl = given.dacl;
      dacl = ToSddl(kept);
    }
    ctx_.RecordDacl(at.folded, dacl);
    return TRUE;
  }

  BOOL RemoveDirectoryW(LPCWSTR path) override {
    ChangeScope change(ctx_);
    Located at;
    if (!Locate(path, at)) {
      return FALSE;
    }
    if (!at.exists) {
      return Fail(at.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    // lstat looks at the link itself. With stat a junction would appear as its target folder and
    // rmdir would be tried on the link.
    struct stat st {};
    ::lstat(at.host.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      ::unlink(at.host.c_str());  // a junction goes, its target stays
      ctx_.ForgetAttributes(at.folded);
      return TRUE;
    }
    if (!S_ISDIR(st.st_mode)) {
      return Fail(ERROR_DIRECTORY);
    }
    if (::rmdir(at.host.c_str()) != 0) {
      // POSIX lets rmdir report a folder that isn't empty with either of these two codes.
      return Fail(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ERROR_ACCESS_DENIED);
    }
    ctx_.ForgetAttributes(at.folded);
    return TRUE;
  }

  // Linux would unlink a file that is read-only or still open elsewhere, so the Windows refusals
  // all have to come before the unlink. A folder is refused as access denied, not removed.
  BOOL DeleteFileW(LPCWSTR path) override {
    ChangeScope change(ctx_);
    Located at;
    if (!Locate(path, at)) {
      return FALSE;
    }
    if (!at.exists) {
      return Fail(at.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    struct stat st {};
    ::stat(at.host.c_str(), &st);
    if (S_ISDIR(st.st_mode) || (Attributes(at) & FILE_ATTRIBUTE_READONLY) || HeldImage(at.host)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // An open handle blocks deletion unless it was opened with delete sharing.
    if (InUseWithoutDeleteSharing(at.host)) {
      return Fail(ERROR_SHARING_VIOLATION);
    }
    if (::unlink(at.host.c_str()) != 0) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    ctx_.ForgetAttributes(at.folded);
    return TRUE;
  }

  // Either schedules the move for the next start, renames within a drive, or copies and deletes
  // between drives. Attributes and owner are keyed by path, so a rename must carry them to the new
  // key.
  BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags) override {
    ChangeScope change(ctx_);
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
      return ScheduleMove(existingPath, newPath, flags);
    }
    if (!newPath) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    Located from, to;
    if (!Locate(existingPath, from) || !Locate(newPath, to)) {
      return FALSE;
    }
    if (!from.exists) {
      return Fail(from.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    if (!to.parentExists) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    // Equal folded paths mean a rename such as a.txt to A.TXT. The target then exists only because
    // it is the source itself, so the checks on replacing a file are skipped.
    bool sameFile = from.folded == to.folded;
    if (to.exists && !sameFile) {
      struct stat st {};
      ::stat(to.host.c_str(), &st);
      if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        return Fail(ERROR_ALREADY_EXISTS);
      }
      if (S_ISDIR(st.st_mode) || (Attributes(to) & FILE_ATTRIBUTE_READONLY) || HeldImage(to.host)) {
        return Fail(ERROR_ACCESS_DENIED);
      }
      if (InUseWithoutDeleteSharing(to.host)) {
        return Fail(ERROR_SHARING_VIOLATION);
      }
    }
    if (InUseWithoutDeleteSharing(from.host)) {
      return Fail(ERROR_SHARING_VIOLATION);
    }
    std::string target = to.host;
    // Locate may have resolved the new name to the existing file's spelling, so the target is put
    // together from the source's folder and the name as requested: /d/a.txt and A.TXT give
    // /d/A.TXT.
    if (sameFile) {
      // A change of case only: the new name in the same folder.
      target = from.host.substr(0, from.host.rfind('/') + 1) + Utf16ToUtf8(to.name);
    }
    if (from.drive != to.drive) {
      if (!(flags & MOVEFILE_COPY_ALLOWED)) {
        return Fail(ERROR_NOT_SAME_DEVICE);
      }
      // Whether the target may be replaced was settled above, hence FALSE here. CopyFileW opens a
      // ChangeScope of its own inside the one held here, so these scopes must be able to nest.
      if (!CopyFileW(existingPath, newPath, FALSE) || !DeleteFileW(existingPath)) {
        return FALSE;
      }
      return TRUE;
    }
    if (::rename(from.host.c_str(), target.c_str()) != 0) {
      return Fail(errno == ENOTEMPTY || errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_ACCESS_DENIED);
    }
    ctx_.MoveAttributes(from.folded, to.folded);
    ctx_.MoveOwner(from.folded, to.folded);
    return TRUE;
  }

  // Opens both ends through CreateFileW, so a copy obeys the same sharing, read-only and
  // held-image rules as other callers. The handles are closed by Closer on each way out, the
  // target first.
  BOOL CopyFileW(LPCWSTR existingPath, LPCWSTR newPath, BOOL failIfExists) override {
    ChangeScope change(ctx_);
    HANDLE src = CreateFileW(existingPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (src == INVALID_HANDLE_VALUE) {
      return FALSE;
    }
    struct Closer {
      SimContext &ctx;
      HANDLE h;
      ~Closer() {
        if (h != INVALID_HANDLE_VALUE) {
          ctx.handles.Remove(h);
        }
      }
    } closeSrc{ctx_, src};
    Located to;
    if (!Locate(newPath, to)) {
      return FALSE;
    }
    if (to.exists && (Attributes(to) & FILE_ATTRIBUTE_READONLY)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // Share mode 0 keeps others from opening the half-written target. CREATE_NEW leaves it to the
    // open itself to refuse an existing file when failIfExists is set.
    HANDLE dst = CreateFileW(newPath, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (dst == INVALID_HANDLE_VALUE) {
      return FALSE;
    }
    Closer closeDst{ctx_, dst};
    auto in = ctx_.handles.GetAs<SimFile>(src);
    auto out = ctx_.handles.GetAs<SimFile>(dst);
    std::vector<char> buffer(65536);
    for (;;) {
      ssize_t n = ::read(in->fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        return Fail(ERROR_READ_FAULT);
      }
      if (n == 0) {
        break;
      }
      std::size_t done = 0;
      // A chunk that cannot be written ends the copy with the error the writer returned, and both
      // handles are closed on the way out.
      if (const DWORD error = WriteFitting(ctx_, *out, buffer.data(), static_cast<std::size_t>(n), done);
          error != ERROR_SUCCESS) {
        return Fail(error);
      }
    }
    struct stat st {};
    ::fstat(in->fd, &st);
    // Set after the last write, since each write would move the target's modification time away
    // from the source's.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out->fd, times);
    Located from;
    if (Locate(existingPath, from)) {
      DWORD attrs = Attributes(from) & kStoredBits;
      DWORD ignored = 0;
      ULONGLONG created = 0;
      // CreateFileW has just recorded the target's creation time: now for a new file, the old one
      // for an overwritten file. It is read back and kept, so only the attributes come from the
      // source.
      ctx_.StoredAttributes(to.folded, ignored, created);
      ctx_.StoreAttributes(to.folded, attrs | FILE_ATTRIBUTE_ARCHIVE, created);
    }
    return TRUE;
  }

  // Splits off the last path part as the mask, lists the folder in full and builds all matching
  // entries before returning the first. The mask is removed before Redirect, so only the folder
  // part decides where to look.
  HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW *data) override {
    if (!pattern || !data) {
      Fail(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    WinPath path;
    DWORD error = 0;
    if (!ctx_.Parse(pattern, path, error, true) || path.parts.empty()) {
      Fail(path.parts.empty() ? ERROR_FILE_NOT_FOUND : error);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string mask = path.parts.back();
    path.parts.pop_back();
    WinPath dir = ctx_.Redirect(path);
    std::string host;
    bool exists = false, parentExists = false;
    struct stat st {};
    if (!ctx_.Host(dir, host, exists, parentExists) || !exists || ::stat(host.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
      Fail(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    std::vector<std::string> names;
    // The root of a drive has no . and .. entries, as on Windows.
    if (!dir.parts.empty()) {
      names = {".", ".."};
    }
    if (DIR *d = ::opendir(host.c_str())) {
      std::vector<std::string> listed;
      while (dirent *entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
          listed.push_back(name);
        }
      }
      ::closedir(d);
      // readdir promises no order, so sorting by bytes makes repeated searches return the same
      // sequence.
      std::sort(listed.begin(), listed.end());
      names.insert(names.end(), listed.begin(), listed.end());
    }
    for (const auto &name : names) {
      std::u16string wide = FromUtf8(name);
      // cFileName must also hold the closing zero, so a name of MAX_PATH characters or more cannot
      // be returned and is left out.
      if (!WildcardMatch(mask, wide) || wide.size() >= MAX_PATH) {
        continue;
      }
      WIN32_FIND_DATAW entry;
      // Filled by hand rather than by Locate because the host path is already known. Attributes()
      // needs only the host path and the folded key.
      Located at;
      at.host = host + "/" + name;
      WinPath child = dir;
      if (name != "." && name != "..") {
        child.parts.push_back(wide);
      }
      at.folded = child.Folded();
      at.exists = true;
      struct stat es {};
      ::stat(at.host.c_str(), &es);
      entry.dwFileAttributes = Attributes(at);
      entry.ftLastWriteTime = U64ToFileTime(ToFileTime(es.st_mtim));
      entry.ftLastAccessTime = U64ToFileTime(ToFileTime(es.st_atim));
      DWORD ignored = 0;
      ULONGLONG created = 0;
      entry.ftCreationTime = ctx_.StoredAttributes(at.folded, ignored, created) && created
                                 ? U64ToFileTime(created)
                                 : entry.ftLastWriteTime;
      if (!S_ISDIR(es.st_mode)) {
        entry.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(es.st_size) >> 32);
        entry.nFileSizeLow = static_cast<DWORD>(static_cast<ULONGLONG>(es.st_size) & 0xFFFFFFFF);
      }
      // copy() writes no closing zero, so the array has to be zero already behind the name.
      wide.copy(entry.cFileName, wide.size());
      find->entries.push_back(entry);
    }
    if (find->entries.empty()) {
      Fail(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[0];
    find->next = 1;
    LastError() = ERROR_SUCCESS;
    return ctx_.handles.Add(find);
  }

  BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW *data) override {
    auto find = ctx_.handles.GetAs<FindObject>(handle);
    if (!find) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if (find->next >= find->entries.size()) {
      return Fail(ERROR_NO_MORE_FILES);
    }
    *data = find->entries[find->next++];
    return TRUE;
  }

  BOOL FindClose(HANDLE handle) override {
    // Checks the type before removing, so a file handle passed here is rejected and stays open.
    if (!ctx_.handles.GetAs<FindObject>(handle)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(handle);
    return TRUE;
  }

  BOOL PathFileExistsW(LPCWSTR path) override { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

  DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer) override {
    std::u16string cwd;
    {
      // The lock covers only the copy of the string; the caller's buffer is filled after it is
      // released.
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      cwd = ctx_.currentDirectory;
    }
    return CopyToBuffer(cwd, buffer, bufferChars);
  }

  BOOL SetCurrentDirectoryW(LPCWSTR path) override {
    Located at;
    if (!path || !*path) {
      return Fail(ERROR_INVALID_NAME);
    }
    if (!Locate(path, at)) {
      return FALSE;
    }
    struct stat st {};
    if (!at.exists || ::stat(at.host.c_str(), &st) != 0) {
      return Fail(at.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    if (!S_ISDIR(st.st_mode)) {
      return Fail(ERROR_DIRECTORY);
    }
    std::lock_guard<std::mutex> lock(ctx_.stateMutex);
    // What is kept is the path after parsing and redirection, not the caller's spelling, and only
    // once it is known to be a folder.
    ctx_.currentDirectory = at.text;
    return TRUE;
  }

  UINT GetSystemDirectoryW(LPWSTR buffer, UINT bufferChars) override {
    return CopyToBuffer(WindowsDir() + u"\\System32", buffer, bufferChars);
  }

  UINT GetWindowsDirectoryW(LPWSTR buffer, UINT bufferChars) override {
    return CopyToBuffer(WindowsDir(), buffer, bufferChars);
  }

  UINT GetSystemWow64DirectoryW(LPWSTR buffer, UINT bufferChars) override {
    // A 32-bit Windows has no SysWOW64 folder, so the call fails there instead of naming one.
    if (!ctx_.machine.Is64BitWindows()) {
      Fail(120);  // ERROR_CALL_NOT_IMPLEMENTED
      return 0;
    }
    return CopyToBuffer(WindowsDir() + u"\\SysWOW64", buffer, bufferChars);
  }

  DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer) override {
    std::u16string temp = FromUtf8(ctx_.machine.tempDirectory);
    // Callers append file names directly to this path, so it must end in a backslash.
    if (temp.empty() || temp.back() != u'\\') {
      temp.push_back(u'\\');
    }
    return CopyToBuffer(temp, buffer, bufferChars);
  }

  UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFile) override {
    if (!folder || !tempFile) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::u16string base(folder);
    // Room is needed for a backslash, 3 prefix characters, 4 hex digits, .tmp and the closing
    // zero: 13 characters. With MAX_PATH at 260, a folder of up to 246 characters still fits.
    if (base.size() > MAX_PATH - 14) {
      Fail(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') {
      base.push_back(u'\\');
    }
    base += std::u16string(prefix ? prefix : u"").substr(0, 3);
    // Uses the low 16 bits in hex without leading zeros: 10 becomes A.tmp after the prefix, and
    // 0x1A2F becomes 1A2F.tmp.
    auto nameOf = [&](UINT number) {
      static const char16_t *digits = u"0123456789ABCDEF";
      std::u16string hex;
      for (UINT v = number & 0xFFFF; v; v >>= 4) {
        hex.insert(hex.begin(), digits[v & 15]);
      }
      return base + (hex.empty() ? u"0" : hex) + u".tmp";
    };
    // With a number given by the caller only the name is built; no file is created and nothing
    // checks whether the name is free.
    if (unique != 0) {
      CopyToBuffer(nameOf(unique), tempFile, MAX_PATH);
      LastError() = ERROR_SUCCESS;
      return unique & 0xFFFF;
    }
    DWORD attrs = GetFileAttributesW(folder);
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      Fail(ERROR_DIRECTORY);
      return 0;
    }
    // Windows starts from the tick count and counts up until a name is free.
    UINT start = static_cast<UINT>(ctx_.Clock().GetTickCount64() & 0xFFFF);
    for (UINT i = 0; i < 0xFFFF; ++i) {
      // Stays within 1 to 65535, because a result of 0 means failure. From a start of 65534 the
      // numbers run 65535, 1, 2 and so on, so each is tried once at most.
      UINT number = (start + i) % 0xFFFF + 1;
      std::u16string name = nameOf(number);
      // CREATE_NEW tests and claims the name in one step, so two callers cannot get the same one.
      // Closing the handle leaves the empty file behind to keep the name taken.
      HANDLE h =
          CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        ctx_.handles.Remove(h);
        CopyToBuffer(name, tempFile, MAX_PATH);
        LastError() = ERROR_SUCCESS;
        return number;
      }
      // Only a taken name is worth another try. Other errors would recur with the next number, so
      // they are passed on as CreateFileW set them.
      if (LastError() != ERROR_FILE_EXISTS) {
        return 0;
      }
    }
    Fail(ERROR_FILE_EXISTS);
    return 0;
  }

  BOOL Wow64DisableWow64FsRedirection(void **oldValue) override {
    if (!ctx_.machine.IsWow64()) {
      return Fail(ERROR_INVALID_FUNCTION);
    }
    // The former state is handed out as 0 or 1 inside the pointer value, which is not an address.
    // Passing it to Wow64RevertWow64FsRedirection restores that state, so nested pairs unwind
    // correctly.
    if (oldValue) {
      *oldValue =
          reinterpret_cast<void *>(static_cast<std::uintptr_t>(SimContext::RedirectionDisabled() ? 1 : 0));
    }
    SimContext::RedirectionDisabled() = true;
    return TRUE;
  }

  BOOL Wow64RevertWow64FsRedirection(void *oldValue) override {
    if (!ctx_.machine.IsWow64()) {
      return Fail(ERROR_INVALID_FUNCTION);
    }
    SimContext::RedirectionDisabled() = reinterpret_cast<std::uintptr_t>(oldValue) != 0;
    return TRUE;
  }

 private:
  // The result of finding a path. All fields describe the path after redirection, so two spellings
  // that lead to the same place share one folded key and hence one stored record.
  struct Located {
    std::string host;
    std::u16string folded;
    std::u16string text;
    std::u16string name;
    char16_t drive = 0;
    bool exists = false;
    // Tells a missing file from a missing folder, which callers report as ERROR_FILE_NOT_FOUND and
    // ERROR_PATH_NOT_FOUND.
    bool parentExists = false;
  };

  std::u16string WindowsDir() {
    WinPath w;
    DWORD error = 0;
    ctx_.Parse(FromUtf8(ctx_.machine.windowsDirectory), w, error);
    return w.Text();
  }

  // Returns true for a path that is well formed even if nothing exists there, so callers must look
  // at exists and parentExists themselves. On false the last error is already set.
  bool Locate(LPCWSTR path, Located &at) {
    if (!path) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    WinPath parsed;
    DWORD error = 0;
    if (!ctx_.Parse(path, parsed, error)) {
      return Fail(error);
    }
    // Redirection has to come before the host lookup and the folded key; otherwise the file opened
    // and the record used could belong to different folders.
    WinPath real = ctx_.Redirect(parsed);
    if (!ctx_.Host(real, at.host, at.exists, at.parentExists)) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    at.folded = real.Folded();
    at.text = real.Text();
    at.name = real.parts.empty() ? std::u16string() : real.parts.back();
    at.drive = real.drive;
    return true;
  }

  // Joins the stored bits with what the disk says. Without a record a file gets the archive bit
  // and a folder just the directory bit. The result is never 0: a file whose stored bits are 0 is
  // reported as FILE_ATTRIBUTE_NORMAL.
  DWORD Attributes(const Located &at) {
    struct stat lst {
    }, st{};
    ::lstat(at.host.c_str(), &lst);
    bool isLink = S_ISLNK(lst.st_mode);
    // A link whose target is gone fails stat; the data of the link itself is used then, so the
    // entry still shows up as a reparse point.
    if (::stat(at.host.c_str(), &st) != 0) {
      st = lst;
    }
    DWORD attrs = 0;
    ULONGLONG created = 0;
    bool stored = ctx_.StoredAttributes(at.folded, attrs, created);
    if (!stored) {
      attrs = S_ISDIR(st.st_mode) ? 0 : FILE_ATTRIBUTE_ARCHIVE;
    }
    if (S_ISDIR(st.st_mode)) {
      attrs |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (isLink) {
      attrs |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
  }

  // A loaded image of a running service (the spooler's drivers and monitors).
  bool HeldImage(const std::string &host) {
    // The callback is copied under the lock and called after it is released, so it may take
    // stateMutex itself without a deadlock. An unset callback means that no image is held.
    std::function<bool(const std::string &)> held;
    {
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      held = ctx_.heldImage;
    }
    return held && held(host);
  }

  bool InUseWithoutDeleteSharing(const std::string &host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as not in use; the unlink or rename that follows then
    // decides the outcome.
    if (fd < 0) {
      return false;
    }
    bool held = DeleteDeniedByOthers(fd);
    ::close(fd);
    return held;
  }

  // Moves nothing now: it adds a pair of strings to the registry value Windows works through at
  // the next start. Neither path is checked for existence. A missing or empty new path leaves the
  // second string empty, which means delete.
  BOOL ScheduleMove(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags) {
    WinPath from, to;
    DWORD error = 0;
    if (!existingPath || !ctx_.Parse(existingPath, from, error)) {
      return Fail(existingPath ? error : ERROR_INVALID_PARAMETER);
    }
    std::u16string target;
    if (newPath && *newPath) {
      if (!ctx_.Parse(newPath, to, error)) {
        return Fail(error);
      }
      target = ((flags & MOVEFILE_REPLACE_EXISTING) ? u"!" : u"") + std::u16string(u"\\??\\") + to.Text();
    }
    std::u16string source = u"\\??\\" + from.Text();
    IRegistry &reg = ctx_.system->registry();
    HKEY key = nullptr;
    LONG rc = reg.RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                  0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) {
      return Fail(static_cast<DWORD>(rc));
    }
    // Reading the old list and writing the longer one back run in one transaction, as an entry
    // added in between by someone else would be overwritten. The lambda leaves its error in rc for
    // the return below.
    bool ok = ctx_.db.Transaction([&] {
      DWORD size = 0, type = 0;
      std::u16string list;
      if (reg.RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type, nullptr, &size) ==
          ERROR_SUCCESS) {
        // The registry counts bytes and the string counts 16-bit units, hence the halving here and
        // the doubling when it is written back.
        list.resize(size / 2);
        reg.RegQueryValueExW(key, u"PendingFileRenameOperations", nullptr, &type,
                             reinterpret_cast<BYTE *>(list.data()), &size);
        // Pairs of strings (an empty target deletes), closed by one more zero.
        if (!list.empty() && list.back() == 0) {
          // Drops the zero that closes the whole list so the new pair can follow directly. Left in
          // place, it would read as an empty string and shift the pairs. From A0B00 the list
          // becomes A0B0, then A0B0C0D00.
          list.pop_back();
        }
      }
      list += source;
      list.push_back(0);
      list += target;
      list.push_back(0);
      list.push_back(0);
      rc = reg.RegSetValueExW(key, u"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                              reinterpret_cast<const BYTE *>(list.data()),
                              static_cast<DWORD>(list.size() * 2));
      return rc == ERROR_SUCCESS;
    });
    reg.RegCloseKey(key);
    return ok ? TRUE : Fail(static_cast<DWORD>(rc));
  }

  // Held by reference and not owned, so the context has to outlive this object.
  SimContext &ctx_;
  int guardFd_ = -1;
  std::mutex guardMutex_;
};

}  // namespace

std::unique_ptr<IFiles> MakeFiles(SimContext &ctx) {
  return std::make_unique<SimFiles>(ctx);
}

}  // namespace win::sim
