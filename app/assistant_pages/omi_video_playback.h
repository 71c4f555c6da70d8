#pragma once

#include <qcoro/qcorotask.h>

#include "video_player/mpv_player.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// How the assistant's video screens open, hand over and release their players.
namespace omi_video_playback {

// Whether a reply's video address may be opened: http or https with a host. Anything
// else (local files, other protocols) never reaches the player.
bool isStreamAddress(const QString &url);

// Opens url in player without playing it; throws std::runtime_error with the player's
// reason when it fails, when the player is disposed or goes away first.
QCoro::Task<> openPaused(QPointer<MpvPlayer> player, QString url);

// The last holder of a player lets it go: once running (the open or resume task, when
// there is one) has ended, whatever its result, the player is paused, disposed and
// deleted. Failures are ignored.
void releasePlayerAfter(QPointer<MpvPlayer> player, std::shared_ptr<std::optional<QCoro::Task<>>> running);

}  // namespace omi_video_playback
