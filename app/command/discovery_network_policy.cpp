#include "command/discovery_network_policy.h"

namespace PrinterDiscoveryNetworkPolicy {

std::optional<std::array<int, 4>> _parseIpv4(const QString &text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) {
    return std::nullopt;
  }
  std::array<int, 4> numbers{};
  for (int i = 0; i < 4; ++i) {
    const QString &part = parts[i];
    if (part.isEmpty() || (part.size() > 1 && part.startsWith(QLatin1Char('0')))) {
      return std::nullopt;
    }
    for (QChar c : part) {
      if (!c.isDigit() || c.unicode() > '9') {
        return std::nullopt;
      }
    }
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok || value < 0 || value > 255) {
      return std::nullopt;
    }
    numbers[i] = value;
  }
  return numbers;
}

QStringList broadcastTargetsFor(const QList<DiscoveryInterface> &interfaces) {
  QStringList targets{QStringLiteral("255.255.255.255")};
  for (const DiscoveryInterface &iface : interfaces) {
    for (const QString &address : iface.addresses) {
      const auto n = _parseIpv4(address);
      if (!n) {
        continue;
      }
      const bool isPrivate = (*n)[0] == 10 || ((*n)[0] == 172 && (*n)[1] >= 16 && (*n)[1] <= 31) ||
                             ((*n)[0] == 192 && (*n)[1] == 168);
      if (!isPrivate) {
        continue;
      }
      const QString target = address.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".255");
      if (!targets.contains(target)) {
        targets << target;
      }
    }
  }
  return targets;
}

std::optional<Printer> parseAnswer(const QByteArray &datagram, const QString &sourceIp) {
  const QString text = QString::fromUtf8(datagram).trimmed();
  if (!text.startsWith(QStringLiteral("#ZantorDiscovery;response;"))) {
    return std::nullopt;
  }
  const QStringList f = text.split(QLatin1Char(';'));
  if (f.size() < 8) {
    return std::nullopt;
  }
  Printer printer;
  printer.IP = sourceIp;
  printer.name = f[4];
  if (f.size() == 8) {
    printer.model = f[5];
    printer.uid = f[6];
  } else if (f.size() == 9 || f.size() == 10) {
    printer.driverName = f[5];
    printer.model = f[6];
    printer.uid = f[7];
    if (f.size() == 10) {
      printer.wifiIP = f[8];
    }
  }
  return printer;
}

}  // namespace PrinterDiscoveryNetworkPolicy
