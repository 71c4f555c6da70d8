// Frames of the phone window: after the next paint, or by the clock when nothing paints.

#include "mobile_label_editor_pages/phone_frame_scheduler.h"
#include "core/manual_clock.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
void pumpEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
  }
}

class PhoneFrames : public testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
};

TEST_F(PhoneFrames, ACallbackRunsAfterThePaintNotInsideIt) {
  QWidget painted;
  painted.resize(100, 100);
  painted.show();
  pumpEvents();
  PhoneFrameScheduler frames(&painted);
  int runs = 0;
  frames.postFrame([&] { ++runs; });
  painted.repaint();
  EXPECT_EQ(runs, 0);
  pumpEvents();
  EXPECT_EQ(runs, 1);
  // The clock's fallback was dropped: nothing runs twice.
  clock.advance(100);
  EXPECT_EQ(runs, 1);
}

// Records whether its scheduler counted each of its paints as a frame being built.
class PaintProbe : public QWidget {
 public:
  const FrameScheduler *frames = nullptr;
  std::vector<bool> seen;

 protected:
  void paintEvent(QPaintEvent *) override { seen.push_back(frames && frames->isBuildingFrame()); }
};

TEST_F(PhoneFrames, APaintIsPartOfTheFrameAndItsCallbacksRunAfterIt) {
  PaintProbe painted;
  painted.resize(100, 100);
  painted.show();
  pumpEvents();
  PhoneFrameScheduler frames(&painted);
  painted.frames = &frames;
  std::vector<bool> inCallback;
  frames.postFrame([&] { inCallback.push_back(frames.isBuildingFrame()); });
  EXPECT_FALSE(frames.isBuildingFrame());
  painted.repaint();
  ASSERT_FALSE(painted.seen.empty());
  EXPECT_TRUE(painted.seen.back());
  pumpEvents();
  EXPECT_EQ(inCallback, (std::vector<bool>{false}));
  EXPECT_FALSE(frames.isBuildingFrame());
}

TEST_F(PhoneFrames, AHiddenWindowProgressesByTheClock) {
  QWidget hidden;
  PhoneFrameScheduler frames(&hidden);
  std::vector<int> order;
  frames.postFrame([&] { order.push_back(1); });
  frames.endOfFrame([&] { order.push_back(2); });
  frames.requestFrame();
  clock.advance(PhoneFrameScheduler::kFallbackMs - 1);
  pumpEvents();
  EXPECT_TRUE(order.empty());
  clock.advance(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(PhoneFrames, ACallbackThatThrowsDoesNotStopTheOthersAndOneRegisteredMeanwhileWaits) {
  PhoneFrameScheduler frames(nullptr);
  int later = 0;
  bool second = false;
  frames.postFrame([&] {
    frames.postFrame([&] { ++later; });
    throw std::runtime_error("boom");
  });
  frames.postFrame([&] { second = true; });
  clock.advance(PhoneFrameScheduler::kFallbackMs);
  EXPECT_TRUE(second);
  EXPECT_EQ(later, 0);
  clock.advance(PhoneFrameScheduler::kFallbackMs);
  EXPECT_EQ(later, 1);
}

// A waiter that held the scheduler (an exit waiting for the end of the frame after its page
// and controller went) lets go of it in its callback: the callbacks after it still run and
// the scheduler is not touched again. After its callbacks the scheduler reaches itself
// through a guard alone, so a read of it without the guard's check fails here in any
// build (a null guard), not only under AddressSanitizer.
TEST_F(PhoneFrames, ACallbackMayReleaseTheLastOwner) {
  auto owner = std::make_shared<PhoneFrameScheduler>(nullptr);
  bool after = false;
  owner->endOfFrame([&owner] { owner.reset(); });
  owner->postFrame([&after] { after = true; });
  clock.advance(PhoneFrameScheduler::kFallbackMs);
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(after);
}
}  // namespace
