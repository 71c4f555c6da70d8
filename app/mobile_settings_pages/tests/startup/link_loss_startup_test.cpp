// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout: the connected printer goes away. Its settings hold a static IPv4 address other
// than the one it is reached at (while DHCP is on); that address is no change the user
// made, so the loss is handled as any other: the card says the link is lost and the
// reconnect is offered, and nothing is dialled at the static address.
#include "phone_sims_startup.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_link_health.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_settings/utility_controller.h"
#include "testing/saved_screens.h"

namespace {

const QString kStaticAddress = QStringLiteral("192.168.10.30");

class LinkLossOnPhoneStartup : public PhoneWithSimsStartup {
 protected:
  LinkLossOnPhoneStartup() : PhoneWithSimsStartup(QByteArrayLiteral("link-loss-stp-16")) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    PhoneWithSimsStartup::TearDown();
  }

  // The printer of the shipped persona, connected, with its settings read back.
  printer_sim::PrinterSimulator &connectedPrinter() {
    printer_sim::Persona persona = printer_sim::Persona::current(true);
    EXPECT_EQ(QString::fromStdString(persona.allProperty.value("ipv4Addr", std::string())), kStaticAddress);
    EXPECT_EQ(persona.allProperty.value("isIpv4Dhcp", false), true);
    printer_sim::PrinterSimulator &sim = addSimulator(std::move(persona));
    startPhone();
    EXPECT_TRUE(connect(sim, "Lab")) << log.text().toStdString();
    EXPECT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning && !globals::isConnecting; }, 400));
    auto *settings = core::ServiceLocator::instance().tryFind<MobileUtilityController>();
    EXPECT_NE(settings, nullptr);
    EXPECT_TRUE(
        runWithTime([&] { return settings && settings->ipv4AddrText().text() == kStaticAddress; }, 400))
        << "the dashboard reads the printer's settings after the connect";
    return sim;
  }

  nlohmann::ordered_json card(const QString &address) {
    for (const auto &entry : dashboard().connectedList.value())
      if (QString::fromStdString(entry.value("IP", std::string())) == address)
        return entry;
    return nullptr;
  }
  // The phone dialog shown, or null.
  static ShowPrinterDialog *shownDialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
};

TEST_F(LinkLossOnPhoneStartup, APrinterThatGoesAwayIsLostAndOfferedAgainNotLookedForAtItsStaticAddress) {
  printer_sim::PrinterSimulator &sim = connectedPrinter();
  const QString address = sim.address().toString();
  ASSERT_EQ(globals::currentIp, address);

  ASSERT_EQ(shownDialog(), nullptr);
  sim.stop();
  ASSERT_TRUE(runWithTime([] { return shownDialog() != nullptr; }, 400)) << log.text().toStdString();
  EXPECT_EQ(shownDialog()->message(), i18n::tr(QStringLiteral("reconnectTips")));
  EXPECT_EQ(shownDialog()->content().confirmText, i18n::tr(QStringLiteral("reconnect")));
  EXPECT_FALSE(log.contains(QStringLiteral("检测到用户修改了IP")));
  EXPECT_NE(globals::currentIp, kStaticAddress);
  EXPECT_FALSE(globals::isConnected);
  const auto lost = card(address);
  ASSERT_TRUE(lost.is_object()) << "the card keeps the printer's own address";
  EXPECT_EQ(lost.value("connectionState", std::string()), "needs_reconnect");
  EXPECT_TRUE(card(kStaticAddress).is_null());
  window->show();
  runWithTime([] { return false; }, 4);
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_printer_lost")));

  // The printer is back; the user takes the offer, and the details read it where it is.
  QString error;
  ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  shownDialog()->confirmButton()->click();
  // One state at a time: while the card says connected, the link is not also reconnecting.
  for (int round = 0; round < 500; ++round) {
    runWithTime([] { return false; }, 1);
    if (card(address).value("connectionState", std::string()) == "connected")
      ASSERT_NE(dashboard().linkHealthOf(address), PrinterLinkHealth::reconnecting)
          << "at " << round * 50 << " ms: " << card(address).dump();
  }
  ASSERT_TRUE(runWithTime([&] {
    return globals::isConnected && !globals::isConnecting &&
           card(address).value("connectionState", std::string()) == "connected";
  })) << log.text().toStdString();
  EXPECT_EQ(globals::currentIp, address);
  ASSERT_TRUE(runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400));
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->openRoute(QStringLiteral("/details")));
  auto *details = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
  ASSERT_NE(details, nullptr);
  EXPECT_TRUE(runWithTime([&] { return details->shownState() != QStringLiteral("loading"); }, 400));
  EXPECT_EQ(details->shownState(), QStringLiteral("details")) << log.text().toStdString();
}

}  // namespace
