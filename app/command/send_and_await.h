#pragma once

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Send-and-await of every JSON command to the current printer, under the one
// command lock. Main thread only.
namespace sdk_func {

// A connect handshake runs; keeps the lock from every command but its own check.
inline bool isSdkConnecting = false;
// Raised at every acquisition; a holder releases only while it still sees its own.
inline qint64 commandLockGeneration = 0;

// The named arguments of sendSdkDataPack, with their defaults.
struct SendOptions {
  QString name;                    // handed to the reply check (a download's file name)
  QString cmdName;                 // the command in logs and in the lock
  qint64 lockWaitMs = 5;           // how long to wait for the lock
  double timeout = 5000;           // the least reply wait, in ms
  int rstAttempt = 0;              // resends so far; set by the resend only
  bool longSilentSession = false;  // no silence rule on the Ethernet wait
  // The folder a file this command downloads is stored under, for this command only
  // (unset: sdk_func::downloadFolder).
  std::optional<QString> downloadFolder;
  // The takeover permit of the connect road this command belongs to (0: none); handed
  // down explicitly so that only that road's own work passes the takeover gate.
  std::uint64_t permit = 0;
};

// The named arguments of _sendSdkDataForApp.
struct AppSendOptions {
  qint64 lockWaitMs = 5;
  double timeout = 5000;
  bool longSilentSession = false;
};

// A receive that gave nothing: no bytes, or the receive path's "nothing".
bool isNothingReply(const QByteArray &reply);

// Sends the command bytes (a JSON body, optionally a zero byte and binary) and
// gives the checked reply: false on every failure, else true, a map, a list, a
// record, an integer or null as the command's reply gives.
QCoro::Task<SdkReplyValue> sendSdkDataPack(QByteArray bytes, SendOptions options = {});
QCoro::Task<SdkReplyValue> _sendSdkDataForApp(QByteArray bytes, QString cmdName, AppSendOptions options = {});

// Puts the command into the session's frame record (a data command) and builds
// its frame; shared by the Ethernet and the USB send.
QCoro::Task<QByteArray> _buildCommandFrame(QByteArray bytes);

// Takes the command lock: true when had, false after lockWaitMs (checked after
// each round of at most 100 ms).
QCoro::Task<bool> waitLastCmdFinish(qint64 lockWaitMs, QString cmdName,
                                    bool allowConnectionHandshake = false);
// Frees the lock and wakes the waiters; with resumeHeartbeat the heartbeat pauses
// end as well.
void _releaseSdkCommandLock(bool resumeHeartbeat = false);
// Commands waiting for the lock (for tests and diagnostics).
int _cmdLockWaiterCount();

// The bytes on the transport of connectType; true unless the transport refused them.
// permit: the takeover permit of the caller's connect road (0: none).
QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t permit = 0);
// The reply on the transport of connectType: the reply bytes, "nothing" (or empty)
// when none came, "done" when the receive path checked it already (ethRet/bleRet).
QCoro::Task<QByteArray> receiveData(qint64 maxLength, qint64 timeoutMs = 3000, bool noSilenceCheck = false);
// True for what receiveData gives when no reply came.
inline bool isNoAnswer(const QByteArray &result) {
  return result.isEmpty() || result == QByteArrayLiteral("nothing");
}

// The USB worker's send and receive (UsbIsolateWorker::sendData / receiveData),
// registered by command::registerServices(). Unset: USB sends fail with a log line.
inline std::function<QCoro::Task<bool>(QByteArray bytes)> usbSendData;
inline std::function<QCoro::Task<QByteArray>(qint64 capacity, int timeoutMs)> usbReceiveData;

// The command itself when its reply must name it in "retCmd", else empty.
QString _expectedVisualRetCmd(const QString &cmdName);
// The reply wait of a frame: max(timeout, min(frameLength / 12, 900000)) ms.
qint64 replyBudgetMs(qint64 frameLength, double timeout);
// Whether the command bytes, read as character codes, hold "deviceName" anywhere (a
// file upload's data included): such a command waits before its reply wait.
bool holdsDeviceName(QByteArrayView bytes);

}  // namespace sdk_func
