/*
 * Checks how sleeps and timed waits follow a ManualClock set on the simulated system. With
 * auto-advance on, a blocking call moves the clock itself; without it, another thread has to
 * advance the clock. The tests read time through the system's own clock calls.
 */
#include <atomic>
#include <thread>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class SimClockTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
  }
  IKernel &kernel() { return system_->kernel(); }
  IClock &clock() { return system_->clock(); }
  std::shared_ptr<ManualClock> clock_;
};

TEST_F(SimClockTest, AutoAdvanceSleepsMoveTheClockAtOnce) {
  clock_->SetAutoAdvance(true);
  ULONGLONG before = clock().GetTickCount64();
  FILETIME start, end;
  clock().GetSystemTimeAsFileTime(&start);
  kernel().Sleep(120000);
  EXPECT_EQ(before + 120000, clock().GetTickCount64());
  clock().GetSystemTimeAsFileTime(&end);
  // FILETIME counts units of 100 ns, so a millisecond is 10,000 of them.
  EXPECT_EQ(120000ULL * 10000, FileTimeToU64(end) - FileTimeToU64(start));
  // A spooler poll of thirty rounds of a second.
  for (int i = 0; i < 30; ++i) {
    kernel().Sleep(1000);
  }
  EXPECT_EQ(before + 150000, clock().GetTickCount64());
}

TEST_F(SimClockTest, AutoAdvanceTimedWaitRunsOutOnTheClock) {
  clock_->SetAutoAdvance(true);
  HANDLE m = kernel().CreateMutexW(nullptr, FALSE, u"Held Elsewhere");
  DWORD result = 0;
  ULONGLONG before = 0, after = 0;
  std::atomic<bool> owned{false}, release{false};
  // The mutex has to belong to another thread, since its owner could take it again at once. This
  // thread keeps it until the wait has timed out.
  std::thread owner([&] {
    kernel().WaitForSingleObject(m, 0);
    owned = true;
    while (!release) {
      std::this_thread::yield();
    }
    kernel().ReleaseMutex(m);
  });
  while (!owned) {
    std::this_thread::yield();
  }
  before = clock().GetTickCount64();
  result = kernel().WaitForSingleObject(m, 30000);
  after = clock().GetTickCount64();
  release = true;
  owner.join();
  EXPECT_EQ(WAIT_TIMEOUT, result);
  // The upper bound shows that the wait did not move the clock far beyond its timeout.
  EXPECT_GE(after - before, 30000u);
  EXPECT_LT(after - before, 31000u);
  kernel().CloseHandle(m);
}

TEST_F(SimClockTest, PresentModeSleeperWakesWhenAnotherThreadMovesTheClock) {
  std::atomic<bool> done{false};
  ULONGLONG slept = 0, woke = 0;
  std::thread sleeper([&] {
    slept = clock().GetTickCount64();
    kernel().Sleep(5000);
    woke = clock().GetTickCount64();
    done = true;
  });
  // Advances until the sleeper reports back, because it may read its start time after some steps
  // have already passed.
  while (!done) {
    clock_->Advance(250);
    std::this_thread::yield();
  }
  sleeper.join();
  EXPECT_GE(woke, slept + 5000);
}

}  // namespace
}  // namespace win::sim::testing
