// The details page assesses the link on every dashboard update: 1,000,000 assessments
// of the current printer's link against the same number of the bare live reads they are
// made of: the last-seen lookup, the session-pool lookup of the address with its socket's
// dead mark, the takeover's and the reconnects' checks, the clock, and the revisions of
// the current printer and the connected list that say whether the derived facts still hold.
#include "mobile/mobile_dashboard_controller.h"

#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "testing/bench_timing.h"
#include "testing/log_capture.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kAssessments = 1000000;

TEST(LinkHealthBench, AssessmentsAgainstTheirBareReads) {
  LogCapture log;
  core::ServiceLocator::instance().clear();
  mobilePrinterTakeover().clear();
  const QString ip = QStringLiteral("10.4.0.7");
  nlohmann::ordered_json printer{{"name", "Bench"},
                                 {"IP", ip.toStdString()},
                                 {"uid", "SN-B1"},
                                 {"connectType", 1},
                                 {"connectionState", "connected"}};
  auto dashboard = std::make_unique<MobileDashboardController>();
  dashboard->connectedList = {printer};
  dashboard->activeConnectionKey = MobileDashboardController::_printerConnectionKey(printer);
  dashboard->verifiedKey = dashboard->activeConnectionKey;
  dashboard->verifiedAtMs = core::clock().nowMs();
  // A plain channel (no status port expected), whatever the tests before left.
  const bool aes = sdk_func::isAesChannel;
  sdk_func::isAesChannel = false;
  globals::connectType = 1;
  globals::setCurrentMobilePrinter(printer);
  globals::currentIp = ip;
  globals::isConnected = true;
  QTcpSocket socket;
  globals::connectedTCPSockets.insert(ip, EthDataLink{&socket, ip});
  globals::printerLastSeenAtMs.insert(ip, core::clock().nowMs());
  ASSERT_EQ(dashboard->linkAssessmentOf(ip).text(), QStringLiteral("ready(verified)"));

  int ready = 0;
  qint64 found = 0;
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike(
      {[&] {
         for (int i = 0; i < kAssessments; ++i) {
           ready += dashboard->linkAssessmentOf(ip).health == PrinterLinkHealth::ready;
         }
         testing_support::keepResult(&ready);
       },
       [&] {
         for (int i = 0; i < kAssessments; ++i) {
           const auto seen = globals::printerLastSeenAtMs.constFind(ip);
           const auto pooled = globals::connectedTCPSockets.constFind(ip);
           found += (seen != globals::printerLastSeenAtMs.constEnd()) +
                    (pooled != globals::connectedTCPSockets.constEnd());
           found += transport_func::isSocketMarkedDead(pooled->socket);
           found += mobilePrinterTakeover().blocksRecovery(ip);
           found += ReportListener::anyReconnectInFlight();
           found += core::clock().nowMs() & 1;
           found += qint64(globals::currentMobilePrinterRevision() + dashboard->connectedList.revision());
         }
         testing_support::keepResult(&found);
       }});
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(t[0], t[1]);
  std::printf(
      "linkAssessmentOf x%d: %.1f ms, bare live reads: %.1f ms, ratio %.2f (median of %d warm runs)\n",
      kAssessments, t[0].medianMs(), t[1].medianMs(), ratio, testing_support::kAlikeRuns);
  // What is derived from the current entry and the connected list is kept between reads,
  // and a read whose answer cannot change the verdict is not made; the rest are the live
  // reads of the link's state (sessions, takeover, connection, clock).
  // A profile puts what is left in those live reads: the session lookup with its socket's
  // dead mark, the clock, the takeover and reconnect checks; none of it is derived work.
  testing_support::reportSpeedBound(
      {.name = "LinkHealthBench: 10^6 assessments against their bare live reads",
       .figure = t[0].medianMs(),
       .floor = t[1].medianMs(),
       .bound = 4.0,
       .ratio = ratio});

  sdk_func::isAesChannel = aes;
  globals::connectedTCPSockets.remove(ip);
  globals::printerLastSeenAtMs.remove(ip);
  globals::isConnected = false;
  globals::currentIp.clear();
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  dashboard.reset();
  core::ServiceLocator::instance().clear();
}

}  // namespace
