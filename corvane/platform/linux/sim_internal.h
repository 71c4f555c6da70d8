#pragma once
// Internals shared by the areas of the simulated system.

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/sim_system.h"

namespace win::sim {

// Thread's last error, as SetLastError keeps it.
DWORD &LastError();
inline BOOL Fail(DWORD error) {
  LastError() = error;
  return FALSE;
}

// A kernel object behind a HANDLE.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Tries to satisfy a wait without blocking: WAIT_OBJECT_0, WAIT_ABANDONED or
  // WAIT_TIMEOUT (not signalled yet); WAIT_FAILED for objects that cannot be waited on.
  virtual DWORD TryWait() { return WAIT_FAILED; }
  // Wakes up within about this many milliseconds when the object might be signalled.
  virtual void Pause(int milliseconds);
};

class HandleTable {
 public:
  HANDLE Add(std::shared_ptr<KernelObject> object);
  std::shared_ptr<KernelObject> Get(HANDLE handle);
  template <typename T>
  std::shared_ptr<T> GetAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(Get(handle));
  }
  bool Remove(HANDLE handle);

 private:
  std::mutex mutex_;
  std::map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
  std::uintptr_t next_ = 0x100;
};

struct DbDeleter {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

// One SQLite connection with the statements run in short transactions; safe to use
// from several threads (serialised) and, through SQLite's locking, several processes.
class Database {
 public:
  explicit Database(const std::string &path);
  sqlite3 *get() { return db_.get(); }
  std::recursive_mutex &mutex() { return mutex_; }
  // Runs fn inside BEGIN IMMEDIATE ... COMMIT (ROLLBACK when fn returns false or throws).
  bool Transaction(const std::function<bool()> &fn);
  void Exec(const char *sql);

 private:
  std::unique_ptr<sqlite3, DbDeleter> db_;
  std::recursive_mutex mutex_;
  int depth_ = 0;
};

struct StmtDeleter {
  void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
// A prepared statement with positional binding helpers.
class Stmt {
 public:
  Stmt(Database &db, const char *sql);
  Stmt &Bind(int index, long long value);
  Stmt &Bind(int index, const std::u16string &text);
  Stmt &BindBlob(int index, const void *data, int size);
  bool Step();  // true while a row is available
  long long Int(int column);
  std::u16string Text16(int column);
  std::vector<BYTE> Blob(int column);

 private:
  std::unique_ptr<sqlite3_stmt, StmtDeleter> stmt_;
};

// A Windows path taken apart: drive letter and components, "." and ".." applied.
struct WinPath {
  char16_t drive = 0;  // upper case
  std::vector<std::u16string> parts;
  std::u16string Text() const;  // "C:\a\b"
  std::u16string Folded() const;
};

class SimContext;

// The parts of the simulated system, each one interface.
std::unique_ptr<IKernel> MakeKernel(SimContext &ctx);
std::unique_ptr<IRegistry> MakeRegistry(SimContext &ctx);
void DropVolatileRegistryKeys(IRegistry &registry);
std::unique_ptr<IFiles> MakeFiles(SimContext &ctx);
std::unique_ptr<IEventLog> MakeEventLog(SimContext &ctx);
std::unique_ptr<IClock> MakeRealClock(SimContext &ctx);
std::unique_ptr<ISystemInfo> MakeSystemInfo(SimContext &ctx);
std::unique_ptr<IText> MakeText(SimContext &ctx);
std::unique_ptr<IVersion> MakeVersion(SimContext &ctx);
std::unique_ptr<IDebug> MakeDebug(SimContext &ctx);
std::unique_ptr<IModules> MakeModules(SimContext &ctx);
// The size of a resource whose data a module of this process handed out (0: unknown).
std::size_t KnownResourceSize(const void *data);
std::unique_ptr<IServices> MakeServices(SimContext &ctx);
std::unique_ptr<ISecurity> MakeSecurity(SimContext &ctx);
std::unique_ptr<IProfile> MakeProfile(SimContext &ctx);
std::unique_ptr<IShell> MakeShell(SimContext &ctx);
// Writes the machine description's services into the system (states as described).
void SeedServices(SimContext &ctx, const std::vector<ServiceDescription> &services);
// Every service with its state now (sorted by name), and a state set by hand.
std::vector<std::pair<std::u16string, DWORD>> ListServices(SimContext &ctx);
bool SetServiceState(SimContext &ctx, std::u16string_view name, DWORD state);
// A service's state now (pending changes settled) and how many times it has come to
// rest running; false when the system has no such service.
bool ServiceRuns(SimContext &ctx, std::u16string_view name, DWORD &state, long long &runs);
std::unique_ptr<ISpooler> MakeSpooler(SimContext &ctx);
std::unique_ptr<ISetupApi> MakeSetupApi(SimContext &ctx);
std::unique_ptr<ICrypt> MakeCrypt(SimContext &ctx);
std::unique_ptr<IBluetooth> MakeBluetooth(SimContext &ctx);
std::unique_ptr<IUser> MakeUser(SimContext &ctx);
std::unique_ptr<IImage> MakeImage(SimContext &ctx);
// Named shared memory (sim_mapping.cpp).
HANDLE SimCreateFileMapping(SimContext &ctx, HANDLE file, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                            LPCWSTR name);
HANDLE SimOpenFileMapping(SimContext &ctx, LPCWSTR name);
void *SimMapViewOfFile(SimContext &ctx, HANDLE mapping, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL SimUnmapViewOfFile(const void *view);
// The spooler's keys and the monitors and ports every Windows has.
void SeedSpooler(SimContext &ctx);

class SimContext {
 public:
  SimContext(std::string root, MachineDescription machine);

  std::string root;
  MachineDescription machine;
  HandleTable handles;
  Database db;
  std::mutex stateMutex;  // guards the fields below
  std::u16string currentDirectory;
  std::u16string programPath;
  // The process's command line once known (set, or made at the first question).
  std::u16string commandLine;
  bool commandLineKnown = false;
  std::shared_ptr<IClock> clock;  // never null
  ISystem *system = nullptr;      // the owner, for areas that use other areas
  SimSystem::ServiceHook serviceHook;
  bool shutdownPrivilegeEnabled = false;  // in this process's token
  // Whether a file (host path) is an image that a running service holds loaded: it may be
  // renamed, not deleted or opened for writing. Set by the spooler.
  std::function<bool(const std::string &host)> heldImage;
  // Told, inside the transaction that records it, when a service (folded name) has come
  // to rest running for the runs-th time. Set by the spooler.
  std::function<void(const std::u16string &folded, long long runs)> serviceStarted;
  // Run by the spooler before it answers: the Plug and Play manager makes the queues
  // that are due. Set by the device functions.
  std::function<void()> pnpSettle;
  // Threads of this process inside a kernel wait that handles no window messages, by
  // thread id (the window area reports a message sent to such a thread that waits long).
  std::mutex kernelWaitMutex;
  std::map<DWORD, int> threadsInKernelWait;

  IClock &Clock();
  // The clock, kept alive for a caller that blocks on it.
  std::shared_ptr<IClock> ClockPtr();
  // Parses a Windows path (relative ones against the current directory); false with the
  // Windows error in error for UNC paths, bad names and the like. wildcards allows '*'
  // and '?' in the last component.
  bool Parse(std::u16string_view path, WinPath &out, DWORD &error, bool wildcards = false);
  // Applies WOW64 redirection of the calling thread (System32 -> SysWOW64, Sysnative).
  WinPath Redirect(const WinPath &path);
  // Host path: existing names matched ignoring case; exists tells whether it exists.
  // False when the drive does not exist.
  bool Host(const WinPath &path, std::string &host, bool &exists, bool &parentExists);
  std::string DriveRoot(char16_t drive) const;
  std::string ObjectsDir() const { return root + "/objects"; }
  // Waits until tryOnce gives a result other than WAIT_TIMEOUT or the time-out (platform
  // clock) has passed; pause sleeps a little between the tries, through the clock.
  DWORD WaitLoop(DWORD milliseconds, const std::function<DWORD()> &tryOnce,
                 const std::function<void(DWORD)> &pause);
  // Whether the calling thread has file-system redirection switched off.
  static bool &RedirectionDisabled();
  // Whether the calling thread works for a service of the system (the spooler runs as
  // the system account): the registry then lets it write where the user may not.
  static bool &ActingAsSystem();
  // File attributes kept beside the host file system (hidden, system, archive, temporary)
  // and the creation time, by the folded Windows path.
  bool StoredAttributes(const std::u16string &folded, DWORD &attributes, ULONGLONG &creation);
  void StoreAttributes(const std::u16string &folded, DWORD attributes, ULONGLONG creation);
  void ForgetAttributes(const std::u16string &folded);
  // Owners of folders made on this system (string SIDs); none recorded: Administrators.
  void RecordOwner(const std::u16string &folded, const std::u16string &sid);
  std::u16string OwnerOf(const std::u16string &folded);
  // Access lists of files and folders as SDDL "D:..." text (an empty text forgets it);
  // false when none is kept (the list comes from the parent folder).
  void RecordDacl(const std::u16string &folded, const std::u16string &sddl);
  bool DaclOf(const std::u16string &folded, std::u16string &sddl);
  // Moves owners and access lists of a path and everything below it.
  void MoveOwner(const std::u16string &fromFolded, const std::u16string &toFolded);
  void MoveAttributes(const std::u16string &fromFolded, const std::u16string &toFolded);

  // The simulator's fault point at every change a program makes to the system (a file,
  // registry or spooler call that writes, a service started or stopped). The file
  // faults/end-at-change ("<count> <host program file name>") ends that program there,
  // as kill -9 would, before its count-th change takes effect; the file is removed as
  // it fires, so the next run goes on. Changes made inside another change count as one.
  void ChangePoint();
};

// One change of the system for the fault point, with the calls it makes inside.
class ChangeScope {
 public:
  explicit ChangeScope(SimContext &ctx);
  ~ChangeScope();
  ChangeScope(const ChangeScope &) = delete;
  ChangeScope &operator=(const ChangeScope &) = delete;
};

struct SimSystem::Impl {
  explicit Impl(std::string root, MachineDescription machine) : ctx(std::move(root), std::move(machine)) {}
  SimContext ctx;
  std::unique_ptr<IKernel> kernel;
  std::unique_ptr<IRegistry> registry;
  std::unique_ptr<IFiles> files;
  std::unique_ptr<IEventLog> eventLog;
  std::unique_ptr<ISystemInfo> systemInfo;
  std::unique_ptr<IText> text;
  std::unique_ptr<IVersion> version;
  std::unique_ptr<IDebug> debug;
  std::unique_ptr<IModules> modules;
  std::unique_ptr<IServices> services;
  std::unique_ptr<ISecurity> security;
  std::unique_ptr<IProfile> profile;
  std::unique_ptr<IShell> shell;
  std::unique_ptr<ISpooler> spooler;
  std::unique_ptr<ISetupApi> setupApi;
  std::unique_ptr<ICrypt> crypt;
  std::unique_ptr<IBluetooth> bluetooth;
  std::unique_ptr<IUser> user;
  std::unique_ptr<IImage> image;
};

// Helpers for the areas.
std::string ToUtf8(LPCWSTR text);
std::u16string FromUtf8(const std::string &text);
bool MakeDirs(const std::string &hostPath);
// Leaves the calling program's whole exit code for its parent: a Linux exit status
// holds only its low 8 bits (exit with those).
void RecordExitCode(SimContext &ctx, DWORD code);
// Appends one whole record to a file shared by processes (O_APPEND under flock).
bool AppendShared(const std::string &path, const std::string &bytes);

}  // namespace win::sim
