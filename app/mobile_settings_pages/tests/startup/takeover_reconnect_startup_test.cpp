// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout: another computer takes the connected printer over, the user presses Reconnect
// on the phone's prompt. Afterwards the card is the printer's again, one state at a
// time, and the printer details open on the link as it is.
#include "phone_sims_startup.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_link_health.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"

#include <QPushButton>

namespace {

class TakeoverReconnectOnPhoneStartup : public PhoneWithSimsStartup {
 protected:
  TakeoverReconnectOnPhoneStartup() : PhoneWithSimsStartup(QByteArrayLiteral("takeover-phone16")) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    PhoneWithSimsStartup::TearDown();
  }
  static ShowPrinterDialog *shownDialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  nlohmann::ordered_json card() {
    const auto &list = dashboard().connectedList.value();
    return list.isEmpty() ? nlohmann::ordered_json() : list.front();
  }
  int handshakes(printer_sim::PrinterSimulator &sim) {
    return int(sim.state().commands().count(QStringLiteral("#QVScript;check")));
  }
};

TEST_F(TakeoverReconnectOnPhoneStartup, AfterTheReconnectTheCardIsLiveAndTheDetailsUseTheLinkAsItIs) {
  printer_sim::PrinterSimulator &sim = addSimulator(printer_sim::Persona::current(true));
  const QString ip = sim.address().toString();
  startPhone();
  ASSERT_TRUE(connect(sim, "Lab")) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return transport_func::hasStatusPort(ip); })) << log.text().toStdString();
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400));

  sim.announceTakeover(QStringLiteral("OFFICE-PC"));
  ASSERT_TRUE(runWithTime([] { return shownDialog() != nullptr; }, 200)) << log.text().toStdString();
  ASSERT_EQ(card().value("currentStatus", std::string()),
            i18n::tr(QStringLiteral("connectionLost")).toStdString());
  ASSERT_NE(shownDialog()->confirmButton(), nullptr);
  shownDialog()->confirmButton()->click();
  ASSERT_TRUE(runWithTime([&] {
    return log.contains(QStringLiteral("[Dashboard.takeover] 「重新连接」结束: ip=") + ip +
                        QStringLiteral(" result=true (connected)"));
  })) << log.text().toStdString();
  // For the twenty seconds after it the card never says connected and reconnecting at
  // once.
  for (int round = 0; round < 400; ++round) {
    runWithTime([] { return false; }, 1);
    if (card().value("connectionState", std::string()) == "connected")
      ASSERT_NE(dashboard().linkHealthOf(ip), PrinterLinkHealth::reconnecting)
          << "at " << round * 50 << " ms: " << card().dump();
  }
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400));

  // The card is the printer's again: no loss left on it, and not connected and
  // reconnecting at once.
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(card().value("connectionState", std::string()), "connected");
  EXPECT_NE(card().value("currentStatus", std::string()),
            i18n::tr(QStringLiteral("connectionLost")).toStdString())
      << card().dump();
  EXPECT_NE(card().value("reportedStatusCode", 0), 3003) << card().dump();
  EXPECT_NE(dashboard().linkHealthOf(ip), PrinterLinkHealth::reconnecting) << card().dump();

  window->show();
  runWithTime([] { return false; }, 4);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("phone_dashboard_after_takeover_reconnect")));

  // A minute later the user taps Printer Details on the card (the activation for the
  // details, as the card runs it): it uses the working link as it is, and the page reads
  // the printer on it.
  runWithTime([] { return false; }, 1200);
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  EXPECT_TRUE(transport_func::hasStatusPort(ip)) << "the status session is back with the link";
  const int checksBefore = handshakes(sim);
  const int logBefore = int(log.text().size());
  RunningTask<bool> activating(
      dashboard().activatePrinterForAction(card(), MobilePrinterAction::details, true));
  ASSERT_TRUE(runWithTime([&] { return activating.done(); })) << log.text().toStdString();
  EXPECT_TRUE(activating.take());
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/details")));
  auto *details = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(runWithTime([&] { return details->shownState() != QStringLiteral("loading"); }, 400));
  EXPECT_EQ(details->shownState(), QStringLiteral("details")) << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(handshakes(sim), checksBefore) << "no second connect";
  EXPECT_FALSE(log.text().mid(logBefore).contains(QStringLiteral("Close connect to Printer")))
      << log.text().mid(logBefore).toStdString();
  EXPECT_EQ(shownDialog(), nullptr) << "no loss is reported";
}

}  // namespace
