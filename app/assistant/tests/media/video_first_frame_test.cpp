// Making a paused video draw its first frame, on a stopped clock against a player
// whose frames and failures the test decides.
#include "assistant/video_first_frame.h"
#include "core/clock.h"
#include "core/manual_clock.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {

using Outcome = FirstFrameOutcome;

// A player that draws a frame when the test says and records what it was asked.
struct FakePlayer {
  // Empty until draw() is called; the code under test reads it through ops.rect to learn whether a
  // frame is there.
  std::optional<QRectF> drawn;
  // A listener that is removed leaves an empty slot. Erasing it would shift the later ones, and
  // the index kept in their removal functions would point at the wrong entry.
  QList<std::function<void()>> listeners;
  QStringList calls;
  double volume = 80;
  bool playing = false;
  bool failPlay = false;

  // The rectangle is set before the listeners run, so one that reads it back finds the frame. The
  // loop goes over a copy, because a listener may remove itself or add another while it is called.
  void draw() {
    drawn = QRectF(0, 0, 16, 9);
    for (const auto &listener : QList<std::function<void()>>(listeners)) {
      if (listener) {
        listener();
      }
    }
  }
  int listening() const {
    return int(std::count_if(listeners.begin(), listeners.end(), [](const auto &l) { return bool(l); }));
  }

  // The functions hold this, so the player has to stay at its address as long as they are in use.
  // Assigning a new FakePlayer to the same variable keeps that true.
  FirstFrameOps ops() {
    FirstFrameOps ops;
    ops.rect = [this] { return drawn; };
    ops.listenRect = [this](std::function<void()> listener) {
      listeners.append(std::move(listener));
      const qsizetype at = listeners.size() - 1;
      return std::function<void()>([this, at] { listeners[at] = nullptr; });
    };
    ops.play = [this]() -> QCoro::Task<> {
      // The call is noted before the failure is thrown, so a failed play shows up in calls while
      // playing stays false. The exception reaches whoever awaits the task.
      calls << QStringLiteral("play");
      if (failPlay) {
        throw std::runtime_error("decoder failed");
      }
      playing = true;
      co_return;
    };
    ops.pause = [this]() -> QCoro::Task<> {
      calls << QStringLiteral("pause");
      playing = false;
      co_return;
    };
    ops.seek = [this](qint64 position) -> QCoro::Task<> {
      calls << QStringLiteral("seek %1").arg(position);
      co_return;
    };
    ops.setVolume = [this](double value) -> QCoro::Task<> {
      calls << QStringLiteral("volume %1").arg(value);
      volume = value;
      co_return;
    };
    ops.volume = [this] { return volume; };
    return ops;
  }
};

class FirstFrame : public ::testing::Test {
 protected:
  core::ManualClock clock;
  // Declared after clock, so it is destroyed first and the clock in use never outlives its object.
  core::ScopedClock useClock{clock};
  FakePlayer player;
  bool alive = true;

  // Starts the reveal; then at atMs the event happens, and the clock runs on to the end.
  std::optional<Outcome> reveal(qint64 atMs, const std::function<void()> &event,
                                std::string *error = nullptr) {
    // Without an event atMs is ignored. The 5000 ms at the end must cover the seek wait and the
    // play wait together, or a reveal that times out would not be done.
    RunningTask<Outcome> running(video_first_frame::revealFirstFrame(player.ops(), [this] { return alive; }));
    if (event) {
      clock.advance(atMs);
      event();
    }
    clock.advance(5000);
    EXPECT_TRUE(running.done());
    try {
      // take() throws again what the task ended with. An error thus comes back as nullopt, its
      // text in error if the caller passed one.
      return running.take();
    } catch (const std::exception &e) {
      if (error) {
        *error = e.what();
      }
      return std::nullopt;
    }
  }
};

// The complete order for a reveal that gets as far as playing: mute before play, and after the
// pause go back to the start before the sound returns. The final 80 is the volume FakePlayer
// starts with, not a fixed value.
const QStringList kMutedPlayAndRestore = {"seek 0", "volume 0", "play", "pause", "seek 0", "volume 80"};

TEST_F(FirstFrame, AFrameAlreadyDrawnNeedsNothing) {
  player.draw();
  EXPECT_EQ(reveal(0, {}), Outcome::alreadyVisible);
  EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(FirstFrame, AFrameDrawnByTheSeekLeavesTheVolumeAlone) {
  // One millisecond before the end of the seek wait still counts as drawn by the seek, so neither
  // volume nor play is touched.
  EXPECT_EQ(reveal(video_first_frame::kSeekWaitMs - 1, [&] { player.draw(); }), Outcome::seekRendered);
  EXPECT_EQ(player.calls, QStringList{"seek 0"});
  EXPECT_EQ(player.listening(), 0);
}

TEST_F(FirstFrame, ACallerGoneDuringTheSeekWaitIsNeitherPlayedNorMuted) {
  // 300 ms lies inside the seek wait. The frame never comes, and the check of alive after the wait
  // keeps the muted play from starting.
  EXPECT_EQ(reveal(300, [&] { alive = false; }), Outcome::abandoned);
  EXPECT_EQ(player.calls, QStringList{"seek 0"});
  EXPECT_FALSE(player.playing);
}

TEST_F(FirstFrame, TheMutedPlayIsUndoneWhetherItDrewOrNot) {
  EXPECT_EQ(reveal(video_first_frame::kSeekWaitMs + 1000, [&] { player.draw(); }), Outcome::playRendered);
  EXPECT_EQ(player.calls, kMutedPlayAndRestore);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(player.volume, 80);
  EXPECT_EQ(player.listening(), 0);

  // A fresh player is needed: the frame drawn above would make the second reveal end as
  // alreadyVisible.
  player = FakePlayer();
  EXPECT_EQ(reveal(0, {}), Outcome::timedOut);
  EXPECT_EQ(player.calls, kMutedPlayAndRestore);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(player.listening(), 0);
}

TEST_F(FirstFrame, TheMutedPlayWaitsThreeSeconds) {
  RunningTask<Outcome> running(video_first_frame::revealFirstFrame(player.ops(), [this] { return alive; }));
  clock.advance(video_first_frame::kSeekWaitMs + video_first_frame::kPlayWaitMs - 1);
  EXPECT_FALSE(running.done());
  clock.advance(1);
  ASSERT_TRUE(running.done());
  EXPECT_EQ(running.take(), Outcome::timedOut);
}

TEST_F(FirstFrame, ACallerGoneDuringTheMutedPlayLeavesItPlayingMuted) {
  EXPECT_EQ(reveal(video_first_frame::kSeekWaitMs + 1000, [&] { alive = false; }), Outcome::abandoned);
  // Once alive is false, no pause, seek or volume call follows, so the list stops at play.
  EXPECT_EQ(player.calls, (QStringList{"seek 0", "volume 0", "play"}));
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.volume, 0);
}

TEST_F(FirstFrame, AnErrorDuringThePlayComesAfterTheRestore) {
  player.failPlay = true;
  std::string error;
  EXPECT_EQ(reveal(0, {}, &error), std::nullopt);
  EXPECT_EQ(error, "decoder failed");
  // Pause, seek and volume are expected although play threw, so the restore may not depend on a
  // successful start. The error is passed on only afterwards.
  EXPECT_EQ(player.calls, kMutedPlayAndRestore);
  EXPECT_EQ(player.volume, 80);
}

TEST(FirstFrameNames, NamesReadAsTheLogWritesThem) {
  EXPECT_EQ(video_first_frame::outcomeName(Outcome::seekRendered),
            QStringLiteral("FirstFrameOutcome.seekRendered"));
  EXPECT_EQ(video_first_frame::outcomeName(Outcome::abandoned),
            QStringLiteral("FirstFrameOutcome.abandoned"));
}

}  // namespace
