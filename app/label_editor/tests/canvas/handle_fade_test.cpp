// The handles' fades on their shared frame tick, driven by the manual clock: each fade
// ends exactly on its own end, whenever it started, and however many run at once.
#include "label_editor/canvas/handle_fade.h"
#include "core/manual_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class HandleFadeTest : public ::testing::Test {
 protected:
  // A fade that records every value it is told.
  struct Probe {
    std::vector<qreal> told;
    HandleFade fade{[this](qreal value) { told.push_back(value); }};
  };

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  HandleFadeTick tick;
};

TEST_F(HandleFadeTest, FadesStartedApartEachEndOnTheirOwnEnd) {
  struct Case {
    const char *name;
    qint64 secondStartsAfter;
  };
  // Starts on a frame, between frames, and just before the first one ends.
  const Case cases[] = {{"together", 0}, {"5 ms later", 5}, {"one frame later", 16}, {"at 249 ms", 249}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Probe first;
    Probe second;
    first.fade.animateTo(1, 250, &tick);
    clock.advance(c.secondStartsAfter);
    second.fade.animateTo(1, 250, &tick);
    clock.advance(250 - c.secondStartsAfter);
    EXPECT_EQ(first.fade.value(), 1);
    EXPECT_FALSE(first.fade.isRunning());
    if (c.secondStartsAfter > 0) {
      EXPECT_LT(second.fade.value(), 1);
      EXPECT_TRUE(second.fade.isRunning());
    }
    clock.advance(c.secondStartsAfter);
    EXPECT_EQ(second.fade.value(), 1);
    // Every value told lies on the way up, and the last told is the end.
    for (const Probe *probe : {&first, &second}) {
      ASSERT_FALSE(probe->told.empty());
      EXPECT_EQ(probe->told.back(), 1);
      EXPECT_TRUE(std::is_sorted(probe->told.begin(), probe->told.end()));
    }
    EXPECT_EQ(tick.runningCount(), 0);
    EXPECT_EQ(clock.pendingCount(), 0);
  }
}

TEST_F(HandleFadeTest, ValuesFollowTheEaseOutQuadBetweenFrames) {
  Probe probe;
  probe.fade.animateTo(1, 250, &tick);
  clock.advance(125);
  // The frame at 112 ms: 112/250 eased out.
  const qreal t = 112.0 / 250.0;
  EXPECT_DOUBLE_EQ(probe.fade.value(), -t * (t - 2));
  clock.advance(125);
  EXPECT_EQ(probe.fade.value(), 1);
}

TEST_F(HandleFadeTest, AFadeTurnedBackMidwayEndsAtItsNewTargetAfterTheFullSpan) {
  Probe probe;
  probe.fade.animateTo(1, 250, &tick);
  clock.advance(100);
  const qreal reached = probe.fade.value();
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 1);
  probe.fade.animateTo(0, 250, &tick);
  EXPECT_EQ(tick.runningCount(), 1);
  clock.advance(249);
  EXPECT_GT(probe.fade.value(), 0);
  EXPECT_LT(probe.fade.value(), reached);
  clock.advance(1);
  EXPECT_EQ(probe.fade.value(), 0);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(HandleFadeTest, ManyFadesShareOneTimerAndOneGoingAwayStopsOnlyItself) {
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < 200; ++i) {
    probes.push_back(std::make_unique<Probe>());
    probes.back()->fade.animateTo(1, 250, &tick);
  }
  EXPECT_EQ(clock.pendingCount(), 1);
  clock.advance(50);
  // Every other one goes away while they run, and one turns back.
  for (size_t i = 0; i < probes.size(); i += 2)
    probes[i].reset();
  probes[1]->fade.animateTo(0, 250, &tick);
  EXPECT_EQ(tick.runningCount(), 100);
  EXPECT_EQ(clock.pendingCount(), 1);
  clock.advance(200);
  for (size_t i = 3; i < probes.size(); i += 2)
    EXPECT_EQ(probes[i]->fade.value(), 1) << i;
  EXPECT_GT(probes[1]->fade.value(), 0);
  clock.advance(50);
  EXPECT_EQ(probes[1]->fade.value(), 0);
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(HandleFadeTest, WithoutATickOrASpanAFadeJumpsAndOutlivesItsTick) {
  Probe probe;
  probe.fade.animateTo(1, 250, nullptr);
  EXPECT_EQ(probe.fade.value(), 1);
  EXPECT_EQ(probe.told, std::vector<qreal>{1});
  probe.fade.animateTo(0, 0, &tick);
  EXPECT_EQ(probe.fade.value(), 0);
  // Asked for the value it has, nothing runs and nothing is told.
  probe.fade.animateTo(0, 250, &tick);
  EXPECT_FALSE(probe.fade.isRunning());
  EXPECT_EQ(probe.told.size(), 2u);
  // A canvas (and its tick) going first leaves the fade where it was.
  {
    auto shortLived = std::make_unique<HandleFadeTick>();
    probe.fade.animateTo(1, 250, shortLived.get());
    clock.advance(100);
    shortLived.reset();
  }
  const qreal left = probe.fade.value();
  EXPECT_FALSE(probe.fade.isRunning());
  clock.advance(300);
  EXPECT_EQ(probe.fade.value(), left);
  EXPECT_EQ(clock.pendingCount(), 0);
}

}  // namespace
