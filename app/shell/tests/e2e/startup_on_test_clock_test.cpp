// The real start-up in-process (app_main::main with a main window, offscreen), the
// printer simulator and its USB backend, and the test clock: the time rules of the
// start-up connection as the program runs them.

#include "link/globals.h"
#include "link/globals_disconnect_marks.h"
#include "printer_sim/printer_simulator.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "printers/startup_connection.h"
#include "shell/app_main.h"
#include "shell/my_home_page.h"
#include "support/one_printer_startup.h"
#include "testing/event_pump.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

const QByteArray kClockChannelKey = QByteArrayLiteral("clock-channel-k1");

class StartupOnTestClock : public OnePrinterStartupTest {
 protected:
  StartupOnTestClock() : OnePrinterStartupTest(kClockChannelKey) {}

  QString startPrinter(bool onUsb, const QByteArray &channelKey = kClockChannelKey) {
    return OnePrinterStartupTest::startPrinter(onUsb, channelKey);
  }

  StartupConnection *startup() const { return home() ? home()->startupConnection() : nullptr; }
  ConnectionStatusHolder &holder() { return *ConnectionStatusHolder::find("test"); }

  void settleFor(int rounds) { testing_support::processEventsFor(rounds); }

  // Time passes second by second, with the printer's answers in between.
  void passSeconds(qint64 ms) {
    for (qint64 waited = 0; waited < ms; waited += 1000) {
      clock().advance(1000);
      settleFor(2);
      sim->sync();
      settleFor(2);
    }
  }

  // One tick of the 3 s search, run to its end.
  void nextUsbCycle() {
    clock().advance(3000);
    settleFor(2);
    ASSERT_TRUE(runUntil([this] { return startup() && !startup()->isUsbCycleRunning(); }));
    settleFor(2);
  }

  int logCount(const QString &text) const { return log.text().count(text); }
};

TEST_F(StartupOnTestClock, UsbPrinterFollowsTheProbeBackOffThenConnectsAndIsPrunedWhenUnplugged) {
  startPrinter(true);
  // A status byte with its high bit set reads as a negative status: a failed probe.
  sim->state().setStatusByte(0x98);
  startApplication();
  ASSERT_NE(startup(), nullptr);
  ASSERT_TRUE(runUntil([this] { return startup()->isSearching(); }));

  // Failures double the wait: 3 s, then 6 s; a tick inside the wait does not probe.
  nextUsbCycle();
  EXPECT_EQ(logCount(QStringLiteral("状态探测失败，3s 后重试")), 1) << log.text().toStdString();
  nextUsbCycle();
  EXPECT_EQ(logCount(QStringLiteral("状态探测失败，6s 后重试")), 1) << log.text().toStdString();
  sim->state().setStatusByte(0x18);
  nextUsbCycle();
  EXPECT_EQ(logCount(QStringLiteral("处于探测失败冷却中，剩余 3000ms")), 1) << log.text().toStdString();
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());

  // The wait is over: the printer answers its probe, is connected and made current.
  nextUsbCycle();
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::connectType, 0);
  const PrinterEntry first = pc().connectedPrinterList.first();
  // The cycle's second add of the same printer leaves the merged form of its port.
  EXPECT_EQ(first.text("message"), "USB:001");
  EXPECT_EQ(holder().currentMsg(), "USB : 001");
  EXPECT_EQ(holder().statusIcon(), "assets/printers/usb_icon.svg");
  EXPECT_EQ(logCount(QStringLiteral("连接打印机 USB Port: ")), 1);

  // The 1 s status poll reports the printer's state into its entry.
  clock().advance(1000);
  ASSERT_TRUE(
      runUntil([this] { return !pc().connectedPrinterList.first().text("currentStatus").isEmpty(); }));

  if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty()) {
    window->grab().save(QString::fromUtf8(dir) + QStringLiteral("/startup_usb_connected.png"));
  }

  // Unplugged: the next cycle prunes it and nothing is connected any more.
  sim->unplugUsb();
  nextUsbCycle();
  ASSERT_TRUE(runUntil([this] { return pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(holder().currentMsg(), holder().msg());
  EXPECT_NE(holder().statusIcon(), "assets/printers/usb_icon.svg");
}

TEST_F(StartupOnTestClock, AFailedUsbConnectIsNotTriedAgainForThirtySeconds) {
  // A printer that speaks another channel key: its handshake fails.
  startPrinter(true, QByteArrayLiteral("other-channel-k2"));
  startApplication();
  ASSERT_TRUE(runUntil([this] { return startup() && startup()->isSearching(); }));
  nextUsbCycle();
  ASSERT_EQ(logCount(QStringLiteral("连接打印机 USB Port: ")), 1) << log.text().toStdString();
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());
  ASSERT_EQ(startup()->usbConnectRetryAfter().size(), 1) << log.text().toStdString();

  // The printer is replaced by one that speaks the key (the same USB port), but the
  // port waits out its 30 s: nine more ticks.
  sim->stop();
  startPrinter(true);
  for (int tick = 0; tick < 9; ++tick) {
    nextUsbCycle();
  }
  EXPECT_EQ(logCount(QStringLiteral("连接打印机 USB Port: ")), 1) << log.text().toStdString();
  EXPECT_EQ(logCount(QStringLiteral("处于失败冷却中")), 9);
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());

  // 30 s after the failure the port is tried again and connects.
  nextUsbCycle();
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  EXPECT_EQ(logCount(QStringLiteral("连接打印机 USB Port: ")), 2);
  EXPECT_TRUE(startup()->usbConnectRetryAfter().isEmpty());
}

struct DisconnectCase {
  const char *name;
  qint64 afterMs;
  bool honoured;
};

void PrintTo(const DisconnectCase &c, std::ostream *os) {
  *os << c.name;
}

class IntentionalDisconnect : public StartupOnTestClock,
                              public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(IntentionalDisconnect, ALinkLostAfterTheUsersDisconnectIsLeftAloneForThirtySeconds) {
  const QString address = startPrinter(false);
  globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
  startApplication();
  // The stored printer is reconnected by the start-up, with its status port.
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  EXPECT_EQ(holder().currentMsg(), "Host : " + address);
  ASSERT_TRUE(runUntil([this] { return sim->statusSessionCount() > 0; }));
  ASSERT_TRUE(commandsIdle()) << log.text().toStdString();
  ASSERT_FALSE(log.contains(QStringLiteral("[Desktop.link]"))) << log.text().toStdString();

  // The user ends the link (what removing the printer marks), time passes, the link goes.
  globals::noteIntentionalDisconnect(address);
  passSeconds(GetParam().afterMs);
  ASSERT_FALSE(log.contains(QStringLiteral("[Desktop.link]"))) << log.text().toStdString();
  // The program's own reconnect dials the printer again (a connect request; the
  // printer's firmware version is known from the start-up's read-back).
  const int dialsBefore = sim->state().connectRequests();
  sim->faults().update([](printer_sim::Faults &f) { f.statusPortClosed = true; });
  ASSERT_TRUE(runUntil([&] { return log.contains(address + QStringLiteral(" 打印机上报3003")); }))
      << log.text().toStdString();
  if (GetParam().honoured) {
    // The loss is the user's doing: no reconnect, and the mark is used up.
    settleFor(50);
    ASSERT_TRUE(commandsIdle());
    settleFor(50);
    EXPECT_EQ(sim->state().connectRequests(), dialsBefore) << log.text().toStdString();
    EXPECT_FALSE(globals::hasIntentionalDisconnect(address));
  } else {
    // The mark has run out: the program checks the link again on its own.
    EXPECT_TRUE(runUntil([&] { return sim->state().connectRequests() > dialsBefore; }))
        << log.text().toStdString();
  }
}

// The start-up sets the application's font; the start-up fixture puts it back at the
// case's end, so that the cases after it in the program (a suite runs in one) lay out
// with the font they began with.
TEST(StartupFixture, PutsTheApplicationsFontBackAtTheCasesEnd) {
  class OneCase : public OnePrinterStartupTest {
   public:
    OneCase() : OnePrinterStartupTest(kClockChannelKey) {}
    void TestBody() override {}
    using OnePrinterStartupTest::startApplication;
    using OnePrinterStartupTest::TearDown;
  };
  const QString before = QApplication::font().toString();
  {
    OneCase started;
    ASSERT_NO_FATAL_FAILURE(started.startApplication());
    ASSERT_NE(QApplication::font().toString(), before)
        << "the start-up no longer sets the font: this case shows nothing";
    started.TearDown();
  }
  EXPECT_EQ(QApplication::font().toString(), before);
}

INSTANTIATE_TEST_SUITE_P(Marks, IntentionalDisconnect,
                         ::testing::Values(DisconnectCase{"WithinThirtySeconds", 29000, true},
                                           DisconnectCase{"AfterThirtySeconds", 31000, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
