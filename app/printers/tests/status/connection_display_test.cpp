/*
 * Checks what the holder shows for the current printer and what it passes on. A test sets the
 * connection globals and the holder's printer, runs updateConnectInfo() and reads the name, model,
 * icon and message, with the link's status reports and the UI hooks as side effects. Further tests
 * follow the shared mobile mirror through list updates and the driver notice through the link's
 * driver lookups. The order matters: updateConnectInfo() works from the globals and the printer as
 * they are when it runs.
 */
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"
#include "transport/printer_status_texts.h"

#include <QUuid>

namespace {

using ConnectionDisplay = PrintersFixture;

TEST_F(ConnectionDisplay, StartsNotConnected) {
  EXPECT_EQ(holder->currentPrinterName(), "ZANTOR");
  // msg() has its text from the start, while currentMsg() is filled by updateConnectInfo(), which
  // has not run yet.
  EXPECT_EQ(holder->msg(), "Not Connected");
  EXPECT_EQ(holder->currentPrinterModel(), "No Printer Connected");
  EXPECT_EQ(holder->statusIcon(), "assets/printers/NotConnected.svg");
  EXPECT_EQ(holder->currentMsg(), "");
}

// The check reply's status byte is the digit character of the printer's status ('0'
// is 48), which the listener's table calls an error: the display does not take it.
TEST_F(ConnectionDisplay, NetworkPrinterShowsItsHostAndNoStatusBeforeItsFirstReport) {
  globals::isConnected = true;
  globals::connectType = 1;
  globals::label.status = '0';
  holder->updateCurrentConnectedPrinter(entry("Desk", "SN1", 1, "10.0.0.8"));
  finish(holder->updateConnectInfo());
  EXPECT_EQ(holder->currentPrinterName(), "Desk");
  EXPECT_EQ(holder->currentPrinterModel(), "QV 300");
  EXPECT_EQ(holder->statusIcon(), "assets/printers/network_icon.svg");
  EXPECT_EQ(holder->currentMsg(), "Host : 10.0.0.8");
  // The report carries kNoStatus and not the 48 from the label, together with the host it belongs
  // to.
  EXPECT_EQ(link->statusReports, (QList<QPair<int, QString>>{{printer_status::kNoStatus, "10.0.0.8"}}));
  EXPECT_EQ(hooks.calls, QStringList({"menu:0"}));
}

TEST_F(ConnectionDisplay, ANetworkPrinterThatShowsAStatusKeepsItOnARefresh) {
  globals::isConnected = true;
  globals::connectType = 1;
  globals::label.status = '0';
  const PrinterEntry shown = entry("Desk", "SN1", 1, "10.0.0.8");
  // set() works on a const entry because copies share one record, so the holder's printer sees
  // later changes made through shown as well.
  shown.set("currentStatus", "Printing");
  holder->updateCurrentConnectedPrinter(shown);
  finish(holder->updateConnectInfo());
  EXPECT_EQ(holder->currentMsg(), "Host : 10.0.0.8");
  // A status is already on display, and a report without one would wipe it.
  EXPECT_TRUE(link->statusReports.isEmpty());
  EXPECT_EQ(shown.text("currentStatus"), "Printing");
}

// The shared current-printer mirror follows the holder's own printer, and only its
// changes: the phone dashboard keeps the phone's printer there, and a list update of
// either controller must not write the holder's (empty) printer over it.
TEST_F(ConnectionDisplay, TheMirrorTakesOnlyChangesOfTheHoldersOwnPrinter) {
  const nlohmann::ordered_json phone = entry("Phone", "SN9", 1, "10.0.0.9").json();
  globals::setCurrentMobilePrinter(phone);
  pc->notify();
  // Notifies the second controller too, since an update from either one could reach the mirror.
  PrintersController::find(QStringLiteral("mobile")).notify();
  EXPECT_EQ(globals::currentMobilePrinter, phone);

  // The holder keeps a copy that shares its record with desk, so the merge below changes the
  // holder's printer without another update call.
  const PrinterEntry desk = entry("Desk", "SN1", 1, "10.0.0.8");
  holder->updateCurrentConnectedPrinter(desk);
  EXPECT_EQ(globals::currentMobilePrinter, desk.json());
  // An entry merged in place reaches the mirror with the next list update.
  desk.merge(nlohmann::ordered_json{{"name", "Desk 2"}});
  pc->notify();
  EXPECT_EQ(globals::currentMobilePrinter.value("name", std::string()), "Desk 2");
  EXPECT_EQ(holder->currentPrinter().value("name", std::string()), "Desk 2");
  // A loss clears it.
  finish(holder->updateConnectInfo());
  EXPECT_EQ(globals::currentMobilePrinter, PrinterEntry().json());
}

TEST_F(ConnectionDisplay, UsbPrinterShowsItsPort) {
  globals::isConnected = true;
  globals::connectType = 0;
  globals::currentUsbPort = 3;
  // Over USB the link's last reported status is passed on, here 4, with "0" in the place of the
  // host.
  link->reported = 4;
  holder->updateCurrentConnectedPrinter(entry("Usb", "SN1", 0, "nothing", 3));
  UpdateConnectInfo::Options options;
  options.resetMenu = false;
  finish(holder->updateConnectInfo(options));
  EXPECT_EQ(holder->currentMsg(), "USB : 003");
  EXPECT_EQ(holder->statusIcon(), "assets/printers/usb_icon.svg");
  EXPECT_EQ(link->statusReports, (QList<QPair<int, QString>>{{4, "0"}}));
  EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(ConnectionDisplay, LossClearsTheDisplayUnlessIdentityIsKept) {
  const PrinterEntry current = entry("Desk", "SN1", 1, "10.0.0.8");
  holder->updateCurrentConnectedPrinter(current);
  globals::allInfo = {{"deviceSN", "SN1"}};
  globals::isOldPrinter = true;
  UpdateConnectInfo::Options keep;
  // Keeps the printer and its information through a loss, while the message and the older-printer
  // flag are still reset.
  keep.keepIdentity = true;
  keep.resetUtility = false;
  keep.resetMenu = false;
  finish(holder->updateConnectInfo(keep));
  EXPECT_TRUE(holder->currentConnectedPrinter().sameAs(current));
  EXPECT_FALSE(globals::allInfo.empty());
  EXPECT_FALSE(globals::isOldPrinter);
  EXPECT_EQ(holder->currentMsg(), "Not Connected");

  finish(holder->updateConnectInfo());
  EXPECT_TRUE(holder->currentConnectedPrinter().isEmpty());
  EXPECT_TRUE(globals::currentMobilePrinter.empty());
  EXPECT_TRUE(globals::allInfo.empty());
  // The list was not cleared in between, so both entries come from the second call: the first one,
  // with both resets off, called no hook.
  EXPECT_EQ(hooks.calls, QStringList({"resetSettings", "menu:0"}));
}

TEST_F(ConnectionDisplay, OlderPrinterOrCompatibilityModeOpensTheLabelEditor) {
  globals::isConnected = true;
  globals::connectType = 0;
  globals::isOldPrinter = true;
  holder->updateCurrentConnectedPrinter(PrinterEntry(nlohmann::ordered_json{
      {"name", "Old"}, {"model", "T3-600"}, {"driverName", "x"}, {"isOldPrinter", true}}));
  UpdateConnectInfo::Options old;
  old.connectOldPrinter = true;
  finish(holder->updateConnectInfo(old));
  // The label is rescaled before the editor opens. T3-600 gives 600 as the new resolution, and
  // index 2 for the compatibility setting.
  EXPECT_EQ(hooks.calls, QStringList({"rescale:600:300", "menu:6"}));
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);

  hooks.calls.clear();
  globals::isOldPrinter = false;
  globals::compatibilityMode = true;
  finish(holder->updateConnectInfo());
  // Compatibility mode alone opens the editor too, but without connectOldPrinter nothing is
  // rescaled.
  EXPECT_EQ(hooks.calls, QStringList({"menu:6"}));
}

TEST_F(ConnectionDisplay, MissingDriverIsOfferedWithTheNotice) {
  // A USB printer's driver is looked up by port name, the port number padded to three digits: 2
  // becomes USB002.
  link->driverInstalled.insert(QStringLiteral("USB002"), false);
  finish(holder->driverInstallNotificationFor(PrinterEntry(nlohmann::ordered_json{
      {"connectType", 0}, {"usbport", 2}, {"driverName", "ZANTOR QV 300 203dpi"}, {"name", "Desk"}})));
  // Two questions in order: whether the driver is installed on that port, and, since it is not,
  // whether the package has it.
  EXPECT_EQ(link->calls, QStringList({"driverInstalled:Desk:USB002", "checkDriver:ZANTOR QV 300 203dpi"}));
  ASSERT_EQ(hooks.calls, QStringList({"notification"}));
  const auto &n = hooks.lastNotification;
  EXPECT_EQ(n["title"], "Driver Install");
  EXPECT_EQ(n["description"], "Desk (Driver) is not installed, do you install it?");
  EXPECT_EQ(n["buttonTitle"], "Install");
  EXPECT_EQ(n["svgPath"], "assets/notificationInfo.svg");
  EXPECT_EQ(n["errorCode"], "0x00");
  EXPECT_EQ(n["isFromPrinter"], false);
  // The id is new for each notice, so the test checks that it is a random UUID and not its value.
  EXPECT_EQ(QUuid::fromString(QString::fromStdString(n["id"].get<std::string>())).version(), QUuid::Random);
  // Nothing is installed until the button's action runs; it uses the same printer name, driver and
  // port as the lookup.
  hooks.lastNotificationAction();
  EXPECT_EQ(link->calls.last(), "install:Desk:ZANTOR QV 300 203dpi:USB002");
}

TEST_F(ConnectionDisplay, NetworkDriverNamesAreLookedUpWithTheResolutionInBrackets) {
  // A network printer's driver is looked up by address instead of a port name.
  link->driverInstalled.insert(QStringLiteral("10.0.0.8"), false);
  link->driverKnown = false;
  finish(holder->driverInstallNotificationFor(PrinterEntry(nlohmann::ordered_json{
      {"connectType", 1}, {"IP", "10.0.0.8"}, {"driverName", "ZANTOR QV 300 203dpi"}, {"name", "Desk"}})));
  // The trailing "203dpi" becomes "(203 dpi)" for network printers, while the USB lookup above
  // passes the name unchanged.
  EXPECT_EQ(link->calls.last(), "checkDriver:ZANTOR QV 300 (203 dpi)");
  EXPECT_TRUE(hooks.calls.isEmpty());  // not in the shipped package: nothing offered

  link->calls.clear();
  finish(holder->driverInstallNotificationFor(
      PrinterEntry(nlohmann::ordered_json{{"connectType", 1}, {"driverName", ""}})));
  EXPECT_TRUE(link->calls.isEmpty());
}

}  // namespace
