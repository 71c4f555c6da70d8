#pragma once

#include <QString>

// The switchable debug log of video playback: on only when ZANTOR_VIDEO_DEBUG is "1".
namespace video_debug {

// Read once, on first use.
bool kVideoDebug();
// For the value as read from the environment (tests).
bool videoDebugFromEnvironment(const QByteArray &value, bool present);
// "[VideoDebug] " + text to the console and the application log, when on.
void videoDebugLog(const QString &text);

}  // namespace video_debug
