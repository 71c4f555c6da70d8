#pragma once

#include "printers/printer_link.h"

// The printer link over the command and transport layers: the session functions,
// the USB command path, discovery's USB list, the communication library, the status
// listener (ReportListener, found in the service locator) and the driver checks.
class CommandPrinterLink final : public PrinterLink {
 public:
  QCoro::Task<bool> connectPrinterSdkPack() override;
  QCoro::Task<bool> closeSdkPack() override;
  QCoro::Task<bool> connectPrinterUsb(int port) override;
  QCoro::Task<bool> getAllInfoUsb(int port) override;
  QCoro::Task<int> getPrinterStatus(int port) override;
  QCoro::Task<> searchUsbPrinters() override;
  QCoro::Task<> initDll() override;
  QCoro::Task<int> getStatusFromInterrupt(int port) override;
  QCoro::Task<bool> checkQvPrinterByUsbProbe(int port) override;
  QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, int timeoutMs) override;
  bool isSdkConnecting() const override;
  void closeUsbPort() override;
  void closeActiveDataSocket() override;
  void closeLinkOf(const QString &ip) override;
  QCoro::Task<QString> updateStatus(int statusCode, QString ip) override;
  int reportedStatus() const override;
  void updateQvScriptRunning() override;
  QCoro::Task<bool> isDriverInstall(QString printerName, QString port) override;
  QCoro::Task<bool> checkDriver(QString driverName) override;
  QCoro::Task<int> installWinDriver(QString printerName, QString driverName, QString port) override;
};

namespace printers {

// Registers what this module gives the layers below it: CommandPrinterLink as the
// PrinterLink (unless one is registered) and the older-printer table as the command
// layer's older-printer test. The printer lists and the connection-status holder are
// rows of the shell's controller registration.
void registerPrinterServices();

}  // namespace printers
