// Kernel objects of the simulated system: named mutexes shared by processes through
// lock files, and processes started from the drive folders.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/linux/sim_environment.h"
#include "platform/linux/sim_file_object.h"
#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// The Windows error a failed start of the host program stands for.
DWORD SpawnErrorCode(int error) {
  // Takes the error number that posix_spawn returns. Errors without a case of their own end as
  // access denied.
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOEXEC:
      return 193;  // ERROR_BAD_EXE_FORMAT
    case ENOMEM:
    case EAGAIN:
      return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case E2BIG:
      return 10;  // ERROR_BAD_ENVIRONMENT
    case ETXTBSY:
      return 32;  // ERROR_SHARING_VIOLATION
    case ENAMETOOLONG:
      return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EACCES:
    case EPERM:
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The kernel's thread id, unique among running threads of all processes. Mutex ownership is kept
// by it, since a mutex belongs to a thread and not to a process.
pid_t ThreadId() {
  return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The state of one mutex in this process, shared by all its handles here. A named
// mutex is also a lock file: byte 0 is locked by the owning process, byte 1 holds 1
// while it is owned (so a waiter sees that an owner died without releasing it), and
// every process with a handle holds a shared lock on byte 2.
struct MutexState {
  // Guards the fields that change while the mutex is in use: owner, recursion, abandoned and
  // handles.
  std::mutex m;
  std::u16string name;
  // Stays -1 for a mutex without a name, which has no lock file and lives in this process alone.
  int fd = -1;
  // Thread id of the owner in this process, 0 when no thread here owns it. Another process may
  // still hold a named mutex then; only byte 0 of the file tells.
  pid_t owner = 0;
  int recursion = 0;
  // Decides the result for unnamed mutexes; for named ones TryAcquire goes by the marker in the
  // file instead.
  bool abandoned = false;
  int handles = 0;
  ~MutexState() {
    // Closing the file also gives up its locks, among them the shared one on byte 2 that tells
    // other processes the mutex exists.
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

bool FileLock(int fd, short type, off_t byte) {
  // Zeroed because open file description locks require l_pid to be 0. Such locks belong to this
  // opening of the file, not to the process, so closing another descriptor of the same file does
  // not drop them. The call never blocks; a lock held elsewhere gives false.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool LockedByOthers(int fd, off_t byte) {
  struct flock fl {};
  // Asks as if for a write lock, which conflicts with shared locks too, so any lock held through
  // another opening of the file is seen. Locks taken through fd itself do not count.
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

void SetMarker(int fd, char value) {
  (void)::pwrite(fd, &value, 1, 1);
}

char Marker(int fd) {
  // A newly made lock file is empty, so the read gets no byte and the marker counts as 0, not
  // abandoned.
  char value = 0;
  return ::pread(fd, &value, 1, 1) == 1 ? value : 0;
}

// Gives up what the calling thread still owns when it ends: the next owner learns that
// the mutex was abandoned.
struct OwnedByThread {
  // Weak, so that this list does not keep a mutex and its lock file alive after the last handle is
  // closed.
  std::vector<std::weak_ptr<MutexState>> owned;
  ~OwnedByThread() {
    pid_t me = ThreadId();
    for (auto &weak : owned) {
      if (auto state = weak.lock()) {
        std::lock_guard<std::mutex> lock(state->m);
        // Releasing a mutex does not take it off the list, so entries may be free by now or owned
        // by another thread; those must be left alone.
        if (state->owner == me) {
          state->owner = 0;
          state->recursion = 0;
          state->abandoned = true;
          if (state->fd >= 0) {
            FileLock(state->fd, F_UNLCK, 0);  // the marker stays 1
          }
        }
      }
    }
  }
};

OwnedByThread &ThreadOwned() {
  // Made on the thread's first acquisition and destroyed when that thread ends, which is what
  // triggers the clean-up above.
  thread_local OwnedByThread owned;
  return owned;
}

// One attempt that never blocks; WaitForSingleObject repeats it through TryWait. The checks go
// from this thread, to this process, to other processes.
DWORD TryAcquire(const std::shared_ptr<MutexState> &state) {
  pid_t me = ThreadId();
  std::lock_guard<std::mutex> lock(state->m);
  if (state->owner == me) {
    ++state->recursion;
    return WAIT_OBJECT_0;
  }
  // This test cannot be left to the file lock: all threads here share one open file, so locking
  // byte 0 again would succeed for a second thread.
  if (state->owner != 0) {
    return WAIT_TIMEOUT;
  }
  bool abandoned = state->abandoned;
  if (state->fd >= 0) {
    if (!FileLock(state->fd, F_WRLCK, 0)) {
      return WAIT_TIMEOUT;
    }
    // Read before it is set to 1. With byte 0 now locked by us, a marker still at 1 means the last
    // owner went away without ReleaseMutex.
    abandoned = Marker(state->fd) == 1;
    SetMarker(state->fd, 1);
  }
  state->abandoned = false;
  state->owner = me;
  state->recursion = 1;
  // Registered so that the mutex is given up if this thread ends while owning it.
  ThreadOwned().owned.push_back(state);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

// One handle's view of a mutex. Several objects may share one MutexState, and onClose_ runs once
// for each of them so that the handle count stays right.
class MutexObject : public KernelObject {
 public:
  MutexObject(std::shared_ptr<MutexState> state,
              std::function<void(const std::shared_ptr<MutexState> &)> onClose)
      : state_(std::move(state)), onClose_(std::move(onClose)) {}
  ~MutexObject() override { onClose_(state_); }
  DWORD TryWait() override { return TryAcquire(state_); }
  const std::shared_ptr<MutexState> &state() const { return state_; }

 private:
  std::shared_ptr<MutexState> state_;
  std::function<void(const std::shared_ptr<MutexState> &)> onClose_;
};

// A started child. Its end is noticed only when TryWait asks for it; exited then makes the result
// final, because a child can be reaped just once. m guards exited and exitCode.
class ProcessObject : public KernelObject {
 public:
  ~ProcessObject() override {
    if (pidfd >= 0) {
      ::close(pidfd);
    }
    std::lock_guard<std::mutex> lock(m);
    if (!exited) {
      pid_t child = pid;
      // A child still running has to be waited for by someone, or it would remain a zombie after
      // it ends. The thread gets the pid by value because this object is gone by then.
      std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
      }).detach();
    }
  }
  DWORD TryWait() override {
    std::lock_guard<std::mutex> lock(m);
    if (!exited) {
      int status = 0;
      // Gives 0 while the child runs, which leaves exited false and the wait unsatisfied.
      pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        exited = true;
        if (WIFEXITED(status)) {
          exitCode = static_cast<DWORD>(WEXITSTATUS(status));
          // A program of the system may have left its whole 32-bit exit code.
          if (!exitFile.empty()) {
            std::ifstream in(exitFile);
            unsigned long long full = 0;
            // The file counts only if its low 8 bits match the real status: a recorded 259 goes
            // with exit status 3, as 259 & 0xFF is 3. A file left by an earlier process with the
            // same pid is mostly weeded out this way.
            if (in >> full && (full & 0xFF) == exitCode) {
              exitCode = static_cast<DWORD>(full);
            }
            in.close();
            std::remove(exitFile.c_str());
          }
        } else if (WIFSIGNALED(status)) {
          // A child ended by a signal has no exit status, so it gets one of two fixed codes.
          exitCode = WTERMSIG(status) == SIGSEGV ? 0xC0000005 : 0xC000013A;
        }
      } else if (r < 0) {
        // The child can no longer be waited for, for example because it was reaped elsewhere.
        // Marking it as ended keeps waiters from waiting forever.
        exited = true;
        exitCode = 1;
      }
    }
    return exited ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  void Pause(int milliseconds) override {
    // A pidfd becomes readable when the process ends, so the poll returns at once then instead of
    // sleeping out the step.
    if (pidfd >= 0) {
      struct pollfd p {
        pidfd, POLLIN, 0
      };
      ::poll(&p, 1, milliseconds);
    } else {
      KernelObject::Pause(milliseconds);
    }
  }
  std::mutex m;
  pid_t pid = 0;
  // -1 when the system gave no pidfd; Pause then falls back to the plain one.
  int pidfd = -1;
  bool exited = false;
  // What GetExitCodeProcess reports until TryWait has seen the end.
  DWORD exitCode = STILL_ACTIVE;
  std::string exitFile;  // where the program may leave its whole exit code
};

// Stands for the child's first thread. It has no state of its own and counts as ended when the
// process does, so process must be set before anyone waits on it.
class ThreadObject : public KernelObject {
 public:
  std::shared_ptr<ProcessObject> process;
  DWORD TryWait() override { return process->TryWait(); }
};

// Windows command line rules (those of CommandLineToArgvW).
std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  std::u16string first;
  // The program name has simpler rules than the other arguments: backslashes are plain characters
  // and the next quote always ends it, so a quoted path may contain blanks.
  if (i < line.size() && line[i] == u'"') {
    ++i;
    while (i < line.size() && line[i] != u'"') {
      first.push_back(line[i++]);
    }
    if (i < line.size()) {
      ++i;
    }
  } else {
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
      first.push_back(line[i++]);
    }
  }
  // Pushed even when empty, so the result always has an element 0, which CreateProcessW reads
  // without a test.
  args.push_back(first);
  for (;;) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) {
      ++i;
    }
    if (i >= line.size()) {
      break;
    }
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      // Backslashes matter only before a quote, so the whole run is counted before it is decided
      // what they mean.
      std::size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') {
        ++slashes, ++i;
      }
      if (i < line.size() && line[i] == u'"') {
        // Each pair gives one backslash; an odd one left over makes the quote a plain character.
        // Three backslashes and a quote give one backslash and a quote in the argument.
        arg.append(slashes / 2, u'\\');
        if (slashes % 2) {
          arg.push_back(u'"');
          ++i;
        } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.append(slashes, u'\\');
        // Tested again because the run of backslashes may have ended at a blank, which closes the
        // argument, or at the end of the line.
        if (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
          arg.push_back(line[i++]);
        }
      }
    }
    // An argument written as two quotes arrives here empty and is kept.
    args.push_back(arg);
  }
  return args;
}

class SimKernel : public IKernel {
 public:
  // Opening a lock file creates the file but not its folder, so the folder must exist before the
  // first named mutex.
  explicit SimKernel(SimContext &ctx) : ctx_(ctx) { MakeDirs(ctx_.ObjectsDir() + "/mutex"); }

  DWORD GetLastError() override { return LastError(); }
  void SetLastError(DWORD error) override { LastError() = error; }

  BOOL CloseHandle(HANDLE handle) override {
    if (handle == INVALID_HANDLE_VALUE || !handle || !ctx_.handles.Remove(handle)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    return TRUE;
  }

  DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) override {
    // This reference keeps the object alive for the whole wait, even if another thread closes the
    // handle meanwhile.
    auto object = ctx_.handles.Get(handle);
    if (!object) {
      LastError() = ERROR_INVALID_HANDLE;
      return WAIT_FAILED;
    }
    const DWORD thread = GetCurrentThreadId();
    // A wait of 0 is only a look and does not count as blocking. The lock covers just the counter,
    // never the wait itself.
    if (milliseconds) {
      std::lock_guard<std::mutex> lock(ctx_.kernelWaitMutex);
      ++ctx_.threadsInKernelWait[thread];
    }
    DWORD r = ctx_.WaitLoop(
        milliseconds, [&] { return object->TryWait(); },
        [&](DWORD step) { object->Pause(static_cast<int>(step)); });
    if (milliseconds) {
      std::lock_guard<std::mutex> lock(ctx_.kernelWaitMutex);
      // Same condition as the count above, so the two stay paired. Entries that reach 0 are
      // removed and the map holds only threads now waiting.
      if (--ctx_.threadsInKernelWait[thread] == 0) {
        ctx_.threadsInKernelWait.erase(thread);
      }
    }
    if (r == WAIT_FAILED) {
      LastError() = ERROR_INVALID_HANDLE;
    }
    return r;
  }

  HANDLE CreateMutexW(const SECURITY_ATTRIBUTES *, BOOL initialOwner, LPCWSTR name) override {
    std::u16string key = name ? name : u"";
    // Both prefixes are cut off, so Local\x, Global\x and plain x name the same mutex. Any
    // backslash left after that is refused.
    if (key.rfind(u"Local\\", 0) == 0) {
      key.erase(0, 6);
    } else if (key.rfind(u"Global\\", 0) == 0) {
      key.erase(0, 7);
    }
    if (key.find(u'\\') != std::u16string::npos) {
      Fail(ERROR_PATH_NOT_FOUND);
      return nullptr;
    }
    std::shared_ptr<MutexState> state;
    bool existed = false;
    {
      // Held from the lookup until the handle is counted: two threads asking for one name get the
      // same state, and a close in between cannot drop the name.
      std::lock_guard<std::mutex> lock(mutexTable_->lock);
      if (!key.empty()) {
        auto it = mutexTable_->byName.find(key);
        if (it != mutexTable_->byName.end()) {
          // The table holds weak references, so an entry whose state is already gone gives null
          // and is made anew.
          state = it->second.lock();
        }
      }
      if (state) {
        existed = true;
      } else {
        state = std::make_shared<MutexState>();
        state->name = key;
        if (!key.empty()) {
          std::string path = ctx_.ObjectsDir() + "/mutex/" + HexName(key) + ".lock";
          // Closed on exec, because a child that inherited the descriptor would share this opening
          // of the file and keep its locks alive after this process ended.
          state->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
          if (state->fd < 0) {
            Fail(ERROR_ACCESS_DENIED);
            return nullptr;
          }
          // A lock on byte 2 held through another opening means that some process has a handle to
          // the mutex now. The file's mere existence proves nothing, as it stays behind after use.
          existed = LockedByOthers(state->fd, 2);
          // A shared lock, so every process with a handle can hold one at the same time. It lasts
          // until the state closes its file.
          FileLock(state->fd, F_RDLCK, 2);
          mutexTable_->byName[key] = state;
        }
      }
      // The order is the table's lock first, then the state's. The close callback below takes them
      // the same way; reversing one of them could deadlock.
      std::lock_guard<std::mutex> stateLock(state->m);
      ++state->handles;
    }
    // A handle may be closed after the kernel is gone (the process's last handles at its
    // end): it reaches the table of names through a weak reference, not the kernel.
    std::weak_ptr<MutexTable> table = mutexTable_;
    auto object = std::make_shared<MutexObject>(state, [table](const std::shared_ptr<MutexState> &s) {
      // Declared before the lock, so it is destroyed after it: the table must not vanish while its
      // mutex is still held.
      const std::shared_ptr<MutexTable> names = table.lock();
      std::unique_lock<std::mutex> lock;
      if (names) {
        lock = std::unique_lock<std::mutex>(names->lock);
      }
      std::lock_guard<std::mutex> stateLock(s->m);
      // The last handle in this process takes the name out, and a later CreateMutexW with that
      // name opens the lock file again.
      if (--s->handles == 0 && !s->name.empty() && names) {
        names->byName.erase(s->name);
      }
    });
    HANDLE handle = ctx_.handles.Add(object);
    // Ownership is given at once only for a new mutex. A caller that got an existing one must wait
    // for it, whatever it asked for.
    if (initialOwner && !existed) {
      TryAcquire(state);
    }
    // Set on success too: it is how a caller tells a mutex it made from one it opened.
    LastError() = existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
    return handle;
  }

  BOOL ReleaseMutex(HANDLE handle) override {
    auto object = ctx_.handles.GetAs<MutexObject>(handle);
    if (!object) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    auto &state = object->state();
    std::lock_guard<std::mutex> lock(state->m);
    if (state->owner != ThreadId()) {
      return Fail(ERROR_NOT_OWNER);
    }
    // A thread that acquired the mutex three times must release it three times before others can
    // have it.
    if (--state->recursion == 0) {
      state->owner = 0;
      if (state->fd >= 0) {
        // The marker must be cleared while byte 0 is still locked. The other way round, a waiter
        // could lock the byte in between, read 1 and report an abandoned mutex, and the late 0
        // would wipe out its own marker.
        SetMarker(state->fd, 0);
        FileLock(state->fd, F_UNLCK, 0);
      }
    }
    return TRUE;
  }

  BOOL CreateProcessW(LPCWSTR applicationName, LPCWSTR commandLine, BOOL inheritHandles, DWORD creationFlags,
                      const void *environment, LPCWSTR currentDirectory, const STARTUPINFOW *startup,
                      PROCESS_INFORMATION *info) override {
    std::u16string line = commandLine ? commandLine : u"";
    std::vector<std::u16string> args = SplitCommandLine(line);
    // With an application name, the first word of the command line does not choose the program.
    // Either way the word itself is not passed on, as argv starts with the host path.
    std::u16string program = applicationName ? applicationName : args[0];
    if (program.empty()) {
      return Fail(ERROR_FILE_NOT_FOUND);
    }
    std::u16string windowsPath;
    std::string host;
    if (!FindProgram(program, applicationName != nullptr, windowsPath, host)) {
      return Fail(ERROR_FILE_NOT_FOUND);
    }
    if (::access(host.c_str(), X_OK) != 0) {
      return Fail(193);  // ERROR_BAD_EXE_FORMAT
    }
    std::u16string cwd;
    if (currentDirectory) {
      cwd = currentDirectory;
    } else {
      // Held just for the copy.
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      cwd = ctx_.currentDirectory;
    }
    WinPath cwdPath;
    DWORD error = 0;
    std::string hostCwd;
    bool exists = false, parentExists = false;
    // The folder is looked up after redirection, while cwdPath keeps the path as Windows programs
    // see it; that form goes to the child in its environment.
    if (!ctx_.Parse(cwd, cwdPath, error) ||
        !ctx_.Host(ctx_.Redirect(cwdPath), hostCwd, exists, parentExists) || !exists) {
      return Fail(ERROR_DIRECTORY);
    }
    std::vector<std::string> argv{host};
    for (std::size_t i = 1; i < args.size(); ++i) {
      argv.push_back(Utf16ToUtf8(args[i]));
    }
    std::vector<std::string> env;
    EnvironmentEntries entries;
    if (!environment) {
      entries = environment_.Entries();
    } else if (creationFlags & CREATE_UNICODE_ENVIRONMENT) {
      entries = ParseEnvironmentBlock(static_cast<const char16_t *>(environment));
    } else {
      entries = ParseEnvironmentBlock(AnsiBlock(static_cast<const char *>(environment)).c_str());
    }
    for (const auto &[name, value] : entries) {
      std::string entry = Utf16ToUtf8(name) + "=" + Utf16ToUtf8(value);
      // Variables that IsSystemVariable picks out are not copied from the caller's block; the
      // values for this child are added after the loop.
      if (!IsSystemVariable(entry)) {
        env.push_back(entry);
      }
    }
    env.push_back("CORVANE_SYSROOT=" + ctx_.root);
    env.push_back("CORVANE_PROGRAM=" + Utf16ToUtf8(windowsPath));
    env.push_back("CORVANE_CWD=" + Utf16ToUtf8(cwdPath.Text()));
    // The line goes over unsplit as well, since the quotes and blanks of the original cannot be
    // rebuilt from argv.
    env.push_back("CORVANE_COMMAND_LINE=" + Utf16ToUtf8(line));
    // The show value counts only when its flag is set; otherwise the field may hold anything and
    // the normal value is used.
    WORD show = (startup && (startup->dwFlags & STARTF_USESHOWWINDOW)) ? startup->wShowWindow : SW_SHOWNORMAL;
    env.push_back("CORVANE_SHOW_WINDOW=" + std::to_string(show));
    // These point into the strings of argv and env, so neither vector may change from here until
    // the spawn has returned.
    std::vector<char *> argvp, envp;
    for (auto &a : argv) {
      argvp.push_back(a.data());
    }
    argvp.push_back(nullptr);
    for (auto &e : env) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Done in the child only; this process keeps its own host directory.
    posix_spawn_file_actions_addchdir_np(&actions, hostCwd.c_str());
    // Standard handles of the start-up record reach the child only when it inherits
    // handles and they are inheritable; any other asked-for stream is closed (the null
    // device), as a child on Windows gets no usable handle then.
    if (startup && (startup->dwFlags & STARTF_USESTDHANDLES)) {
      HANDLE wanted[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
      for (int fd = 0; fd < 3; ++fd) {
        auto file = ctx_.handles.GetAs<SimFile>(wanted[fd]);
        // A handle that is no file gives null here and is not passed. Streams from GetStdHandle
        // are not owned and go through without being marked inheritable.
        bool passed = inheritHandles && file && file->fd >= 0 && (file->inheritable || !file->owned);
        if (passed) {
          posix_spawn_file_actions_adddup2(&actions, file->fd, fd);
        } else {
          posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        }
      }
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this a child of a program that
    // ignores SIGPIPE would ignore it too.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, host.c_str(), &actions, &attributes, argvp.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the code is taken from rc and not from
    // errno.
    if (rc != 0) {
      return Fail(SpawnErrorCode(rc));
    }
    auto process = std::make_shared<ProcessObject>();
    process->pid = pid;
    // Must be the same name that RecordExitCode builds from its own pid in the child.
    process->exitFile = ctx_.ObjectsDir() + "/exit-" + std::to_string(pid);
    // The pid cannot have passed to another process yet, as the child has not been waited for. On
    // failure this is -1 and waits simply poll in steps.
    process->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    auto thread = std::make_shared<ThreadObject>();
    thread->process = process;
    if (info) {
      info->hProcess = ctx_.handles.Add(process);
      info->hThread = ctx_.handles.Add(thread);
      info->dwProcessId = static_cast<DWORD>(pid);
      // On Linux the first thread of a process has the process's id, so the pid is right for both.
      info->dwThreadId = static_cast<DWORD>(pid);
    } else {
      ctx_.handles.Add(process);
    }
    return TRUE;
  }

  BOOL GetExitCodeProcess(HANDLE handle, DWORD *exitCode) override {
    auto process = ctx_.handles.GetAs<ProcessObject>(handle);
    if (!process || !exitCode) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    // Brings exited and exitCode up to date first, since nothing else notices the child's end. It
    // locks m itself, so the lock below may only be taken afterwards.
    process->TryWait();
    std::lock_guard<std::mutex> lock(process->m);
    *exitCode = process->exitCode;
    return TRUE;
  }

  HANDLE GetCurrentProcess() override { return INVALID_HANDLE_VALUE; }
  DWORD GetCurrentProcessId() override { return static_cast<DWORD>(::getpid()); }
  DWORD GetCurrentThreadId() override { return static_cast<DWORD>(ThreadId()); }

  BOOL IsWow64Process(HANDLE process, BOOL *wow64) override {
    // The pseudo handle of GetCurrentProcess is accepted beside real process handles. The answer
    // comes from the machine description and is the same for every process.
    if (!wow64 || (process != INVALID_HANDLE_VALUE && !ctx_.handles.GetAs<ProcessObject>(process))) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    *wow64 = ctx_.machine.IsWow64() ? TRUE : FALSE;
    return TRUE;
  }

  // A program started by a simulated process has its creator's line; one started from
  // a host shell has its program path and its arguments joined by single blanks as they
  // were typed (no quotes added), so a shell can hand over any Windows command line.
  HANDLE CreateFileMappingW(HANDLE file, const SECURITY_ATTRIBUTES *, DWORD protect, DWORD sizeHigh,
                            DWORD sizeLow, LPCWSTR name) override {
    return SimCreateFileMapping(ctx_, file, protect, sizeHigh, sizeLow, name);
  }
  HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) override { return SimOpenFileMapping(ctx_, name); }
  void *MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) override {
    return SimMapViewOfFile(ctx_, mapping, offsetHigh, offsetLow, bytes);
  }
  BOOL UnmapViewOfFile(const void *view) override { return SimUnmapViewOfFile(view); }

  LPCWSTR GetCommandLineW() override {
    std::lock_guard<std::mutex> lock(ctx_.stateMutex);
    // Built once and then left alone, so the pointer returned below stays good for later callers.
    if (!ctx_.commandLineKnown) {
      std::u16string line = ctx_.programPath;
      std::ifstream in("/proc/self/cmdline", std::ios::binary);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::size_t start = all.find('\0');  // argument 0 is the host program
      // Each turn starts at the zero before an argument: the zero that ends the last one has
      // nothing after it and stops the loop. With -a and b as arguments, the line is the program
      // path followed by " -a b".
      while (start != std::string::npos && start + 1 < all.size()) {
        std::size_t end = all.find('\0', start + 1);
        line += u" " + Utf8ToUtf16(all.substr(start + 1, end == std::string::npos ? end : end - start - 1));
        start = end;
      }
      ctx_.commandLine = line;
      ctx_.commandLineKnown = true;
    }
    return ctx_.commandLine.c_str();
  }

  DWORD GetModuleFileNameW(void *module, LPWSTR buffer, DWORD bufferChars) override {
    // Only the program itself, asked for with null, has a known path here.
    if (module) {
      Fail(126);  // ERROR_MOD_NOT_FOUND
      return 0;
    }
    std::u16string path;
    {
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      path = ctx_.programPath;
    }
    if (!buffer || bufferChars == 0) {
      Fail(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // The closing zero needs room too: a path of 10 characters fits only from 11 on. A cut path
    // returns the full buffer size, which a complete one never does.
    if (path.size() >= bufferChars) {
      // Windows cuts the path and says so.
      path.copy(buffer, bufferChars - 1);
      buffer[bufferChars - 1] = 0;
      LastError() = ERROR_INSUFFICIENT_BUFFER;
      return bufferChars;
    }
    LastError() = ERROR_SUCCESS;
    return CopyToBuffer(path, buffer, bufferChars);
  }

  HANDLE GetStdHandle(DWORD which) override {
    int fd = which == STD_INPUT_HANDLE    ? 0
             : which == STD_OUTPUT_HANDLE ? 1
             : which == STD_ERROR_HANDLE  ? 2
                                          : -1;
    if (fd < 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    // Guards std_, so two threads asking at once get the same handle. Each stream is wrapped on
    // first use and its handle kept for later calls.
    std::lock_guard<std::mutex> lock(mutexesLock_);
    if (!std_[fd]) {
      auto file = std::make_shared<SimFile>();
      file->fd = fd;
      // The descriptor belongs to the process and not to this object; CreateProcessW also goes by
      // this flag when it passes streams to a child.
      file->owned = false;
      file->canRead = fd == 0;
      file->canWrite = fd != 0;
      std_[fd] = ctx_.handles.Add(file);
    }
    return std_[fd];
  }

  // Sleeps on a shared reference, so the clock stays alive for the whole sleep even if the context
  // is given another one.
  void Sleep(DWORD milliseconds) override { ctx_.ClockPtr()->Sleep(milliseconds); }

  BOOL CreatePipe(HANDLE *readPipe, HANDLE *writePipe, const SECURITY_ATTRIBUTES *security, DWORD) override {
    return CreateSimPipe(ctx_, readPipe, writePipe, security);
  }

  BOOL SetHandleInformation(HANDLE handle, DWORD mask, DWORD flags) override {
    auto file = ctx_.handles.GetAs<SimFile>(handle);
    // Any live handle is accepted, but only files and pipes carry the inherit flag; for other
    // objects the call succeeds without an effect.
    if (!ctx_.handles.Get(handle)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if (file && (mask & HANDLE_FLAG_INHERIT)) {
      file->inheritable = (flags & HANDLE_FLAG_INHERIT) != 0;
    }
    return TRUE;
  }

  BOOL PeekNamedPipe(HANDLE pipe, void *buffer, DWORD bufferSize, DWORD *bytesRead, DWORD *totalAvailable,
                     DWORD *leftThisMessage) override {
    auto file = ctx_.handles.GetAs<SimFile>(pipe);
    if (!file || !file->pipe || !file->canRead) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    return PeekPipe(*file, buffer, bufferSize, bytesRead, totalAvailable, leftThisMessage);
  }

  DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD bufferChars) override {
    std::u16string value;
    if (!name || !environment_.Get(name, value)) {
      Fail(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    LastError() = ERROR_SUCCESS;
    // An empty value returns 0 just like a missing variable. The last error, cleared above, is
    // what tells the two apart.
    if (value.empty() && buffer && bufferChars > 0) {
      buffer[0] = 0;
      return 0;
    }
    return CopyToBuffer(value, buffer, bufferChars);
  }

  BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) override {
    // The search starts at index 1, so a name may begin with an equals sign, as in =C:, but not
    // contain one later.
    if (!name || !*name || std::u16string_view(name).find(u'=', 1) != std::u16string_view::npos) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (value) {
      std::u16string text(value);
      environment_.Set(name, &text);
    } else {
      environment_.Set(name, nullptr);
    }
    return TRUE;
  }

 private:
  static std::string HexName(const std::u16string &name) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : Utf16ToUtf8(name)) {
      // Two digits for each UTF-8 byte, so "Ab" becomes 4162. Slashes and other characters with a
      // meaning in paths never reach the file name, and names that differ only in case get
      // different files.
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
    // Linux file names end at 255 bytes. Longer results keep 160 digits and add a hash of the
    // whole, which tells apart names with the same start. All processes must build the name in the
    // same way, or they would lock different files.
    return out.size() > 200 ? out.substr(0, 160) + std::to_string(std::hash<std::string>()(out)) : out;
  }

  bool Exists(const std::u16string &path, std::u16string &windowsPath, std::string &host) {
    WinPath parsed;
    DWORD error = 0;
    bool exists = false, parentExists = false;
    if (!ctx_.Parse(path, parsed, error) || !ctx_.Host(ctx_.Redirect(parsed), host, exists, parentExists) ||
        !exists) {
      return false;
    }
    struct stat st {};
    // A folder with a fitting name is not a program.
    if (::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
      return false;
    }
    // The path before redirection, so the program sees itself under the name it was started with.
    windowsPath = parsed.Text();
    return true;
  }

  bool FindProgram(std::u16string program, bool exact, std::u16string &windowsPath, std::string &host) {
    std::size_t slash = program.find_last_of(u"\\/");
    std::u16string last = slash == std::u16string::npos ? program : program.substr(slash + 1);
    // Only the last component is tested for a dot: C:\a.b\tool still becomes C:\a.b\tool.exe.
    if (!exact && last.find(u'.') == std::u16string::npos) {
      program += u".exe";
    }
    // A name with a folder or drive is looked up in that one place and never searched for.
    if (slash != std::u16string::npos || program.find(u':') != std::u16string::npos) {
      return Exists(program, windowsPath, host);
    }
    // The order decides which of two programs with the same name runs: the caller's own folder,
    // the current one, System32, then the Windows folder.
    std::vector<std::u16string> folders;
    {
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      std::u16string self = ctx_.programPath;
      std::size_t at = self.find_last_of(u'\\');
      if (at != std::u16string::npos) {
        folders.push_back(self.substr(0, at));
      }
      folders.push_back(ctx_.currentDirectory);
    }
    std::u16string windir = FromUtf8(ctx_.machine.windowsDirectory);
    folders.push_back(windir + u"\\System32");
    folders.push_back(windir);
    for (const auto &folder : folders) {
      if (Exists(folder + u"\\" + program, windowsPath, host)) {
        return true;
      }
    }
    return false;
  }

  // An environment block in the ANSI code page, as UTF-16 (both zeros at the end kept).
  std::u16string AnsiBlock(const char *block) {
    std::size_t length = 0;
    // Stops at the first of two zeros in a row, and both are then added to the length. The block
    // A=1, zero, B=2, zero, zero stops at 7 and is 9 bytes long.
    while (block[length] || block[length + 1]) {
      ++length;
    }
    length += 2;
    std::u16string wide(length, u'\0');
    int n = ctx_.system->text().MultiByteToWideChar(CP_ACP, 0, block, static_cast<int>(length), wide.data(),
                                                    static_cast<int>(length));
    wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // Gives the parser an end to find even when the conversion failed and wide is empty.
    wide.append(2, u'\0');
    return wide;
  }

  SimContext &ctx_;
  SimEnvironment environment_;
  // Guards std_ alone; the table of named mutexes has its own lock.
  std::mutex mutexesLock_;
  // The named mutexes, shared with their handles, which may outlive the kernel.
  struct MutexTable {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<MutexState>> byName;
  };
  std::shared_ptr<MutexTable> mutexTable_ = std::make_shared<MutexTable>();
  // Handles of input, output and error by descriptor number, null until first asked for.
  HANDLE std_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace

std::unique_ptr<IKernel> MakeKernel(SimContext &ctx) {
  return std::make_unique<SimKernel>(ctx);
}

void RecordExitCode(SimContext &ctx, DWORD code) {
  MakeDirs(ctx.ObjectsDir());
  // Written as decimal text under this process's own pid, to be read by the parent's
  // ProcessObject. It must be complete before the process exits, because the parent reads it as
  // soon as it sees the end.
  std::ofstream(ctx.ObjectsDir() + "/exit-" + std::to_string(::getpid())) << code;
}

}  // namespace win::sim
