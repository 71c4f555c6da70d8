#pragma once

#include "printers/printer_link.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <stdexcept>

// A printer link whose answers the test sets: fixed results per call, optional hooks
// to run code inside a call, and a record of every call in order.
class ScriptedPrinterLink : public PrinterLink {
 public:
  // Results.
  bool connectResult = true;
  std::function<void()> onConnect;  // runs inside connectPrinterSdkPack
  bool closeThrows = false;
  QMap<int, bool> usbConnectResult;  // per port, true when absent
  QMap<int, bool> allInfoResult;     // per port, true when absent
  QMap<int, nlohmann::ordered_json> allInfoByPort;
  QMap<int, int> interruptStatus;  // per port, 0 when absent
  QMap<int, bool> framedPrinter;   // per port, true when absent
  bool idleResult = true;
  bool sdkConnecting = false;
  // Status codes getPrinterStatus answers in order (0 when used up); a read with
  // holdStatus set stays open until release() is called.
  std::deque<int> statusCodes;
  bool holdStatus = false;
  // A USB connect with holdUsbConnect set waits, like a printer that has not answered
  // yet, until release() is called.
  bool holdUsbConnect = false;
  // The USB printers searchUsbPrinters puts into globals::printerList_usb.
  std::function<QList<class Printer>()> usbPresent;
  QMap<QString, bool> driverInstalled;  // by port text, true when absent
  bool driverKnown = true;
  int reported = 0;

  // Record.
  QStringList calls;
  QList<QPair<int, QString>> statusReports;
  int statusReads = 0;
  bool closeUsbPortThrows = false;

  void release();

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
  bool isSdkConnecting() const override { return sdkConnecting; }
  void closeUsbPort() override {
    calls << QStringLiteral("closeUsbPort");
    if (closeUsbPortThrows) {
      throw std::runtime_error("library symbol missing");
    }
  }
  void closeActiveDataSocket() override { calls << QStringLiteral("closeActiveDataSocket"); }
  void closeLinkOf(const QString &ip) override { calls << QStringLiteral("closeLinkOf:") + ip; }
  QCoro::Task<QString> updateStatus(int statusCode, QString ip) override;
  int reportedStatus() const override { return reported; }
  void updateQvScriptRunning() override {}
  QCoro::Task<bool> isDriverInstall(QString printerName, QString port) override;
  QCoro::Task<bool> checkDriver(QString driverName) override;
  QCoro::Task<int> installWinDriver(QString printerName, QString driverName, QString port) override;

  int count(const QString &callPrefix) const;

 private:
  struct Gate {
    std::deque<std::coroutine_handle<>> *waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
    void await_resume() const noexcept {}
  };
  std::deque<std::coroutine_handle<>> _held;
};
