#pragma once

#include "link/printer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// One network interface as the discovery sees it.
struct DiscoveryInterface {
  QString name;
  int index = 0;          // the system's interface index (0: unknown)
  QStringList addresses;  // IPv4 and IPv6 texts as the system writes them
};

// The pure rules of the printer discovery: address parsing, the broadcast targets of
// the local private subnets, and the answers of the printers.
namespace PrinterDiscoveryNetworkPolicy {

// The four numbers of a dotted IPv4 text, or none.
std::optional<std::array<int, 4>> _parseIpv4(const QString &text);

// "255.255.255.255", then the /24 broadcast address of every private IPv4 address
// (10/8, 172.16/12, 192.168/16), each once, in the order found.
QStringList broadcastTargetsFor(const QList<DiscoveryInterface> &interfaces);

// A printer from one answer datagram (its source address as IP), or none when the
// text is not a printer's discovery answer.
std::optional<Printer> parseAnswer(const QByteArray &datagram, const QString &sourceIp);

}  // namespace PrinterDiscoveryNetworkPolicy
