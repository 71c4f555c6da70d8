// The locks: recursion, named mutexes across threads and processes, time-outs of the
// platform clock, abandoned mutexes and scoped holders.

#include "foundation/olock.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/tests/test_paths.h"
#include "platform/win_system.h"
#include "sim_root.h"

// POSIX leaves the declaration of environ to the program; passing it on gives the helper the same
// environment as the test.
extern char **environ;

namespace {

// Runs the lock helper with its arguments; returns its pid.
pid_t StartHelper(const std::vector<std::string> &args) {
  // The strings are complete before their addresses are taken: a later growth of this vector could
  // move them and leave dangling pointers in argv.
  std::vector<std::string> all = {corvane_test::LockHelperProgram()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (auto &a : all) {
    argv.push_back(a.data());
  }
  // The null pointer tells the new program where its arguments stop.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

// A helper ended by a signal gives -1, so it cannot pass for the exit code 0 that the tests
// expect.
int WaitHelper(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether another thread could take the mutex of that name without waiting.
bool FreeForAnotherThread(const char16_t *name) {
  bool free = false;
  // Ownership is recursive per thread, so a try from the calling thread would succeed even while
  // it holds the mutex; a new thread holds nothing yet.
  std::thread([&] {
    win::HANDLE h = win::kernel().CreateMutexW(nullptr, win::FALSE, name);
    const win::DWORD r = win::kernel().WaitForSingleObject(h, 0);
    // An abandoned mutex is handed to the waiter as well, so both results mean ownership and need
    // the release below.
    free = r == win::WAIT_OBJECT_0 || r == win::WAIT_ABANDONED;
    if (free) {
      win::kernel().ReleaseMutex(h);
    }
    win::kernel().CloseHandle(h);
  }).join();
  return free;
}

TEST(OCriticalSection, IsRecursiveAndExcludesOtherThreads) {
  OCriticalSection section;
  section.Lock();
  section.Lock();  // the holder gets it again at once
  std::atomic<bool> entered{false};
  std::thread other([&] {
    section.Lock();
    entered = true;
    section.Unlock();
  });
  section.Unlock();
  // Still held once: the other thread cannot have entered. (It may not have tried yet,
  // so only the final state after both unlocks is certain.)
  EXPECT_FALSE(entered.load());
  section.Unlock();
  // The join must follow the second unlock; before it the other thread could still be waiting for
  // the section, and the test would hang.
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(OScopedLock, UnlocksExactlyOnceOnEveryWayOut) {
  // Counting the calls in place of a real lock makes a missing or repeated Unlock visible.
  struct CountingLock : OSynchronizer {
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
  } lock;
  try {
    OScopedLock holder(lock);
    throw std::runtime_error("out");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(lock.locks, 1);
  EXPECT_EQ(lock.unlocks, 1);
  {
    OScopedLock holder(lock);
    holder.Unlock();
    holder.Unlock();
  }
  EXPECT_EQ(lock.unlocks, 2) << "an early release is not repeated by the destructor";
}

TEST(OMutex, CreatedOnFirstLockAndSharedByName) {
  corvane_test::SimRoot sim;
  OMutex first(OString("CorvaneTestMutex"), 10000);
  // The probe creates the named mutex itself if there is none yet, so it also works before first
  // has been locked.
  EXPECT_TRUE(FreeForAnotherThread(u"CorvaneTestMutex"));
  EXPECT_FALSE(first.Owned());
  first.Lock();
  EXPECT_TRUE(first.Owned());
  EXPECT_FALSE(FreeForAnotherThread(u"CorvaneTestMutex"));
  first.Lock();  // ownership is recursive for the thread
  first.Unlock();
  EXPECT_TRUE(first.Owned());
  EXPECT_FALSE(FreeForAnotherThread(u"CorvaneTestMutex"));
  first.Unlock();
  EXPECT_FALSE(first.Owned());
  EXPECT_TRUE(FreeForAnotherThread(u"CorvaneTestMutex"));
}

TEST(OMutex, UnnamedMutexesNeverExcludeEachOther) {
  corvane_test::SimRoot sim;
  OMutex a(OString(), 10000);
  OMutex b(OString(""), 10000);
  a.Lock();
  std::atomic<bool> got{false};
  std::thread other([&] {
    b.Lock();
    got = true;
    b.Unlock();
  });
  other.join();
  EXPECT_TRUE(got.load());
  a.Unlock();
}

TEST(OMutex, WaitEndsAfterItsTimeOutWithoutOwnership) {
  corvane_test::SimRoot sim;
  // Platform time moves only through Advance, so ten seconds of waiting cost next to no real time.
  auto clock = std::make_shared<win::ManualClock>();
  sim.system().SetClock(clock);
  OMutex holder(OString("CorvaneTimeout"), 10000);
  holder.Lock();
  std::atomic<bool> returned{false};
  bool owned = true;
  win::ULONGLONG waited = 0;
  std::thread waiter([&] {
    OMutex second(OString("CorvaneTimeout"), 10000);
    const win::ULONGLONG start = clock->GetTickCount64();
    second.Lock();
    waited = clock->GetTickCount64() - start;
    owned = second.Owned();
    returned = true;
    second.Unlock();  // refused: it does not own the mutex
  });
  // When the waiter starts to wait is unknown, so time goes on in 500 ms steps until it reports
  // back. Twenty steps cover the 10000 ms; further ones may slip in, hence GE for waited.
  while (!returned.load()) {
    clock->Advance(500);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_GE(waited, 10000u);
  EXPECT_FALSE(owned) << "the caller can tell that the wait timed out";
  holder.Unlock();
  EXPECT_TRUE(FreeForAnotherThread(u"CorvaneTimeout")) << "the waiter's release changed nothing";
}

TEST(OMutex, TwoProcessesRunTheirBlocksOneAfterTheOther) {
  corvane_test::SimRoot sim;
  const std::string counter = sim.root() + "/counter.txt";
  // The temporary stream closes at the end of this statement, so the 0 is in the file before a
  // helper reads it.
  std::ofstream(counter) << 0;
  const pid_t a = StartHelper({sim.root(), "CorvaneCounter", "count", "300", counter});
  const pid_t b = StartHelper({sim.root(), "CorvaneCounter", "count", "300", counter});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Both helpers are started before the first wait, so their loops can overlap; 2 * 300 additions
  // must give 600.
  EXPECT_EQ(WaitHelper(a), 0);
  EXPECT_EQ(WaitHelper(b), 0);
  long value = 0;
  std::ifstream(counter) >> value;
  EXPECT_EQ(value, 600) << "no read-modify-write was lost between the processes";
}

TEST(OMutex, MutexOfAProcessThatEndedIsTakenAtOnce) {
  corvane_test::SimRoot sim;
  // Waiting for the helper makes sure that it has ended, still owning the mutex, before the lock
  // below is tried.
  ASSERT_EQ(WaitHelper(StartHelper({sim.root(), "CorvaneAbandoned", "die"})), 0);
  // A time-out of 0: the lock must succeed without any wait.
  OMutex mutex(OString("CorvaneAbandoned"), 0);
  mutex.Lock();
  EXPECT_TRUE(mutex.Owned());
  EXPECT_FALSE(FreeForAnotherThread(u"CorvaneAbandoned")) << "this thread owns it now";
  mutex.Unlock();
  EXPECT_TRUE(FreeForAnotherThread(u"CorvaneAbandoned"));
}

}  // namespace
