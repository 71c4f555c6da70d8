#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "core/json_fwd.h"

// The printer calls of the command and transport layers that the printer list, the
// connection-status holder and the start-up connection make. The application
// registers the implementation over those layers (CommandPrinterLink) in
// core::ServiceLocator at start-up; tests register a scripted one. Until one is
// registered, printerLink() gives a link whose every call fails with a log line.
class PrinterLink {
 public:
  virtual ~PrinterLink() = default;

  // Opens the protocol session to the current printer (connectType, currentIp or
  // currentUsbPort); true when it is open.
  virtual QCoro::Task<bool> connectPrinterSdkPack() = 0;
  // Ends the current printer's session; may throw.
  virtual QCoro::Task<bool> closeSdkPack() = 0;
  // Opens the session to the USB printer on that port.
  virtual QCoro::Task<bool> connectPrinterUsb(int port) = 0;
  // Reads the device information over USB into globals::allInfo_usb (and the printer
  // record into globals::label_usb).
  virtual QCoro::Task<bool> getAllInfoUsb(int port) = 0;
  // The status code of the USB printer on that port (3003 when the port cannot be
  // opened).
  virtual QCoro::Task<int> getPrinterStatus(int port) = 0;
  // Rebuilds globals::printerList_usb from the present USB printers.
  virtual QCoro::Task<> searchUsbPrinters() = 0;
  // Loads the communication library.
  virtual QCoro::Task<> initDll() = 0;
  // The status byte of the printer's interrupt pipe, or a negative library code.
  virtual QCoro::Task<int> getStatusFromInterrupt(int port) = 0;
  // False for an older printer without the framed protocol.
  virtual QCoro::Task<bool> checkQvPrinterByUsbProbe(int port) = 0;
  // Waits until neither a command nor a handshake runs; false after timeoutMs.
  virtual QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, int timeoutMs) = 0;
  // A connect handshake runs (the command lock is sdk_func::isSdkCommandRunning).
  virtual bool isSdkConnecting() const = 0;
  // Closes the library's open USB port / the active TCP data socket.
  virtual void closeUsbPort() = 0;
  virtual void closeActiveDataSocket() = 0;
  // Closes the data and status links to a network address that is no longer a row of
  // its own (a printer folded into another row by its serial); their end is no loss.
  virtual void closeLinkOf(const QString &ip) = 0;

  // The status listener: hands it a status code with the printer's address ("0" for
  // USB); gives the status text. reportedStatus is the code it accepted last.
  virtual QCoro::Task<QString> updateStatus(int statusCode, QString ip) = 0;
  virtual int reportedStatus() const = 0;
  virtual void updateQvScriptRunning() = 0;

  // The driver checks: a Windows printer of that name on that port has its driver;
  // the shipped driver package lists the driver; install it.
  virtual QCoro::Task<bool> isDriverInstall(QString printerName, QString port) = 0;
  virtual QCoro::Task<bool> checkDriver(QString driverName) = 0;
  virtual QCoro::Task<int> installWinDriver(QString printerName, QString driverName, QString port) = 0;
};

// The registered link, or the failing one.
PrinterLink &printerLink();
