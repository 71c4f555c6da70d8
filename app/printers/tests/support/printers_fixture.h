#pragma once

#include "core/memory_preferences.h"
#include "printers/connection_status_holder.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "support/scripted_printer_link.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QStringList>

// What the page hooks were asked, and what they answer.
struct HookRecord {
  QStringList calls;
  bool retrieveResult = true;
  bool readBackResult = true;
  nlohmann::ordered_json lastNotification;
  std::function<void()> lastNotificationAction;
};

// The printer module on its own: a stopped clock, preferences in memory, a scripted
// printer link, recording page hooks, PrintersController "pc" and "mobile" and the
// connection-status holder, and every global it touches at its initial value.
class PrintersFixture : public ::testing::Test {
 protected:
  PrintersFixture();
  ~PrintersFixture() override;

  static void resetGlobals();
  // A connected-list entry with the common keys.
  static PrinterEntry entry(const QString &name, const QString &uid, int connectType,
                            const QString &ip = "nothing", int usbport = 0);

  core::ManualClock &clock() { return log.clock(); }

  LogCapture log;
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  ScriptedPrinterLink *link = nullptr;
  HookRecord hooks;
  PrintersController *pc = nullptr;
  ConnectionStatusHolder *holder = nullptr;
};
