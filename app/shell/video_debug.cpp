/*
 * Sends playback debug lines to the console and the application log, behind a switch whose value
 * is kept for the whole run.
 */
#include "shell/video_debug.h"

#include "core/sdk_log.h"

namespace video_debug {

bool videoDebugFromEnvironment(const QByteArray &value, bool present) {
  return present && value == "1";
}

bool kVideoDebug() {
  static const bool on = videoDebugFromEnvironment(qgetenv("ZANTOR_VIDEO_DEBUG"),
                                                   qEnvironmentVariableIsSet("ZANTOR_VIDEO_DEBUG"));
  return on;
}

void videoDebugLog(const QString &text) {
  if (!kVideoDebug())
    return;
  const QString line = QStringLiteral("[VideoDebug] ") + text;
  sdk_func::printConsole(line);
  // A failing log must not disturb playback, so its exceptions end here; the console already has
  // the line.
  try {
    sdk_func::info(line);
  } catch (...) {
  }
}

}  // namespace video_debug
