#pragma once

#include <QString>

// Pause flags of the status-port heartbeat. The command lock sets them while a
// command is in flight (the printer is busy answering it, so silence on the status
// port means nothing) and the firmware upgrade holds them while it runs.
namespace transport_func {

// Pause every heartbeat.
inline bool heartBeatPausedAll = false;
// Pause the heartbeat of this IP; empty for none.
inline QString heartBeatPausedIp;

// True when the heartbeat of ip must not ping now.
inline bool isHeartBeatPaused(const QString &ip) {
  return heartBeatPausedAll || (!heartBeatPausedIp.isEmpty() && heartBeatPausedIp == ip);
}

}  // namespace transport_func
