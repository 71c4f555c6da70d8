// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout with a simulated Bluetooth LE printer advertising nearby: the dashboard's
// refresh lists it as an available Bluetooth printer, heard through the native module's
// channel that the start-up attached; another maker's phone advertising beside it is no
// printer and is not listed.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/feasy_ble_native_side.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/phone_dashboard_page.h"
#include "mobile_pages/tests/support/phone_startup_fixture.h"
#include "platform/ble/ble_client.h"
#include "platform/ble/sim_ble_client.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_pump.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QTest>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

const QByteArray kBleRefreshKey = QByteArrayLiteral("ble-refresh-k-16");

class BluetoothRefreshOnPhoneStartup : public PhoneStartupTest {
 protected:
  BluetoothRefreshOnPhoneStartup() : PhoneStartupTest(kBleRefreshKey) {}
  void TearDown() override {
    PhoneStartupTest::TearDown();
    platform_ble::setBleClient(nullptr);
    client.reset();
  }
  void syncPrinters() override {
    if (sim)
      sim->sync();
  }
  void stopPrinters() override {
    if (sim)
      sim->stop();
  }
  bool runWithTime(const std::function<bool()> &done, int rounds = 400) {
    for (int i = 0; i < rounds && !done(); ++i) {
      settleWorkers();
      testing_support::settleBeforeClockMoves();
      clock().advance(50);
      testing_support::processEventsFor(2);
      syncPrinters();
      testing_support::processEventsFor(2);
    }
    return done();
  }

  // The printer advertising nearby, with another maker's phone beside it; its address.
  QString startAdvertisingPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    options.persona.statusIntervalMs = 0;
    // Plain requests after an encrypted answer are refused: the phone must follow the
    // channel the printer's replies set.
    options.persona.strictRequestForm = true;
    options.channelKey = kBleRefreshKey;
    options.bleFolder = folder.path() + QStringLiteral("/ble");
    options.bleOthers = {{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Phone-123"), -40}};
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    platform_ble::setBleClient(client.get());
    return sim->bleAddress();
  }
  // The dashboard's refresh; the Bluetooth LE entries of the available list after it.
  QList<nlohmann::ordered_json> refreshedBluetoothPrinters() {
    auto &dashboard = core::ServiceLocator::instance().find<MobileDashboardController>();
    RunningTask<void> refreshing(dashboard.updateList(true, {}));
    EXPECT_TRUE(runWithTime([&] { return refreshing.done(); })) << log.text().toStdString();
    QList<nlohmann::ordered_json> bluetooth;
    for (const auto &entry : dashboard.availableList)
      if (entry.value("connectType", 1) == 2)
        bluetooth.append(entry);
    return bluetooth;
  }

  QTemporaryDir folder;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  std::unique_ptr<platform_ble::SimBleClient> client;
};

TEST_F(BluetoothRefreshOnPhoneStartup, TheRefreshListsTheBluetoothPrinterNearbyAndNoOtherDevice) {
  const QString device = startAdvertisingPrinter();
  startPhone();
  EXPECT_TRUE(feasy_ble_native::isAttached()) << "the phone start attaches the native module's channel";
  const auto bluetooth = refreshedBluetoothPrinters();
  ASSERT_EQ(bluetooth.size(), 1) << log.text().toStdString();
  EXPECT_EQ(QString::fromStdString(bluetooth[0].value("bleTransportId", std::string())), device);
  EXPECT_EQ(QString::fromStdString(bluetooth[0].value("connection", std::string())),
            QStringLiteral("BLE : ") + device);
  EXPECT_TRUE(
      QString::fromStdString(bluetooth[0].value("name", std::string())).endsWith(QStringLiteral("-LE")));
  EXPECT_TRUE(runWithTime([&] { return !client->isScanning(); }, 20)) << "the refresh's scan ends by itself";
}

// A scan another screen runs (the compatibility dialog's) is heard, and not cut short.
TEST_F(BluetoothRefreshOnPhoneStartup, ARunningScanIsJoinedNotCutShort) {
  const QString device = startAdvertisingPrinter();
  startPhone();
  RunningTask<void> dialogScan(client->startScan(60000));
  ASSERT_TRUE(runWithTime([&] { return dialogScan.done(); }, 4));
  ASSERT_TRUE(client->isScanning());
  const auto bluetooth = refreshedBluetoothPrinters();
  ASSERT_EQ(bluetooth.size(), 1) << log.text().toStdString();
  EXPECT_EQ(QString::fromStdString(bluetooth[0].value("bleTransportId", std::string())), device);
  EXPECT_TRUE(client->isScanning()) << "the other screen's scan runs on";
}

// The printer found by the home's Refresh, then a tap on its card: the Bluetooth LE
// connect goes through, on the printer's encrypted channel, and the card stands among
// the connected ones.
TEST_F(BluetoothRefreshOnPhoneStartup, ATapOnTheFoundPrinterConnectsItOverTheEncryptedChannel) {
  const QString device = startAdvertisingPrinter();
  startPhone();
  window->resize(390, 844);
  window->show();
  auto *home = qobject_cast<PhoneDashboardPage *>(shell()->currentPage());
  ASSERT_NE(home, nullptr);
  QTest::mouseClick(home->refreshButton(), Qt::LeftButton);
  const QString name =
      QStringLiteral("PRINTER-") + QString(device).remove(u':').right(6) + QStringLiteral("-LE");
  auto cardOf = [&](const char *kind) -> QWidget * {
    for (QWidget *card : home->findChildren<QWidget *>(QString::fromLatin1(kind))) {
      for (QLabel *label : card->findChildren<QLabel *>()) {
        if (!card->isHidden() && label->text() == name) {
          return card;
        }
      }
    }
    return nullptr;
  };
  ASSERT_TRUE(runWithTime([&] { return cardOf("availablePrinterCard") != nullptr; }))
      << log.text().toStdString();
  QTest::mouseClick(cardOf("availablePrinterCard"), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runWithTime([&] { return globals::isConnected && !globals::isConnecting; }, 1200))
      << log.text().toStdString();
  EXPECT_EQ(globals::connectType, 2);
  EXPECT_FALSE(log.contains(QStringLiteral("md5 check fail!")));
  ASSERT_TRUE(runWithTime([&] { return cardOf("connectedPrinterCard") != nullptr; }, 100));
  // Once the printer's own information is read (its card takes the printer's name) and
  // the home searches again, the card still says connected and the printer is not
  // listed a second time under Available.
  auto &dashboard = core::ServiceLocator::instance().find<MobileDashboardController>();
  ASSERT_TRUE(runWithTime([&] { return !dashboard.postConnectionInit; }, 1200)) << log.text().toStdString();
  QTest::mouseClick(home->refreshButton(), Qt::LeftButton);
  runWithTime([] { return false; }, 300);
  auto linesOf = [](QWidget *card) {
    QStringList lines;
    for (QLabel *label : card->findChildren<QLabel *>()) {
      lines << label->text();
    }
    return lines;
  };
  const QString caption = QStringLiteral("BLE : ") + device;
  int connectedCards = 0;
  for (QWidget *card : home->findChildren<QWidget *>(QStringLiteral("connectedPrinterCard"))) {
    if (!card->isHidden() && linesOf(card).contains(caption)) {
      ++connectedCards;
      EXPECT_TRUE(linesOf(card).contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
          << linesOf(card).join(QStringLiteral(" | ")).toStdString();
    }
  }
  EXPECT_EQ(connectedCards, 1);
  // The read over the encrypted channel went through: the card names the printer as it
  // calls itself.
  const QString own = sim->state().persona().name;
  bool named = false;
  for (QWidget *card : home->findChildren<QWidget *>(QStringLiteral("connectedPrinterCard"))) {
    named = named || (!card->isHidden() && linesOf(card).contains(caption) && linesOf(card).contains(own));
  }
  EXPECT_TRUE(named) << own.toStdString() << "\n" << log.text().toStdString();
  for (QWidget *card : home->findChildren<QWidget *>(QStringLiteral("availablePrinterCard"))) {
    EXPECT_FALSE(!card->isHidden() && linesOf(card).contains(caption))
        << "listed again: " << linesOf(card).join(QStringLiteral(" | ")).toStdString();
  }
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_ble_encrypted_connected"));
  runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400);
}

}  // namespace
