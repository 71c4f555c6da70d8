#pragma once

#include "core/memory_preferences.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_link.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A printer link whose connect answers the test sets per address; every other call
// answers plainly. Calls are recorded as "connect:<type>:<ip>".
class PageScriptedLink : public PrinterLink {
 public:
  QMap<QString, bool> connectResults;  // by address, true when absent
  QStringList throwingIps;             // the connect throws for these
  std::function<QCoro::Task<bool>()> connectOverride;
  QStringList calls;

  QCoro::Task<bool> connectPrinterSdkPack() override;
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
  QCoro::Task<QString> updateStatus(int, QString) override { co_return QString(); }
  int reportedStatus() const override { return 0; }
  void updateQvScriptRunning() override {}
  QCoro::Task<bool> isDriverInstall(QString, QString) override { co_return true; }
  QCoro::Task<bool> checkDriver(QString) override { co_return false; }
  QCoro::Task<int> installWinDriver(QString, QString, QString) override { co_return 0; }
};

// The printers page's windows on their own: a stopped clock, preferences in memory, a
// scripted link, recording page hooks, the printer lists and the status holder, and
// an offscreen main window that the overlays cover.
class PageFixture : public ::testing::Test {
 protected:
  PageFixture();
  ~PageFixture() override;

  static PrinterEntry discovered(const QString &name, const QString &uid, const QString &ip);
  static PrinterEntry usbEntry(const QString &name, const QString &uid, int port);

  core::ManualClock &clock() { return log.clock(); }
  // Advances the clock in small steps, running the events in between.
  void advance(qint64 ms);
  void settle(int rounds = 5);
  // Tip dialogs shown since the fixture began, and the code of the last one.
  int tipsShown() const;
  QString lastTipCode() const;
  // Grabs the main window to a PNG under /tmp (for looking at a screen).
  void grab(const QString &name);

  LogCapture log;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  PageScriptedLink *link = nullptr;
  QStringList hookCalls;
  bool retrieveResult = true;
  // What the read-back puts into globals::allInfo ("deviceSN" and the like).
  nlohmann::ordered_json readBackInfo = nlohmann::ordered_json::object();
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  std::unique_ptr<QWidget> window;
  qint64 tipGenerationAtStart = 0;
};
