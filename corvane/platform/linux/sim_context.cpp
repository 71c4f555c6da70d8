/*
 * Gives the simulated Windows calls their common ground: handles, the SQLite database, path
 * translation, waiting and the metadata Linux files cannot hold. Parse turns a Windows path into a
 * drive and parts, Redirect may exchange the system folder for a 32-bit program, and Host finds
 * the matching Linux name whatever its case. The folded path text is the key under which
 * attributes, owners and access lists are stored. Statements on those rows run under the
 * database's recursive mutex, which Transaction also takes, so the functions can call one another
 * while holding it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {

// Each thread has its own value, so a failure on one thread does not overwrite the error another
// is about to read. The reference lets callers set it as well as read it.
DWORD &LastError() {
  thread_local DWORD error = 0;
  return error;
}

void KernelObject::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Values go up in steps of four, as Windows handles are multiples of four. Add only moves next_
// forward, so it does not hand out the value of a removed handle again.
HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uintptr_t id = next_;
  next_ += 4;
  objects_[id] = std::move(object);
  return reinterpret_cast<HANDLE>(id);
}

// The caller gets a share in the object, which stays alive while in use even if another thread
// removes the handle meanwhile. An unknown handle gives null.
std::shared_ptr<KernelObject> HandleTable::Get(HANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::Remove(HANDLE handle) {
  std::shared_ptr<KernelObject> object;  // destroyed after the table's lock is released
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == objects_.end()) {
    return false;
  }
  object = std::move(it->second);
  objects_.erase(it);
  return true;
}

Database::Database(const std::string &path) {
  sqlite3 *raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // SQLite usually hands out a connection even when opening fails, and it must be closed all the
  // same. Storing it before the check lets db_ do that when the constructor throws.
  db_.reset(raw);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("cannot open the simulated system's database " + path);
  }
  sqlite3_busy_timeout(raw, 30000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  Exec("PRAGMA foreign_keys=ON");
}

void Database::Exec(const char *sql) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  char *message = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    // SQLite allocated the message, so it is copied into text and freed before the throw.
    sqlite3_free(message);
    throw std::runtime_error("simulated system database: " + text);
  }
}

// Commits when fn returns true; rolls back when it returns false or throws, and passes the
// exception on. A call from inside fn joins the running transaction: its own false undoes nothing
// by itself, the outermost result decides.
bool Database::Transaction(const std::function<bool()> &fn) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The mutex is held for the whole transaction, so a depth above zero can only come from this
  // same thread.
  if (depth_ > 0) {
    return fn();
  }
  // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
  // which can fail after fn has already read.
  Exec("BEGIN IMMEDIATE");
  ++depth_;
  bool ok = false;
  try {
    ok = fn();
  } catch (...) {
    // The depth is restored before ROLLBACK, so it is right even if that statement throws.
    --depth_;
    Exec("ROLLBACK");
    throw;
  }
  --depth_;
  Exec(ok ? "COMMIT" : "ROLLBACK");
  return ok;
}

Stmt::Stmt(Database &db, const char *sql) {
  sqlite3_stmt *raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("simulated system database: ") + sqlite3_errmsg(db.get()));
  }
  stmt_.reset(raw);
}

Stmt &Stmt::Bind(int index, long long value) {
  sqlite3_bind_int64(stmt_.get(), index, value);
  return *this;
}

// Text is stored as a blob of its UTF-16 bytes, two per unit, so SQLite compares it byte by byte
// without conversion or collation. SQLITE_TRANSIENT makes SQLite copy the bytes, which lets
// callers bind temporaries.
Stmt &Stmt::Bind(int index, const std::u16string &text) {
  sqlite3_bind_blob(stmt_.get(), index, text.data(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
  return *this;
}

Stmt &Stmt::BindBlob(int index, const void *data, int size) {
  // A null pointer would bind SQL NULL, which a NOT NULL column refuses; the non-null pointer
  // makes it an empty blob.
  sqlite3_bind_blob(stmt_.get(), index, size ? data : "", size, SQLITE_TRANSIENT);
  return *this;
}

// True means a row is ready for Int, Text16 or Blob, false that the statement has finished. Every
// other result, a broken constraint for example, is thrown.
bool Stmt::Step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  throw std::runtime_error(std::string("simulated system database: ") +
                           sqlite3_errmsg(sqlite3_db_handle(stmt_.get())));
}

long long Stmt::Int(int column) {
  return sqlite3_column_int64(stmt_.get(), column);
}

std::u16string Stmt::Text16(int column) {
  auto *data = static_cast<const char16_t *>(sqlite3_column_blob(stmt_.get(), column));
  int bytes = sqlite3_column_bytes(stmt_.get(), column);
  // SQLite returns null for an empty blob as well as for NULL, so both read as an empty string.
  // The column's memory lasts only until the next step, hence the copy.
  return data ? std::u16string(data, static_cast<std::size_t>(bytes) / 2) : std::u16string();
}

std::vector<BYTE> Stmt::Blob(int column) {
  auto *data = static_cast<const BYTE *>(sqlite3_column_blob(stmt_.get(), column));
  int bytes = sqlite3_column_bytes(stmt_.get(), column);
  return data ? std::vector<BYTE>(data, data + bytes) : std::vector<BYTE>();
}

std::u16string WinPath::Text() const {
  std::u16string out;
  out.push_back(drive);
  out += u":\\";
  // Separators go between parts only: no parts give "C:\", two give "C:\A\B". MoveSecurityRows and
  // MoveAttributes rely on there being no trailing backslash when they add their own.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) {
      out.push_back(u'\\');
    }
    out += parts[i];
  }
  return out;
}

std::u16string WinPath::Folded() const {
  return FoldCase(Text());
}

std::string ToUtf8(LPCWSTR text) {
  return Utf16ToUtf8(std::u16string_view(text ? text : u""));
}
std::u16string FromUtf8(const std::string &text) {
  return Utf8ToUtf16(text);
}

bool MakeDirs(const std::string &hostPath) {
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a", then the whole path once no
    // slash is left. Folders that exist already are fine.
    pos = hostPath.find('/', pos + 1);
    partial = hostPath.substr(0, pos);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      return false;
    }
  }
  // EEXIST is also reported when a file has the name, so the end result is checked to be a folder.
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The exclusive lock keeps the bytes of one call together among processes that append through this
// function, even when write takes several rounds. O_APPEND puts each write at the current end of
// the file.
bool AppendShared(const std::string &path, const std::string &bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  ::flock(fd, LOCK_EX);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return done == bytes.size();
}

SimContext::SimContext(std::string rootIn, MachineDescription machineIn)
    : root(std::move(rootIn)), machine(std::move(machineIn)), db(root + "/system.db") {
  programPath = FromUtf8(machine.programPath);
  clock = std::shared_ptr<IClock>(MakeRealClock(*this));
  db.Exec(
      "CREATE TABLE IF NOT EXISTS file_attrs(path BLOB PRIMARY KEY, attrs INTEGER NOT NULL, "
      "created INTEGER NOT NULL)");
}

IClock &SimContext::Clock() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return *clock;
}

// Shares ownership, so a long wait can keep using the clock it started with even if the context is
// given another one.
std::shared_ptr<IClock> SimContext::ClockPtr() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return clock;
}

// Returns a reference to a flag of the calling thread, false at first. Setting it has no effect on
// other threads, and it stays set until the same thread resets it.
bool &SimContext::ActingAsSystem() {
  thread_local bool acting = false;
  return acting;
}

bool &SimContext::RedirectionDisabled() {
  thread_local bool disabled = false;
  return disabled;
}

namespace {

// Slashes and backslashes need no test here, because Parse has already split the path at them.
bool IsBadNameChar(char16_t c, bool wildcard) {
  if (c < 32) {
    return true;
  }
  switch (c) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
      return true;
    case u'*':
    case u'?':
      return !wildcard;
    default:
      return false;
  }
}

// Empty parts are kept: "\a\\b" gives "", "a", "" and "b". The callers skip them, so doubled and
// trailing backslashes do no harm.
std::vector<std::u16string> SplitParts(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::u16string cur;
  for (char16_t c : text) {
    if (c == u'\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

// Makes an absolute path without looking at the disk: "C:\a\..\b. " becomes drive C with the
// single part "b". On failure error is set and out keeps its old value.
bool SimContext::Parse(std::u16string_view pathIn, WinPath &out, DWORD &error, bool wildcards) {
  std::u16string path(pathIn);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  // The order of these tests matters, since "\\?\" and "\\.\" also begin with the two backslashes
  // of a network path. The first two prefixes are cut off and the rest is read as an ordinary
  // path; device and network paths are refused.
  if (path.rfind(u"\\\\?\\", 0) == 0) {
    path.erase(0, 4);
  } else if (path.rfind(u"\\??\\", 0) == 0) {
    path.erase(0, 4);
  } else if (path.rfind(u"\\\\.\\", 0) == 0) {
    error = ERROR_PATH_NOT_FOUND;
    return false;
  } else if (path.rfind(u"\\\\", 0) == 0) {
    error = ERROR_BAD_NETPATH;
    return false;
  }
  if (path.empty()) {
    error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  std::u16string cwd;
  {
    // The current directory is copied under the lock, so a change by another thread cannot show up
    // halfway through the parsing.
    std::lock_guard<std::mutex> lock(stateMutex);
    cwd = currentDirectory;
  }
  WinPath cwdPath;
  if (cwd.size() >= 2 && cwd[1] == u':') {
    cwdPath.drive = FoldChar(cwd[0]);
    for (auto &p : SplitParts(std::u16string_view(cwd).substr(2))) {
      if (!p.empty()) {
        cwdPath.parts.push_back(p);
      }
    }
  } else {
    cwdPath.drive = u'C';
  }

  WinPath result;
  std::u16string_view rest;
  bool letter = path.size() >= 2 && path[1] == u':' &&
                ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
  if (letter) {
    result.drive = FoldChar(path[0]);
    rest = std::u16string_view(path).substr(2);
    // A path such as "C:x" is relative to the current directory if that is on the same drive. With
    // C:\Work current, "C:x" is C:\Work\x, while "D:x" is D:\x.
    if (rest.empty() || rest[0] != u'\\') {
      if (result.drive == cwdPath.drive) {
        result.parts = cwdPath.parts;
      }
    }
  } else if (path[0] == u'\\') {
    result.drive = cwdPath.drive;
    rest = path;
  } else {
    result = cwdPath;
    rest = path;
  }
  auto parts = SplitParts(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::u16string part = parts[i];
    if (part.empty() || part == u".") {
      continue;
    }
    if (part == u"..") {
      // At the root ".." has nothing to remove and is ignored, so "C:\..\a" is C:\a.
      if (!result.parts.empty()) {
        result.parts.pop_back();
      }
      continue;
    }
    // Windows drops dots and spaces at the end of a name. This has to follow the tests for "." and
    // "..", which would otherwise be trimmed to nothing; a part like "..." does end up empty and
    // is skipped.
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) {
      part.pop_back();
    }
    if (part.empty()) {
      continue;
    }
    // Wildcards are allowed in the last part only. Empty parts and "." after it do not count, so
    // in "C:\a*\" the part "a*" is still the last.
    bool last = true;
    for (std::size_t k = i + 1; k < parts.size(); ++k) {
      if (!parts[k].empty() && parts[k] != u".") {
        last = false;
      }
    }
    for (char16_t c : part) {
      if (IsBadNameChar(c, wildcards && last)) {
        error = ERROR_INVALID_NAME;
        return false;
      }
    }
    if (part.size() > 255) {
      error = ERROR_FILENAME_EXCED_RANGE;
      return false;
    }
    result.parts.push_back(part);
  }
  out = result;
  return true;
}

// Applies the file system redirection of a 32-bit program on 64-bit Windows: with C:\Windows as
// the Windows folder, C:\Windows\System32\x.dll becomes C:\Windows\SysWOW64\x.dll, and Sysnative
// leads to the real System32.
WinPath SimContext::Redirect(const WinPath &path) {
  if (!machine.IsWow64() || RedirectionDisabled()) {
    return path;
  }
  WinPath windir;
  DWORD error = 0;
  // The path must be longer than the Windows folder, or parts[at] below would not exist. The
  // Windows folder itself is thus returned unchanged.
  if (!Parse(FromUtf8(machine.windowsDirectory), windir, error) || windir.drive != path.drive ||
      path.parts.size() <= windir.parts.size()) {
    return path;
  }
  for (std::size_t i = 0; i < windir.parts.size(); ++i) {
    if (FoldCase(windir.parts[i]) != FoldCase(path.parts[i])) {
      return path;
    }
  }
  WinPath out = path;
  std::size_t at = windir.parts.size();
  std::u16string folder = FoldCase(path.parts[at]);
  if (folder == u"SYSNATIVE") {
    out.parts[at] = u"System32";
    return out;
  }
  if (folder != u"SYSTEM32") {
    return path;
  }
  if (path.parts.size() > at + 1) {
    std::u16string next = FoldCase(path.parts[at + 1]);
    // These subfolders of System32 are shared by 32-bit and 64-bit programs and are not
    // redirected. The names are in capitals because they are compared with folded text.
    static const char16_t *kShared[] = {u"CATROOT", u"CATROOT2", u"DRIVERSTORE", u"LOGFILES", u"SPOOL"};
    for (auto *shared : kShared) {
      if (next == shared) {
        return path;
      }
    }
    // Of the drivers folder only etc is exempt; its other contents go to SysWOW64.
    if (next == u"DRIVERS" && path.parts.size() > at + 2 && FoldCase(path.parts[at + 2]) == u"ETC") {
      return path;
    }
  }
  out.parts[at] = u"SysWOW64";
  return out;
}

std::string SimContext::DriveRoot(char16_t drive) const {
  std::string out = root + "/drives/";
  out.push_back(static_cast<char>(LowerChar(drive)));
  return out;
}

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// False means the drive has no folder, and then exists and parentExists are not set. Otherwise
// host is filled in even for a missing file, with existing parts spelled as on disk and the rest
// as given, so it can serve to create the file.
bool SimContext::Host(const WinPath &path, std::string &host, bool &exists, bool &parentExists) {
  host = DriveRoot(path.drive);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return false;
  }
  exists = true;
  parentExists = true;
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    std::string name = Utf16ToUtf8(path.parts[i]);
    if (exists) {
      std::string found;
      struct stat named;
      if (::lstat((host + "/" + name).c_str(), &named) == 0) {
        found = name;  // the name as written: the one a search would prefer
      } else if (DIR *dir = ::opendir(host.c_str())) {
        // Only when the exact name is missing is the folder searched regardless of case. The first
        // entry that matches wins.
        const std::u16string want = FoldCase(path.parts[i]);
        const bool asciiName = IsAscii(name);
        while (dirent *entry = ::readdir(dir)) {
          const char *entryName = entry->d_name;
          if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) {
            continue;
          }
          // ASCII names compare without conversions (a big folder is searched often).
          const bool same = asciiName && IsAscii(entryName) ? AsciiEqualNoCase(entryName, name)
                                                            : FoldCase(FromUtf8(entryName)) == want;
          if (same) {
            found = entryName;
            break;
          }
        }
        ::closedir(dir);
      }
      if (found.empty()) {
        exists = false;
        // The folders so far exist, so the parent exists only if the missing part is the last. For
        // A\b\c with b missing the parent is missing as well; for A\b it is there.
        parentExists = (i + 1 == path.parts.size());
      } else {
        name = found;
      }
    } else {
      parentExists = false;
    }
    host += "/" + name;
    if (exists && i + 1 < path.parts.size()) {
      // A file in the middle of the path cannot have children, so nothing below it exists. stat
      // follows links, so a link to a folder is accepted.
      if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        exists = false;
        parentExists = false;
      }
    }
  }
  if (exists && ::lstat(host.c_str(), &st) != 0) {
    exists = false;
  }
  return true;
}

// Repeats tryOnce until it returns something other than WAIT_TIMEOUT, which here means "not yet".
// It is tried at least once, so a timeout of 0 is a single test without a pause.
DWORD SimContext::WaitLoop(DWORD milliseconds, const std::function<DWORD()> &tryOnce,
                           const std::function<void(DWORD)> &pause) {
  // One clock serves the whole wait, so that start and the later readings can be subtracted from
  // each other.
  std::shared_ptr<IClock> waitClock = ClockPtr();
  ULONGLONG start = waitClock->GetTickCount64();
  DWORD step = 1;
  for (;;) {
    DWORD r = tryOnce();
    if (r != WAIT_TIMEOUT) {
      return r;
    }
    if (milliseconds == 0) {
      return WAIT_TIMEOUT;
    }
    ULONGLONG waited = waitClock->GetTickCount64() - start;
    if (milliseconds != INFINITE && waited >= milliseconds) {
      return WAIT_TIMEOUT;
    }
    // The pauses double from 1 ms up to 1000 but never exceed the time left. If they last exactly
    // as asked, a timeout of 10 ms pauses 1, 2, 4 and 3 ms, then tries once more before giving up.
    DWORD left = milliseconds == INFINITE ? step : static_cast<DWORD>(milliseconds - waited);
    waitClock->WaitPause(std::min(step, left), pause);
    step = std::min<DWORD>(step * 2, 1000);
  }
}

namespace {
// Swaps the two bytes of each unit. On a little-endian host the stored key then has the high byte
// first, and SQLite's bytewise order of blobs follows the code units. A second call restores the
// text, which is how keys are read back.
std::u16string BigEndian(const std::u16string &text) {
  std::u16string out(text);
  for (auto &c : out) {
    c = static_cast<char16_t>((c >> 8) | (c << 8));
  }
  return out;
}
}  // namespace

// Expects the path as Folded gives it. False means nothing was recorded, and both outputs are left
// as they were.
bool SimContext::StoredAttributes(const std::u16string &folded, DWORD &attributes, ULONGLONG &creation) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  Stmt s(db, "SELECT attrs, created FROM file_attrs WHERE path = ?");
  s.Bind(1, BigEndian(folded));
  if (!s.Step()) {
    return false;
  }
  attributes = static_cast<DWORD>(s.Int(0));
  creation = static_cast<ULONGLONG>(s.Int(1));
  return true;
}

void SimContext::StoreAttributes(const std::u16string &folded, DWORD attributes, ULONGLONG creation) {
  db.Transaction([&] {
    Stmt s(db, "INSERT OR REPLACE INTO file_attrs(path, attrs, created) VALUES(?, ?, ?)");
    s.Bind(1, BigEndian(folded)).Bind(2, attributes).Bind(3, static_cast<long long>(creation));
    s.Step();
    return true;
  });
}

// Owners and access lists live in tables of their own, made at the first use.
static void EnsureOwnerTable(Database &db) {
  db.Exec("CREATE TABLE IF NOT EXISTS file_owners(path BLOB PRIMARY KEY, owner BLOB NOT NULL)");
  db.Exec("CREATE TABLE IF NOT EXISTS file_dacls(path BLOB PRIMARY KEY, sddl BLOB NOT NULL)");
}

// Moves the rows of a path and everything below it (table file_owners or file_dacls).
static void MoveSecurityRows(Database &db, const std::string &table, const std::u16string &fromFolded,
                             const std::u16string &toFolded) {
  // The rows are read into memory first and the SELECT ends with its block, so no open query walks
  // the table while it is changed.
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  // The added backslash keeps neighbours out: moving C:\A takes C:\A\X along but not C:\AB. substr
  // counts bytes in a blob, hence twice the number of units.
  std::u16string prefix = BigEndian(fromFolded + u"\\");
  auto prefixBytes = static_cast<long long>(prefix.size() * 2);
  {
    Stmt s(db, ("SELECT * FROM " + table + " WHERE path = ? OR substr(path, 1, ?) = ?").c_str());
    s.Bind(1, BigEndian(fromFolded)).Bind(2, prefixBytes).Bind(3, prefix);
    while (s.Step()) {
      rows.push_back({BigEndian(s.Text16(0)), s.Text16(1)});
    }
  }
  Stmt del(db, ("DELETE FROM " + table + " WHERE path = ? OR substr(path, 1, ?) = ?").c_str());
  del.Bind(1, BigEndian(fromFolded)).Bind(2, prefixBytes).Bind(3, prefix);
  del.Step();
  for (auto &row : rows) {
    Stmt ins(db, ("INSERT OR REPLACE INTO " + table + " VALUES(?, ?)").c_str());
    // What follows the old path is put behind the new one: moving C:\A to D:\B turns C:\A\X into
    // D:\B\X. The row of the moved path itself has nothing to add.
    ins.Bind(1, BigEndian(toFolded + row.first.substr(fromFolded.size()))).Bind(2, row.second);
    ins.Step();
  }
}

void SimContext::RecordOwner(const std::u16string &folded, const std::u16string &sid) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  EnsureOwnerTable(db);
  db.Transaction([&] {
    Stmt s(db, "INSERT OR REPLACE INTO file_owners(path, owner) VALUES(?, ?)");
    s.Bind(1, BigEndian(folded)).Bind(2, sid);
    s.Step();
    return true;
  });
}

std::u16string SimContext::OwnerOf(const std::u16string &folded) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  EnsureOwnerTable(db);
  Stmt s(db, "SELECT owner FROM file_owners WHERE path = ?");
  s.Bind(1, BigEndian(folded));
  // A path without a recorded owner belongs to the built-in Administrators group, which this SID
  // names.
  return s.Step() ? s.Text16(0) : std::u16string(u"S-1-5-32-544");
}

void SimContext::RecordDacl(const std::u16string &folded, const std::u16string &sddl) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  EnsureOwnerTable(db);
  db.Transaction([&] {
    // An empty access list is not stored; its row is removed, and DaclOf then returns false for
    // the path.
    if (sddl.empty()) {
      Stmt s(db, "DELETE FROM file_dacls WHERE path = ?");
      s.Bind(1, BigEndian(folded)).Step();
      return true;
    }
    Stmt s(db, "INSERT OR REPLACE INTO file_dacls(path, sddl) VALUES(?, ?)");
    s.Bind(1, BigEndian(folded)).Bind(2, sddl);
    s.Step();
    return true;
  });
}

bool SimContext::DaclOf(const std::u16string &folded, std::u16string &sddl) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  EnsureOwnerTable(db);
  Stmt s(db, "SELECT sddl FROM file_dacls WHERE path = ?");
  s.Bind(1, BigEndian(folded));
  if (!s.Step()) {
    return false;
  }
  sddl = s.Text16(0);
  return true;
}

void SimContext::MoveOwner(const std::u16string &fromFolded, const std::u16string &toFolded) {
  std::lock_guard<std::recursive_mutex> lock(db.mutex());
  EnsureOwnerTable(db);
  // Owners and access lists move in one transaction, so an error in the second table also undoes
  // the first.
  db.Transaction([&] {
    MoveSecurityRows(db, "file_owners", fromFolded, toFolded);
    MoveSecurityRows(db, "file_dacls", fromFolded, toFolded);
    return true;
  });
}

void SimContext::ForgetAttributes(const std::u16string &folded) {
  // A deleted file or folder takes its owner and access list with it: a later one of the
  // same name starts with its own.
  EnsureOwnerTable(db);
  db.Transaction([&] {
    // The names come from this fixed list, so they can be joined into the SQL, where a table name
    // cannot be bound. The rows of everything below a folder go too.
    for (const char *table : {"file_attrs", "file_owners", "file_dacls"}) {
      const std::string sql =
          std::string("DELETE FROM ") + table + " WHERE path = ? OR substr(path, 1, ?) = ?";
      Stmt s(db, sql.c_str());
      std::u16string prefix = BigEndian(folded + u"\\");
      s.Bind(1, BigEndian(folded)).Bind(2, static_cast<long long>(prefix.size() * 2)).Bind(3, prefix);
      s.Step();
    }
    return true;
  });
}

void SimContext::MoveAttributes(const std::u16string &fromFolded, const std::u16string &toFolded) {
  db.Transaction([&] {
    std::vector<std::pair<std::u16string, std::pair<long long, long long>>> rows;
    {
      Stmt s(db, "SELECT path, attrs, created FROM file_attrs WHERE path = ? OR substr(path, 1, ?) = ?");
      std::u16string prefix = BigEndian(fromFolded + u"\\");
      s.Bind(1, BigEndian(fromFolded)).Bind(2, static_cast<long long>(prefix.size() * 2)).Bind(3, prefix);
      while (s.Step()) {
        rows.push_back({BigEndian(s.Text16(0)), {s.Int(1), s.Int(2)}});
      }
    }
    // Rows left under the target path are cleared before the moved ones go in, so files that were
    // there earlier do not lend their attributes to the new ones.
    Stmt del(db, "DELETE FROM file_attrs WHERE path = ? OR substr(path, 1, ?) = ?");
    std::u16string prefix = BigEndian(toFolded + u"\\");
    del.Bind(1, BigEndian(toFolded)).Bind(2, static_cast<long long>(prefix.size() * 2)).Bind(3, prefix);
    del.Step();
    for (auto &row : rows) {
      std::u16string moved = toFolded + row.first.substr(fromFolded.size());
      Stmt ins(db, "INSERT OR REPLACE INTO file_attrs(path, attrs, created) VALUES(?, ?, ?)");
      ins.Bind(1, BigEndian(moved)).Bind(2, row.second.first).Bind(3, row.second.second);
      ins.Step();
    }
    Stmt drop(db, "DELETE FROM file_attrs WHERE path = ? OR substr(path, 1, ?) = ?");
    std::u16string fromPrefix = BigEndian(fromFolded + u"\\");
    drop.Bind(1, BigEndian(fromFolded))
        .Bind(2, static_cast<long long>(fromPrefix.size() * 2))
        .Bind(3, fromPrefix);
    drop.Step();
    return true;
  });
}

}  // namespace win::sim
