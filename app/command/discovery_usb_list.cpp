#include "command/discovery_usb_list.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace sdk_func {

void appendUsbPrinters(const QString &usbList, QList<Printer> &list) {
  const QStringList entries = usbList.split(QLatin1Char(';'));
  for (const QString &entry : entries) {
    if (entry.isEmpty()) {
      continue;  // the piece after the closing ";"
    }
    const QStringList fields = entry.split(QLatin1Char(':'));
    if (fields.size() < 3) {
      throw std::invalid_argument("USB printer entry without name, port and id: " + entry.toStdString());
    }
    const QString &portText = fields[1];
    bool ok = false;
    const int port = portText.size() >= 6 ? portText.mid(3, 3).toInt(&ok) : 0;
    if (!ok) {
      throw std::invalid_argument("USB printer entry with a bad port: " + entry.toStdString());
    }
    Printer printer;
    const QString &name = fields[0];
    if (name == QStringLiteral("UnknownPrinter")) {
      printer.name = name;
      printer.model = name;
    } else {
      printer.name = name;
      printer.driverName = name;
      printer.model = QString(name).remove(QStringLiteral("ZANTOR "));
    }
    printer.uid = fields[2];
    printer.usbport = port;
    const bool known =
        std::any_of(list.cbegin(), list.cend(), [&](const Printer &p) { return p.usbport == port; });
    if (!known) {
      list.append(printer);
    }
  }
}

}  // namespace sdk_func
