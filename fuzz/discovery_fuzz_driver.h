#pragma once

#include "command/discovery_network_policy.h"

#include <QByteArray>
#include <QList>

#include <vector>

// What a peer that answers the printer search sends: answer datagrams (cut at NUL
// bytes), each read and added to the found printers as the search does.
namespace decoder_fuzz {

inline void discoveryAnswers(const QByteArray &input) {
  QList<Printer> found;
  for (const QByteArray &datagram : input.split('\0')) {
    const auto printer = PrinterDiscoveryNetworkPolicy::parseAnswer(datagram, QStringLiteral("127.9.8.7"));
    if (!printer || printer->name.isEmpty()) {
      continue;
    }
    bool known = false;
    for (const Printer &p : found) {
      known = known || p.name == printer->name;
    }
    if (!known) {
      found.append(*printer);
    }
  }
}

inline std::vector<QByteArray> discoveryAnswerSeeds() {
  return {"#ZantorDiscovery;response;1;2;ZT-410;ZT410;UID-1;x",
          QByteArray("#ZantorDiscovery;response;1;2;Desk;drv;ZT;U2;10.0.0.9\n") + '\0' +
              "#ZantorDiscovery;response;1;2;Desk;drv;ZT;U2;10.0.0.9;x",
          "#ZantorDiscovery;request;1;2;3;4;5;6"};
}

}  // namespace decoder_fuzz
