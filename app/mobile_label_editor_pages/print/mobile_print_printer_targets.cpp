/*
 * Builds the list of printers the print screen offers, picks the selected one and words the
 * drop-down. Control runs from load to fromLists, which merges the two dashboard lists first and
 * only then chooses an index, so that index, key and name all refer to the merged list. The
 * current printer is read from the globals namespace rather than passed in, so results depend on
 * its value at the time of the call. Entries are loosely typed JSON, which is why fields are read
 * through the helpers at the top.
 */
#include "mobile_label_editor_pages/print/mobile_print_printer_targets.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_connection_state.h"

#include <algorithm>

namespace {

using Entry = MobilePrintPrinterTargets::Entry;

// A value that is not a string comes back as its JSON text: 2 gives "2" and a boolean true gives
// "true". Callers can therefore compare a field without knowing how it was stored. Absent and null
// both give an empty string.
QString textOf(const Entry &entry, const char *key) {
  if (!entry.is_object())
    return {};
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null())
    return {};
  return found->is_string() ? QString::fromStdString(found->get<std::string>())
                            : QString::fromStdString(found->dump());
}

// Takes a JSON integer or text holding one, so 2 and "2" both give 2. Null, 2.5 or other text
// gives the fallback.
int connectTypeOf(const Entry &entry, int fallback) {
  if (!entry.is_object())
    return fallback;
  const auto found = entry.find("connectType");
  if (found == entry.end())
    return fallback;
  if (found->is_number_integer())
    return found->get<int>();
  bool ok = false;
  const int type = textOf(entry, "connectType").toInt(&ok);
  return ok ? type : fallback;
}

// Only a JSON boolean counts here; the text "true" does not.
bool isCompatEntry(const Entry &entry) {
  if (!entry.is_object())
    return false;
  const auto found = entry.find("isOldPrinter");
  return found != entry.end() && found->is_boolean() && found->get<bool>();
}

QString nameOrPrinter(const Entry &entry) {
  const QString name = textOf(entry, "name");
  return name.isEmpty() ? QStringLiteral("Printer") : name;
}

}  // namespace

// Has the same form as currentTargetKey, so the two can be compared as strings.
QString MobilePrintPrinterTargets::targetKey(const Entry &entry) {
  return QString::number(connectTypeOf(entry, 1)) + QLatin1Char(':') + globals::mobilePrinterTargetId(entry);
}

QString MobilePrintPrinterTargets::nameOf(const Entry &entry) {
  return nameOrPrinter(entry);
}

QString MobilePrintPrinterTargets::currentTargetKey() {
  const Entry &current = globals::currentMobilePrinter;
  // The type falls back to the global one here, not to 1 as in targetKey.
  const int type = connectTypeOf(current, globals::connectType);
  QString id = current.is_object() && !current.empty() ? globals::mobilePrinterTargetId(current) : QString();
  // Without an id in the record, the type decides which global stands in: the Bluetooth id for 2,
  // the IP for anything else.
  if (id.isEmpty())
    id = type == 2 ? globals::currentBleId : globals::currentIp;
  return id.isEmpty() ? QString() : QString::number(type) + QLatin1Char(':') + id;
}

MobilePrintPrinterTargets::EntryList MobilePrintPrinterTargets::mergeCompatPrinters(EntryList entries,
                                                                                    const EntryList &compat) {
  const QString ip = textOf(globals::currentMobilePrinter, "IP");
  // Without this return, an empty IP would match each candidate that has none.
  if (ip.isEmpty())
    return entries;
  for (const Entry &candidate : compat) {
    if (textOf(candidate, "IP") != ip)
      continue;
    const int type = connectTypeOf(candidate, 1);
    // The connect type must match too: an entry with the same IP but another type stays, and the
    // candidate is appended beside it.
    const auto there = std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
      return textOf(entry, "IP") == ip && connectTypeOf(entry, 1) == type;
    });
    // The address is a compatibility printer, so that is what the pipeline prints to:
    // an ordinary entry of the same address stands in its place, else choosing it
    // would leave compatibility printing for a printer that does not speak the rest.
    if (there == entries.end())
      entries.append(candidate);
    else if (!isCompatEntry(*there))
      *there = candidate;
  }
  return entries;
}

MobilePrintPrinterTargets MobilePrintPrinterTargets::load(const MobileDashboardController *dashboard) {
  if (!dashboard)
    return {};
  return fromLists(dashboard->connectedList, dashboard->compatPrinters(), true);
}

MobilePrintPrinterTargets MobilePrintPrinterTargets::fromLists(const EntryList &connected,
                                                               const EntryList &compat, bool hasDashboard) {
  MobilePrintPrinterTargets targets;
  targets.hasDashboard = hasDashboard;
  targets.entries = mergeCompatPrinters(connected, compat);
  if (targets.entries.isEmpty())
    return targets;
  const QString ip = textOf(globals::currentMobilePrinter, "IP");
  int index = -1;
  // An empty IP would otherwise select the first entry that lacks one.
  if (!ip.isEmpty()) {
    for (qsizetype i = 0; i < targets.entries.size() && index < 0; ++i)
      if (textOf(targets.entries[i], "IP") == ip)
        index = int(i);
  }
  // Runs only while no IP matched. The text comparison accepts isPrimary as a boolean or as a
  // string.
  for (qsizetype i = 0; i < targets.entries.size() && index < 0; ++i)
    if (textOf(targets.entries[i], "isPrimary") == QLatin1String("true"))
      index = int(i);
  // No match leaves -1, which becomes 0; that index exists because an empty list returned earlier.
  targets.selectedIndex = std::max(index, 0);
  targets.selectedKey = targetKey(targets.entries[targets.selectedIndex]);
  targets.selectedName = nameOrPrinter(targets.entries[targets.selectedIndex]);
  return targets;
}

QStringList MobilePrintPrinterTargets::items() const {
  QStringList texts;
  // One text per entry in the same order, so a position in the drop-down is also an index into
  // entries.
  for (const Entry &entry : entries) {
    const QString address = connectTypeOf(entry, 1) == 2 ? i18n::tr(QStringLiteral("DEF_LANG_BLUETOOTH"))
                            : hasDashboard               ? PrinterConnectionState::getPrinterIP(entry)
                                                         : textOf(entry, "IP");
    texts.append(nameOrPrinter(entry) + QStringLiteral(" (") + address + QLatin1Char(')'));
  }
  if (!texts.isEmpty())
    return texts;
  const QString ip = textOf(globals::currentMobilePrinter, "IP");
  const QString name = textOf(globals::currentMobilePrinter, "name");
  if (!ip.isEmpty() || !name.isEmpty())
    return {(name.isEmpty() ? QStringLiteral("Printer") : name) + QStringLiteral(" (") + ip +
            QLatin1Char(')')};
  if (!globals::currentIp.isEmpty())
    return {QStringLiteral("Printer (") + globals::currentIp + QLatin1Char(')')};
  return {i18n::tr(QStringLiteral("mobilePrintNoPrinterFound"))};
}
