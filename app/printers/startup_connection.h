#pragma once

#include "printers/printer_entry.h"
#include "printers/startup_gate.h"
#include "transport/usb_probe_backoff.h"

#include "core/timer.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class Printer;
class PrintersController;
class ConnectionStatusHolder;

// What the desktop home page does with printers from its creation on: the saved
// network printer is reconnected once through the start-up gate, then the maker's
// USB printers are searched every 3 s: new ones are connected (older printers are
// listed without a session), gone ones are pruned, and failing ones are held back by
// the probe back-off and the 30 s connect cool-down. No widgets: the page owns one
// and rebuilds when it notifies.
class StartupConnection : public QObject {
  Q_OBJECT

 public:
  // Finds PrintersController "pc" and the connection-status holder in the service
  // locator (throws std::logic_error when either is missing). The gate is shared
  // with the opening of files handed over by a second program start.
  explicit StartupConnection(StartupGate &gate, QObject *parent = nullptr);
  ~StartupConnection() override;

  // The creation sequence: the bootstrap through the gate, the file named at start,
  // the close guard. Nothing of it is awaited.
  void initState();
  // Opens label files (the page's _openExternalZnteFiles); set by the page.
  std::function<QCoro::Task<>(QStringList)> openExternalZnteFiles;

  QCoro::Task<> connectSavePrinter();
  QCoro::Task<> connectPrinter_IP(QString ip);
  QCoro::Task<> _searchPrinters();
  QCoro::Task<> _SearchAndConnectUSBPrinter();
  QCoro::Task<> checkPrinterIsLine_usb();
  bool checkPrinterIsLine_usb1(const QString &uid) const;
  void _forgetUsbFailureNoticesForAbsentDevices();
  bool _isUsbConnectCoolingDown(int port);
  void _markUsbConnectFailed(int port);
  void _clearUsbConnectFailed(int port);
  static QString _usbRetryKey(int port);
  QCoro::Task<bool> _checkQVPrinter(int port);
  void parseFileContentFromStart();
  QCoro::Task<> _installCloseGuard();
  void dispose();

  // State, for the page and for tests.
  bool isUsbCycleRunning() const { return _isUsbCycleRunning; }
  bool isSearching() const { return _searchTimer != nullptr; }
  const QMap<QString, QDateTime> &usbConnectRetryAfter() const { return _usbConnectRetryAfter; }
  const QSet<QString> &usbFailureNotices() const { return _usbFailureNotices; }
  UsbProbeBackoff &usbProbeBackoff() { return _usbProbeBackoff; }

 signals:
  // The page rebuilds.
  void changed();

 private:
  QCoro::Task<> usbCycleBody();
  QCoro::Task<> handleUsbPrinter(Printer printer);
  QCoro::Task<> addOlderPrinter(const Printer &printer);
  QCoro::Task<> addFramedPrinter(const Printer &printer);
  PrinterEntry usbEntry(const Printer &printer, const QString &name, const QString &model) const;
  void makeUsbCurrent(const PrinterEntry &entry, int port);

  StartupGate &_gate;
  PrintersController &_printers;
  ConnectionStatusHolder &_holder;
  QPointer<core::Timer> _searchTimer;
  bool _isUsbCycleRunning = false;
  bool _disposed = false;
  QMap<QString, QDateTime> _usbConnectRetryAfter;
  QSet<QString> _usbFailureNotices;
  UsbProbeBackoff _usbProbeBackoff;
};
