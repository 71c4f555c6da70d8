#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

// The phone's Bluetooth LE link as the protocol layer uses it. The transports install
// their tool (BlueToothTool) in globals::bleHandle at start-up.
class BleLink {
 public:
  virtual ~BleLink() = default;
  virtual QCoro::Task<bool> isConnected() = 0;
  // The remote id of the device the link was opened to; empty when none.
  virtual QString connectedId() const = 0;
  virtual QCoro::Task<bool> connectDevice(QString remoteId) = 0;
  virtual QCoro::Task<bool> writeToDevice(QByteArray bytes) = 0;
  // The reply, or "nothing" / "done" (no reply; a reply signalled empty).
  virtual QCoro::Task<QByteArray> readFromDevice(int polls) = 0;
  virtual void resetReceiveState() = 0;
  virtual QCoro::Task<> disConnectDevice() = 0;
};

namespace globals {
inline BleLink *bleHandle = nullptr;  // none until the transports install theirs
}  // namespace globals
