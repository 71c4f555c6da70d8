// Compatibility-mode printers against simulated printers on loopback: an older printer
// that only takes raw print jobs becomes the print target; an address where the network
// search finds a modern printer is refused and its saved traces go.
#include "connect/connect_fixture.h"

#include "command/discovery.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals_printer_records.h"
#include "mobile/compatibility_network_identity_policy.h"
#include "platform/ble/sim_ble_client.h"
#include "testing/loopback_discovery.h"
#include "transport/ble_tool.h"

#include <QTemporaryDir>

#include <numeric>

namespace {

// Takes the dashboard through preparing a compatibility print target, over the network or
// Bluetooth, and through leaving it again. Tests that prepare a network address start their
// simulators first and point the search at them next, because the search's findings decide whether
// the address is refused. The flows are coroutines that the test drives to their end; the outcome
// is then read from the globals, the preferences, the notices and the simulators. The globals are
// shared by the whole process, so they are reset around each test.
class CompatPrinters : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    resetCompat();
  }
  void TearDown() override {
    PhoneConnectFixture::TearDown();
    resetCompat();
  }
  // Runs after the base class's step in both SetUp and TearDown, so whatever that step leaves in
  // these globals is cleared too. The dpi index goes back to 1, which is the value a test expects
  // when nothing was saved.
  static void resetCompat() {
    globals::mobileCompatPrinterIps.clear();
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
    globals::compatPrinterIp.clear();
    globals::compatPrinterDpiIndex = 1;
    globals::isOldPrinter = false;
    globals::allProperty = nlohmann::ordered_json::object();
    globals::mobileDefaultPrinter = nlohmann::ordered_json::object();
    globals::label.dpi.clear();
  }
  // The search asks every simulated printer (and nothing else).
  void searchTheSimulators() {
    // Collects the addresses as they are now: a simulator started later is not asked. At least one
    // must exist, since front() of an empty vector is undefined.
    QStringList targets;
    for (const auto &sim : sims) {
      targets << sim->address().toString();
    }
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(sims.front()->address(), targets));
  }
  // An older printer: it takes raw print jobs on 9100 and nothing else.
  Entry startLegacyPrinter() {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    // Numbered by the simulators already there, so the first one is OLD-0 and a second would not
    // share its uid.
    options.persona.uid = QStringLiteral("OLD-%1").arg(sims.size());
    options.persona.name = QStringLiteral("QV420-") + options.persona.uid;
    options.persona.legacyRawOnly = true;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void; after a failed
    // start the test goes on.
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    // The entry has neither the old mark nor a compat uid, so nothing in it says that the printer
    // is an older one.
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", options.persona.uid.toStdString()},
                 {"connectType", 1}};
  }
  // The callback answers whether the result is still wanted; false plays a settings screen that
  // has closed. It holds a copy of the flag, because the flow can ask after this function has
  // returned.
  QCoro::Task<bool> prepare(QString address, int dpiIndex, bool wanted = true) {
    return dashboard->prepareCompatPrint(address, dpiIndex, [wanted] { return wanted; });
  }
  static QString ipOf(const Entry &printer) {
    return QString::fromStdString(printer["IP"].get<std::string>());
  }
};

TEST_F(CompatPrinters, AnOlderPrinterBecomesTheRawPortPrintTarget) {
  const Entry old = startLegacyPrinter();
  searchTheSimulators();
  const QString ip = ipOf(old);
  RunningTask<bool> prepared(prepare(ip, 5));
  EXPECT_TRUE(driveTask(prepared));

  // Built by the dashboard's own helper, so the test pins what prepare adds to that entry: the
  // connected state and nothing else.
  Entry expected = MobileDashboardController::_buildCompatPrinter(ip);
  expected["connectionState"] = "connected";
  EXPECT_EQ(globals::currentMobilePrinter, expected);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::connectType, 1);
  EXPECT_EQ(globals::currentIp, ip);
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, ip);
  EXPECT_EQ(globals::allProperty["networkPort"], 9100);
  // The index is turned into a dpi text for the label: 5 gives 600 here, and 0 gives 203 in the
  // Bluetooth test. The preference keeps the index itself.
  EXPECT_EQ(globals::label.dpi, QStringLiteral("600"));
  EXPECT_EQ(globals::compatPrinterDpiIndex, 5);  // saved as given
  EXPECT_EQ(prefs.getInt(QStringLiteral("compat_printer_dpi_index"), -1), 5);
  EXPECT_EQ(globals::mobileCompatPrinterIps, QStringList{ip});
  EXPECT_EQ(globals::mobilePrinterTargetId(globals::mobileDefaultPrinter), ip);
  EXPECT_EQ(dashboard->activeConnectionKey, MobileDashboardController::_printerConnectionKey(
                                                MobileDashboardController::_buildCompatPrinter(ip)));
  EXPECT_TRUE(dashboard->hasActiveCompatConnection());
  EXPECT_TRUE(notices->shown.empty());
  EXPECT_EQ(sims[0]->state().commands().size(), 0);  // no printer session: jobs go to the raw port

  // Leaving compatibility mode clears it all and marks the link loss as wanted.
  globals::allProperty["networkPort"] = 9100;
  RunningTask<void> leave(dashboard->disconnectActiveCompatConnection());
  driveTask(leave);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
  EXPECT_TRUE(globals::currentIp.isEmpty());
  // The entry stays as the last used one, unlike after a refusal, which empties it.
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "last_used");
  EXPECT_TRUE(dashboard->primaryPrinter.empty());
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
  EXPECT_FALSE(dashboard->hasActiveCompatConnection());
}

TEST_F(CompatPrinters, AnAddressWhereTheSearchFindsAModernPrinterIsRefused) {
  struct Case {
    const char *name;
    bool byWifiAddressOnly;
  };
  for (const Case &c : {Case{"by its address", false}, Case{"by its Wi-Fi address only", true}}) {
    SCOPED_TRACE(c.name);
    // The printer of the round before must go: the search would ask it as well, and sims[0] below
    // would not be this round's printer.
    sims.clear();
    const Entry modern = startPrinter(QStringLiteral("SN-MODERN"));
    QString entered = ipOf(modern);
    if (c.byWifiAddressOnly) {
      // The printer answers from another address and names the entered one as its Wi-Fi address.
      entered = printer_sim::pickLoopbackAddress().toString();
      printer_sim::SimulatorOptions options;
      options.address = printer_sim::pickLoopbackAddress();
      // Copied before the clear below destroys the simulator it comes from.
      options.persona = sims[0]->state().persona();
      options.persona.wifiIp = entered;
      sims.clear();
      sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
      QString error;
      ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
    }
    searchTheSimulators();
    // Traces of an earlier compatibility use of the address.
    const Entry stale = MobileDashboardController::_buildCompatPrinter(entered);
    // The second address is the one refused; the first has nothing to do with it and must still be
    // saved afterwards.
    globals::mobileCompatPrinterIps = {QStringLiteral("10.9.9.9"), entered};
    RunningTask<void> storeDefault(globals::saveMobileDefaultPrinterInfo(stale));
    driveTask(storeDefault);
    globals::setCurrentMobilePrinter(stale);
    globals::isConnected = true;
    globals::compatibilityMode = true;
    globals::compatPrinterIp = entered;
    // Emptied so that the last notice checked below belongs to this round.
    notices->shown.clear();

    RunningTask<bool> prepared(prepare(entered, 2));
    EXPECT_FALSE(driveTask(prepared));
    // The address has to leave both the list in memory and its saved copy, or it would be back
    // after the next load.
    EXPECT_EQ(globals::mobileCompatPrinterIps, QStringList{QStringLiteral("10.9.9.9")});
    EXPECT_EQ(prefs.getStringList(QStringLiteral("mobile_compat_printer_ips")),
              QStringList{QStringLiteral("10.9.9.9")});
    RunningTask<std::optional<nlohmann::ordered_json>> stored(globals::readMobileDefaultPrinterInfo());
    EXPECT_FALSE(driveTask(stored).has_value());
    EXPECT_FALSE(globals::isConnected);
    EXPECT_FALSE(globals::compatibilityMode);
    EXPECT_TRUE(globals::currentMobilePrinter.empty());
    EXPECT_EQ(
        notices->shown.back(),
        (RecordingNotices::Shown{QStringLiteral("error"),
                                 i18n::tr(QStringLiteral("compatNetworkDiscoveredUseNormalConnection"))}));
    EXPECT_TRUE(log.text().contains(QStringLiteral("[Dashboard.compatIdentity] 网络搜索已发现 ") + entered +
                                    QStringLiteral("，拒绝兼容模式连接")));
    clock().advance(20000);  // the search closes its socket
    testing_support::processEventsFor(3);
  }
}

TEST_F(CompatPrinters, ASettingsScreenGoneDuringTheCheckSavesNothing) {
  const Entry old = startLegacyPrinter();
  searchTheSimulators();
  // Index 2 differs from the reset value 1, so a save that should not happen would show.
  RunningTask<bool> prepared(prepare(ipOf(old), 2, false));
  EXPECT_FALSE(driveTask(prepared));
  EXPECT_TRUE(globals::mobileCompatPrinterIps.isEmpty());
  EXPECT_EQ(globals::compatPrinterDpiIndex, 1);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::mobileDefaultPrinter.empty());
}

TEST_F(CompatPrinters, ABluetoothCompatibilityPrinterIsTheTargetWithoutALink) {
  // No simulator is started and no search is set up: a Bluetooth target is accepted by its id
  // alone, and connects stays at 0.
  RunningTask<void> prepared(
      dashboard->prepareCompatPrintBle(QStringLiteral("AA:BB:CC:00:11:22"), QStringLiteral("Shelf"), 0));
  driveTask(prepared);
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "compat-ble:AA:BB:CC:00:11:22");
  EXPECT_EQ(globals::connectType, 2);
  EXPECT_EQ(globals::currentBleId, QStringLiteral("AA:BB:CC:00:11:22"));
  EXPECT_TRUE(globals::currentIp.isEmpty());
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
  EXPECT_EQ(globals::label.dpi, QStringLiteral("203"));
  // Asked for in small letters although it was saved in capitals.
  EXPECT_TRUE(globals::isMobileCompatBlePrinter(QStringLiteral("aa:bb:cc:00:11:22")));
  EXPECT_EQ(ble.connects, 0);

  // Preparing opened no link, so one is put up by hand; leaving the mode then has to close it,
  // exactly once.
  ble.linked = true;
  RunningTask<void> leave(dashboard->disconnectActiveCompatConnection());
  driveTask(leave);
  EXPECT_EQ(ble.disconnects, 1);
  EXPECT_TRUE(globals::currentBleId.isEmpty());
  EXPECT_FALSE(globals::compatibilityMode);
}

TEST_F(CompatPrinters, ABluetoothCompatibilityPrinterIsWrittenToWithItsOwnPacing) {
  QTemporaryDir bleDir;
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.bleFolder = bleDir.path() + QStringLiteral("/ble");
  sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  QString error;
  ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
  const QString device = sims.back()->bleAddress();
  // The client and the simulator meet through this folder, so both must be given the same path.
  platform_ble::SimBleClient client(options.bleFolder);
  BlueToothTool tool(&client);

  globals::connectType = 2;
  globals::currentBleId = device;
  EXPECT_EQ(tool.pacing(), 200);  // an ordinary Bluetooth LE printer
  RunningTask<void> prepared(dashboard->prepareCompatPrintBle(device, QString(), 1));
  driveTask(prepared);
  // The tool and the device are the same as before, so the change from 200 to 40 comes from the
  // compatibility state: the tool looks its pacing up when asked and does not fix it when built.
  EXPECT_EQ(tool.pacing(), 40);

  // The Bluetooth LE link waits on the clock between its steps.
  auto withTime = [&](auto &task) {
    // A round moves the clock, lets events run and then syncs the simulator. The limit of 2000
    // rounds, 20000 on the test clock, keeps a stuck task from hanging the test.
    for (int i = 0; i < 2000 && !task.done(); ++i) {
      clock().advance(10);
      testing_support::processEventsFor(2);
      sims.back()->sync();
    }
    return task.take();
  };
  RunningTask<bool> linked(tool.connectDevice(device));
  ASSERT_TRUE(withTime(linked));
  const QByteArray job(1000, 'x');  // a raw print job over several chunks
  RunningTask<bool> written(tool.writeToDevice(job));
  EXPECT_TRUE(withTime(written));
  // Adds up the sizes of the writes, since the job arrives in chunks and the total is what has to
  // match.
  auto received = [&] {
    const QList<int> sizes = sims.back()->bleWriteSizes();
    return std::accumulate(sizes.begin(), sizes.end(), 0);
  };
  // Waits for the total, because the simulator may take in the last chunk after the write task has
  // ended.
  EXPECT_TRUE(runUntil([&] { return received() == 1000; })) << received();
  RunningTask<void> closed(tool.disConnectDevice());
  withTime(closed);
}

TEST_F(CompatPrinters, LeavingCompatibilityModeLeavesAModernPrinterAlone) {
  const Entry modern = startPrinter(QStringLiteral("SN-A"));
  RunningTask<bool> tap(dashboard->connectPrinter(modern));
  ASSERT_TRUE(finishTask(tap));
  // A snapshot from before the call, so the comparison below covers each entry in full and not
  // just the count.
  const auto connected = dashboard->connectedList;
  RunningTask<void> leave(dashboard->disconnectActiveCompatConnection());
  driveTask(leave);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(dashboard->connectedList, connected);
  // The mark of a wanted link loss must stay unset, because no link is given up here.
  EXPECT_TRUE(dashboard->switchingAwayFromKey.isEmpty());
  // Asks the transport for the session itself, as the connected flag alone could outlive a closed
  // socket.
  EXPECT_TRUE(transport_func::hasActiveEthSession(ipOf(modern)));
}

}  // namespace
