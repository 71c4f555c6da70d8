/*
 * Holds the printer lists behind the user interface: the rows a search has found, with their
 * ticks, and the connected printers with the primary one among them. A search goes from
 * initPrinterList through addPrinterToList for its answers to update_loading. On that path
 * addPrintersList leaves out printers that are known or have no endpoint and makes rows of the
 * rest. Connected printers enter through addConnectedPrinterList, which folds a printer met again
 * into its existing row. Entries are shared handles, so a value set here shows wherever the same
 * entry is held.
 */
#include "printers/printers_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/printer.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_discovery_deduplication_policy.h"
#include "printers/printer_display_fields.h"
#include "printers/printer_link.h"
#include "printers/printers_series.h"

#include <algorithm>

PrintersController::PrintersController(QObject *parent) : QObject(parent) {}

PrintersController &PrintersController::find(const QString &tag) {
  return core::ServiceLocator::instance().find<PrintersController>(tag);
}

// The holder is brought up to date before the signal, so a slot that reads it sees the new lists.
// With no service registered, or one of another type, the cast gives null and only the signal is
// sent.
void PrintersController::notify() {
  if (auto *holder = dynamic_cast<ConnectionStatusHolder *>(
          core::ServiceLocator::instance().tryFind<UpdateConnectInfo>())) {
    holder->syncMirrors();
  }
  emit changed();
}

// --- discovery pass ------------------------------------------------------------

void PrintersController::initPrinterList() {
  // The index needs no reset here: its next follow() finds the list shorter than before and starts
  // again.
  discoveredPrinters.clear();
  isLoading = true;
  globals::printerList.clear();
  selectionFlags.clear();
  selectedIndex = -1;
  notify();
}

void PrintersController::update_loading() {
  isLoading = false;
  notify();
}

void PrintersController::addPrinterToList(const QList<Printer> &printers) {
  addPrintersList(printers);
  const bool anyTicked =
      std::find(selectionFlags.begin(), selectionFlags.end(), true) != selectionFlags.end();
  if (anyTicked) {
    // Rows are only appended during a search, so padding at the end keeps each tick on its row:
    // ticks {false, true} with four rows become {false, true, false, false}.
    while (selectionFlags.size() < discoveredPrinters.size()) {
      selectionFlags.append(false);
    }
  } else {
    selectionFlags = QList<bool>(discoveredPrinters.size(), false);
  }
  notify();
}

void PrintersController::addPrintersList(const QList<Printer> &printers) {
  using namespace printer_display_fields;
  for (const Printer &printer : printers) {
    // Followed inside the loop, so the row just added for one printer counts for the next, and a
    // printer that appears twice in one batch gets a single row.
    _discoveredIndex.follow(discoveredPrinters);
    if (_discoveredIndex.knows(connectedPrinterList, printer)) {
      continue;
    }
    const bool usb = isUsbPrinterDiscovery(printer.IP, printer.usbport);
    std::optional<QString> endpoint;
    if (!usb) {
      // The printer's name serves as its host name: a printer named "lab" without a usable address
      // is reached as "lab.local".
      endpoint = resolvePrinterNetworkEndpoint(printer.IP, printer.name, printer.wifiIP);
      // A network row without an endpoint would give a connect nothing to go to, so none is made.
      if (!endpoint) {
        sdk_func::info(QStringLiteral("[PrintersController/addPrintersList] 忽略缺少有效网络端点的发现条目"));
        continue;
      }
    }
    // "nothing" marks a row without a network address; isUsbPrinterDiscovery and
    // checkSamePrinter_o read it that way.
    const QString ip = usb ? QStringLiteral("nothing") : *endpoint;
    // A printer without a usable name shows its endpoint instead. Over USB the fallback is
    // "nothing", which is not usable either, so the name stays empty.
    const QString name = _usablePrinterField(std::optional(printer.name))
                             .value_or(_usablePrinterField(std::optional(ip)).value_or(QString()));
    const QString message = usb ? usbMessage(printer.usbport) : networkMessage(ip, printer.usbport);
    nlohmann::ordered_json values{
        {"name", name.toStdString()},
        {"hostname", endpoint.value_or(QString()).toStdString()},
        {"driverName", printer.driverName.toStdString()},
        {"message", message.toStdString()},
        {"IP", ip.toStdString()},
        {"model", printer.model.toStdString()},
        {"uid", printer.uid.toStdString()},
        {"status", printer.status},
        {"usbport", printer.usbport},
        {"icon", modelPic(printer.model).toStdString()},
        {"connectType", usb ? 0 : 1},
        {"wifiIP", printer.wifiIP.toStdString()},
        {"currentStatus", ""},
    };
    discoveredPrinters.append(PrinterEntry(std::move(values)));
  }
  notify();
}

// Walks the lists rather than asking the index, so it needs no follow() first.
int PrintersController::checkSamePrinter(const Printer &printer) const {
  return PrinterDiscoveryDeduplicationPolicy::findKnown(connectedPrinterList, discoveredPrinters, printer);
}

// Toggles the tick of one row; a row outside the flags is ignored. selectedIndex then holds the
// row toggled last while a tick is left, else -1.
void PrintersController::select_printer(int row) {
  if (row < 0 || row >= selectionFlags.size()) {
    return;
  }
  selectionFlags[row] = !selectionFlags[row];
  const bool anyTicked =
      std::find(selectionFlags.begin(), selectionFlags.end(), true) != selectionFlags.end();
  selectedIndex = anyTicked ? row : -1;
  notify();
}

// --- connected list ------------------------------------------------------------

void PrintersController::update_connectedPrinterList(const QList<PrinterEntry> &entries) {
  connectedPrinterList = entries;
  notify();
}

void PrintersController::addConnectedPrinterList(const PrinterEntry &entry) {
  // The check also does the merging: on true the existing row has already been updated, and
  // appending would list the printer twice.
  if (checkSamePrinter_o(entry)) {
    return;
  }
  connectedPrinterList.append(entry);
  notify();
}

// More than a test: when the printer is known, its row takes the new address, message and link
// type and the result is true. Other values of the entry, such as its name, are not carried over.
// False leaves the list as it was.
bool PrintersController::checkSamePrinter_o(const PrinterEntry &entry) {
  auto it = std::find_if(connectedPrinterList.begin(), connectedPrinterList.end(),
                         [&entry](const PrinterEntry &known) { return isSamePrinter(known, entry); });
  if (it == connectedPrinterList.end()) {
    return false;
  }
  // A copy of the handle, so the set() calls below write to the listed entry and to whoever else
  // holds it.
  const PrinterEntry existing = *it;
  auto ipOf = [](const PrinterEntry &e) {
    const QString ip = e.text("IP");
    return ip == QStringLiteral("nothing") ? QString() : ip;
  };
  auto usbOf = [](const PrinterEntry &e) {
    const int port = e.integer("usbport").value_or(0);
    return port == 0 ? QString() : printer_display_fields::threeDigitPort(port);
  };
  const QString oldIp = ipOf(existing);
  const QString newIp = ipOf(entry);
  const QString oldUsb = usbOf(existing);
  const QString newUsb = usbOf(entry);
  QString message;
  if (!oldIp.isEmpty() || !newIp.isEmpty()) {
    // The address the printer answered from now: a printer that moved, or a second
    // printer that answers with the same serial, is reached where this connect reached it.
    const QString ip = newIp.isEmpty() ? oldIp : newIp;
    existing.set("IP", ip.toStdString());
    message = QStringLiteral("IP:") + ip;
    // The row no longer names the old address: nothing keeps a link to it open.
    if (!oldIp.isEmpty() && oldIp != ip && oldIp != globals::currentIp) {
      sdk_func::info(QStringLiteral("[printers] ") + oldIp + QStringLiteral(" folded into the row of ") + ip +
                     QStringLiteral(" by its serial: its link is closed"));
      printerLink().closeLinkOf(oldIp);
    }
  }
  if (!oldUsb.isEmpty() || !newUsb.isEmpty()) {
    const QString port = oldUsb == newUsb ? newUsb : (oldUsb.isEmpty() ? newUsb : oldUsb);
    // A printer known at address a without a USB port and now met on port 2 gets "IP:a & USB:002".
    message += (message.isEmpty() ? QString() : QStringLiteral(" & ")) + QStringLiteral("USB:") + port;
  }
  existing.set("message", message.toStdString());
  // Different link types mean the printer was met both ways, and the row then counts as a network
  // one: 0 and 1 give 1 in either order.
  if (existing.value("connectType") != entry.value("connectType")) {
    existing.set("connectType", 1);
  }
  notify();
  return true;
}

void PrintersController::addAllInfo_connectedPrinter(int index, const nlohmann::ordered_json &map) {
  if (index < 0 || index >= connectedPrinterList.size()) {
    return;
  }
  connectedPrinterList[index].merge(map);
  notify();
}

void PrintersController::addPrimary2ConnectedList(int index) {
  if (index < 0 || index >= connectedPrinterList.size()) {
    return;
  }
  // The mark is taken off all entries before one gets it, so the list never ends up with two
  // primary printers. It is the text "true" or "false", not a bool, so isTrue() would not find it.
  for (const PrinterEntry &entry : connectedPrinterList) {
    entry.set("isPrimary", "false");
  }
  connectedPrinterList[index].set("isPrimary", "true");
  primaryIndex = index;
  // Follows the primary printer. Unlike isPrimary this value must be a bool; an absent key or the
  // text "true" gives false.
  globals::isOldPrinter = connectedPrinterList[index].isTrue("isOldPrinter");
  notify();
}

void PrintersController::setPressIndex(int index) {
  pressIndex = index;
  notify();
}

// Only computes the offset; the scrolling is left to the caller. With 20 entries row 3 gives 165,
// while row 10 is capped at row 7 and gives 385. Fewer than 14 entries give 0.
double PrintersController::scrollToItem(int row) {
  const auto n = static_cast<int>(connectedPrinterList.size());
  const double offset = n >= 14 ? std::min(row, n - 13) * 55.0 : 0.0;
  notify();
  return offset;
}

// Matches any part of a name, whatever its case. An empty text matches all entries, and printers
// that share a name give it once each.
QStringList PrintersController::search(const QString &text) {
  QStringList names;
  const QString needle = text.toLower();
  for (const PrinterEntry &entry : connectedPrinterList) {
    const QString name = entry.text("name");
    if (name.toLower().contains(needle)) {
      names.append(name);
    }
  }
  notify();
  return names;
}

// Reads the marks on the entries and not primaryIndex, so it still fits after the list has been
// replaced. Walking from the end makes the last marked entry win; an empty list starts at -1 and
// skips the loop.
int PrintersController::getMainPrinterIndex() const {
  for (auto i = connectedPrinterList.size() - 1; i >= 0; --i) {
    if (connectedPrinterList[i].text("isPrimary") == QStringLiteral("true")) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// An index out of range gives the empty text, so the -1 of getMainPrinterIndex can be passed in
// directly.
QString PrintersController::getCurrentStatus(int index) const {
  if (index < 0 || index >= connectedPrinterList.size()) {
    return {};
  }
  return connectedPrinterList[index].text("currentStatus");
}

QString PrintersController::modelPic(const QString &model) {
  return PrintersSeries::modelPic(model);
}
