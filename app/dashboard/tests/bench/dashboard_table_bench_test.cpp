// What a printer-list notification costs the dashboard: with 50 connected printers
// shown, 1000 notifications (each a status text change, then the repaint it asks
// for) against 1000 repaints of the unchanged table. Rows are updated in place, so
// the two should stay close. Runs interleaved, best of several of each.
#include "dashboard/dashboard_page.h"
#include "dashboard/machine_info.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "testing/bench_timing.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <QElapsedTimer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

namespace {

TEST(DashboardTableBench, ANotificationCostsAtMostTwiceARepaint) {
  LogCapture log;
  testing_support::resetPrinterGlobals();
  core::ServiceLocator::instance().clear();
  auto &pc = core::ServiceLocator::instance().put<PrintersController>(std::make_unique<PrintersController>(),
                                                                      QStringLiteral("pc"));
  QList<PrinterEntry> entries;
  for (int i = 0; i < 50; ++i) {
    entries << PrinterEntry(nlohmann::ordered_json{{"name", "Printer " + std::to_string(i)},
                                                   {"uid", "UID-" + std::to_string(i)},
                                                   {"model", "QV-420"},
                                                   {"connectType", 1},
                                                   {"message", "IP : 127.0.0.1"},
                                                   {"mediaLeft", 60},
                                                   {"currentStatus", "Ready"}});
  }
  pc.update_connectedPrinterList(entries);
  globals::isConnected = true;
  QWidget window;
  window.resize(1280, 900);
  auto *page = new DashboardPage(&window);
  page->setGeometry(240, 0, 1040, 900);
  window.show();
  testing_support::processEventsFor(5);
  ASSERT_EQ(page->rows().size(), 50u);
  MachineInfo *firstRow = page->rows().front();
  QWidget *table = page->table();

  constexpr int kRuns = 1000;
  int step = 0;
  const auto notifications = [&] {
    for (int i = 0; i < kRuns; ++i) {
      pc.connectedPrinterList[i % 50].set("currentStatus", ++step % 2 ? "Printing" : "Ready");
      pc.notify();
      table->repaint();
    }
  };
  const auto repaints = [&] {
    for (int i = 0; i < kRuns; ++i) {
      table->repaint();
    }
  };
  qint64 notified = std::numeric_limits<qint64>::max();
  qint64 repainted = std::numeric_limits<qint64>::max();
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    repaints();
    repainted = std::min(repainted, timer.nsecsElapsed());
    timer.restart();
    notifications();
    notified = std::min(notified, timer.nsecsElapsed());
  }
  EXPECT_EQ(page->rows().front(), firstRow) << "no row is made again for a notification";
  const double ratio = double(notified) / double(repainted);
  std::printf("[ benchmark ] %d notifications %.1f ms, %d repaints %.1f ms, ratio %.2f\n", kRuns,
              notified / 1e6, kRuns, repainted / 1e6, ratio);
  RecordProperty("ratio", QString::number(ratio, 'f', 2).toStdString());
  testing_support::reportSpeedBound({.name = "DashboardTableBench: notifications against repaints",
                                     .figure = double(ratio),
                                     .unit = "x floor",
                                     .bound = 2.0});
  delete page;
  core::ServiceLocator::instance().clear();
  testing_support::resetPrinterGlobals();
}

}  // namespace
