/*
 * Filters the loosely filled fields of a printer into what the lists show and works out how the
 * printer is reached. _usablePrinterField is the common sieve: the display name and the network
 * endpoint are each the first candidate that passes it. The message texts carry meaning beyond
 * display, since PrinterDiscoveryDeduplicationPolicy looks for "IP" and "USB" in an entry's
 * message.
 */
#include "printers/printer_display_fields.h"

namespace printer_display_fields {

std::optional<QString> _usablePrinterField(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return std::nullopt;
  }
  return _usablePrinterField(std::optional<QString>(jsonText(value)));
}

std::optional<QString> _usablePrinterField(const std::optional<QString> &value) {
  if (!value) {
    return std::nullopt;
  }
  const QString trimmed = value->trimmed();
  const QString lower = trimmed.toLower();
  if (trimmed.isEmpty() || lower == QStringLiteral("nothing") || lower == QStringLiteral("null")) {
    return std::nullopt;
  }
  // The lower-cased copy serves the comparison only; the text returned keeps its case.
  return trimmed;
}

QString printerDisplayName(const PrinterEntry &entry) {
  if (auto name = _usablePrinterField(entry.value("name"))) {
    return *name;
  }
  if (auto ip = _usablePrinterField(entry.value("IP"))) {
    return *ip;
  }
  return {};
}

QString printerDisplayIcon(const PrinterEntry &entry) {
  const nlohmann::ordered_json icon = entry.value("icon");
  // The type is checked first because get<std::string>() throws on a value that is not a string.
  // An absent icon arrives as null and ends at the generic picture.
  if (icon.is_string() && !icon.get<std::string>().empty()) {
    return QString::fromStdString(icon.get<std::string>());
  }
  return QStringLiteral("assets/printers/qv.png");
}

QString printerDisplayMessage(const PrinterEntry &entry) {
  return entry.text("message");
}

bool isUsbPrinterDiscovery(const std::optional<QString> &ip, const nlohmann::ordered_json &usbport) {
  // A missing or empty ip does not mean USB; only the word "nothing" does.
  if (!ip || ip->trimmed().toLower() != QStringLiteral("nothing")) {
    return false;
  }
  const std::optional<int> port = jsonInteger(usbport);
  return port && *port >= 1;
}

// wifiIP is tried before hostname, although it comes last in the parameters. With ip "nothing", an
// empty wifiIP and hostname "lab" the result is "lab.local".
std::optional<QString> resolvePrinterNetworkEndpoint(const std::optional<QString> &ip,
                                                     const std::optional<QString> &hostname,
                                                     const std::optional<QString> &wifiIP) {
  if (auto usable = _usablePrinterField(ip)) {
    return usable;
  }
  if (auto usable = _usablePrinterField(wifiIP)) {
    return usable;
  }
  if (auto host = _usablePrinterField(hostname)) {
    if (host->toLower().endsWith(QStringLiteral(".local"))) {
      return host;
    }
    return *host + QStringLiteral(".local");
  }
  return std::nullopt;
}

QString threeDigitPort(int port) {
  // Three is the least width, not a limit: 1000 stays "1000".
  return QStringLiteral("%1").arg(port, 3, 10, QLatin1Char('0'));
}

QString usbMessage(int port) {
  return QStringLiteral("USB : ") + threeDigitPort(port);
}

QString networkMessage(const QString &address, int usbport) {
  QString message = QStringLiteral("IP : ") + address + QStringLiteral(" ");
  if (usbport != 0) {
    message += QStringLiteral("; ") + usbMessage(usbport);
  }
  return message;
}

}  // namespace printer_display_fields
