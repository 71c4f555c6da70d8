/*
 * Keeps heartbeat and status polling paused while upgrades of the current printer are counted, and
 * restores both flags when the count returns to zero.
 */
#include "command/cmd_firmware_controller.h"

#include "command/compare_versions.h"
#include "link/globals.h"
#include "transport/heartbeat_pause.h"

UpgradeFWController::UpgradeFWController(QObject *parent) : QObject(parent) {}

int UpgradeFWController::compareVersions(const QString &a, const QString &b) {
  return firmware_version::compareVersions(a, b);
}

bool UpgradeFWController::isPrimaryTarget(const QString &targetIp) const {
  return globals::isConnected && targetIp == globals::currentIp;
}

void UpgradeFWController::_acquireUpgradeMutex(const QString &targetIp) {
  if (!isPrimaryTarget(targetIp)) {
    return;
  }
  // Saved at depth 0 only: a nested call would store the true values set by the first, and the
  // pauses would outlast the last release.
  if (_upgradeMutexDepth == 0) {
    _savedHeartBeatPausedAll = transport_func::heartBeatPausedAll;
    _savedStatusPollPaused = globals::statusPollPaused;
  }
  ++_upgradeMutexDepth;
  transport_func::heartBeatPausedAll = true;
  globals::statusPollPaused = true;
}

void UpgradeFWController::_releaseUpgradeMutex(const QString &targetIp) {
  // A release always ends its count, even when the current printer changed meanwhile.
  if (_upgradeMutexDepth == 0) {
    // An unmatched release changes nothing, so the count cannot go negative.
    return;
  }
  if (--_upgradeMutexDepth == 0) {
    transport_func::heartBeatPausedAll = _savedHeartBeatPausedAll;
    globals::statusPollPaused = _savedStatusPollPaused;
  }
}
