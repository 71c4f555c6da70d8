#include "assistant/video_first_frame.h"

#include "cloud/first_outcome.h"
#include "core/clock.h"

#include <exception>

namespace video_first_frame {

QString outcomeName(FirstFrameOutcome outcome) {
  static const char *names[] = {"alreadyVisible", "seekRendered", "playRendered", "timedOut", "abandoned"};
  return QStringLiteral("FirstFrameOutcome.") + QLatin1String(names[int(outcome)]);
}

QCoro::Task<bool> waitForRect(const FirstFrameOps &ops, qint64 timeoutMs) {
  if (ops.rect()) {
    co_return true;
  }
  cloud::FirstOutcome<bool> drawn;
  auto settle = drawn.settler();
  const std::function<std::optional<QRectF>()> rect = ops.rect;
  std::function<void()> stopListening = ops.listenRect([settle, rect] {
    if (rect()) {
      settle(true);
    }
  });
  const core::TimerId timer = core::clock().callAfter(timeoutMs, nullptr, [settle] { settle(false); });
  const bool seen = co_await drawn.wait();
  core::clock().cancel(timer);
  if (stopListening) {
    stopListening();
  }
  co_return seen;
}

QCoro::Task<FirstFrameOutcome> revealFirstFrame(FirstFrameOps ops, std::function<bool()> alive) {
  if (ops.rect()) {
    co_return FirstFrameOutcome::alreadyVisible;
  }
  co_await ops.seek(0);
  auto seeking = waitForRect(ops, kSeekWaitMs);
  const bool drawnBySeek = co_await std::move(seeking);
  if (drawnBySeek) {
    co_return FirstFrameOutcome::seekRendered;
  }
  if (!alive()) {
    co_return FirstFrameOutcome::abandoned;
  }
  const double volume = ops.volume();
  bool drawnByPlay = false;
  std::exception_ptr playError;
  try {
    co_await ops.setVolume(0);
    co_await ops.play();
    auto playing = waitForRect(ops, kPlayWaitMs);
    drawnByPlay = co_await std::move(playing);
  } catch (...) {
    playError = std::current_exception();
  }
  if (alive()) {
    co_await ops.pause();
    co_await ops.seek(0);
    co_await ops.setVolume(volume);
  }
  if (playError) {
    std::rethrow_exception(playError);
  }
  if (!alive()) {
    co_return FirstFrameOutcome::abandoned;
  }
  co_return drawnByPlay ? FirstFrameOutcome::playRendered : FirstFrameOutcome::timedOut;
}

}  // namespace video_first_frame
