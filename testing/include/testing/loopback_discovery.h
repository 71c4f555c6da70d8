#pragma once

// For tests whose program code may search for printers: a discovery network that stays
// on this machine. Include only in tests that link the command module and printer_sim.

#include "command/discovery.h"
#include "printer_sim/printer_simulator.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <optional>

namespace testing_support {

// The search binds to a loopback address of its own, asks group in place of the
// multicast group and sends its broadcasts to targets only; the machine's interfaces
// are never listed. Without a group the search asks another loopback address of its
// own, which no printer listens on.
inline DiscoveryNetwork loopbackDiscovery(QHostAddress group = {}, QStringList targets = {}) {
  DiscoveryNetwork net;
  net.bindAddress = printer_sim::pickLoopbackAddress();
  net.multicastGroup = group.isNull() ? printer_sim::pickLoopbackAddress() : group;
  net.broadcastTargets = std::move(targets);
  net.listInterfaces = [](QString *) {
    return std::optional<QList<DiscoveryInterface>>(QList<DiscoveryInterface>{});
  };
  return net;
}

}  // namespace testing_support
