#pragma once

#include "core/memory_preferences.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers/tests/support/plain_printer_link.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A printer link whose connect answers the test sets per address; every other call
// answers plainly. Calls are recorded as "connect:<type>:<ip>".
class PageScriptedLink : public PlainPrinterLink {
 public:
  QMap<QString, bool> connectResults;  // by address, true when absent
  QStringList throwingIps;             // the connect throws for these
  std::function<QCoro::Task<bool>()> connectOverride;
  QStringList calls;

  QCoro::Task<bool> connectPrinterSdkPack() override;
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
