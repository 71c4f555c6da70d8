#pragma once

#include "link/mobile_printer_takeover.h"
#include "transport/eth_rx_state.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QByteArrayList>
#include <QFuture>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The open data connection of one printer IP: [0] the socket and [2] its remote
// address at connect time ([1], the frame record, is always globals::SDKmsg).
struct EthDataLink {
  QPointer<QTcpSocket> socket;
  QString remoteAddress;
};

// How the data link of an IP last failed: the socket's error, or none when the socket
// was destroyed under the exchange.
struct EthLinkFailure {
  std::optional<QAbstractSocket::SocketError> code;
  QString text;
};

namespace globals {
// IP -> its open data connection on port 9001.
inline QMap<QString, EthDataLink> connectedTCPSockets;
}  // namespace globals

// One opened data socket and its receive session.
struct EthRxSessionEntry {
  QPointer<QTcpSocket> socket;
  std::shared_ptr<EthRxState> rxState;
  QString ip;
};

// The registered reply context of a handshake started under a takeover permit.
struct _EthHandshakeReplyZone {
  QString ip;
  MobilePrinterTakeover::PermitId permit = 0;
};
using EthHandshakeReplyZonePtr = std::shared_ptr<_EthHandshakeReplyZone>;

// The data side of the Ethernet transport: one TCP connection per printer IP on
// port 9001, its receive session, dead marks, keep-alive and teardown. Main thread
// only; sockets are matched by identity.
namespace transport_func {

inline constexpr quint16 kDataPort = 9001;
inline constexpr qint64 kDataConnectTimeoutMs = 3000;

inline QPointer<QTcpSocket> activeDataSocket;  // the socket of the current exchange
inline bool isDataSocketConnected = false;     // the data link is up
inline QPointer<QTcpSocket> previousSendSocket;
inline std::optional<qint64> lastDataActivityAt;  // ms since the epoch, on core::clock()
inline std::optional<qint64> replyFirstByteAt;
inline std::optional<QString> sdkSendFailureReason;
inline QMap<QString, std::shared_ptr<EthRxState>> ethRxStates;
inline std::map<int, EthRxSessionEntry> _ethSessions;
inline int ethSessionCounter = 0;
inline std::map<QString, EthHandshakeReplyZonePtr> _ethHandshakeReplyZones;
// IP -> the last failure of its data link since that link was dialled; the phone's
// connect step reads it to say why a handshake failed.
inline QMap<QString, EthLinkFailure> lastDataLinkFailure;

// Called with (ip, reason) when the data socket of the current printer is lost;
// the status port registers its link-loss handling here. Unset: only logged.
inline std::function<void(const QString &ip, const QString &reason)> onActiveLinkLost;

// Sends one whole frame to ip (connecting or reusing its data socket); true when
// the bytes were flushed to the system within (bytes / 65536 + 10) s.
QCoro::Task<bool> sendDataToEth(QByteArray bytes, QString ip, MobilePrinterTakeover::PermitId permit = 0);

// A frame sent in pieces: the leading pieces leave at once (each shared with the
// socket, not copied), the tail once it is computed (the digest of a large frame,
// worked out while the rest travels). The tail's computation gives an empty array
// when it fails, never an exception; an empty tail, or one of another size than told,
// fails the send and drops the link: the printer holds a frame that can no longer be
// finished.
struct EthFramePieces {
  QByteArrayList leading;
  QFuture<QByteArray> tail;  // none (not valid): the leading pieces are the frame
  qint64 tailSize = 0;       // known before the tail itself
  qint64 size() const;
};
// As sendDataToEth, for a frame in pieces.
QCoro::Task<bool> sendFramePiecesToEth(EthFramePieces frame, QString ip,
                                       MobilePrinterTakeover::PermitId permit = 0);
// The flush time-out of a frame of that many bytes, in seconds.
qint64 flushTimeoutSeconds(qint64 byteCount);

int registerEthRxSession(QTcpSocket *socket, std::shared_ptr<EthRxState> rxState, const QString &ip);
std::optional<int> ethSessionIdForSocket(const QTcpSocket *socket);
void unregisterEthRxSessionsBySocket(const QTcpSocket *socket);

bool isSocketMarkedDead(const QTcpSocket *socket);
void markSocketDead(QTcpSocket *socket);
bool isSocketHealthy(const QTcpSocket *socket);
bool hasActiveEthSession(const QString &ip);
void invalidateEthSocket(const QString &ip);
QCoro::Task<bool> teardownEthSession(QString ip);
void _teardownEthSocketByIdentity(QTcpSocket *socket, const QString &reason);
void _onDataSocketClosed(QTcpSocket *socket, const QString &ip,
                         const std::optional<QString> &error = std::nullopt);
// The handler of one received chunk of a data socket.
void onDataChunk(QTcpSocket *socket, const std::shared_ptr<EthRxState> &rxState, int sessionId,
                 const QByteArray &chunk);
// (Re)starts the 120 s keep-alive of the idle data socket.
void _startDataSocketKeepAlive();
// The ordinary command the keep-alive sends (the information read); the command
// layer registers it. Unset: an idle tick logs an error and sends nothing.
inline std::function<QCoro::Task<bool>()> dataKeepAliveCommand;

// Removes the status socket from the list of status connections and closes it
// without waiting.
void cleanSkt(QTcpSocket *socket);
// Opens the status port of ip (port 9000); the status port registers it. Unset:
// the connect logs that no status port is available and reports failure.
inline std::function<QCoro::Task<bool>(QString ip, MobilePrinterTakeover::PermitId permit)>
    connectStatusPortHook;
QCoro::Task<> safeCloseSocket(QPointer<QTcpSocket> socket);
// Aborts and deletes a socket later; null does nothing.
void destroySocket(QTcpSocket *socket);

// Handshake reply zones.
EthHandshakeReplyZonePtr beginEthHandshakeReplyZone(const QString &ip,
                                                    MobilePrinterTakeover::PermitId permit);
void endEthHandshakeReplyZone(const EthHandshakeReplyZonePtr &zone);

// Byte helper of the frame readers.
qsizetype getLastIndex(const QByteArray &list, const QByteArray &pattern);

// Everything back to the start state (tests): sockets destroyed, registries empty.
void resetEthSessionsForTest();

}  // namespace transport_func
