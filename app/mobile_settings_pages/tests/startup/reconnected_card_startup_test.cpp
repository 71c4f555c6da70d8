// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout, used by clicks on its home: the connected printer is lost (another computer
// takes it over, or it goes away and comes back), and the user presses Reconnect on the
// prompt. The card the home draws then says one state at a time, and the card's Printer
// Details open on the link the reconnect made: right away, while a slow printer still
// answers the read that follows the connect, or a minute later.
#include "phone_sims_startup.h"

#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/printer_details_page.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "testing/saved_screens.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kName = QStringLiteral("QV420 Front desk");

enum class LossWay { takenOver, wentAwayAndBack };

// When the user taps the card's Printer Details after the reconnect.
enum class TapMoment {
  atOnce,           // as soon as the card says connected
  duringASlowRead,  // while the printer is slow to answer the read that follows a connect
  aMinuteLater,
};

struct ReconnectCase {
  const char *name;
  LossWay way;
  TapMoment moment;
};

void PrintTo(const ReconnectCase &c, std::ostream *out) {
  *out << c.name;
}

class ReconnectedCardOnPhoneStartup : public PhoneWithSimsStartup,
                                      public ::testing::WithParamInterface<ReconnectCase> {
 protected:
  ReconnectedCardOnPhoneStartup() : PhoneWithSimsStartup(QByteArrayLiteral("reconnect-card16")) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    PhoneWithSimsStartup::TearDown();
  }
  static ShowPrinterDialog *shownDialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  QWidget *cardAt(const QString &address) const { return connectedCardAt(address); }
  QStringList cardLines(const QString &address) const { return connectedCardLines(address); }
  // Every text the page shows.
  static QStringList pageTexts(QWidget *page) {
    QStringList texts;
    for (QLabel *label : page->findChildren<QLabel *>()) {
      texts << label->text();
    }
    return texts;
  }
};

TEST_P(ReconnectedCardOnPhoneStartup, TheCardSaysOneStateAndItsDetailsUseTheLinkTheReconnectMade) {
  const ReconnectCase &c = GetParam();
  const QString connected = i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"));
  const QString reconnecting = i18n::tr(QStringLiteral("reconnectInProgress"));
  const QString lost = i18n::tr(QStringLiteral("connectionLost"));

  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.name = kName;
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  const QString address = sim.address().toString();
  startPhone();
  window->show();
  runWithTime([] { return false; }, 4);
  ASSERT_TRUE(connectFromHome(sim, "QV420 Front desk")) << log.text().toStdString();
  settleAfterConnect();

  if (c.way == LossWay::takenOver) {
    sim.announceTakeover(QStringLiteral("OFFICE-PC"));
    ASSERT_TRUE(runWithTime([] { return shownDialog() != nullptr; }, 200)) << log.text().toStdString();
  } else {
    sim.stop();
    ASSERT_TRUE(runWithTime([] { return shownDialog() != nullptr; }, 400)) << log.text().toStdString();
    EXPECT_EQ(shownDialog()->message(), i18n::tr(QStringLiteral("reconnectTips")));
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  }
  EXPECT_TRUE(cardLines(address).contains(lost))
      << cardLines(address).join(QStringLiteral(" | ")).toStdString();
  const int dialsBefore = sim.state().connectRequests();
  const qsizetype reconnectLogAt = log.text().size();
  const qsizetype propertyReads = sim.state().commands().count(QStringLiteral("getAllProperty"));
  if (c.moment == TapMoment::duringASlowRead) {
    // Slower than the 3 s a card action gives the channel to drain, within the 5 s an
    // answer may take.
    sim.faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getAllProperty"] = 4000; });
  }
  ASSERT_NE(shownDialog()->confirmButton(), nullptr);
  shownDialog()->confirmButton()->click();

  // Until the card says the printer is connected again, as the user sees it.
  ASSERT_TRUE(runWithTime([&] { return cardLines(address).contains(connected); }, 400))
      << cardLines(address).join(QStringLiteral(" | ")).toStdString() << "\n"
      << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  const int dials = sim.state().connectRequests();
  EXPECT_GT(dials, dialsBefore) << "the reconnect dialled the printer";
  EXPECT_FALSE(cardLines(address).contains(reconnecting))
      << cardLines(address).join(QStringLiteral(" | ")).toStdString();

  if (c.moment == TapMoment::duringASlowRead) {
    // The read that follows the connect has reached the printer, which holds its answer
    // back; what the page asks later is answered at once.
    ASSERT_TRUE(runWithTime(
        [&] { return sim.state().commands().count(QStringLiteral("getAllProperty")) > propertyReads; }, 400))
        << log.text().mid(reconnectLogAt).toStdString();
    sim.faults().update([](printer_sim::Faults &f) { f.commandDelayMs.clear(); });
  }
  if (c.moment == TapMoment::aMinuteLater) {
    // For twenty seconds the card never says connected and reconnecting (or lost) at once.
    for (int round = 0; round < 400; ++round) {
      const QStringList lines = cardLines(address);
      ASSERT_FALSE(lines.contains(connected) && (lines.contains(reconnecting) || lines.contains(lost)))
          << "at " << round * 50
          << " ms after the card said connected: " << lines.join(QStringLiteral(" | ")).toStdString();
      runWithTime([] { return false; }, 1);
    }
    EXPECT_TRUE(testing_support::saveScreenImage(
        window->grab().toImage(),
        QStringLiteral("phone_card_after_reconnect_") + QString::fromLatin1(c.name)));
    runWithTime([] { return false; }, 800);
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    EXPECT_TRUE(cardLines(address).contains(connected))
        << cardLines(address).join(QStringLiteral(" | ")).toStdString();
  }

  // The card's Printer Details: the page reads the printer on the link as it is, with
  // no close, no second dial and no new loss in between.
  const qsizetype logBefore = log.text().size();
  QWidget *card = cardAt(address);
  ASSERT_NE(card, nullptr);
  auto *details = card->findChild<QAbstractButton *>(QStringLiteral("printerDetailsButton"));
  ASSERT_NE(details, nullptr);
  details->click();
  PrinterDetailsPage *page = nullptr;
  ASSERT_TRUE(runWithTime([&] {
    finishSlides();
    page = qobject_cast<PrinterDetailsPage *>(shell()->currentPage());
    return page && page->shownState() != QStringLiteral("loading");
  })) << log.text().mid(logBefore).toStdString();
  EXPECT_EQ(page->shownState(), QStringLiteral("details")) << log.text().mid(logBefore).toStdString();
  const QStringList texts = pageTexts(page);
  const auto &info = sim.state().persona().allInfo;
  for (const char *key : {"name", "serialNumber", "appQvVersion"}) {
    EXPECT_TRUE(texts.contains(QString::fromStdString(info.value(key, std::string()))))
        << key << " read from the printer: " << texts.join(QStringLiteral(" | ")).toStdString();
  }
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(sim.state().connectRequests(), dials) << "no second dial";
  EXPECT_FALSE(log.text().mid(logBefore).contains(QStringLiteral("Close connect to Printer")))
      << log.text().mid(logBefore).toStdString();
  EXPECT_EQ(shownDialog(), nullptr) << "no loss is reported";
  runWithTime([] { return !sdk_func::isSdkCommandRunning; }, 400);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReconnectedCardOnPhoneStartup,
    ::testing::Values(
        ReconnectCase{"takenOverDetailsAtOnce", LossWay::takenOver, TapMoment::atOnce},
        ReconnectCase{"takenOverDetailsDuringASlowRead", LossWay::takenOver, TapMoment::duringASlowRead},
        ReconnectCase{"takenOverDetailsAMinuteLater", LossWay::takenOver, TapMoment::aMinuteLater},
        ReconnectCase{"wentAwayDetailsAtOnce", LossWay::wentAwayAndBack, TapMoment::atOnce},
        ReconnectCase{"wentAwayDetailsDuringASlowRead", LossWay::wentAwayAndBack, TapMoment::duringASlowRead},
        ReconnectCase{"wentAwayDetailsAMinuteLater", LossWay::wentAwayAndBack, TapMoment::aMinuteLater}),
    [](const ::testing::TestParamInfo<ReconnectCase> &info) { return std::string(info.param.name); });

}  // namespace
