#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// The session with the current printer: identity check, the frame handshake and,
// on the network, the status port; the close; and the waits for an idle link.
// Main thread only.
namespace sdk_func {

// Sequence number of the script-language text commands (shared with the scripts).
inline qint64 qvscriptSeq = 0;
// The application's identification in the fourth field of the check command.
inline const QString qvscriptCheckId = QStringLiteral("ZANTOR");

// Opens the session to the current printer; a second caller for the same target
// joins the running attempt. The only entry point for callers.
// permit: the takeover permit of the caller's connect road (0: none), handed down to
// every send, dial and reply of this handshake and to nothing else.
QCoro::Task<bool> connectPrinterSdkPack(std::uint64_t permit = 0);
QCoro::Task<bool> _connectPrinterSdkPackImpl(std::uint64_t permit = 0);
// Waits until neither a handshake nor a command runs, then sets isSdkConnecting.
QCoro::Task<bool> _beginSdkConnectionHandshake(QString label, qint64 timeoutMs);
// connectType + ":" + currentIp + ":" + currentUsbPort.
QString _connectTargetKey();
// The printer held as connected is the one the globals now name.
bool _isConnectingCurrentPrinterTarget();
// "#QVScript;check;<seq>;<id>;#End\n" and its answer.
QCoro::Task<bool> QvscriptCheck(bool allowConnectionHandshake = false, std::uint64_t permit = 0);
QByteArray qvscriptCheckCommand();
// The REQUEST handshake and, on the network, the status port.
QCoro::Task<bool> _desktopConnect(std::uint64_t permit = 0);
// FIN|ACK; always drops the printer's data socket from the pool.
QCoro::Task<bool> closeSdkPack();
void _cleanupSocketFromPool(const QString &ip);
QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, qint64 timeoutMs);
bool isSdkCommandOrConnectionBusy();

// Told (with the current IP) that a connect attempt over Ethernet starts; the
// desktop link supervision registers it. Unset: nothing is told.
inline std::function<void(const QString &ip)> desktopConnectionAttemptStarted;

}  // namespace sdk_func
