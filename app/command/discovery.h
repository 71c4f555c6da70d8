#pragma once

#include "command/discovery_network_policy.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUdpSocket;

// What a search tells the page that shows the found printers.
class DiscoveryListener {
 public:
  virtual ~DiscoveryListener() = default;
  virtual void addPrinterToList(const QList<Printer> &printers) = 0;
};

// Where the network search sends and listens. The defaults are the printers' real
// group and port on every interface of the machine; tests put loopback targets here
// so that nothing leaves the machine.
struct DiscoveryNetwork {
  QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
  quint16 port = 5354;
  QHostAddress multicastGroup = QHostAddress(QStringLiteral("224.0.0.251"));
  // The machine's interfaces; none means the listing failed (with the error text).
  std::function<std::optional<QList<DiscoveryInterface>>(QString *error)> listInterfaces;
  // In place of the targets worked out from the interfaces, when set.
  std::optional<QStringList> broadcastTargets;
};

namespace sdk_func {

// Kind 1: the network search (answers arrive for 10 s after it returns true);
// kind 0: the USB list into globals::printerList_usb; other kinds do nothing (true).
// False when another call is setting up or the network search could not start.
QCoro::Task<bool> searchPrinter(int kind, DiscoveryListener *controller = nullptr);
// A network search is setting up (the re-entrance guard of searchPrinter).
bool searchInProgress();

void _schedulePrinterDiscoveryFallbacks(QUdpSocket *socket, const QByteArray &datagram);
void _sendPrinterDiscoveryBroadcasts(QUdpSocket *socket, const QByteArray &datagram);
QStringList _printerDiscoveryBroadcastTargets();

// The discovery datagram: both request lines (126 bytes).
QByteArray discoveryDatagram();

// The network the search uses (tests); a default-made value restores the real one.
void setDiscoveryNetwork(DiscoveryNetwork network);
const DiscoveryNetwork &discoveryNetwork();
// The machine's interfaces, from the system.
std::optional<QList<DiscoveryInterface>> systemInterfaces(QString *error);

// The search's socket is open (tests).
bool discoverySocketOpen();
int discoveryEpoch();

}  // namespace sdk_func
