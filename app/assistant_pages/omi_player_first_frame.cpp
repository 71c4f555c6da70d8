/*
 * Fills a set of callbacks with operations on one player and its video controller, then hands them
 * to revealFirstFrame and passes on its outcome. The callbacks hold guarded pointers, so each one
 * tests its object again at the moment it runs. The alive check goes through untouched.
 */
#include "assistant_pages/omi_player_first_frame.h"

#include "video_player/mpv_player.h"

#include <QPointer>

namespace video_first_frame {

namespace {

// Each step is a command mpv runs in the order given; nothing is left to wait for here.
QCoro::Task<> playOn(QPointer<MpvPlayer> player) {
  // The guarded pointer is taken by value, so the coroutine owns its copy however long it lives.
  if (player) {
    player->play();
  }
  co_return;
}

QCoro::Task<> pauseOn(QPointer<MpvPlayer> player) {
  if (player) {
    player->pause();
  }
  co_return;
}

QCoro::Task<> seekOn(QPointer<MpvPlayer> player, qint64 positionMs) {
  if (player) {
    // The cast comes before the division to keep fractions: 1500 becomes 1.5, not 1.
    player->seek(double(positionMs) / 1000);
  }
  co_return;
}

QCoro::Task<> volumeOn(QPointer<MpvPlayer> player, double volume) {
  if (player) {
    player->setVolume(volume);
  }
  co_return;
}

}  // namespace

QCoro::Task<FirstFrameOutcome> revealPlayerFirstFrame(MpvPlayer &player, MpvVideoController &controller,
                                                      std::function<bool()> alive) {
  const QPointer<MpvPlayer> target(&player);
  const QPointer<MpvVideoController> video(&controller);
  FirstFrameOps ops;
  ops.rect = [video]() -> std::optional<QRectF> {
    if (!video || video->frame().isNull()) {
      return std::nullopt;
    }
    // An empty rect falls back to the frame's own size at the origin, so a held frame yields a
    // rectangle even before a rect is set.
    return QRectF(video->rect().isEmpty() ? QRect(QPoint(), video->frame().size()) : video->rect());
  };
  ops.listenRect = [video](std::function<void()> listener) -> std::function<void()> {
    if (!video) {
      return {};
    }
    // The controller is also the context object, so both connections end with it.
    const QMetaObject::Connection onFrame =
        QObject::connect(video.data(), &MpvVideoController::frameChanged, video.data(), listener);
    const QMetaObject::Connection onRect =
        QObject::connect(video.data(), &MpvVideoController::rectChanged, video.data(), listener);
    return [onFrame, onRect] {
      QObject::disconnect(onFrame);
      QObject::disconnect(onRect);
    };
  };
  ops.play = [target] { return playOn(target); };
  ops.pause = [target] { return pauseOn(target); };
  ops.seek = [target](qint64 positionMs) { return seekOn(target, positionMs); };
  ops.setVolume = [target](double volume) { return volumeOn(target, volume); };
  ops.volume = [target] { return target ? target->volume() : 100.0; };
  auto revealing = revealFirstFrame(std::move(ops), std::move(alive));
  co_return co_await std::move(revealing);
}

}  // namespace video_first_frame
