// Copies of one OString used on several threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_rep.h"
#include "sim_root.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

TEST(OStringThreads, CopiesAndReleasesKeepTheCountExact) {
  const OString shared("shared text of the installer");
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) {
        std::this_thread::yield();
      }
      for (int i = 0; i < kRounds; ++i) {
        OString a(shared);
        OString b;
        b = a;
        OString c = b;  // NOLINT(performance-unnecessary-copy-initialization)
        c = OString();
      }
    });
  }
  go = true;
  for (auto &t : threads) {
    t.join();
  }
  EXPECT_EQ(shared.Rep()->refCount.load(), 1u);
  EXPECT_STREQ(shared.GetNarrow(), "shared text of the installer");
}

TEST(OStringThreads, MissingFormIsFilledOnceForAllReaders) {
  constexpr int kFillRounds = 300;
  const std::u16string expected = u"caf\u00E9 du matin, line " + std::u16string(40, u'x');
  const std::string text = "caf\xE9 du matin, line " + std::string(40, 'x');
  std::vector<OString> copies(kThreads);
  std::vector<std::u16string> seen(kThreads);
  // The same threads serve every round: each round, all of them fill the missing wide
  // form of one shared rep at the same moment.
  std::barrier start(kThreads + 1);
  std::barrier done(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kFillRounds; ++round) {
        start.arrive_and_wait();
        seen[t] = copies[t].GetWide();
        done.arrive_and_wait();
      }
    });
  }
  for (int round = 0; round < kFillRounds; ++round) {
    const OString shared(text.c_str());
    std::fill(copies.begin(), copies.end(), shared);
    start.arrive_and_wait();
    done.arrive_and_wait();
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(seen[t], expected) << "thread " << t << " round " << round;
    }
    std::fill(copies.begin(), copies.end(), OString());
    EXPECT_EQ(shared.Rep()->refCount.load(), 1u);
  }
  for (auto &t : threads) {
    t.join();
  }
}

TEST(OStringThreads, ChangingOneCopyLeavesTheOthers) {
  const OString shared(u"base");
  std::vector<std::thread> threads;
  std::vector<OString> results(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      OString mine(shared);
      for (int i = 0; i < 100; ++i) {
        mine += static_cast<int>(t);
        mine.Replace(OString("base"), OString("BASE"));
        mine = mine.Left(8);
      }
      results[t] = mine;
    });
  }
  for (auto &t : threads) {
    t.join();
  }
  EXPECT_EQ(std::u16string(shared.GetWide()), u"base");
  EXPECT_EQ(shared.Rep()->refCount.load(), 1u);
  for (int t = 0; t < kThreads; ++t) {
    const std::string digit = std::to_string(t);
    EXPECT_STREQ(results[t].GetNarrow(), ("BASE" + std::string(4, digit[0])).c_str());
  }
}

}  // namespace
