// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout, used by taps on its home: the card of the printer whose link is up, tapped
// on its body, leaves that link as it is.
#include "command/cmd_info.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/tests/support/phone_sims_startup.h"
#include "mobile_pages/toast_manager.h"
#include "testing/loopback_discovery.h"
#include "testing/saved_screens.h"

#include <QLabel>

namespace {

const QString kName = QStringLiteral("QV420 Front desk");

class LinkedCardOnPhoneStartup : public PhoneSimsStartupTest {
 protected:
  LinkedCardOnPhoneStartup() : PhoneSimsStartupTest(QByteArrayLiteral("linked-card-k16!")) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    PhoneSimsStartupTest::TearDown();
  }
  QStringList cardLines() const { return connectedCardLines(address); }
  QWidget *cardAt(const QString &at) const { return connectedCardAt(at); }
  // A printer of that channel connected by a tap on the home, the work that follows
  // the connect run out (as it has when a user comes back to the card).
  printer_sim::PrinterSimulator &connectedPrinter(bool encrypted) {
    printer_sim::Persona persona = printer_sim::Persona::current(encrypted);
    persona.name = kName;
    printer_sim::PrinterSimulator &sim = addSimulator(persona);
    address = sim.address().toString();
    startPhone();
    window->show();
    EXPECT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
    EXPECT_TRUE(runWithTime([this] { return !dashboard().postConnectionInit; })) << log.text().toStdString();
    return sim;
  }
  QString address;
};

TEST_F(LinkedCardOnPhoneStartup, ATapOnTheLinkedCardsBodyLeavesItsLinkAlone) {
  printer_sim::PrinterSimulator &sim = connectedPrinter(true);
  ASSERT_TRUE(globals::isConnected);
  runWithTime([] { return false; }, 40);
  const int dials = sim.state().connectRequests();
  const qsizetype logAt = log.text().size();

  for (int tap = 0; tap < 2; ++tap) {
    QWidget *card = cardAt(address);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    runWithTime([] { return false; }, 20);
  }
  // Longer than the lost link's prompt takes to come.
  for (int round = 0; round < 300; ++round) {
    ASSERT_EQ(ShowMobileDialogTips::shownDialog(), nullptr)
        << "at " << round * 50 << " ms: " << log.text().mid(logAt).toStdString();
    runWithTime([] { return false; }, 1);
  }
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(sim.state().connectRequests(), dials) << "no new dial";
  EXPECT_FALSE(log.text().mid(logAt).contains(QStringLiteral("Close connect to Printer")))
      << log.text().mid(logAt).toStdString();
  EXPECT_TRUE(cardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << cardLines().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(cardLines().contains(i18n::tr(QStringLiteral("connectionLost"))))
      << cardLines().join(QStringLiteral(" | ")).toStdString();
}

// Minutes after the connect, with no check of the link running, the card says the
// printer is connected and nothing more; a read of the printer (its details) is an
// exchange that proves the link, so its health is ready afterwards.
TEST_F(LinkedCardOnPhoneStartup, TheCardSaysCheckingOnlyWhileACheckRuns) {
  printer_sim::PrinterSimulator &sim = connectedPrinter(false);
  ASSERT_TRUE(globals::isConnected);
  const QString checking = i18n::tr(QStringLiteral("linkUnverified"));
  // Past the three minutes a connect's verification holds, a second a round.
  for (int second = 0; second < 200; ++second) {
    runWithTime([] { return false; }, 1);
    clock().advance(950);
  }
  runWithTime([] { return false; }, 4);
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  dashboard().update();
  runWithTime([] { return false; }, 2);
  EXPECT_FALSE(cardLines().contains(checking)) << cardLines().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(cardLines().contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))))
      << cardLines().join(QStringLiteral(" | ")).toStdString();

  // A command the printer answers in step with the session is an exchange that proves
  // the link as well as a check would.
  EXPECT_EQ(dashboard().linkAssessmentOf(address).reason, PrinterLinkHealthReason::dataPortUnverified)
      << dashboard().linkAssessmentOf(address).text().toStdString();
  auto answered = std::make_shared<std::optional<bool>>();
  [](std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
    *out = co_await sdk_func::getAllInfo();
  }(answered);
  ASSERT_TRUE(runWithTime([&] { return answered->has_value(); })) << log.text().toStdString();
  ASSERT_TRUE(**answered);
  EXPECT_EQ(dashboard().linkHealthOf(address), PrinterLinkHealth::ready)
      << "assessed " << dashboard().linkAssessmentOf(address).text().toStdString();

  QWidget *card = cardAt(address);
  ASSERT_NE(card, nullptr);
  auto *details = card->findChild<QAbstractButton *>(QStringLiteral("printerDetailsButton"));
  ASSERT_NE(details, nullptr);
  const qsizetype reads = sim.state().commands().count(QStringLiteral("getAllInfo"));
  details->click();
  PrinterDetailsPage *page = nullptr;
  ASSERT_TRUE(runWithTime([&] {
    finishSlides();
    page = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
    return page && page->shownState() == QStringLiteral("details");
  })) << log.text().toStdString();
  EXPECT_GT(sim.state().commands().count(QStringLiteral("getAllInfo")), reads);
  shell()->pop();
  finishSlides();
  ASSERT_TRUE(
      runWithTime([this] { return !dashboard().isConnectionBusy() && !sdk_func::isSdkCommandRunning; }));
  EXPECT_EQ(dashboard().linkHealthOf(address), PrinterLinkHealth::ready)
      << "assessed " << dashboard().linkAssessmentOf(address).text().toStdString();
  EXPECT_FALSE(cardLines().contains(checking)) << cardLines().join(QStringLiteral(" | ")).toStdString();
}

// After a connect and the refresh that follows it, the printer is listed once: among
// the connected ones, not again under Available at the same address.
TEST_F(LinkedCardOnPhoneStartup, TheConnectedPrinterIsNotListedAgainUnderAvailable) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.name = QStringLiteral("QV420-Demo");
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  address = sim.address().toString();
  // The search asks the printer's own address, as a broadcast on its network would.
  sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery({}, {address}));
  startPhone();
  window->show();
  PhoneDashboardPage *page = home();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime([this] { return cardOf(QStringLiteral("QV420-Demo"), false) != nullptr; }))
      << log.text().toStdString();
  QTest::mouseClick(cardOf(QStringLiteral("QV420-Demo"), false), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runWithTime([this] { return globals::isConnected && cardAt(address) != nullptr; }))
      << log.text().toStdString();
  ASSERT_TRUE(runWithTime([this] { return !dashboard().postConnectionInit; })) << log.text().toStdString();
  runWithTime([] { return false; }, 200);
  QTest::mouseClick(home()->refreshButton(), Qt::LeftButton);
  runWithTime([] { return false; }, 200);
  for (QWidget *card : home()->findChildren<QWidget *>(QStringLiteral("availablePrinterCard"))) {
    if (card->isHidden()) {
      continue;
    }
    QStringList lines;
    for (QLabel *label : card->findChildren<QLabel *>()) {
      lines << label->text();
    }
    EXPECT_FALSE(lines.contains(QStringLiteral("IP : ") + address))
        << lines.join(QStringLiteral(" | ")).toStdString();
  }
  EXPECT_EQ(dashboard().availableList.size(), 0);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("home_connected_not_available"));
}

}  // namespace
