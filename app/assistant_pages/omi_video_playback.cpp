/*
 * Checks addresses, opens a player and lets it go again. openPaused turns the player's signals
 * into one awaited result, and release waits for the task that may still be using the player
 * before it disposes the player.
 */
#include "assistant_pages/omi_video_playback.h"

#include "cloud/first_outcome.h"
#include "video_player/mpv_player.h"

#include <QUrl>

#include <stdexcept>

namespace omi_video_playback {

bool isStreamAddress(const QString &url) {
  const QUrl address(url, QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<> openPaused(QPointer<MpvPlayer> player, QString url) {
  if (!player || player->isDisposed()) {
    throw std::runtime_error("player disposed");
  }
  // An empty optional stands for success, a string for the reason of the failure.
  cloud::FirstOutcome<std::optional<QString>> ended;
  auto settle = ended.settler();
  // Lives as long as the coroutine's frame, so the connections below end with it.
  QObject guard;
  QObject::connect(player.data(), &MpvPlayer::opened, &guard, [settle] { settle(std::nullopt); });
  QObject::connect(player.data(), &MpvPlayer::openFailed, &guard,
                   [settle](const QString &error) { settle(error); });
  QObject::connect(player.data(), &MpvPlayer::disposed, &guard,
                   [settle] { settle(QStringLiteral("player disposed")); });
  QObject::connect(player.data(), &QObject::destroyed, &guard,
                   [settle] { settle(QStringLiteral("player disposed")); });
  // Called after the connections are made, so an outcome signalled during open itself is not
  // missed.
  player->open(url);
  const std::optional<QString> failure = co_await ended.wait();
  if (failure) {
    throw std::runtime_error(failure->toStdString());
  }
}

namespace {

// Both arguments are taken by value: the frame holds the shared task while it is awaited, after
// the caller has gone.
QCoro::Task<> release(QPointer<MpvPlayer> player, std::shared_ptr<std::optional<QCoro::Task<>>> running) {
  if (running && *running) {
    try {
      co_await std::move(**running);
    } catch (...) {
      // The task's own failure was handled where it ran.
    }
  }
  // The player may have been deleted during the wait; the QPointer is null then.
  if (player) {
    player->pause();
    player->dispose();
    player->deleteLater();
  }
}

}  // namespace

void releasePlayerAfter(QPointer<MpvPlayer> player, std::shared_ptr<std::optional<QCoro::Task<>>> running) {
  auto releasing = release(std::move(player), std::move(running));
}

}  // namespace omi_video_playback
