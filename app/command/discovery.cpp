/*
 * Searches for printers on the network by UDP and on USB through the library's list. A network
 * search opens one socket, joins the multicast group, sends the request through each usable
 * interface, then by broadcast, and returns while the socket goes on listening. Answers come in
 * through onReadable, are added to globals::printerList and reach the listener in batches. The
 * socket lives until the timeout, a socket error or the next search; delayed callbacks compare
 * their socket, and mostly an epoch too, with the current state and do nothing when they are
 * outdated.
 */
#include "command/discovery.h"

#include "command/discovery_usb_list.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/qvmessage_library_calls.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QSet>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sdk_func {
namespace {

// Process-wide search state, main thread only.
bool _discoverySearching = false;
// A QPointer turns null by itself when the socket object is deleted. Code that ends a search
// clears this and the open flag before closing the socket, so late callbacks see that it is no
// longer current.
QPointer<QUdpSocket> _discoverySocket;
bool _discoverySocketOpen = false;
// Raised once for each network search that gets as far as opening a socket. Callbacks keep the
// number of their own search: one holding 1 is ignored as soon as the second search has made it 2.
int _discoveryEpoch = 0;
// 0 means that no timeout is pending.
core::TimerId _discoveryTimeout = 0;

// Counted from the end of the first sends. The last repeat goes out at 1800 ms, which leaves
// printers about 8.2 s to answer it.
constexpr qint64 kSearchMs = 10000;
// A listener's hand-over of the list is on its way: the answers read meanwhile go
// with it. Many printers answering at once thus change the list (and every screen
// that shows it) once, not once per answer.
QSet<DiscoveryListener *> _handOversDue;

DiscoveryNetwork &network() {
  static DiscoveryNetwork value;
  return value;
}

QObject *loopContext() {
  return QCoreApplication::instance();
}

// Clears the flag on every way out of a call.
struct SearchingFlag {
  SearchingFlag() { _discoverySearching = true; }
  ~SearchingFlag() { _discoverySearching = false; }
};

std::optional<QList<DiscoveryInterface>> listInterfaces(QString *error) {
  // A list function set in DiscoveryNetwork replaces the system query. No value means that listing
  // failed, which callers treat differently from an empty list.
  const auto &list = network().listInterfaces;
  return list ? list(error) : systemInterfaces(error);
}

// Set while the search itself sends: the socket reports a failed send as a socket
// error too, but such a failure belongs to one target or interface, which the send
// logs and skips; only errors of the socket itself end the search.
bool _discoverySending = false;

qint64 sendDatagram(QUdpSocket *socket, const QByteArray &datagram, const QHostAddress &to, quint16 port) {
  _discoverySending = true;
  const qint64 sent = socket->writeDatagram(datagram, to, port);
  _discoverySending = false;
  return sent;
}

void closeSocket(QUdpSocket *socket) {
  if (!socket) {
    return;
  }
  // Signals are cut first, so closing cannot call the handlers again. Deletion is deferred because
  // onSocketError gets here from a signal of this very socket, and an object must not be deleted
  // while it is emitting.
  socket->disconnect();
  socket->close();
  socket->deleteLater();
}

void stopTimer() {
  if (_discoveryTimeout != 0) {
    core::clock().cancel(_discoveryTimeout);
    _discoveryTimeout = 0;
  }
}

bool joinGroup(QUdpSocket &socket, const QHostAddress &group, const DiscoveryInterface *iface,
               QString *error) {
  ip_mreqn request{};
  // Qt gives the address in host byte order and the socket call wants network order, hence htonl.
  // Without an interface, index 0 and INADDR_ANY leave the choice to the system.
  request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
  request.imr_address.s_addr = htonl(INADDR_ANY);
  request.imr_ifindex = iface ? iface->index : 0;
  // The interface index takes precedence when it is known. Only without one does the first IPv4
  // address of the interface identify it.
  if (iface && iface->index == 0) {
    for (const QString &address : iface->addresses) {
      if (auto n = PrinterDiscoveryNetworkPolicy::_parseIpv4(address)) {
        request.imr_address.s_addr = htonl(QHostAddress(address).toIPv4Address());
        break;
      }
    }
  }
  if (::setsockopt(static_cast<int>(socket.socketDescriptor()), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request,
                   sizeof request) != 0) {
    *error = QString::fromLocal8Bit(strerror(errno));
    return false;
  }
  return true;
}

// The choice stays on the socket until the next call, so it has to be made right before each send
// that is meant for a certain interface.
bool setMulticastInterface(QUdpSocket &socket, const QString &address) {
  in_addr value{};
  value.s_addr = htonl(QHostAddress(address).toIPv4Address());
  return ::setsockopt(static_cast<int>(socket.socketDescriptor()), IPPROTO_IP, IP_MULTICAST_IF, &value,
                      sizeof value) == 0;
}

void onReadable(QUdpSocket *socket, int epoch, DiscoveryListener *controller) {
  while (socket->hasPendingDatagrams()) {
    // The datagram is taken off the queue before any test; skipping it unread would leave
    // hasPendingDatagrams() true and the loop would not end.
    const QNetworkDatagram datagram = socket->receiveDatagram();
    if (epoch != _discoveryEpoch || socket != _discoverySocket) {
      continue;  // an older search's socket
    }
    QHostAddress source = datagram.senderAddress();
    bool mapped = false;
    const quint32 v4 = source.toIPv4Address(&mapped);
    // True for plain IPv4 and for IPv4 mapped into IPv6, where the text would otherwise start with
    // "::ffff:". Both then give the same dotted form.
    if (mapped) {
      source = QHostAddress(v4);
    }
    const auto printer = PrinterDiscoveryNetworkPolicy::parseAnswer(datagram.data(), source.toString());
    if (!printer) {
      debug(QStringLiteral("忽略非打印机发现响应: ") + QString::fromUtf8(datagram.data()));
      continue;
    }
    // These words are the field names in the request itself. Multicast and broadcast can bring our
    // own request back to this port, and it must not be listed as a printer.
    if (printer->uid == QStringLiteral("UID") || printer->name == QStringLiteral("Name") ||
        printer->name.isEmpty()) {
      continue;
    }
    // One printer may answer the multicast, the broadcast and the repeats. The name decides, and
    // the first answer keeps its entry.
    const bool known = std::any_of(globals::printerList.cbegin(), globals::printerList.cend(),
                                   [&](const Printer &p) { return p.name == printer->name; });
    if (known) {
      continue;
    }
    globals::printerList.append(*printer);
    debug(QStringLiteral("已添加"));
    debug(QStringLiteral("============================="));
    // With a null listener the answers are still collected in the global list, but nobody is told.
    if (controller && !_handOversDue.contains(controller)) {
      _handOversDue.insert(controller);
      core::clock().callAfter(10, loopContext(), [controller] {
        // Removed before the list is handed over, so an answer read from then on schedules a
        // hand-over of its own. The list is read at this moment: 30 answers within the 10 ms lead
        // to one call with all 30.
        _handOversDue.remove(controller);
        controller->addPrinterToList(globals::printerList);
        debug(QStringLiteral("ui flush ok! ") + QString::number(globals::printerList.size()));
      });
    }
  }
}

void onSocketError(QUdpSocket *socket, int epoch) {
  if (_discoverySending) {
    return;
  }
  error(QStringLiteral("udp error:") + socket->errorString());
  // An error from a replaced socket is only logged. For the current one the timer is cancelled
  // too, as it would otherwise stay pending for a search that is over.
  if (epoch == _discoveryEpoch && socket == _discoverySocket) {
    stopTimer();
    _discoverySocketOpen = false;
    _discoverySocket = nullptr;
    closeSocket(socket);
  }
}

void sendMulticastRepeat(QUdpSocket *socket, const QByteArray &datagram) {
  // The repeat was scheduled earlier; by now the search may have ended or been replaced while the
  // old socket object still exists.
  if (socket != _discoverySocket || !_discoverySocketOpen) {
    return;
  }
  const qint64 sent = sendDatagram(socket, datagram, network().multicastGroup, network().port);
  if (sent < 0) {
    debug(QStringLiteral("打印机搜索组播重试失败: ") + socket->errorString());
  } else {
    debug(QStringLiteral("打印机搜索组播重试已发送"));
  }
  _sendPrinterDiscoveryBroadcasts(socket, datagram);
}

// Returns true once the request is out, not when printers are found. False means that another
// search is being set up, that the port could not be bound, or that an exception was caught.
QCoro::Task<bool> searchNetwork(DiscoveryListener *controller) {
  if (_discoverySearching) {
    co_return false;
  }
  // Lives in the coroutine frame, so the flag stays set across the delays below and is cleared at
  // each co_return.
  SearchingFlag searching;
  try {
    globals::printerList.clear();
    vital(QStringLiteral("搜索网络打印机"));
    if (_discoverySocket && _discoverySocketOpen) {
      info(QStringLiteral("udp断开重连"));
      // Kept as a plain pointer, because the shared state is cleared before the socket is closed.
      // During the delay no search is current, and a callback of the old one finds nothing to act
      // on.
      QUdpSocket *old = _discoverySocket;
      _discoverySocket = nullptr;
      _discoverySocketOpen = false;
      stopTimer();
      closeSocket(old);
      co_await core::clock().delay(200);
    }
    const int epoch = ++_discoveryEpoch;
    const DiscoveryNetwork &net = network();

    auto *socket = new QUdpSocket(loopContext());
    bool bound = false;
    // At most three tries with 300 ms between them, so a port that stays taken costs about 600 ms
    // before the search gives up. ShareAddress allows other sockets to use the same port.
    for (int attempt = 1; attempt <= 3 && !bound; ++attempt) {
      bound = socket->bind(net.bindAddress, net.port, QAbstractSocket::ShareAddress);
      if (!bound) {
        error(QStringLiteral("udp bind 第 ") + QString::number(attempt) + QStringLiteral(" 次失败: ") +
              socket->errorString());
        if (attempt < 3) {
          co_await core::clock().delay(300);
        }
      }
    }
    if (!bound) {
      closeSocket(socket);
      co_return false;
    }
    // A TTL of 1 keeps the request on the local network, since routers do not pass it on. The Qt
    // option covers multicast only; the socket option below sets the same for the broadcasts.
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    const int ttl = 1;
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    _discoverySocket = socket;
    _discoverySocketOpen = true;

    QString listError;
    const auto interfaces = listInterfaces(&listError);
    // Not fatal: the loop below then runs over an empty list and the join falls back to the
    // default interface.
    if (!interfaces) {
      warning(QStringLiteral("udp list network interfaces failed:") + listError);
    }
    QList<DiscoveryInterface> joined;
    for (const DiscoveryInterface &iface : interfaces.value_or(QList<DiscoveryInterface>{})) {
      if (iface.addresses.isEmpty()) {
        continue;
      }
      QString joinError;
      if (joinGroup(*socket, net.multicastGroup, &iface, &joinError)) {
        joined << iface;
        printConsole(QStringLiteral("udp multicast joined: ") + iface.name + QStringLiteral(" ") +
                     iface.addresses.join(QLatin1Char(',')));
      } else {
        warning(QStringLiteral("udp join multicast failed: ") + iface.name + QStringLiteral(", ") +
                joinError);
      }
    }
    // Also reached when interfaces exist but each join failed. If this join fails too, the search
    // still goes on, as requests can be sent without membership.
    if (joined.isEmpty()) {
      QString joinError;
      if (joinGroup(*socket, net.multicastGroup, nullptr, &joinError)) {
        printConsole(QStringLiteral("udp multicast joined with default interface"));
      } else {
        warning(QStringLiteral("udp join multicast default failed:") + joinError);
      }
    }
    info(QStringLiteral("udp bind ok (epoch=") + QString::number(epoch) + QStringLiteral("), joined ") +
         net.multicastGroup.toString() + QStringLiteral(":") + QString::number(net.port) +
         QStringLiteral(", sending discovery..."));

    // Connected without a suspension since the successful bind, so no readyRead can have been
    // delivered before the handler was in place.
    QObject::connect(socket, &QUdpSocket::readyRead, loopContext(),
                     [socket, epoch, controller] { onReadable(socket, epoch, controller); });
    QObject::connect(socket, &QUdpSocket::errorOccurred, loopContext(),
                     [socket, epoch] { onSocketError(socket, epoch); });
    QObject::connect(socket, &QObject::destroyed, loopContext(),
                     [] { printConsole(QStringLiteral("udp done")); });

    const QByteArray datagram = discoveryDatagram();
    bool anySent = false;
    // One send per IPv4 address, since an interface may belong to several networks. An interface
    // with two IPv4 addresses and one IPv6 address gets two sends.
    for (const DiscoveryInterface &iface : joined) {
      for (const QString &address : iface.addresses) {
        if (!PrinterDiscoveryNetworkPolicy::_parseIpv4(address)) {
          continue;
        }
        const bool chosen = setMulticastInterface(*socket, address);
        const qint64 sent = chosen ? sendDatagram(socket, datagram, net.multicastGroup, net.port) : -1;
        if (sent > 0) {
          anySent = true;
          printConsole(QStringLiteral("udp search sent via ") + iface.name + QStringLiteral(" ") + address +
                       QStringLiteral(", bytes:") + QString::number(sent));
        } else {
          warning(QStringLiteral("udp search send failed via ") + iface.name + QStringLiteral(" ") + address +
                  QStringLiteral(": ") +
                  (chosen ? socket->errorString() : QString::fromLocal8Bit(strerror(errno))));
        }
      }
    }
    // Sends once more without choosing an interface first. The result is only logged, because the
    // broadcasts follow in any case.
    if (!anySent) {
      const qint64 sent = sendDatagram(socket, datagram, net.multicastGroup, net.port);
      printConsole(QStringLiteral("udp search sent via default interface, bytes:") + QString::number(sent));
    }
    _schedulePrinterDiscoveryFallbacks(socket, datagram);

    stopTimer();
    // Ends the listening phase. The id is set to 0 inside because the timer has already fired, and
    // stopTimer must not cancel a spent one later.
    _discoveryTimeout = core::clock().callAfter(kSearchMs, loopContext(), [socket, epoch] {
      if (epoch != _discoveryEpoch || socket != _discoverySocket) {
        return;
      }
      printConsole(QStringLiteral("udp socket timeout, closing"));
      _discoverySocket = nullptr;
      _discoverySocketOpen = false;
      _discoveryTimeout = 0;
      closeSocket(socket);
    });
    co_return true;
  } catch (const std::exception &e) {
    error(QString::fromUtf8(e.what()));
    co_return false;
  }
}

// Runs to its end without suspending and replaces the USB list. True also stands for an empty
// result; false means that a network search is just being set up.
bool searchUsbPrinters() {
  if (_discoverySearching) {
    return false;
  }
  SearchingFlag searching;
  globals::printerList_usb.clear();
  const QString usbList = transport_func::getAllUsbPrinter();
  appendUsbPrinters(usbList, globals::printerList_usb);
  return true;
}

}  // namespace

QByteArray discoveryDatagram() {
  // Adjacent literals join into one byte array, so each send carries two requests. They differ
  // only in the WIP field.
  return QByteArrayLiteral(
      "#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;WIP;#End\n"
      "#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;#End\n");
}

// Replaces the one shared object. A running search refers to it and does not hold a copy, so a
// change made during one of its delays affects the rest of that search.
void setDiscoveryNetwork(DiscoveryNetwork value) {
  network() = std::move(value);
}
const DiscoveryNetwork &discoveryNetwork() {
  return network();
}
bool discoverySocketOpen() {
  return _discoverySocket && _discoverySocketOpen;
}
int discoveryEpoch() {
  return _discoveryEpoch;
}

std::optional<QList<DiscoveryInterface>> systemInterfaces(QString *error) {
  QList<DiscoveryInterface> result;
  // Addresses of both families are listed; the users of the list pick the IPv4 ones. This version
  // always returns a value and leaves error untouched.
  for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
    DiscoveryInterface entry;
    entry.name = iface.name();
    entry.index = iface.index();
    for (const QNetworkAddressEntry &address : iface.addressEntries()) {
      entry.addresses << address.ip().toString();
    }
    result << entry;
  }
  return result;
}

QStringList _printerDiscoveryBroadcastTargets() {
  // A configured list is taken as it stands, and an empty one turns the broadcasts off. Otherwise
  // the interfaces are listed anew on each call, so a repeat also covers a network that came up
  // after the first round.
  if (network().broadcastTargets) {
    return *network().broadcastTargets;
  }
  QString listError;
  const auto interfaces = listInterfaces(&listError);
  if (!interfaces) {
    info(QStringLiteral("枚举本机网卡失败，打印机搜索仅使用默认广播兜底: ") + listError);
    return {QStringLiteral("255.255.255.255")};
  }
  return PrinterDiscoveryNetworkPolicy::broadcastTargetsFor(*interfaces);
}

void _sendPrinterDiscoveryBroadcasts(QUdpSocket *socket, const QByteArray &datagram) {
  // The system refuses to send to a broadcast address unless this option is set. If it cannot be
  // set, the round is skipped and the search relies on multicast.
  const int on = 1;
  if (::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) !=
      0) {
    info(QStringLiteral("启用UDP广播失败，继续使用原组播搜索: ") + QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  const QStringList targets = _printerDiscoveryBroadcastTargets();
  info(QStringLiteral("打印机搜索广播兜底目标: ") + targets.join(QStringLiteral(", ")));
  for (const QString &target : targets) {
    const qint64 sent = sendDatagram(socket, datagram, QHostAddress(target), network().port);
    if (sent < 0) {
      debug(QStringLiteral("打印机搜索广播发送失败: ") + target + QStringLiteral(": ") +
            socket->errorString());
    } else {
      debug(QStringLiteral("打印机搜索广播已发送: ") + target + QStringLiteral(":") +
            QString::number(network().port));
    }
  }
}

void _schedulePrinterDiscoveryFallbacks(QUdpSocket *socket, const QByteArray &datagram) {
  _sendPrinterDiscoveryBroadcasts(socket, datagram);
  // The socket may be deleted before a repeat is due; the guard is null then. The datagram is
  // captured by value, as the caller's copy is gone by that time.
  QPointer<QUdpSocket> guard(socket);
  // With the round sent above this makes three broadcast rounds, at 0, 800 and 1800 ms. The two
  // later ones repeat the multicast as well, which helps when a datagram was lost.
  for (const qint64 at : {800, 1800}) {
    core::clock().callAfter(at, loopContext(), [guard, datagram] {
      if (guard) {
        sendMulticastRepeat(guard, datagram);
      }
    });
  }
}

// Covers only the setup and sending, not the seconds of listening that follow;
// discoverySocketOpen() tells about those. A new network search may thus start while the old one
// still listens, and replaces it.
bool searchInProgress() {
  return _discoverySearching;
}

// Kind 1 searches the network and 0 the USB ports; for another value nothing is searched and the
// result is true. Only the network search uses the listener, so USB results have to be read from
// globals::printerList_usb.
QCoro::Task<bool> searchPrinter(int kind, DiscoveryListener *controller) {
  if (kind == 1) {
    auto task = searchNetwork(controller);
    co_return co_await task;
  }
  if (kind == 0) {
    const bool listed = searchUsbPrinters();
    co_return listed;
  }
  co_return true;
}

}  // namespace sdk_func
