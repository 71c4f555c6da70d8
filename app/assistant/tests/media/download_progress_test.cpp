// The progress of a media download as its notice sees it: labels, fractions and a
// throttle that reports on a clock of the test's own.
#include "assistant/download_progress.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Sizes are counted in units of 1048576 bytes with one decimal: 104858 is just over a tenth and
// reads "0.1 MB". A total of zero or below means unknown, so the label has one part and there is
// no fraction. A negative count is taken as 0, and a count above the total lifts the total with
// it.
TEST(DownloadProgressText, LabelsAndFractions) {
  const struct {
    qint64 received;
    qint64 total;
    const char *label;
    std::optional<double> fraction;
  } cases[] = {
      {5242880, 5242880, "5.0 MB / 5.0 MB", 1.0},
      {1048576, 0, "1.0 MB", std::nullopt},
      {1048576, -1, "1.0 MB", std::nullopt},
      {2097152, 1048576, "2.0 MB / 2.0 MB", 1.0},  // more than announced: received twice
      {524288, 1048576, "0.5 MB / 1.0 MB", 0.5},
      {-5, 1048576, "0.0 MB / 1.0 MB", 0.0},
      {104858, 0, "0.1 MB", std::nullopt},
  };
  for (const auto &c : cases) {
    const DownloadProgressSnapshot snapshot{c.received, c.total};
    EXPECT_EQ(snapshot.label(), QString::fromLatin1(c.label)) << c.received << "/" << c.total;
    EXPECT_EQ(snapshot.fraction(), c.fraction) << c.received << "/" << c.total;
  }
}

class Throttle : public ::testing::Test {
 protected:
  qint64 now = 0;
  QList<DownloadProgressSnapshot> emitted;
  // The clock callback reads now at the moment of the call, so a test moves time by plain
  // assignment. 200 is the least number of milliseconds between two reports that are passed on.
  DownloadProgressThrottle throttle{[this](const DownloadProgressSnapshot &s) { emitted.append(s); }, 200,
                                    [this] { return now; }};
};

TEST_F(Throttle, ReportsEveryTenMillisecondsComeOutAboutEveryTwoHundred) {
  const qint64 total = 1000000;
  // The last step reports 99000 of 1000000 bytes at 990 ms, so the count never fills up and only
  // complete() ends the download.
  for (qint64 step = 0; step < 100; ++step) {
    now = step * 10;
    throttle.report(step * 1000, total);
  }
  throttle.complete();
  ASSERT_EQ(emitted.size(), 6);  // 0, 200, ..., 800 ms, and the final one
  // Step 20 is the first at 200 ms and carries 20000 bytes, hence i * 20000. The bound leaves out
  // the final snapshot, which holds the total instead.
  for (int i = 0; i + 1 < emitted.size(); ++i) {
    EXPECT_EQ(emitted.at(i).received, i * 20000);
  }
  EXPECT_EQ(emitted.last(), (DownloadProgressSnapshot{total, total}));
}

TEST_F(Throttle, AFullCountEndsAtOnceAndNothingFollows) {
  throttle.report(5242880, 5242880);
  ASSERT_EQ(emitted.size(), 1);
  EXPECT_EQ(emitted.last().label(), QStringLiteral("5.0 MB / 5.0 MB"));
  EXPECT_EQ(emitted.last().fraction(), 1.0);
  EXPECT_TRUE(throttle.done());
  now = 1000;
  // At 1000 ms the interval has long passed, so only the finished state can hold this report back.
  throttle.report(100, 5242880);
  throttle.complete();
  EXPECT_EQ(emitted.size(), 1);
}

TEST_F(Throttle, WithoutATotalTheEndIsWhatArrived) {
  throttle.report(1048576, 0);
  ASSERT_EQ(emitted.size(), 1);
  EXPECT_EQ(emitted.last().label(), QStringLiteral("1.0 MB"));
  EXPECT_EQ(emitted.last().fraction(), std::nullopt);
  now = 50;
  throttle.report(3145728, -1);
  EXPECT_EQ(emitted.size(), 1);  // within the interval
  throttle.complete();
  // The report held back at 50 ms was still remembered: complete() uses its count for both
  // numbers.
  EXPECT_EQ(emitted.last(), (DownloadProgressSnapshot{3145728, 3145728}));
}

TEST_F(Throttle, AnUnchangedReportAfterTheIntervalSaysNothing) {
  throttle.report(1000, 4000);
  now = 500;
  throttle.report(1000, 4000);
  EXPECT_EQ(emitted.size(), 1);
  // This goes out at the same 500 ms, so the unchanged report before it did not restart the
  // interval.
  throttle.report(2000, 4000);
  EXPECT_EQ(emitted.size(), 2);
}

TEST_F(Throttle, MoreThanAnnouncedEndsWithTheReceivedCount) {
  throttle.report(3000, 2000);
  EXPECT_EQ(emitted.last().fraction(), 1.0);
  EXPECT_EQ(emitted.last().label(), QStringLiteral("0.0 MB / 0.0 MB"));
  throttle.complete();
  EXPECT_EQ(emitted.last(), (DownloadProgressSnapshot{3000, 3000}));
}

}  // namespace
