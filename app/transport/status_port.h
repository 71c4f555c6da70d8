#pragma once

#include "link/mobile_printer_takeover.h"
#include "transport/connected_printer_list.h"
#include "transport/heartbeat.h"
#include "transport/heartbeat_pause.h"
#include "transport/status_frame_assembler.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>

// The status connection of each network printer (TCP 9000): opening and pooling,
// the data handler that frames and dispatches its reports, the end reported once as
// 3003, and the quiet reaping of pooled connections. Main thread only.
namespace transport_func {

inline constexpr quint16 kStatusPort = 9000;
inline constexpr qint64 kStatusConnectTimeoutMs = 3000;

// Whether a pooled status socket is probed before reuse; unset means
// desktop_printer_takeover::isDesktopTakeoverPlatform() (true on the desktop).
inline std::function<bool()> statusPortReuseProbeEnabled;
// Installed by the desktop link supervision: (ip, reason) of a lost current link.
inline std::function<void(const QString &ip, const QString &reason)> activeLinkLostHook;

// Opens or reuses the status connection of globals::currentIp.
// permit: the takeover permit of the connect road that opens it (0: none).
QCoro::Task<bool> connectStatusPort(MobilePrinterTakeover::PermitId permit = 0);
// The same for ip, which must be the current printer (the connect handshake's hook).
QCoro::Task<bool> connectStatusPortOf(const QString &ip, MobilePrinterTakeover::PermitId permit = 0);
// True when ip has a status connection; its first socket becomes statusSocket.
QCoro::Task<bool> isScktInList(const QString &ip);
// Closes every status connection of ip without reporting its end.
void reapStatusPortQuietly(const QString &ip);
QCoro::Task<bool> _probePooledStatusPort(const QString &ip, const QPointer<QTcpSocket> &socket);
void _notifyActiveLinkLost(const QString &ip, const QString &reason);

// The heartbeat registered for a status socket, or null.
std::shared_ptr<Heartbeathandle> statusHeartbeatOf(const QTcpSocket *socket);
bool isReapedQuietly(const QTcpSocket *socket);

// Registers the status port's link-loss handling as the data sessions' hook and,
// unless one is set, connectStatusPortOf as the handshake's connectStatusPortHook.
// Called at start-up; connectStatusPort calls it too. Idempotent.
void installStatusPortHooks();

// Status sockets, heartbeats and registries back to empty (tests).
void resetStatusPortForTest();

}  // namespace transport_func
