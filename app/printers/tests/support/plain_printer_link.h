#pragma once

#include "printers/printer_link.h"

// A printer link whose every call answers plainly: connects and probes succeed, status
// reads are "ready", nothing is installed or reported. Test doubles derive from it and
// override only the calls their test scripts.
class PlainPrinterLink : public PrinterLink {
 public:
  QCoro::Task<bool> connectPrinterSdkPack() override { co_return true; }
  QCoro::Task<bool> closeSdkPack() override { co_return true; }
  QCoro::Task<bool> connectPrinterUsb(int) override { co_return true; }
  QCoro::Task<bool> getAllInfoUsb(int) override { co_return true; }
  QCoro::Task<int> getPrinterStatus(int) override { co_return 0; }
  QCoro::Task<> searchUsbPrinters() override { co_return; }
  QCoro::Task<> initDll() override { co_return; }
  QCoro::Task<int> getStatusFromInterrupt(int) override { co_return 0; }
  QCoro::Task<bool> checkQvPrinterByUsbProbe(int) override { co_return true; }
  QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString, int) override { co_return true; }
  bool isSdkConnecting() const override { return false; }
  void closeUsbPort() override {}
  void closeActiveDataSocket() override {}
  void closeLinkOf(const QString &) override {}
  QCoro::Task<QString> updateStatus(int, QString) override { co_return QString(); }
  int reportedStatus() const override { return 0; }
  void updateQvScriptRunning() override {}
  QCoro::Task<bool> isDriverInstall(QString, QString) override { co_return true; }
  QCoro::Task<bool> checkDriver(QString) override { co_return false; }
  QCoro::Task<int> installWinDriver(QString, QString, QString) override { co_return 0; }
};
