// The compatibility Bluetooth dialog against the simulated printer's Bluetooth LE
// peripheral and the devices advertising beside it, on the test clock: the two scans
// and their throttle, the listed printers and their order, the default printer, the
// manual address and the connection over the phone's Bluetooth LE link.
#include "mobile_settings_pages/compat_bluetooth_dialog.h"

#include "core/manual_clock.h"
#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals_compat.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "platform/ble/sim_ble_client.h"
#include "printer_sim/printer_simulator.h"
#include "shell/overlay_controllers.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "transport/ble_tool.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using Answer = std::optional<QVariantMap>;

// Each test drives the dialog through one chain: the simulator advertises in a folder, the
// simulated client reads the same folder, the tool works on that client, and globals::bleHandle
// points at the tool. Time comes from the manual clock and moves only in pump(), so a test has to
// pump before it can expect a scan, a toast or a connection to get any further.
class CompatBluetoothTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCompat();
    // The time of the last scan is static and outlives the dialog. Left set, it could make the
    // first scan of the next test fall under the 30 s limit.
    CompatBluetoothDialog::_lastScanStartedAt.reset();
    window = std::make_unique<QMainWindow>();
    window->setStyleSheet(QStringLiteral("QMainWindow { background: #1E1E1E; }"));
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
    // startPrinter() points the global handle at a tool owned by this fixture, so the former value
    // is kept for TearDown() to put back.
    savedHandle = globals::bleHandle;
  }
  // The order matters. The dialog and toast get 3 s of test time to finish while the window still
  // exists, then the task, the overlay root and the window go. The global client pointer and
  // handle are cleared before the objects behind them are destroyed, and the tool goes before the
  // client it was built on.
  void TearDown() override {
    MobileFunctionalDialog::closeTopmost();
    ToastManager::instance().dismiss();
    pump(3000);
    dialogTask.reset();
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    // Widgets released with deleteLater() are destroyed here, while the client and the tool still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform_ble::setBleClient(nullptr);
    globals::bleHandle = savedHandle;
    tool.reset();
    client.reset();
    if (sim)
      sim->stop();
    resetCompat();
    CompatBluetoothDialog::_lastScanStartedAt.reset();
  }
  // These globals are shared by the whole process, so they are reset both before and after each
  // test. Index 1 is also what open() passes by default.
  static void resetCompat() {
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
    globals::compatPrinterDpiIndex = 1;
  }

  // The printer advertises under name, with other devices beside it.
  void startPrinter(const QString &name, int rssi, const QList<printer_sim::BleAdvertisement> &others = {},
                    const printer_sim::BleScanFaults &scan = {}) {
    // The simulator and the client meet only through options.bleFolder; both must get the same
    // path or the scan would find nothing. A second call within a test replaces the simulator, the
    // client and the tool of the first.
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.legacyRawOnly = true;
    options.persona.ble.raw = true;
    options.bleFolder = folder.path() + QStringLiteral("/ble");
    options.bleName = name;
    options.bleRssi = rssi;
    options.bleOthers = others;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    // An ASSERT in a helper returns from the helper alone. The test goes on after it, with the
    // failure recorded and no client or tool installed by this call.
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ASSERT_TRUE(sim->setBleScanFaults(scan));
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    platform_ble::setBleClient(client.get());
    tool = std::make_unique<BlueToothTool>(client.get());
    globals::bleHandle = tool.get();
  }

  // Time passes in steps, with the printer's thread kept in step.
  void pump(qint64 ms, qint64 step = 50) {
    // Time moves in whole steps, so the total is rounded up: pump(120) moves the clock by 150 ms,
    // and pump(10) by 50 ms.
    for (qint64 t = 0; t < ms; t += step) {
      clock.advance(step);
      // Events run once so that timers due at the new time fire, then the simulator catches up,
      // and the second run delivers what it produced. Without that second run a result would
      // arrive one step late.
      testing_support::processEventsFor(2);
      if (sim)
        sim->sync();
      testing_support::processEventsFor(1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The condition is tested before each step, so no time passes if it already holds. Running out
  // of time is not reported; the caller has to check the condition afterwards. The default of 20 s
  // leaves room for the scan sequence of about 15.4 s.
  void pumpUntil(const std::function<bool()> &done, qint64 atMostMs = 20000) {
    for (qint64 t = 0; t < atMostMs && !done(); t += 50)
      pump(50);
  }

  // Only events are processed here and the clock stands still, so tests still wait for _scanning
  // after opening. A task left from an earlier open() is replaced.
  void open(int index = 1) {
    dialogTask.emplace(compat_bluetooth_dialog::showCompatBluetoothDialog(window.get(), index));
    testing_support::processEventsFor(3);
    ASSERT_NE(dialog(), nullptr);
  }
  void close() {
    MobileFunctionalDialog::closeTopmost();
    pump(100);
  }
  // Null when no dialog is shown or when the frame holds something else. Waits that may outlast
  // the dialog have to test for it, as scanToTheEnd() does.
  CompatBluetoothDialog *dialog() const {
    auto *frame = MobileFunctionalDialog::shown();
    return frame ? frame->findChild<CompatBluetoothDialog *>() : nullptr;
  }
  // The first scan sequence to its end (two passes, about 15.4 s).
  void scanToTheEnd() {
    // Scanning does not begin at the moment of opening, and without this first wait the second one
    // would end at once. If no scan starts, the first wait gives up after 1 s and the second
    // returns immediately.
    pumpUntil([&] { return dialog() && dialog()->_scanning; }, 1000);
    pumpUntil([&] { return !dialog() || !dialog()->_scanning; });
  }
  // The rows are identified by device address, in the order shown. The dialog must be open, since
  // the pointer is used without a test.
  QStringList rowNames() const {
    QStringList names;
    for (QPushButton *row : dialog()->rows())
      names << row->property("deviceId").toString();
    return names;
  }
  QPushButton *rowOf(const QString &id) const {
    for (QPushButton *row : dialog()->rows())
      if (row->property("deviceId").toString() == id)
        return row;
    return nullptr;
  }
  static QString tr(const char *key) { return i18n::tr(QString::fromLatin1(key)); }
  static QString toastText() { return ToastManager::instance().text(); }
  static std::optional<ToastType> toastType() { return ToastManager::instance().currentType(); }
  void grab(const QString &name) {
    testing_support::processEventsFor(3);
    testing_support::saveScreenImage(window->grab().toImage(), name);
  }
  // Empty both while the task is running and when the dialog closed without a choice. Tests that
  // expect no answer therefore assert dialogTask->done() first.
  Answer answer() { return dialogTask && dialogTask->done() ? dialogTask->take() : Answer{}; }

  // Members are destroyed in reverse order, so the clock outlasts the ScopedClock that refers to
  // it, and the folder outlasts the simulator and the client that use it.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  QTemporaryDir folder;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  std::unique_ptr<platform_ble::SimBleClient> client;
  std::unique_ptr<BlueToothTool> tool;
  BleLink *savedHandle = nullptr;
  std::unique_ptr<QMainWindow> window;
  std::optional<RunningTask<Answer>> dialogTask;
};

// Lower case and surrounding spaces must not keep a printer off the list. At -50 it is also the
// strongest of the listed ones, so it leads wherever no default is set.
const printer_sim::BleAdvertisement kLower{QStringLiteral("11:22:33:44:55:01"),
                                           QStringLiteral(" zantorbt-01 "), -50};
const printer_sim::BleAdvertisement kWeak{QStringLiteral("11:22:33:44:55:02"), QStringLiteral("ZANTORBT-02"),
                                          -80};
// One below the printer's -60, which still earns three bars: this is the upper edge of two bars.
const printer_sim::BleAdvertisement kTwoBarsHigh{QStringLiteral("11:22:33:44:55:03"),
                                                 QStringLiteral("ZANTORBT-03"), -61};
// The weakest signal that still shows two bars; kOneBar, at -76, is the first to fall to one.
const printer_sim::BleAdvertisement kTwoBarsLow{QStringLiteral("11:22:33:44:55:04"),
                                                QStringLiteral("ZANTORBT-04"), -75};
const printer_sim::BleAdvertisement kOneBar{QStringLiteral("11:22:33:44:55:05"),
                                            QStringLiteral("ZANTORBT-05"), -76};
// The maker's name stands inside the device name and not at its start, so the device is left out
// although its signal beats that of every listed printer.
const printer_sim::BleAdvertisement kInside{QStringLiteral("11:22:33:44:55:06"), QStringLiteral("MyZANTORBT"),
                                            -40};
const printer_sim::BleAdvertisement kPhone{QStringLiteral("11:22:33:44:55:07"), QStringLiteral("Phone-123"),
                                           -30};

// Eight devices advertise, the printer and seven others, and six become rows. By signal they run
// -50, -60, -61, -75, -76, -80; kInside and kPhone are stronger but are filtered out by name.
TEST_F(CompatBluetoothTest, TheScanListsTheMakersPrintersStrongestFirstWithTheirBars) {
  printer_sim::BleScanFaults inBatches;
  inBatches.batches = 3;  // the list grows batch by batch, one entry per device
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60,
               {kLower, kWeak, kTwoBarsHigh, kTwoBarsLow, kOneBar, kInside, kPhone}, inBatches);
  open();
  pumpUntil([&] { return dialog()->_scanning; }, 1000);
  // Only the beginning of the line is compared, which leaves open what follows the scanning text.
  EXPECT_EQ(dialog()->scanLine()->text().left(tr("compatBluetoothScanning").size()),
            tr("compatBluetoothScanning"));
  EXPECT_EQ(dialog()->emptyText(), tr("compatBluetoothSearching"));
  grab(QStringLiteral("phone/compat_bluetooth_scanning"));
  // One batch interval brings a part of the eight devices, so the count must lie strictly between
  // 0 and 8. This shows that the list fills while the scan is still running.
  pump(platform_ble::SimBleClient::kBatchIntervalMs);
  const qsizetype afterFirstBatch = dialog()->_devices.size();
  EXPECT_GT(afterFirstBatch, 0);
  EXPECT_LT(afterFirstBatch, 8);
  scanToTheEnd();
  EXPECT_EQ(dialog()->_devices.size(), 8);  // the second pass finds the same devices again
  const QString printer = sim->bleAddress();
  EXPECT_EQ(rowNames(), (QStringList{kLower.address, printer, kTwoBarsHigh.address, kTwoBarsLow.address,
                                     kOneBar.address, kWeak.address}));
  // The values sit on both sides of each threshold: -60 gives 3 bars, -61 and -75 give 2, -76
  // gives 1.
  const QList<std::pair<QString, int>> bars{
      {printer, 3}, {kTwoBarsHigh.address, 2}, {kTwoBarsLow.address, 2}, {kOneBar.address, 1}};
  for (const auto &[id, expected] : bars)
    EXPECT_EQ(rowOf(id)->property("signalBars").toInt(), expected) << id.toStdString();
  // The line counts the six listed printers and not the eight devices found.
  EXPECT_EQ(dialog()->scanLine()->text(), i18n::tr(QStringLiteral("compatBluetoothDevicesCount"),
                                                   {{QStringLiteral("count"), QStringLiteral("6")}}));
  EXPECT_TRUE(dialog()->emptyText().isEmpty());
}

// By signal the order is kLower (-50), the printer (-60), kWeak (-80). Starring kWeak moves it to
// the front and leaves the other two in signal order; a second click on its star takes the default
// away and brings kLower back to the front.
TEST_F(CompatBluetoothTest, TheStarMakesADefaultThatGoesFirstAndClearsIt) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60, {kLower, kWeak});
  open();
  scanToTheEnd();
  ASSERT_EQ(rowNames().first(), kLower.address);
  CompatBluetoothDialog::starOf(rowOf(kWeak.address))->click();
  pump(100);
  EXPECT_TRUE(globals::isMobileCompatDefaultBlePrinter(kWeak.address));
  EXPECT_EQ(dialog()->macField()->text(), kWeak.address);
  EXPECT_EQ(toastText(), tr("compatBluetoothDefaultSaved"));
  EXPECT_EQ(rowNames(), (QStringList{kWeak.address, kLower.address, sim->bleAddress()}));
  EXPECT_NE(rowOf(kWeak.address)->findChild<QLabel *>(QStringLiteral("compatBleDefaultBadge")), nullptr);
  grab(QStringLiteral("phone/compat_bluetooth_devices_with_default"));
  // The row is looked up again by address and not kept from the first click, because the change of
  // default rearranges the list.
  CompatBluetoothDialog::starOf(rowOf(kWeak.address))->click();
  pump(100);
  EXPECT_TRUE(globals::mobileCompatDefaultBleId.isEmpty());
  EXPECT_EQ(toastText(), tr("compatBluetoothDefaultCleared"));
  EXPECT_EQ(rowNames().first(), kLower.address);
}

// Three devices are found, the simulated printer among them, and none has a name that begins with
// the maker's. There are no rows, and the text in the area gives the number of devices seen
// instead.
TEST_F(CompatBluetoothTest, OnlyOtherMakersDevicesAreCountedInTheAreasText) {
  startPrinter(QStringLiteral("PRINTER-OLD"), -60, {kPhone, kInside});
  open();
  scanToTheEnd();
  EXPECT_TRUE(dialog()->rows().isEmpty());
  EXPECT_EQ(dialog()->emptyText(), i18n::tr(QStringLiteral("compatBluetoothNoZantorFound"),
                                            {{QStringLiteral("count"), QStringLiteral("3")}}));
  grab(QStringLiteral("phone/compat_bluetooth_no_printer"));
}

// The first scan takes about 15.4 s and the pause adds 5 s, so the second opening comes roughly 20
// s after the scan began, inside the 30 s limit.
TEST_F(CompatBluetoothTest, AReopeningWithin30SecondsDoesNotScan) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  open();
  scanToTheEnd();
  ASSERT_EQ(dialog()->rows().size(), 1);
  close();
  pump(5000);
  open();
  pump(500);
  EXPECT_FALSE(dialog()->_scanning);
  // A new dialog does not take over the devices found by the previous one, so a throttled opening
  // shows the explanation over an empty list.
  EXPECT_TRUE(dialog()->_devices.isEmpty());
  EXPECT_EQ(dialog()->emptyText(), tr("compatBluetoothScanLimited"));
  // The dialog's own limit is reported as information. The same text appears as an error when the
  // platform refuses the scan, as the failure cases below check.
  EXPECT_EQ(toastType(), std::optional<ToastType>(ToastType::info));
  // The area's text may span lines while the toast has one, so each line break is expected as a
  // space.
  EXPECT_EQ(toastText(),
            QString(tr("compatBluetoothScanLimited")).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  EXPECT_FALSE(toastText().contains(QLatin1Char('\n')));
  // Past the 30 s the rescan link scans again.
  pump(CompatBluetoothDialog::kScanLimitMs);
  dialog()->rescanButton()->click();
  scanToTheEnd();
  EXPECT_EQ(dialog()->rows().size(), 1);
}

TEST_F(CompatBluetoothTest, ScanFailuresShowTheirTextInTheAreaAndOnOneLine) {
  // The area text and the toast are held apart because they can differ: without Bluetooth LE the
  // area says that no device was found, while the toast says that Bluetooth is unsupported.
  struct Case {
    const char *what;
    printer_sim::BleScanFaults scan;
    QString area;
    ToastType toast;
  };
  // errorOnStream selects between an error that refuses the start of the scan and one that arrives
  // from a scan already running.
  auto fault = [](bool supported, const char *error, bool onStream) {
    printer_sim::BleScanFaults scan;
    scan.supported = supported;
    scan.scanError = QString::fromLatin1(error);
    scan.errorOnStream = onStream;
    return scan;
  };
  // A message about scanning too frequently gets the text of the scan limit; other messages,
  // whether at the start or during the scan, get the general scan error.
  const QList<Case> cases{
      {"refused as too frequent", fault(true, "Scan failed: App scanning too frequently", false),
       tr("compatBluetoothScanLimited"), ToastType::error},
      {"another refusal", fault(true, "adapter busy", false), tr("compatBluetoothScanError"),
       ToastType::error},
      {"an error of the running scan", fault(true, "GATT error 133", true), tr("compatBluetoothScanError"),
       ToastType::error},
      {"no Bluetooth LE", fault(false, "", false), tr("compatBluetoothNoDeviceFound"), ToastType::error},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startPrinter(QStringLiteral("ZANTORBT-00A1"), -60, {}, c.scan);
    // The cases share one test, so the scan time of the previous case has to be cleared or the
    // dialog's own limit could hide the fault being tested.
    CompatBluetoothDialog::_lastScanStartedAt.reset();
    open();
    // The toast shows while the failure is fresh.
    pumpUntil([&] { return toastType() == std::optional<ToastType>(c.toast); }, 2000);
    EXPECT_FALSE(toastText().contains(QLatin1Char('\n')));
    if (c.scan.supported)
      EXPECT_EQ(toastText(), QString(c.area).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else
      EXPECT_EQ(toastText(), tr("compatBluetoothUnsupported"));
    // The failure has usually ended the scan by now; then this only lets up to 1 s pass and shows
    // that the area keeps its text.
    scanToTheEnd();
    EXPECT_FALSE(dialog()->_scanning);
    EXPECT_EQ(dialog()->emptyText(), c.area);
    // Two cases end with this area text, and the condition on errorOnStream lets only the first of
    // them save the picture.
    if (c.area == tr("compatBluetoothScanError") && !c.scan.errorOnStream)
      grab(QStringLiteral("phone/compat_bluetooth_scan_error"));
    close();
    // The global pointer is cleared first because the next startPrinter() destroys this client.
    platform_ble::setBleClient(nullptr);
    sim->stop();
  }
}

// Valid indices run from 0 to 2: -1 becomes 0, 5 becomes 2, and 2 and 0 stay as they are. Both the
// checked button and the stored index are compared, since they could drift apart.
TEST_F(CompatBluetoothTest, TheDialogStartsFromTheClampedIndexAndTheStoredAddress) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  const QList<std::pair<int, int>> indices{{-1, 0}, {5, 2}, {2, 2}, {0, 0}};
  for (const auto &[given, selected] : indices) {
    open(given);
    EXPECT_EQ(dialog()->dpiGroup()->checkedId(), selected) << given;
    EXPECT_EQ(dialog()->_dpiIndex, selected) << given;
    close();
  }
  struct Prefill {
    QString defaultId;
    QList<QMap<QString, QString>> saved;
    QString field;
  };
  // The order of preference for the address field: the default id even when another printer is
  // saved, then the first saved printer, then nothing.
  const QList<Prefill> prefills{
      {QStringLiteral("DC:0D:30:00:00:01"),
       {{{QStringLiteral("id"), QStringLiteral("DC:0D:30:00:00:02")},
         {QStringLiteral("name"), QStringLiteral("B")}}},
       QStringLiteral("DC:0D:30:00:00:01")},
      {QString(),
       {{{QStringLiteral("id"), QStringLiteral("DC:0D:30:00:00:02")},
         {QStringLiteral("name"), QStringLiteral("B")}},
        {{QStringLiteral("id"), QStringLiteral("DC:0D:30:00:00:03")},
         {QStringLiteral("name"), QStringLiteral("C")}}},
       QStringLiteral("DC:0D:30:00:00:02")},
      {QString(), {}, QString()},
  };
  for (const Prefill &p : prefills) {
    // The globals are set before open() because the field is checked straight after it.
    globals::mobileCompatDefaultBleId = p.defaultId;
    globals::mobileCompatBlePrinters = p.saved;
    open();
    EXPECT_EQ(dialog()->macField()->text(), p.field);
    close();
  }
}

TEST_F(CompatBluetoothTest, AManualAddressIsConnectedTrimmedAndMadeTheDefaultWhenAsked) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  open(2);
  scanToTheEnd();
  const QString address = sim->bleAddress();
  // Spaces alone count as no address, so the dialog asks for one and starts no connection.
  dialog()->macField()->setText(QStringLiteral("   "));
  dialog()->connectButton()->click();
  pump(100);
  EXPECT_EQ(toastText(), tr("compatBluetoothMacRequired"));
  EXPECT_FALSE(dialog()->_connecting);
  // The padded address must come back trimmed, both in the answer and as the stored default.
  dialog()->macField()->setText(QStringLiteral("  ") + address + QStringLiteral("  "));
  dialog()->setDefaultBox()->click();
  dialog()->connectButton()->click();
  pumpUntil([&] { return dialogTask->done(); });
  ASSERT_TRUE(dialogTask->done());
  const Answer got = answer();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value(QStringLiteral("id")).toString(), address);
  // For a typed address the address also serves as the name, even though the scan has just listed
  // this device under its advertised name.
  EXPECT_EQ(got->value(QStringLiteral("name")).toString(), address);
  EXPECT_EQ(got->value(QStringLiteral("dpi")).toInt(), 2);
  EXPECT_EQ(toastText(), tr("btSuccess"));
  EXPECT_TRUE(globals::isMobileCompatDefaultBlePrinter(address));
  EXPECT_EQ(globals::bleHandle->connectedId(), address);
}

// The set-default box is not touched here. Tapping the row of the present default still writes the
// saved entry again, which replaces the outdated name "old" with the advertised one.
TEST_F(CompatBluetoothTest, ARowThatIsAlreadyTheDefaultIsStoredAgainWithItsName) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  const QString address = sim->bleAddress();
  globals::mobileCompatDefaultBleId = address;
  globals::mobileCompatBlePrinters = {
      {{QStringLiteral("id"), address}, {QStringLiteral("name"), QStringLiteral("old")}}};
  open();
  scanToTheEnd();
  rowOf(address)->click();
  pumpUntil([&] { return dialogTask->done(); });
  const Answer got = answer();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value(QStringLiteral("name")).toString(), QStringLiteral("ZANTORBT-00A1"));
  ASSERT_FALSE(globals::mobileCompatBlePrinters.isEmpty());
  EXPECT_EQ(globals::mobileCompatBlePrinters.front().value(QStringLiteral("name")),
            QStringLiteral("ZANTORBT-00A1"));
}

TEST_F(CompatBluetoothTest, AFailedConnectionLeavesTheDialogOpenAndUsable) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60, {kLower});  // kLower only advertises
  open();
  scanToTheEnd();
  rowOf(kLower.address)->click();
  // A single step, so that the attempt is still under way when the disabled controls are checked.
  pump(50);
  EXPECT_TRUE(dialog()->_connecting);
  EXPECT_FALSE(dialog()->connectButton()->isEnabled());
  EXPECT_FALSE(dialog()->rescanButton()->isEnabled());
  EXPECT_FALSE(MobileFunctionalDialog::shown()->closeButton()->isEnabled());
  pumpUntil([&] { return !dialog()->_connecting; });
  EXPECT_EQ(toastText(), tr("compatBluetoothConnectFailed"));
  // A failed attempt must not finish the task: an answer is given only on success or on closing.
  EXPECT_FALSE(dialogTask->done());
  EXPECT_TRUE(dialog()->connectButton()->isEnabled());
  EXPECT_TRUE(dialog()->setDefaultBox()->isEnabled());
  EXPECT_TRUE(MobileFunctionalDialog::shown()->closeButton()->isEnabled());
  EXPECT_TRUE(rowOf(sim->bleAddress())->isEnabled());
  // At once again, to the printer this time.
  rowOf(sim->bleAddress())->click();
  pumpUntil([&] { return dialogTask->done(); });
  EXPECT_TRUE(answer().has_value());
}

TEST_F(CompatBluetoothTest, AConnectionDuringTheFirstPassStopsTheScanForGood) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60, {kLower});
  open();
  // The rows fill during the first pass, so a row can be tapped while the client is still
  // scanning.
  pumpUntil([&] { return !dialog()->rows().isEmpty(); }, 2000);
  ASSERT_TRUE(client->isScanning());
  rowOf(kLower.address)->click();  // it only advertises: the attempt fails
  pump(100);
  EXPECT_FALSE(client->isScanning());
  EXPECT_FALSE(dialog()->_scanning);
  // Past the first pass's end: no second pass starts under or after the attempt.
  bool failedShown = false;
  // 200 steps of 50 ms cover 10 s. The client is asked after every step, because a check at the
  // end alone would miss a pass that had started and stopped in between.
  for (int i = 0; i < 200; ++i) {
    pump(50);
    ASSERT_FALSE(client->isScanning()) << i;
    // The result is latched, since the toast need not still be visible when the loop ends.
    failedShown =
        failedShown || (!dialog()->_connecting && toastText() == tr("compatBluetoothConnectFailed"));
  }
  EXPECT_TRUE(failedShown);
  EXPECT_FALSE(dialog()->_connecting);
  EXPECT_FALSE(dialog()->_scanning);
}

// The box is ticked and the address is that of the working printer, so the attempt could succeed
// after the dialog has gone. Even then no default may be stored, and the progress toast must not
// stay behind.
TEST_F(CompatBluetoothTest, ClosingDuringAConnectionAnswersNothingAndStoresNothing) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  open();
  scanToTheEnd();
  dialog()->macField()->setText(sim->bleAddress());
  dialog()->setDefaultBox()->click();
  dialog()->connectButton()->click();
  pump(50);
  ASSERT_EQ(toastType(), std::optional<ToastType>(ToastType::progress));
  MobileFunctionalDialog::closeTopmost();  // a tap outside
  pumpUntil([&] { return dialogTask->done(); }, 1000);
  ASSERT_TRUE(dialogTask->done());
  EXPECT_FALSE(answer().has_value());
  pump(5000);  // the attempt ends on its own
  EXPECT_NE(toastType(), std::optional<ToastType>(ToastType::progress));
  EXPECT_TRUE(globals::mobileCompatDefaultBleId.isEmpty());
}

TEST_F(CompatBluetoothTest, ATapOnTheBackdropOrTheBackActionClosesTheDialogWithoutAnswer) {
  startPrinter(QStringLiteral("ZANTORBT-00A1"), -60);
  open();
  // A press on the panel itself keeps the dialog.
  QWidget *panel = MobileFunctionalDialog::shown()->panel();
  // geometry() is in the parent's coordinates, and the event goes straight to the frame. It is
  // therefore the frame's own test of the position that decides between the panel and the
  // backdrop.
  const QPointF inside = QPointF(panel->geometry().center());
  QMouseEvent onPanel(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(MobileFunctionalDialog::shown(), &onPanel);
  pump(100);
  ASSERT_NE(dialog(), nullptr);
  // The point (4, 4) lies in the corner of the frame, outside the panel.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(MobileFunctionalDialog::shown(), &press);
  pump(100);
  ASSERT_TRUE(dialogTask->done());
  EXPECT_FALSE(answer().has_value());

  open();
  // The key goes to the address field, so this also shows that a focused input does not swallow
  // the back action.
  QTest::keyClick(dialog()->macField(), Qt::Key_Escape);
  pump(100);
  ASSERT_TRUE(dialogTask->done());
  EXPECT_FALSE(answer().has_value());
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
}

}  // namespace
