#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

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
QCoro::Task<bool> connectPrinterSdkPack();
QCoro::Task<bool> _connectPrinterSdkPackImpl();
// Waits until neither a handshake nor a command runs, then sets isSdkConnecting.
QCoro::Task<bool> _beginSdkConnectionHandshake(QString label, qint64 timeoutMs);
// connectType + ":" + currentIp + ":" + currentUsbPort.
QString _connectTargetKey();
// The printer held as connected is the one the globals now name.
bool _isConnectingCurrentPrinterTarget();
// "#QVScript;check;<seq>;<id>;#End\n" and its answer.
QCoro::Task<bool> QvscriptCheck(bool allowConnectionHandshake = false);
QByteArray qvscriptCheckCommand();
// The REQUEST handshake and, on the network, the status port.
QCoro::Task<bool> _desktopConnect();
// FIN|ACK; always drops the printer's data socket from the pool.
QCoro::Task<bool> closeSdkPack();
void _cleanupSocketFromPool(const QString &ip);
QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, qint64 timeoutMs);
bool isSdkCommandOrConnectionBusy();

// Told (with the current IP) that a connect attempt over Ethernet starts; the
// desktop link supervision registers it. Unset: nothing is told.
inline std::function<void(const QString &ip)> desktopConnectionAttemptStarted;

}  // namespace sdk_func
