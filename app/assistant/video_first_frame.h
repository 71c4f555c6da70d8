#pragma once

#include <qcoro/qcorotask.h>

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// What the reveal needs of a player, so that it does not depend on one player type.
struct FirstFrameOps {
  // The rectangle in which the video surface has drawn a frame; none until one is drawn.
  std::function<std::optional<QRectF>()> rect;
  // Calls the listener at every change of rect; gives the call that removes it.
  std::function<std::function<void()>(std::function<void()>)> listenRect;
  std::function<QCoro::Task<>()> play;
  std::function<QCoro::Task<>()> pause;
  std::function<QCoro::Task<>(qint64 positionMs)> seek;
  std::function<QCoro::Task<>(double volume)> setVolume;
  std::function<double()> volume;
};

enum class FirstFrameOutcome { alreadyVisible, seekRendered, playRendered, timedOut, abandoned };

// Makes a video opened paused draw its first frame: a seek to the start, and when that
// draws nothing, a short muted play that is then undone.
namespace video_first_frame {

inline constexpr qint64 kSeekWaitMs = 700;
inline constexpr qint64 kPlayWaitMs = 3000;

// "FirstFrameOutcome.<name>".
QString outcomeName(FirstFrameOutcome outcome);

// alive answers whether the caller is still there; errors of the player propagate,
// after the muted play has been undone.
QCoro::Task<FirstFrameOutcome> revealFirstFrame(FirstFrameOps ops, std::function<bool()> alive);

// True once a frame is drawn, false when timeoutMs pass first (clock seam).
QCoro::Task<bool> waitForRect(const FirstFrameOps &ops, qint64 timeoutMs);

}  // namespace video_first_frame
