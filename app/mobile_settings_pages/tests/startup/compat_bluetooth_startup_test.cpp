// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout: the system page's compatibility mode over Bluetooth finds the older printer
// the simulator advertises, connects to it over the phone's Bluetooth LE link and makes
// it the current compatibility printer.
#include "mobile_settings_pages/compat_bluetooth_dialog.h"
#include "mobile_settings_pages/system_settings.h"
#include "phone_sims_startup.h"

#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "platform/ble/sim_ble_client.h"
#include "testing/task_wait.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Adds a simulated Bluetooth client to the phone start-up and resets the compatibility state,
// which is global or static and would otherwise pass from one test to the next.
class CompatBluetoothOnPhoneStartup : public PhoneWithSimsStartup {
 protected:
  CompatBluetoothOnPhoneStartup() : PhoneWithSimsStartup(QByteArrayLiteral("compat-ble-st-16")) {}
  void SetUp() override {
    PhoneWithSimsStartup::SetUp();
    // Makes each test begin as if no scan had been started yet.
    CompatBluetoothDialog::_lastScanStartedAt.reset();
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
  }
  // The order matters: the dialog is closed first, then the link is disconnected while the phone
  // still runs, then the base class shuts the phone down, and only then are the client and the
  // globals reset.
  void TearDown() override {
    MobileFunctionalDialog::closeTopmost();
    if (globals::bleHandle) {
      RunningTask<void> closing(globals::bleHandle->disConnectDevice());
      // Disconnecting may need time to pass on the test clock, so it is driven here up to a limit
      // instead of merely being started.
      runWithTime([&] { return closing.done(); }, 100);
    }
    PhoneWithSimsStartup::TearDown();
    // The client was registered as a plain pointer to the object this fixture owns, so it has to
    // be unregistered before the fixture is destroyed.
    platform_ble::setBleClient(nullptr);
    globals::compatibilityMode = false;
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
    CompatBluetoothDialog::_lastScanStartedAt.reset();
  }
  // The simulator and the client meet in a subfolder of this one; it is declared before client, so
  // it is still there when the client is destroyed.
  QTemporaryDir folder;
  std::unique_ptr<platform_ble::SimBleClient> client;
};

TEST_F(CompatBluetoothOnPhoneStartup, TheAdvertisedOlderPrinterIsListedConnectedAndMadeCurrent) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.legacyRawOnly = true;
  options.persona.ble.raw = true;
  options.bleFolder = folder.path() + QStringLiteral("/ble");
  options.bleName = QStringLiteral("ZANTORBT-00A1");
  // A second device that is advertised but is no printer, so the list has something to leave out.
  options.bleOthers = {{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Phone-123"), -40}};
  sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  QString error;
  ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
  const QString device = sims.back()->bleAddress();
  // Built on the same folder as the simulator, and registered before startPhone() so that it is in
  // place when the start-up sets up the link.
  client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
  platform_ble::setBleClient(client.get());

  startPhone();
  ASSERT_NE(globals::bleHandle, nullptr);  // the start-up installs the phone's link
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/system")));
  // The condition is never true, so this only lets time pass for the page to open.
  runWithTime([] { return false; }, 4);
  auto *system = window->findChild<SystemSettings *>();
  ASSERT_NE(system, nullptr);

  system->compatButton()->click();
  ASSERT_TRUE(runWithTime([] { return ShowMobileDialogTips::shownDialog() != nullptr; }, 20));
  QPushButton *bluetooth = nullptr;
  for (auto *button : ShowMobileDialogTips::shownDialog()->findChildren<QPushButton *>())
    if (button->text() == i18n::tr(QStringLiteral("compatTransportBluetooth")))
      bluetooth = button;
  ASSERT_NE(bluetooth, nullptr);
  bluetooth->click();

  // Looked up afresh on each call because the dialog goes away once the connection is made; a kept
  // pointer would dangle, while this gives null.
  auto dialog = [] {
    auto *frame = MobileFunctionalDialog::shown();
    return frame ? frame->findChild<CompatBluetoothDialog *>() : nullptr;
  };
  // Finds the row by its device id, and gives null as long as the dialog or the row is not there,
  // so it can be polled during the scan.
  auto row = [&]() -> QPushButton * {
    for (QPushButton *r : dialog() ? dialog()->rows() : QList<QPushButton *>{})
      if (r->property("deviceId").toString() == device)
        return r;
    return nullptr;
  };
  ASSERT_TRUE(runWithTime([&] { return row() != nullptr; }, 100));
  EXPECT_EQ(dialog()->rows().size(), 1);  // the other maker's phone is not listed
  QStringList routes;
  // Set before the row is clicked, so that the route opened at the end of the connection is
  // recorded; its arrival is the signal that the whole sequence has finished.
  controller->setRouteOpener([&](const QString &route) {
    routes << route;
    return false;
  });
  row()->click();
  ASSERT_TRUE(runWithTime([&] { return !routes.isEmpty(); }, 400));

  EXPECT_EQ(routes, QStringList{QStringLiteral("/label_editor")});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::connectType, 2);
  EXPECT_EQ(globals::currentBleId, device);
  // The uid is the prefix followed by the address the simulator advertised; a missing key reads as
  // an empty string and fails the comparison.
  EXPECT_EQ(QString::fromStdString(globals::currentMobilePrinter.value("uid", std::string())),
            QStringLiteral("compat-ble:") + device);
  EXPECT_TRUE(globals::isMobileCompatBlePrinter(device));
  EXPECT_EQ(globals::bleHandle->connectedId(), device);
}

}  // namespace
