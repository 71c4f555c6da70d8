#pragma once

#include "printers/printer_discovery_deduplication_policy.h"
#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

class Printer;

// The desktop printer lists: the printers of the current discovery pass and the
// printers connected since start, one of them the primary (current) printer.
// Registered twice, under the tags "pc" (desktop pages) and "mobile" (the phone
// dashboard, which uses the discovery list only).
class PrintersController : public QObject {
  Q_OBJECT

 public:
  explicit PrintersController(QObject *parent = nullptr);

  // The registered instance of the tag (throws std::logic_error when none is).
  static PrintersController &find(const QString &tag = QStringLiteral("pc"));

  QList<PrinterEntry> connectedPrinterList;
  QList<PrinterEntry> discoveredPrinters;
  QList<bool> selectionFlags;
  int selectedIndex = -1;
  int primaryIndex = 0;
  int pressIndex = -1;
  bool isLoading = true;

  // Discovery pass.
  void initPrinterList();
  void update_loading();
  void addPrinterToList(const QList<Printer> &printers);
  void addPrintersList(const QList<Printer> &printers);
  int checkSamePrinter(const Printer &printer) const;
  void select_printer(int row);

  // Connected list.
  void update_connectedPrinterList(const QList<PrinterEntry> &entries);
  void addConnectedPrinterList(const PrinterEntry &entry);
  // Merges a second link of a connected printer into its entry; false when no entry
  // has the uid (the caller appends).
  bool checkSamePrinter_o(const PrinterEntry &entry);
  void addAllInfo_connectedPrinter(int index, const nlohmann::ordered_json &map);
  void addPrimary2ConnectedList(int index);
  void setPressIndex(int index);
  double scrollToItem(int row);
  QStringList search(const QString &text);
  int getMainPrinterIndex() const;
  QString getCurrentStatus(int index) const;

  static QString modelPic(const QString &model);

  // Switching and removing (the current printer).
  QCoro::Task<bool> setPrimary(int index, bool switchDisplay = true);
  QCoro::Task<int> switchCurrentMainPrinter(int index, bool batchReadBack = false, bool switchDisplay = true);
  QCoro::Task<> deletePrinter(int index, bool mainPage = false);
  QCoro::Task<> repairConnectionDisplayState();

  // Tells the views to rebuild (and the copies of the current entry to follow).
  void notify();

 signals:
  void changed();

 private:
  // The discovered rows' uids and names, kept between merges of the search's list.
  DiscoveredRowsIndex _discoveredIndex;
};
