// The system page's network entry into compatibility mode against simulated printers
// on loopback: an older printer opens the label editor, a modern one is refused, a
// cancelled dialog stores nothing.
#include "../../../mobile/tests/connect/connect_fixture.h"

#include "mobile_settings_pages/compat_ip_input_field.h"
#include "mobile_settings_pages/system_settings.h"

#include "i18n/app_localization.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"

#include <QMainWindow>
#include <QPushButton>

namespace {

// Puts a system page into a window on top of the connection fixture, which brings the dashboard,
// the simulators, the clock and the notices. A test starts its printers, points discovery at them,
// sets the globals, opens the dialog, and then waits with driveUntil().
class CompatEntrySim : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    resetCompat();
    // From here until TearDown() two unique_ptrs hold the same dashboard, the fixture's and the
    // locator's. One of them has to give it up with release(), or it would be deleted twice.
    auto &locator = core::ServiceLocator::instance();
    // The page finds the dashboard in the locator; the fixture keeps driving it.
    locator.put(std::unique_ptr<MobileDashboardController>(dashboard.get()));
    auto &shell = locator.put(std::make_unique<MobileController>());
    // Routes are recorded and reported as opened, so a test sees that the editor was requested
    // without building its page.
    shell.setRouteOpener([this](const QString &route) {
      routes << route;
      return true;
    });
    window = std::make_unique<QMainWindow>();
    window->resize(390, 844);
    window->show();
    shell::overlay_host::setRoot(window.get());
    page = new SystemSettings(window.get());
    // The window takes ownership of the page; the raw pointer is valid until window.reset().
    window->setCentralWidget(page);
    testing_support::processEventsFor(2);
  }
  // The dialog and the toast get 40 steps of 50 ms, 2 s in all, to leave while the window exists.
  // The dashboard has to be released before the base class tears down.
  void TearDown() override {
    MobileFunctionalDialog::closeTopmost();
    ToastManager::instance().dismiss();
    for (int i = 0; i < 40; ++i) {  // the toast and the dialog on their way out
      clock().advance(50);
      testing_support::processEventsFor(1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)dashboard.release();  // the locator owns it
    PhoneConnectFixture::TearDown();
    resetCompat();
  }
  static void resetCompat() {
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
    globals::compatibilityMode = false;
    globals::currentBleId.clear();
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterIp.clear();
    globals::compatPrinterDpiIndex = 1;
    globals::isOldPrinter = false;
    globals::allProperty = nlohmann::ordered_json::object();
    globals::mobileDefaultPrinter = nlohmann::ordered_json::object();
    globals::label.dpi.clear();
  }
  // Call it after the printers have been started: the targets are read from sims once, and front()
  // needs at least one entry. The interface list is present but empty, which is different from
  // std::nullopt, so that the search goes to the given loopback addresses and not to the machine's
  // own interfaces.
  void searchTheSimulators() {
    QStringList targets;
    for (const auto &sim : sims)
      targets << sim->address().toString();
    DiscoveryNetwork net;
    net.bindAddress = printer_sim::pickLoopbackAddress();
    net.multicastGroup = sims.front()->address();
    net.broadcastTargets = targets;
    net.listInterfaces = [](QString *) {
      return std::optional<QList<DiscoveryInterface>>(QList<DiscoveryInterface>{});
    };
    sdk_func::setDiscoveryNetwork(net);
  }
  // The uid comes from the number of simulators already there, so the first is SN-0 and the next
  // SN-1. The start is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  QString startPrinterAt(bool legacy) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = QStringLiteral("SN-%1").arg(sims.size());
    options.persona.legacyRawOnly = legacy;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return options.address.toString();
  }
  // Moves the clock only while a network search waits, like the fixture's driveTask.
  void driveUntil(const std::function<bool()> &done) {
    // While no search is running the test clock stands still, so time limits on it cannot run out
    // while the sockets answer. After 3000 rounds the loop ends without a failure, and the caller
    // has to check the outcome.
    for (int i = 0; i < 3000 && !done(); ++i) {
      if (dashboard->listUpdateRunning()) {
        testing_support::settleBeforeClockMoves();
        clock().advance(50);
      }
      testing_support::processEventsFor(2);
      for (auto &sim : sims)
        sim->sync();
    }
  }
  CompatIpInputField *field() {
    auto *dialog = MobileFunctionalDialog::shown();
    return dialog ? dialog->findChild<CompatIpInputField *>() : nullptr;
  }
  QPushButton *button(const char *name) {
    auto *dialog = MobileFunctionalDialog::shown();
    return dialog ? dialog->findChild<QPushButton *>(QString::fromLatin1(name)) : nullptr;
  }
  // The task is kept in a member because it lives on through the waits that follow; the check for
  // the field shows that the dialog is up.
  void openDialog() {
    dialog.emplace(page->_showCompatModeDialog());
    testing_support::processEventsFor(2);
    ASSERT_NE(field(), nullptr);
  }

  std::unique_ptr<QMainWindow> window;
  SystemSettings *page = nullptr;
  QStringList routes;
  std::optional<RunningTask<void>> dialog;
};

TEST_F(CompatEntrySim, AnOlderPrinterOpensTheLabelEditorOnPort9100) {
  const QString ip = startPrinterAt(true);
  searchTheSimulators();
  // With no current address stored, the field takes the last entry of the list, here the
  // simulator's and not 10.9.9.9.
  globals::mobileCompatPrinterIps = {QStringLiteral("10.9.9.9"), ip};
  openDialog();
  EXPECT_EQ(field()->text(), ip);  // the later saved address
  // Segment 2 must end up as the label resolution "600", which is checked below.
  button("compatDpiSegment2")->click();
  button("compatNetworkConfirm")->click();
  button("compatNetworkConfirm")->click();  // a second tap starts nothing
  driveUntil([&] { return !routes.isEmpty(); });
  // The whole list is compared, so a second route caused by the second tap would fail here.
  EXPECT_EQ(routes, QStringList{"/label_editor"});
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("connectSuccess")));
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, ip);
  EXPECT_EQ(globals::allProperty["networkPort"], 9100);
  EXPECT_EQ(globals::label.dpi, QStringLiteral("600"));
  EXPECT_EQ(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_FALSE(page->_isEnteringCompatEditor);
}

// The printer answers discovery as a modern one, so compatibility mode is refused with one notice
// that points to the normal connection. The dialog stays open for another address, and the refused
// one is dropped from the saved list.
TEST_F(CompatEntrySim, AModernPrinterIsRefusedAndTheDialogStays) {
  const QString ip = startPrinterAt(false);
  searchTheSimulators();
  globals::compatPrinterIp = ip;  // the stored current address wins
  globals::mobileCompatPrinterIps = {ip, QStringLiteral("10.9.9.9")};
  openDialog();
  EXPECT_EQ(field()->text(), ip);
  button("compatNetworkConfirm")->click();
  // This wait relies on the tap raising the flag at once. If the flag were raised later, the
  // condition would already hold and the checks would run before the attempt.
  driveUntil([&] { return !page->_isEnteringCompatEditor; });
  EXPECT_TRUE(routes.isEmpty());
  EXPECT_NE(MobileFunctionalDialog::shown(), nullptr);
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_FALSE(globals::mobileCompatPrinterIps.contains(ip));
  EXPECT_EQ(notices->count("error", i18n::tr("compatNetworkDiscoveredUseNormalConnection")), 1);
}

// The printer is an older one that would be accepted, so only the cancelling keeps the globals
// empty. The attempt has to notice, once its port test returns, that the dialog has gone.
TEST_F(CompatEntrySim, ACancelledDialogStoresNothing) {
  const QString ip = startPrinterAt(true);
  searchTheSimulators();
  openDialog();
  field()->setText(ip);
  button("compatNetworkConfirm")->click();
  button("compatNetworkCancel")->click();  // while the port test runs
  driveUntil([&] { return !page->_isEnteringCompatEditor; });
  EXPECT_TRUE(routes.isEmpty());
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
  EXPECT_TRUE(globals::mobileCompatPrinterIps.isEmpty());
  EXPECT_NE(ToastManager::instance().currentType(), std::optional<ToastType>(ToastType::progress));
}

}  // namespace

namespace {

// The Bluetooth dialog's answer, as the page takes it.
TEST_F(CompatEntrySim, TheBluetoothAnswerMakesTheDeviceTheTargetAndNoAnswerChangesNothing) {
  // Index 2 is followed through the whole path: it is handed to the opener, and it becomes "600"
  // when the answer carries no resolution of its own.
  globals::compatPrinterDpiIndex = 2;
  std::optional<QVariantMap> reply;
  int asked = -1;
  // The opener takes the place of the dialog and returns whatever reply holds at that moment. It
  // refers to local variables of this test, so it must be removed before they go out of scope.
  SystemSettings::setBluetoothOpener([&](QWidget *, int index) -> QCoro::Task<std::optional<QVariantMap>> {
    asked = index;
    co_return reply;
  });
  // Three forms of no answer: no value, an empty map, and a map with a name but an empty id. The
  // last one shows that the id alone decides.
  const QList<std::optional<QVariantMap>> nothing{
      std::nullopt, QVariantMap{},
      QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("X")}}};
  for (const auto &answer : nothing) {
    reply = answer;
    RunningTask<void> path(page->_showCompatBluetoothDialog());
    driveUntil([&] { return path.done(); });
    ASSERT_TRUE(path.done());
    // Checked in each round, to show that the page did ask and that doing nothing was its response
    // to the reply.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(routes.isEmpty());
    EXPECT_FALSE(globals::compatibilityMode);
    EXPECT_TRUE(globals::mobileCompatBlePrinters.isEmpty());
  }
  // Without "dpi" the stored index holds.
  reply = QVariantMap{{QStringLiteral("id"), QStringLiteral("AA:BB:CC:00:11:22")},
                      {QStringLiteral("name"), QStringLiteral("Shelf")}};
  RunningTask<void> path(page->_showCompatBluetoothDialog());
  driveUntil([&] { return path.done(); });
  // The opener is removed before the assertions, since a failing ASSERT would leave the test
  // early.
  SystemSettings::setBluetoothOpener({});
  ASSERT_TRUE(path.done());
  EXPECT_EQ(routes, QStringList{"/label_editor"});
  EXPECT_TRUE(globals::compatibilityMode);
  // The Bluetooth path sets connection type 2 along with the current device id, and saves the
  // device among the compatibility printers.
  EXPECT_EQ(globals::connectType, 2);
  EXPECT_EQ(globals::currentBleId, QStringLiteral("AA:BB:CC:00:11:22"));
  EXPECT_EQ(globals::label.dpi, QStringLiteral("600"));
  EXPECT_TRUE(globals::isMobileCompatBlePrinter(QStringLiteral("AA:BB:CC:00:11:22")));
}

}  // namespace
