/*
 * Writes a player's log lines and its controller's id and rectangle changes to the video debug
 * log, led by the caller's tag. The debug switch counts twice: playerLogLevel asks for more from
 * the player while it is on, and follow connects nothing while it is off.
 */
#include "assistant_pages/omi_video_debug.h"

#include "shell/video_debug.h"
#include "video_player/mpv_player.h"

namespace omi_video_debug {

QByteArray playerLogLevel() {
  return video_debug::kVideoDebug() ? QByteArrayLiteral("debug") : QByteArrayLiteral("error");
}

QString rectText(const QRect &rect) {
  // isEmpty holds as soon as width or height is 0 or less, so a rectangle at (10, 20) of 0 by 90
  // also reads "null" and its position is lost.
  return rect.isEmpty() ? QStringLiteral("null")
                        : QStringLiteral("Rect(%1, %2, %3, %4)")
                              .arg(rect.x())
                              .arg(rect.y())
                              .arg(rect.width())
                              .arg(rect.height());
}

QString videoParamsLine(const QString &tag, const VideoParams &params) {
  return tag + QStringLiteral(": videoParams w=%1 h=%2 dw=%3 dh=%4 rotate=%5")
                   .arg(params.width)
                   .arg(params.height)
                   .arg(params.displayWidth)
                   .arg(params.displayHeight)
                   .arg(params.rotate);
}

void follow(MpvPlayer &player, QObject *context, const QString &tag, const QString &key,
            const QString &value) {
  // Read once, at the call: switching debug on later does not connect a player that was passed
  // here before.
  if (!video_debug::kVideoDebug()) {
    return;
  }
  QObject::connect(&player, &MpvPlayer::logLine, context,
                   [tag](const QString &level, const QString &prefix, const QString &text) {
                     video_debug::videoDebugLog(tag + QStringLiteral(": mpv[") + level +
                                                QStringLiteral("] ") + prefix + QStringLiteral(": ") + text);
                   });
  MpvVideoController *controller = player.videoController();
  // The id and rectangle are read when a signal arrives, key and value are copies from the call.
  // The bare controller pointer is used only inside slots of that controller's own signals.
  const auto logController = [controller, tag, key, value] {
    video_debug::videoDebugLog(tag + QStringLiteral(": VideoController id=") +
                               QString::number(controller->id()) + QStringLiteral(" rect=") +
                               rectText(controller->rect()) + QLatin1Char(' ') + key + QLatin1Char('=') +
                               value);
  };
  QObject::connect(controller, &MpvVideoController::idChanged, context, logController);
  QObject::connect(controller, &MpvVideoController::rectChanged, context, logController);
}

}  // namespace omi_video_debug
