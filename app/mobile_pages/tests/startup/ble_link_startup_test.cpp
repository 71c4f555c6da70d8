// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout with a Bluetooth LE printer nearby, found by the home's Refresh and connected by
// a tap on its card: a printer that restarts under its connected card is marked lost and
// offered again, and its Reconnect makes a whole new link; a tap on its card while a
// network printer is linked switches over to it.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/tests/support/phone_sims_startup.h"
#include "mobile_pages/toast_manager.h"
#include "platform/ble/ble_client.h"
#include "platform/ble/sim_ble_client.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QTemporaryDir>

namespace {

const QByteArray kKey = QByteArrayLiteral("ble-link-stp-k16");

class BleLinkOnPhoneStartup : public PhoneSimsStartupTest {
 protected:
  BleLinkOnPhoneStartup() : PhoneSimsStartupTest(kKey) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    PhoneSimsStartupTest::TearDown();
    platform_ble::setBleClient(nullptr);
    client.reset();
  }
  void syncPrinters() override {
    PhoneSimsStartupTest::syncPrinters();
    if (bleSim && bleSim->isRunning())
      bleSim->sync();
  }
  void stopPrinters() override {
    PhoneSimsStartupTest::stopPrinters();
    if (bleSim)
      bleSim->stop();
  }

  // The printer advertising over Bluetooth LE on the encrypted channel, strict about
  // the form of the requests; the phone started beside it.
  void startBlePrinterAndPhone() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    options.persona.uid = QStringLiteral("SN-BLE-LINK");
    options.persona.statusIntervalMs = 0;
    options.persona.strictRequestForm = true;
    options.channelKey = kKey;
    options.bleFolder = folder.path() + QStringLiteral("/ble");
    bleSim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(bleSim->start(&error)) << error.toStdString();
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    platform_ble::setBleClient(client.get());
    device = bleSim->bleAddress();
    caption = QStringLiteral("BLE : ") + device;
    startPhone();
    window->show();
  }
  // The home's card of the Bluetooth printer (its caption names the device).
  QWidget *bleCard(bool connected) const {
    PhoneDashboardPage *page = home();
    if (!page)
      return nullptr;
    const QString kind =
        connected ? QStringLiteral("connectedPrinterCard") : QStringLiteral("availablePrinterCard");
    for (QWidget *card : page->findChildren<QWidget *>(kind))
      for (QLabel *label : card->findChildren<QLabel *>())
        if (!card->isHidden() && label->text() == caption)
          return card;
    return nullptr;
  }
  QStringList bleCardLines() const {
    QStringList lines;
    if (QWidget *card = bleCard(true))
      for (QLabel *label : card->findChildren<QLabel *>())
        lines << label->text();
    return lines;
  }
  bool bleLinked() const {
    return globals::isConnected && !globals::isConnecting && globals::connectType == 2 &&
           globals::currentBleId == device;
  }
  // Refresh, then a tap on the printer's card under Available: true once it is linked.
  bool connectBleFromHome() {
    QTest::mouseClick(home()->refreshButton(), Qt::LeftButton);
    if (!runWithTime([&] { return bleCard(false) != nullptr; }, 400))
      return false;
    QTest::mouseClick(bleCard(false), Qt::LeftButton, {}, QPoint(20, 20));
    return runWithTime([&] { return bleLinked() && bleCard(true) != nullptr; });
  }
  static ShowPrinterDialog *shownDialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  nlohmann::ordered_json bleEntry() {
    for (const auto &entry : dashboard().connectedList.value())
      if (entry.value("connectType", 1) == 2)
        return entry;
    return nullptr;
  }

  QTemporaryDir folder;
  std::unique_ptr<printer_sim::PrinterSimulator> bleSim;
  std::unique_ptr<platform_ble::SimBleClient> client;
  QString device;
  QString caption;
};

TEST_F(BleLinkOnPhoneStartup, APrinterThatRestartsIsLostAndItsReconnectMakesANewLink) {
  startBlePrinterAndPhone();
  ASSERT_TRUE(connectBleFromHome()) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_TRUE(bleCardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << bleCardLines().join(QStringLiteral(" | ")).toStdString();
  const int dials = bleSim->state().connectRequests();

  // The printer restarts: off, and back a second later.
  bleSim->stop();
  runWithTime([] { return false; }, 20);
  QString error;
  ASSERT_TRUE(bleSim->start(&error)) << error.toStdString();
  ASSERT_TRUE(runWithTime([] { return shownDialog() != nullptr; }, 400)) << log.text().toStdString();
  EXPECT_EQ(shownDialog()->message(), i18n::tr(QStringLiteral("reconnectTips")));
  EXPECT_EQ(shownDialog()->content().confirmText, i18n::tr(QStringLiteral("reconnect")));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(bleEntry().value("connectionState", std::string()), "needs_reconnect");
  runWithTime([] { return false; }, 4);
  EXPECT_FALSE(bleCardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << bleCardLines().join(QStringLiteral(" | ")).toStdString();
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_ble_link_lost"));

  const qsizetype logAt = log.text().size();
  shownDialog()->confirmButton()->click();
  ASSERT_TRUE(runWithTime([&] { return bleLinked(); })) << log.text().toStdString();
  // One dial, the printer's: the clean-up before it dials no device of an empty id.
  EXPECT_EQ(log.text().mid(logAt).count(QStringLiteral("BLE connect start")), 1)
      << log.text().mid(logAt).toStdString();
  EXPECT_GT(bleSim->state().connectRequests(), dials) << "the reconnect shakes hands anew";
  EXPECT_EQ(bleEntry().value("connectionState", std::string()), "connected");
  settleAfterConnect();
  EXPECT_TRUE(bleCardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << bleCardLines().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(shownDialog(), nullptr);
}

// The phone's own disconnect of the link is no loss: nothing is offered.
TEST_F(BleLinkOnPhoneStartup, AUserDisconnectOfTheLinkBringsNoPrompt) {
  startBlePrinterAndPhone();
  ASSERT_TRUE(connectBleFromHome()) << log.text().toStdString();
  settleAfterConnect();
  RunningTask<void> closing(globals::bleHandle->disConnectDevice());
  runWithTime([&] { return closing.done(); }, 40);
  for (int round = 0; round < 100; ++round) {
    ASSERT_EQ(shownDialog(), nullptr) << "at " << round * 50 << " ms";
    runWithTime([] { return false; }, 1);
  }
}

// The scan knows no model; once the printer's information is read, the card names it.
TEST_F(BleLinkOnPhoneStartup, TheCardNamesTheModelThePrinterReports) {
  startBlePrinterAndPhone();
  ASSERT_TRUE(connectBleFromHome()) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([this] { return !dashboard().postConnectionInit; })) << log.text().toStdString();
  runWithTime([] { return false; }, 4);
  const QString model = bleSim->state().persona().model;
  EXPECT_TRUE(bleCardLines().contains(model)) << bleCardLines().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(bleCardLines().contains(QStringLiteral("Unknown Model")))
      << bleCardLines().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(BleLinkOnPhoneStartup, ATapOnTheBleCardWhileANetworkPrinterIsLinkedSwitchesToIt) {
  printer_sim::PrinterSimulator &network = addSimulator(printer_sim::Persona::current(true));
  startBlePrinterAndPhone();
  ASSERT_TRUE(connectBleFromHome()) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_TRUE(connectFromHome(network, "Front desk")) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_EQ(globals::connectType, 1);
  const int dials = bleSim->state().connectRequests();

  QWidget *card = bleCard(true);
  ASSERT_NE(card, nullptr) << "the Bluetooth printer stays among the connected";
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runWithTime([&] { return bleLinked() && !dashboard().isSwitchingTarget; }))
      << log.text().toStdString();
  EXPECT_GT(bleSim->state().connectRequests(), dials);
  EXPECT_TRUE(globals::currentIp.isEmpty());
  EXPECT_FALSE(ToastManager::instance().text().contains(QStringLiteral("IP")))
      << ToastManager::instance().text().toStdString();
  settleAfterConnect();
  EXPECT_TRUE(bleCardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << bleCardLines().join(QStringLiteral(" | ")).toStdString();
  testing_support::saveScreenImage(window->grab().toImage(),
                                   QStringLiteral("home_ble_switched_from_network"));
}

// The Bluetooth printer is gone when the switch comes: the network printer comes back,
// and the message says the Bluetooth connect failed, not an address to check.
TEST_F(BleLinkOnPhoneStartup, ASwitchToABlePrinterThatIsGoneRestoresTheNetworkPrinter) {
  printer_sim::PrinterSimulator &network = addSimulator(printer_sim::Persona::current(true));
  startBlePrinterAndPhone();
  ASSERT_TRUE(connectBleFromHome()) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_TRUE(connectFromHome(network, "Front desk")) << log.text().toStdString();
  settleAfterConnect();
  bleSim->stop();
  runWithTime([] { return false; }, 10);

  QWidget *card = bleCard(true);
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runWithTime([&] {
    return ToastManager::instance().text() == i18n::tr(QStringLiteral("compatBluetoothConnectFailed"));
  })) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return !dashboard().isSwitchingTarget && globals::isConnected; }));
  EXPECT_EQ(globals::connectType, 1);
  EXPECT_EQ(globals::currentIp, network.address().toString());
}

}  // namespace
