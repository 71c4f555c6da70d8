#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

class MpvPlayer;
class QObject;
struct VideoParams;

// The assistant's video elements in the switchable video debug log ("<tag>: ...").
namespace omi_video_debug {

// The log level a player of these elements hands over: debug in video-debug mode.
QByteArray playerLogLevel();
// "Rect(x, y, w, h)", or "null" for no rectangle.
QString rectText(const QRect &rect);
// "<tag>: videoParams w=... h=... dw=... dh=... rotate=...".
QString videoParamsLine(const QString &tag, const VideoParams &params);
// In video-debug mode only: every log line of the player as "<tag>: mpv[<level>] <prefix>:
// <text>", and at each change of its controller's id or rectangle "<tag>: VideoController
// id=<id> rect=<rect> <key>=<value>", for as long as context lives.
void follow(MpvPlayer &player, QObject *context, const QString &tag, const QString &key,
            const QString &value);

}  // namespace omi_video_debug
