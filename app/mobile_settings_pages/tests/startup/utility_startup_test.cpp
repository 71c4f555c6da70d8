// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout against simulated network printers, each on a loopback address of its own:
// the printer is connected through the phone dashboard and the settings page opened
// on its route.

#include "mobile_settings_pages/error_log_viewer_dialog.h"
#include "mobile_settings_pages/report_issue_dialog.h"
#include "mobile_settings_pages/system_settings.h"
#include "mobile_settings_pages/utility_tab_page.h"

#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_settings/app_version_source.h"
#include "mobile_settings/version_controller.h"
#include "mobile_settings_pages/app_update_offer_dialog.h"
#include "platform/connectivity/connectivity.h"
#include "printer_sim/firmware_package.h"
#include "testing/closed_update_server.h"
#include "testing/task_wait.h"
#include "update_sim/update_server_simulator.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "mobile_settings/utility_controller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/toast_manager.h"
#include "phone_sims_startup.h"
#include "phone_update_server.h"
#include "printer_sim/printer_simulator.h"
#include "printer_sim/sim_accounts.h"
#include "printer_sim/sim_bytes.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

const QByteArray kUtilityStartupKey = QByteArrayLiteral("utility-start-16");

class UtilityOnPhoneStartup : public PhoneWithSimsStartup {
 protected:
  UtilityOnPhoneStartup() : PhoneWithSimsStartup(kUtilityStartupKey) {}

  printer_sim::PrinterSimulator &addPrinter(double darkness, const char *ssid) {
    printer_sim::Persona persona = printer_sim::Persona::current(true);
    persona.uid = QStringLiteral("QV42000000%1").arg(sims.size() + 10);
    persona.allInfo["uid"] = persona.uid.toStdString();
    persona.allProperty["printDarkness"] = darkness;
    persona.allProperty["wlanSwitch"] = true;
    persona.wifiInfo["WifiList"] = ordered_json::array({{{"wifiSsid", ssid}, {"signal", -40}}});
    return addSimulator(std::move(persona));
  }

  // The system page on its route, with the phone on Wi-Fi.
  SystemSettings *openSystemPageOnWifi() {
    core::ServiceLocator::instance().put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
    auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
    if (!controller || !controller->openRoute(QStringLiteral("/system"))) {
      return nullptr;
    }
    runWithTime([] { return false; }, 4);
    return window->findChild<SystemSettings *>();
  }

  UtilityTabPage *page() const { return window->findChild<UtilityTabPage *>(); }
  bool pageShows(const QString &text) const {
    for (QLabel *label : page()->findChildren<QLabel *>()) {
      if (label->isVisibleTo(page()) && label->text().contains(text)) {
        return true;
      }
    }
    return false;
  }
  int visibleCards() const {
    int shown = 0;
    for (QWidget *card : page()->findChildren<QWidget *>(QStringLiteral("utilityGroupCard"))) {
      shown += card->isVisibleTo(page()) ? 1 : 0;
    }
    return shown;
  }
  // Connects the printer through the dashboard and lets the commands that follow a
  // connect run out.
  ::testing::AssertionResult connectAndSettle(printer_sim::PrinterSimulator &sim, const char *name) {
    if (!connect(sim, name)) {
      return ::testing::AssertionFailure() << "no connect to " << name << ": " << log.text().toStdString();
    }
    if (!runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400)) {
      return ::testing::AssertionFailure() << "the connect's commands did not end";
    }
    return ::testing::AssertionSuccess();
  }
  // The settings page on its route.
  ::testing::AssertionResult openUtilityPage() {
    auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
    if (!controller || !controller->openRoute(QStringLiteral("/utility")) || !page()) {
      return ::testing::AssertionFailure() << "the settings page did not open";
    }
    return ::testing::AssertionSuccess();
  }
  static int countSince(printer_sim::PrinterSimulator &sim, int from, const char *command) {
    return int(sim.state().commands().mid(from).count(QString::fromLatin1(command)));
  }
};

TEST_F(UtilityOnPhoneStartup, TheSettingsPageReadsTheConnectedPrinterOnceAndShowsIt) {
  printer_sim::PrinterSimulator &first = addPrinter(14.5, "FirstFloor");
  startPhone();
  ASSERT_TRUE(connectAndSettle(first, "First"));
  runWithTime([] { return false; }, 60);  // what the dashboard read after the connect
  const int before = int(first.state().commands().size());
  ASSERT_TRUE(openUtilityPage());
  ASSERT_TRUE(runWithTime([this] { return !page()->_isInitialRetrievePending; })) << log.text().toStdString();
  EXPECT_TRUE(page()->_initialRetrieveSucceeded);
  for (const char *command : {"getAllProperty", "getPrinterSeries", "getAllInfo", "getWifiInfo"}) {
    EXPECT_EQ(countSince(first, before, command), 1) << command;
  }
  EXPECT_TRUE(pageShows(QStringLiteral("14.5")));
  EXPECT_TRUE(pageShows(QStringLiteral("FirstFloor")));
  EXPECT_TRUE(pageShows(MobileUtilityController::ipv4AddrValue));
  EXPECT_FALSE(MobileUtilityController::ipv4AddrValue.isEmpty());
  EXPECT_TRUE(pageShows(QString::number(MobileUtilityController::printSpeedValue, 'f', 1)));
  // The print method the printer reports (1), named as the desktop names it.
  ASSERT_EQ(first.state().persona().allProperty.value("printMode", -1), 1);
  EXPECT_TRUE(pageShows(i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER"))));
}

// One Escape on an open drop-down of the settings page closes the list and leaves the
// page where it is; the next one goes back as before.
TEST_F(UtilityOnPhoneStartup, EscapeOnAnOpenDropDownOnlyClosesIt) {
  printer_sim::PrinterSimulator &first = addPrinter(14.5, "FirstFloor");
  startPhone();
  ASSERT_TRUE(connectAndSettle(first, "First"));
  runWithTime([] { return false; }, 60);
  ASSERT_TRUE(openUtilityPage());
  ASSERT_TRUE(runWithTime([this] { return !page()->_isInitialRetrievePending; })) << log.text().toStdString();
  shell()->finishTransition();
  const int depth = shell()->depth();
  ButtonDropDown *dropDown = nullptr;
  for (ButtonDropDown *candidate : page()->findChildren<ButtonDropDown *>()) {
    if (candidate->isVisible()) {
      dropDown = candidate;
      break;
    }
  }
  ASSERT_NE(dropDown, nullptr) << "the page shows no drop-down";
  QTest::mouseClick(dropDown, Qt::LeftButton, {}, dropDown->rect().center());
  ASSERT_TRUE(runWithTime([&] { return dropDown->openList() && dropDown->openList()->isVisible(); }, 20));
  QWidget *focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : page(), Qt::Key_Escape);
  runWithTime([] { return false; }, 4);
  EXPECT_TRUE(!dropDown->openList() || !dropDown->openList()->isVisible()) << "the list stayed open";
  EXPECT_EQ(shell()->depth(), depth) << "the page was left";
  EXPECT_NE(page(), nullptr);
}

// The phone connects a second printer while the page still reads the first: the
// first read is thrown away and the page ends with the second printer's values.
TEST_F(UtilityOnPhoneStartup, ASecondPrinterMadeCurrentDuringTheReadIsTheOneShown) {
  printer_sim::PrinterSimulator &first = addPrinter(14.5, "FirstFloor");
  printer_sim::PrinterSimulator &second = addPrinter(9.5, "SecondFloor");
  startPhone();
  ASSERT_TRUE(connectAndSettle(first, "First"));
  runWithTime([] { return false; }, 60);
  // The first printer answers its Wi-Fi list late: the read is still running when the
  // second printer is connected.
  first.faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getWifiInfo"] = 4000; });
  const int firstBefore = int(first.state().commands().size());
  ASSERT_TRUE(openUtilityPage());
  ASSERT_TRUE(runWithTime([&] { return countSince(first, firstBefore, "getWifiInfo") == 1; }))
      << log.text().toStdString();
  const int secondBefore = int(second.state().commands().size());
  ASSERT_TRUE(connect(second, "Second")) << log.text().toStdString();
  EXPECT_EQ(globals::currentIp, second.address().toString());
  ASSERT_TRUE(runWithTime([&] {
    return countSince(second, secondBefore, "getAllProperty") >= 1 && !page()->_isInitialRetrievePending &&
           pageShows(QStringLiteral("SecondFloor"));
  })) << log.text().toStdString();
  EXPECT_TRUE(pageShows(QStringLiteral("9.5")));
  EXPECT_FALSE(pageShows(QStringLiteral("FirstFloor")));
  EXPECT_FALSE(pageShows(QStringLiteral("14.5")));
}

// The page has read the first printer when the phone connects a second one: the page
// reads again and shows the second printer's values only.
TEST_F(UtilityOnPhoneStartup, ASecondPrinterConnectedAfterTheReadReplacesTheFirstPrintersValues) {
  printer_sim::PrinterSimulator &first = addPrinter(14.5, "FirstFloor");
  printer_sim::PrinterSimulator &second = addPrinter(9.5, "SecondFloor");
  startPhone();
  ASSERT_TRUE(connectAndSettle(first, "First"));
  runWithTime([] { return false; }, 60);
  ASSERT_TRUE(openUtilityPage());
  ASSERT_TRUE(runWithTime([this] {
    return !page()->_isInitialRetrievePending && pageShows(QStringLiteral("14.5"));
  })) << log.text().toStdString();
  // A rebuild takes the old cards off the page at once, not when their deletion comes
  // round: a rebuild run inside a nested event loop left them drawn beside the new ones.
  QList<QPointer<QWidget>> oldCards;
  for (QWidget *card : page()->findChildren<QWidget *>(QStringLiteral("utilityGroupCard"))) {
    oldCards << card;
  }
  ASSERT_FALSE(oldCards.isEmpty());
  page()->build();
  for (const QPointer<QWidget> &card : oldCards) {
    EXPECT_TRUE(!card || !card->isVisibleTo(page()));
  }
  runWithTime([] { return false; }, 1);
  EXPECT_EQ(visibleCards(), int(oldCards.size()));

  const int secondBefore = int(second.state().commands().size());
  ASSERT_TRUE(connect(second, "Second")) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] {
    return countSince(second, secondBefore, "getWifiInfo") >= 1 && !page()->_isInitialRetrievePending &&
           pageShows(QStringLiteral("SecondFloor"));
  })) << log.text().toStdString();
  runWithTime([] { return false; }, 10);
  EXPECT_TRUE(pageShows(QStringLiteral("9.5")));
  EXPECT_FALSE(pageShows(QStringLiteral("FirstFloor")));
  EXPECT_FALSE(pageShows(QStringLiteral("14.5")));
}

TEST_F(UtilityOnPhoneStartup, TheSystemPageOpensOnItsRouteWithTheReportAndTheLogViewer) {
  startPhone();
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/system")));
  EXPECT_TRUE(core::ServiceLocator::instance().isRegistered<AppVersionSource>());
  runWithTime([] { return false; }, 4);
  auto *system = window->findChild<SystemSettings *>();
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->isVisible());
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("system_settings_phone"));

  system->reportButton()->click();
  runWithTime([] { return ReportIssueDialog::shown() != nullptr; }, 4);
  QPointer<ReportIssueDialog> report = ReportIssueDialog::shown();
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(system->reportButton()->isEnabled());
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("report_issue_phone"));
  report->cancelButton()->click();
  runWithTime([&] { return report.isNull(); }, 10);
  EXPECT_TRUE(system->reportButton()->isEnabled());

  for (int i = 0; i < 10; ++i) {
    system->logoButton()->click();
  }
  ASSERT_NE(ErrorLogViewerDialog::shown(), nullptr);
  runWithTime([] { return !ErrorLogViewerDialog::shown()->_loading; }, 20);
  EXPECT_FALSE(ErrorLogViewerDialog::shown()->_loading);
  ErrorLogViewerDialog::shown()->close();
}

TEST_F(UtilityOnPhoneStartup, ANewerAppVersionIsOfferedInThePhoneDialog) {
  startPhone();
  QStringList opened;
  app_update_offer_dialog::setUrlOpener([&](const QUrl &url) {
    opened << url.toString();
    return true;
  });
  ASSERT_TRUE(app_update_offer::offer());
  RunningTask<void> offering(
      app_update_offer::offer()(QStringLiteral("2.0.0"), QStringLiteral("https://example.com/get")));
  ASSERT_TRUE(runWithTime([] { return ShowMobileDialogTips::shownDialog() != nullptr; }, 40));
  runWithTime([] { return false; }, 8);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("app_update_available"));
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  ASSERT_TRUE(runWithTime([&] { return offering.done(); }, 40));
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/get")});
  app_update_offer_dialog::setUrlOpener({});
}

// The phone's firmware check from the system page: the package comes from a fake update
// server and goes to the connected simulated printer, which then reports its upgrade.
TEST_F(UtilityOnPhoneStartup, TheFirmwareCheckShowsTheDownloadThenTheTransferThenThePrinterProgress) {
  PhoneUpdateServer updates;
  ASSERT_TRUE(updates.listening);
  update_sim::Route &slow = updates.offerPackage(400000, 11);
  slow.fault = update_sim::Fault::slowBody;
  slow.slowPieceBytes = 20000;
  slow.slowPieceDelayMs = 100;
  updates.serve();

  printer_sim::PrinterSimulator &printer = addPrinter(12.0, "Lab");
  startPhone();
  ASSERT_TRUE(connectAndSettle(printer, "Lab"));
  SystemSettings *system = openSystemPageOnWifi();
  ASSERT_NE(system, nullptr);
  system->firmwareCheckButton()->click();

  auto rowTitle = [&] {
    return system->transferProgressRow()->isVisibleTo(system)
               ? SystemSettings::progressTitle(system->transferProgressRow())
               : QString();
  };
  const QString download = i18n::tr(QStringLiteral("downloadUpdate"));
  const QString sending = i18n::tr(QStringLiteral("firmwareSendingToPrinter"));
  ASSERT_TRUE(runWithTime([&] { return rowTitle().startsWith(download); }, 400)) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return rowTitle().startsWith(sending); }, 1200)) << log.text().toStdString();
  EXPECT_TRUE(runWithTime([&] { return system->printerProgressRow()->isVisibleTo(system); }, 1200))
      << log.text().toStdString();
  testing_support::saveScreenImage(window->grab().toImage(),
                                   QStringLiteral("system_settings_printer_upgrade"));
}

// The printer restarts after the phone's firmware update. Its settings hold a static
// address other than the one it is reached at: that is no address the user changed, so
// the loss is handled as any other and nothing is dialled there.
TEST_F(UtilityOnPhoneStartup, TheRestartAfterAFirmwareUpdateIsNoMoveToTheStaticAddressOfTheSettings) {
  PhoneUpdateServer updates;
  ASSERT_TRUE(updates.listening);
  updates.offerPackage(200000, 7);
  updates.serve();
  printer_sim::PrinterSimulator &printer = addPrinter(12.0, "Lab");
  const QString staticAddress =
      QString::fromStdString(printer.state().persona().allProperty.value("ipv4Addr", std::string()));
  ASSERT_FALSE(staticAddress.isEmpty());
  ASSERT_NE(staticAddress, printer.address().toString());
  startPhone();
  ASSERT_TRUE(connectAndSettle(printer, "Lab"));
  auto *settings = core::ServiceLocator::instance().tryFind<MobileUtilityController>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(runWithTime([&] { return settings->ipv4AddrText().text() == staticAddress; }, 400));
  SystemSettings *system = openSystemPageOnWifi();
  ASSERT_NE(system, nullptr);
  system->firmwareCheckButton()->click();

  ASSERT_TRUE(
      runWithTime([&] { return log.contains(QStringLiteral("restarting after the firmware update")); }, 2400))
      << log.text().toStdString();
  runWithTime([] { return false; }, 200);
  EXPECT_FALSE(log.contains(QStringLiteral("检测到用户修改了IP"))) << log.text().toStdString();
  EXPECT_NE(globals::currentIp, staticAddress);
  for (const auto &entry : dashboard().connectedList.value())
    EXPECT_NE(QString::fromStdString(entry.value("IP", std::string())), staticAddress);
  EXPECT_FALSE(globals::isConnected);
  auto *prompt = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(prompt, nullptr) << "the reconnect is offered";
  EXPECT_EQ(prompt->message(), i18n::tr(QStringLiteral("reconnectTips")));
  ASSERT_EQ(dashboard().connectedList->size(), 1);
  EXPECT_EQ(dashboard().connectedList.value()[0].value("connectionState", std::string()), "needs_reconnect");
  ShowMobileDialogTips::dismissCurrentDialog();
}

// The phone start registers the firmware state once the controller table stands, and
// its one background check asks the update server two seconds later, not before.
TEST_F(UtilityOnPhoneStartup, TheFirmwareStateStartsWithThePhoneAndChecksOnceTwoSecondsLater) {
  PhoneUpdateServer updates;
  ASSERT_TRUE(updates.listening);
  update_sim::UpdateServerSimulator &server = updates.server;
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile({})});
  core::ServiceLocator::instance().put<platform::Connectivity>(
      std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
  const auto documentRequests = [&] {
    return server.requestCount(QStringLiteral("GET"), QStringLiteral("/release/version.json"));
  };
  startPhone();
  const qint64 started = clock().nowMs();
  EXPECT_NE(core::ServiceLocator::instance().tryFind<VersionController>(), nullptr);
  runWithTime([&] { return clock().nowMs() - started >= 1900; }, 60);
  EXPECT_EQ(documentRequests(), 0);
  EXPECT_TRUE(runWithTime([&] { return documentRequests() == 1; }, 100));
  runWithTime([] { return false; }, 100);  // five more seconds: no second check
  EXPECT_EQ(documentRequests(), 1);
}

// The whole road on a printer with accounts on: the check asks for the administrator,
// the right password lets the packages be downloaded and sent, the printer keeps them
// whole, takes the update, reports its progress and restarts.
TEST_F(UtilityOnPhoneStartup, AFirmwareUpdateWithAccountsOnAsksTheAdministratorThenReachesThePrinter) {
  PhoneUpdateServer updates;
  ASSERT_TRUE(updates.listening);
  updates.offerPackage(200000, 5);
  updates.serve();
  const QByteArray package = updates.package;

  printer_sim::Persona persona = printer_sim::withPrinterAccounts(printer_sim::Persona::current(true), true,
                                                                  QStringLiteral("admin-4711"));
  persona.uid = QStringLiteral("QV4200000077");
  persona.allInfo["uid"] = persona.uid.toStdString();
  printer_sim::PrinterSimulator &printer = addSimulator(std::move(persona));

  startPhone();
  window->show();  // the login dialog opens over the page on screen, as the runner shows it
  ASSERT_TRUE(connectAndSettle(printer, "Lab"));
  SystemSettings *system = openSystemPageOnWifi();
  ASSERT_NE(system, nullptr);
  system->firmwareCheckButton()->click();

  QWidget *dialog = nullptr;
  ASSERT_TRUE(runWithTime(
      [&] {
        dialog = window->findChild<QWidget *>(QStringLiteral("adminLoginDialog"));
        return dialog && dialog->isVisible();
      },
      400))
      << log.text().toStdString();
  auto *editor = dialog->findChild<QLineEdit *>(QStringLiteral("adminPasswordEditor"));
  auto *login = dialog->findChild<QPushButton *>(QStringLiteral("adminLoginButton"));
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(login, nullptr);
  editor->setText(QStringLiteral("admin-4711"));
  login->click();

  const QString sent = i18n::tr(QStringLiteral("localFirmwareUpdateCommandSent"));
  EXPECT_TRUE(runWithTime([&] { return ToastManager::instance().text() == sent; }, 2400))
      << log.text().toStdString();
  const auto stored = printer.state().file(5, QStringLiteral("QvSeriesAppQvPackage.tar.bz2"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(printer_sim::bytes::md5Hex(stored->content), printer_sim::bytes::md5Hex(package));
  EXPECT_TRUE(printer.state().commands().contains(QStringLiteral("#OM>UP")));
  EXPECT_TRUE(runWithTime([&] { return system->printerProgressRow()->isVisibleTo(system); }, 400))
      << log.text().toStdString();
  EXPECT_FALSE(log.text().contains(QStringLiteral("admin-4711")));
}

}  // namespace
