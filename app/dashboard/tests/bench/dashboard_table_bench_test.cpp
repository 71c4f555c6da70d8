// What a printer-list notification costs the dashboard: with 50 connected printers
// shown, 100 notifications (each a status text change, then the repaint it asks for)
// against 100 repaints of the unchanged table, in turns over rounds, the median of the
// rounds' own ratios judged. Rows are updated in place, so the two should stay close.
#include "dashboard/dashboard_page.h"
#include "dashboard/machine_info.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "testing/bench_timing.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

  // Rounds of 100 notifications and 100 repaints in turns; the median of the rounds'
  // own ratios is judged.
  constexpr int kRuns = 100;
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
  const testing_support::PairedTiming timed = testing_support::timePaired(notifications, repaints, 1, 9);
  EXPECT_EQ(page->rows().front(), firstRow) << "no row is made again for a notification";
  std::printf(
      "[ benchmark ] %d notifications %.1f ms, %d repaints %.1f ms (medians), ratio %.2f (median of "
      "the rounds)\n",
      kRuns, timed.subjectMs(), kRuns, timed.floorMs(), timed.ratioMedian);
  RecordProperty("ratio", QString::number(timed.ratioMedian, 'f', 2).toStdString());
  testing_support::reportSpeedBound(
      testing_support::pairedBound("DashboardTableBench: notifications against repaints", timed, 2.0));
  delete page;
  core::ServiceLocator::instance().clear();
  testing_support::resetPrinterGlobals();
}

}  // namespace
