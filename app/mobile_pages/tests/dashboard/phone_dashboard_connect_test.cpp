// Tapping a printer on the phone home tab connects it: a simulated printer on a
// loopback address of its own, the real toasts, the clock on the test's hand.
#include "mobile_pages/phone_dashboard_page.h"

#include "command/command_registration.h"
#include "command/discovery.h"
#include "command/send_and_await.h"
#include "core/app_config.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "link/app_secrets.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/phone_notices_view.h"
#include "mobile_pages/toast_view.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "support/phone_window_fixture.h"
#include "testing/event_pump.h"
#include "testing/loopback_discovery.h"
#include "transport/eth_sessions.h"

#include <QLabel>
#include <QTest>

namespace {

// Clicks printer cards on the phone home tab and follows each click through to a live link with a
// simulated printer on loopback. The fixture registers the services, starts one simulator and
// lists it first among the available printers. Each test clicks a card, pumps events until the
// link flags settle, then checks the page's card counts, the controller's lists and the toast. The
// link state lives in process-wide globals, so the destructor clears them before the next test.
class PhoneDashboardConnect : public PhoneWindowFixture {
 protected:
  PhoneDashboardConnect() {
    // Set before the reload below so that the secrets are read with this key in place. The
    // destructor unsets it before its own reload, or the key would be picked up again.
    qputenv("ZANTOR_AES_CHANNEL_KEY", QByteArrayLiteral("test-channel-k16"));
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
    app_secrets::reload();
    command::registerServices();
    // The status port check answers true at once, so a connect does not depend on that port.
    transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
      co_return true;
    };
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery());
    core::ServiceLocator::instance().put<PrintersController>(std::make_unique<PrintersController>(),
                                                             QStringLiteral("mobile"));
    core::ServiceLocator::instance().put<PhoneNotices>(std::make_unique<PhoneNoticesView>());

    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.name = QStringLiteral("QV420 Front desk");
    options.persona.uid = QStringLiteral("QV4200000007");
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();

    dashboard = std::make_unique<MobileDashboardController>();
    // The first entry carries the simulator's address and uid. The second has no simulator behind
    // its address until the switching test rewrites it.
    dashboard->availableList = {
        {{"name", "QV420 Front desk"},
         {"IP", ip.toStdString()},
         {"connection", ("IP : " + ip).toStdString()},
         {"PrinterType", "QV-420"},
         {"uid", "QV4200000007"},
         {"connectType", 1}},
        {{"name", "QV630-0A1B"},
         {"IP", "127.0.0.9"},
         {"connection", "IP : 127.0.0.9"},
         {"PrinterType", "QV-630"},
         {"uid", "QV6300000001"},
         {"connectType", 1}},
    };
    page = new PhoneDashboardPage(dashboard.get());
    window->setCentralWidget(page);
    flush();
  }
  ~PhoneDashboardConnect() override {
    // The page works on a raw pointer to the controller, so it leaves the window before the
    // controller is reset.
    window->setCentralWidget(nullptr);
    // Sessions are dropped before the simulator they talk to stops; the short pump after that lets
    // queued events run.
    transport_func::resetEthSessionsForTest();
    sim->stop();
    testing_support::processEventsFor(5);
    clock.advance(20000);  // the list refresh after the connect ends its scan
    flush();
    dashboard.reset();
    sdk_func::setDiscoveryNetwork({});
    transport_func::connectStatusPortHook = nullptr;
    globals::isConnected = false;
    globals::isConnecting = false;
    globals::currentIp.clear();
    globals::SDKmsg = SdkDataPack();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    sdk_func::isSdkConnecting = false;
    sdk_func::isSdkCommandRunning = false;
    mobilePrinterTakeover().clear();
    qunsetenv("ZANTOR_AES_CHANNEL_KEY");
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }
  // Known printers and defaults stay in memory.
  core::MemoryPreferences prefs;
  // Declared after prefs, which it refers to, so it is destroyed first. Both come before the
  // simulator and the controller and therefore outlive them.
  core::ScopedPreferences scopedPrefs{prefs};
  QString ip;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  std::unique_ptr<MobileDashboardController> dashboard;
  PhoneDashboardPage *page = nullptr;
};

TEST_F(PhoneDashboardConnect, TappingAPrinterMovesItUpAsTheConnectedPrimary) {
  EXPECT_EQ(page->connectedCardCount(), 0);
  QWidget *card = page->findChild<QWidget *>(QStringLiteral("availablePrinterCard"));
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
  // Both flags are needed: the wait ends only when the link is up and the attempt itself is over.
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return globals::isConnected && !globals::isConnecting; },
                                          10000, QEventLoop::WaitForMoreEvents, [&] { sim->sync(); }));
  flush();
  // One of the two available entries has moved: connected goes from 0 to 1, available from 2 to 1.
  EXPECT_EQ(page->connectedCardCount(), 1);
  EXPECT_EQ(page->availableCardCount(), 1);
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  // The list keeps this mark as the text "true", not as a JSON boolean.
  EXPECT_EQ(dashboard->connectedList[0]["isPrimary"], "true");
  EXPECT_EQ(dashboard->connectedList[0]["connectionState"], "connected");
  EXPECT_EQ(globals::currentIp, ip);
  // The success toast is on the screen.
  auto *toast = qobject_cast<ToastView *>(ToastManager::instance().view());
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
  EXPECT_EQ(toast->shownLines(), QStringList{i18n::tr(QStringLiteral("connectSuccess"))});
  advance(400);  // the toast has slid in
  saveScreen(QStringLiteral("phone_dashboard_connected"));
}

TEST_F(PhoneDashboardConnect, TappingAnotherPrinterSwitchesOverToIt) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.name = QStringLiteral("QV630-0A1B");
  options.persona.uid = QStringLiteral("QV6300000001");
  printer_sim::PrinterSimulator second(options);
  QString error;
  ASSERT_TRUE(second.start(&error)) << error.toStdString();
  const QString secondIp = options.address.toString();
  // Done before the first click, so that the second card dials the second simulator.
  dashboard->availableList[1]["IP"] = secondIp.toStdString();
  dashboard->availableList[1]["connection"] = ("IP : " + secondIp).toStdString();
  dashboard->update();
  flush();
  // Both simulators are synced while waiting, because a switch involves the old printer as well as
  // the new one.
  auto pump = [&](const std::function<bool()> &done) {
    return testing_support::processEventsUntil(done, 10000, QEventLoop::WaitForMoreEvents, [&] {
      sim->sync();
      second.sync();
    });
  };

  QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("availablePrinterCard")), Qt::LeftButton, {},
                    QPoint(20, 20));
  ASSERT_TRUE(pump([&] { return globals::isConnected && !globals::isConnecting; }));
  flush();
  advance(5000);  // the first success toast goes
  // Looked up afresh: the first printer has left the available section, so the remaining card is
  // the second one's.
  QWidget *other = page->findChild<QWidget *>(QStringLiteral("availablePrinterCard"));
  ASSERT_NE(other, nullptr);
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(20, 20));
  // isConnected is already true from the first printer and would end the wait at once. The new
  // address and the end of the switch show that the second link is the one that is up.
  ASSERT_TRUE(pump([&] {
    return globals::currentIp == secondIp && globals::isConnected && !dashboard->isSwitchingTarget;
  }));
  flush();

  // The first printer stays among the connected cards although its session is closed: two cards,
  // one live session.
  EXPECT_EQ(page->connectedCardCount(), 2);
  EXPECT_EQ(page->availableCardCount(), 0);
  EXPECT_EQ(dashboard->primaryPrinter["uid"], "QV6300000001");
  EXPECT_FALSE(transport_func::hasActiveEthSession(ip));
  EXPECT_TRUE(transport_func::hasActiveEthSession(secondIp));
  auto *toast = qobject_cast<ToastView *>(ToastManager::instance().view());
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
  EXPECT_EQ(toast->shownLines(), QStringList{i18n::tr(QStringLiteral("connectSuccess"))});
  advance(400);
  saveScreen(QStringLiteral("phone_dashboard_switched"));
  // The second simulator is local and is gone before the fixture's destructor runs, so the
  // sessions are reset here, ahead of its stop.
  transport_func::resetEthSessionsForTest();
  second.stop();
}

}  // namespace
