#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

class MobileDashboardController;

// The printers the phone print screen offers: the dashboard's connected printers plus
// the compatibility printer that is the current target, which of them is selected, and
// the texts of the printer drop-down.
struct MobilePrintPrinterTargets {
  using Entry = nlohmann::ordered_json;
  using EntryList = QList<nlohmann::ordered_json>;

  EntryList entries;
  int selectedIndex = 0;
  QString selectedKey;
  QString selectedName;
  bool hasDashboard = false;

  // The connect type (1 when absent), ":" and the printer's target id.
  static QString targetKey(const Entry &entry);
  // Its "name", or "Printer" when absent or empty.
  static QString nameOf(const Entry &entry);
  // The same for the current printer; empty when it has no id.
  static QString currentTargetKey();
  // The compatibility printers whose "IP" is the current printer's: each joins the list,
  // or takes the place of an ordinary entry with the same "IP" and connect type.
  static EntryList mergeCompatPrinters(EntryList entries, const EntryList &compat);
  // From the registered dashboard; nothing without one.
  static MobilePrintPrinterTargets load(const MobileDashboardController *dashboard);
  // The selection from the lists: the current printer's "IP", else the primary one, else 0.
  static MobilePrintPrinterTargets fromLists(const EntryList &connected, const EntryList &compat,
                                             bool hasDashboard);

  // "name (address)" per entry; without entries the current printer's item, else
  // "Printer (ip)", else the no-printer text.
  QStringList items() const;
};
