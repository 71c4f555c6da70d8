// The real start-up in-process (desktop layout, offscreen, on the test clock) with a
// stored network printer that keeps one channel state for all its connections (it takes
// a frame only in the form of its last answer, whichever connection that went to), and
// an update server offering a newer firmware: the firmware notice that follows the
// connect reads the printer's identity without breaking the link.
#include "command/cmd_info.h"
#include "link/globals.h"
#include "shell/tests/support/newer_firmware_server.h"
#include "support/one_printer_startup.h"
#include "testing/event_pump.h"
#include "transport/report_listener.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace {

const QByteArray kStrictKey = QByteArrayLiteral("strict-desk-k16!");
const char kNewerFirmware[] = "9.9.9";

class StrictPrinterOnDesktopStartup : public OnePrinterStartupTest {
 protected:
  StrictPrinterOnDesktopStartup() : OnePrinterStartupTest(kStrictKey) {}
  ReportListener *listener() const { return core::ServiceLocator::instance().tryFind<ReportListener>(); }

  NewerFirmwareServer updates{QString::fromLatin1(kNewerFirmware)};
};

TEST_F(StrictPrinterOnDesktopStartup, StaysLinkedForAMinuteWhileItsFirmwareNoticeReadsItsIdentity) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.strictRequestForm = true;
  const QString address = startPrinter(persona, kStrictKey);
  globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
  startApplication();
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  ASSERT_TRUE(runUntil([this] { return sim->statusSessionCount() > 0; }));
  const int dials = sim->state().connectRequests();

  // A minute on the test clock, 50 ms a step, with the printer's answers between.
  for (int second = 0; second < 60; ++second) {
    for (int step = 0; step < 20; ++step) {
      settleWorkers();
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
    }
    ASSERT_TRUE(globals::isConnected) << "lost at " << second << " s\n" << log.text().toStdString();
  }
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();
  // The link still takes the session's next command.
  auto answered = std::make_shared<std::optional<bool>>();
  [](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
    *out = co_await sdk_func::getAllInfo();
  }(answered);
  ASSERT_TRUE(runUntil([&] { return answered->has_value(); })) << log.text().toStdString();
  EXPECT_TRUE(**answered) << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(log.contains(QStringLiteral("strict:"))) << log.text().toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("3003"))) << log.text().toStdString();
  EXPECT_EQ(sim->state().connectRequests(), dials) << "no new dial";
  ASSERT_NE(listener(), nullptr);
  EXPECT_EQ(listener()->qvVersion, QString::fromLatin1(kNewerFirmware)) << log.text().toStdString();
  EXPECT_TRUE(sim->state().commands().contains(QStringLiteral("#OM>UF")));
}

}  // namespace
