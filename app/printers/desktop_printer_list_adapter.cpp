#include "printers/desktop_printer_list_adapter.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "printers/printers_controller.h"

#include <QSet>

namespace {

// Whether a map handed back stands for the same printer as a listed entry: the same
// uid, address and USB port (a status write changes none of them).
bool samePrinter(const nlohmann::ordered_json &listed, const nlohmann::ordered_json &given) {
  for (const char *key : {"uid", "IP", "usbport", "connectType"}) {
    const auto a = listed.find(key);
    const auto b = given.find(key);
    const bool hasA = a != listed.end();
    const bool hasB = b != given.end();
    if (hasA != hasB || (hasA && jsonText(*a) != jsonText(*b))) {
      return false;
    }
  }
  return true;
}

}  // namespace

DesktopPrinterListAdapter::DesktopPrinterListAdapter(PrintersController &printers) : _printers(printers) {}

QList<nlohmann::ordered_json> DesktopPrinterListAdapter::entries() const {
  QList<nlohmann::ordered_json> out;
  out.reserve(_printers.connectedPrinterList.size());
  for (const PrinterEntry &entry : _printers.connectedPrinterList) {
    out << entry.json();
  }
  return out;
}

void DesktopPrinterListAdapter::setEntries(const QList<nlohmann::ordered_json> &entries) {
  const QList<PrinterEntry> old = _printers.connectedPrinterList;
  QSet<int> used;
  QList<PrinterEntry> next;
  next.reserve(entries.size());
  for (int i = 0; i < entries.size(); ++i) {
    const nlohmann::ordered_json &given = entries[i];
    int match = -1;
    // The same position first: the usual case is a status written into one entry.
    if (i < old.size() && !used.contains(i) && samePrinter(old[i].json(), given)) {
      match = i;
    }
    for (int j = 0; match < 0 && j < old.size(); ++j) {
      if (!used.contains(j) && samePrinter(old[j].json(), given)) {
        match = j;
      }
    }
    if (match < 0) {
      next << PrinterEntry(given);
      continue;
    }
    used.insert(match);
    if (old[match].json() != given) {
      old[match].json() = given;
    }
    next << old[match];
  }
  _printers.connectedPrinterList = next;
}

void DesktopPrinterListAdapter::update() {
  _printers.notify();
}

void DesktopPrinterListAdapter::resetPrimaryIndex() {
  _printers.primaryIndex = 0;
}

void DesktopPrinterListAdapter::addConnectedPrinterList(const nlohmann::ordered_json &entry) {
  _printers.addConnectedPrinterList(PrinterEntry(entry));
}

QCoro::Task<bool> DesktopPrinterListAdapter::setPrimary(int index, bool switchDisplay) {
  const bool switched = co_await _printers.setPrimary(index, switchDisplay);
  co_return switched;
}

QCoro::Task<int> DesktopPrinterListAdapter::switchCurrentMainPrinter(int index) {
  const int result = co_await _printers.switchCurrentMainPrinter(index);
  co_return result;
}

namespace printers {

bool registerDesktopPrinterList() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<DesktopPrinterList>()) {
    return true;
  }
  auto *pc = locator.tryFind<PrintersController>(QStringLiteral("pc"));
  if (!pc) {
    sdk_func::warning(
        QStringLiteral("[printers] no PrintersController \"pc\": the status state has no printer list"));
    return false;
  }
  locator.put<DesktopPrinterList>(std::make_unique<DesktopPrinterListAdapter>(*pc));
  return true;
}

}  // namespace printers
