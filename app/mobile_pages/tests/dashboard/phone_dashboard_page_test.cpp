// The phone home tab over the dashboard controller: its two sections of cards, the
// busy line and the refresh button.
#include "mobile_pages/phone_dashboard_page.h"

#include "command/discovery.h"
#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "mobile_pages/phone_home_bar.h"
#include "mobile_pages/phone_link_notices.h"
#include "mobile_pages/phone_notices_view.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "support/phone_window_fixture.h"
#include "testing/loopback_discovery.h"
#include "testing/task_wait.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using json = nlohmann::ordered_json;

// Checks the phone home tab as a view of the dashboard controller. The fixture fills the two
// printer lists by hand; a test then changes a list, the global link state or the language,
// flushes the events and reads the labels and buttons back from the widgets. Notices are recorded
// as strings instead of being drawn, except where a test puts the real view in the recorder's
// place. The last test needs no window and runs the page's state text through a table of cases.
class RecordingNotices final : public PhoneNotices {
 public:
  QStringList *shown;
  explicit RecordingNotices(QStringList *out) : shown(out) {}
  // The kind goes in front of the text, as in "error:" followed by the message, so a test can
  // check kind and order without knowing the wording.
  void showInfo(const QString &t, int) override { *shown << QStringLiteral("info:") + t; }
  void showError(const QString &t, int) override { *shown << QStringLiteral("error:") + t; }
  void showSuccess(const QString &t, int) override { *shown << QStringLiteral("success:") + t; }
  void showProgress(const QString &t) override { *shown << QStringLiteral("progress:") + t; }
  // Not recorded, so the list holds only what was shown and counts over it stay exact.
  void dismiss() override {}
  // Both dialogs answer abandoned without suspending and run none of the actions passed in, so
  // code awaiting a choice goes on at once.
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest) override {
    co_return MobileDialogResult::abandoned;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
};

class PhoneDashboardPageTest : public PhoneWindowFixture {
 protected:
  PhoneDashboardPageTest() {
    // A scan stays on loopback: nobody listens at its group and it has no other target.
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery());
    core::ServiceLocator::instance().put<PrintersController>(std::make_unique<PrintersController>(),
                                                             QStringLiteral("mobile"));
    // The recorder writes into the fixture's own list. As a member, that list already exists when
    // the constructor body runs.
    core::ServiceLocator::instance().put<PhoneNotices>(std::make_unique<RecordingNotices>(&notices));
    dashboard = std::make_unique<MobileDashboardController>();
    // The entries carry the address only inside the connection text and have no "IP" key. Tests
    // that need an address to work with add the key themselves.
    dashboard->connectedList = {
        {{"name", "QV420 Front desk"},
         {"connection", "IP : 192.168.1.20"},
         {"PrinterType", "QV-420"},
         {"uid", "A"},
         {"isPrimary", "true"},
         {"connectionState", "connected"},
         {"currentStatus", "Ready"}},
        {{"name", "QV630 Warehouse"},
         {"connection", "IP : 192.168.1.31"},
         {"PrinterType", "QV-630"},
         {"uid", "B"},
         {"isPrimary", "false"},
         {"connectionState", "last_used"}},
    };
    dashboard->availableList = {
        {{"name", "QV420-7F21"},
         {"connection", "IP : 192.168.1.44"},
         {"PrinterType", "QV-420"},
         {"uid", "C"}},
        {{"name", "QV630-0A1B"},
         {"connection", "IP : 192.168.1.57"},
         {"PrinterType", "QV-630"},
         {"uid", "D"}},
        {{"name", "PRINTER-00A1B2-LE"},
         {"connection", "BLE : AA:BB:CC:DD:EE:FF"},
         {"PrinterType", "QV-220"},
         {"connectType", 2},
         {"bleTransportId", "AA:BB:CC:DD:EE:FF"}},
    };
    // The window takes ownership of its central widget, hence the raw pointer. A test that sets
    // another page replaces this one.
    page = new PhoneDashboardPage(dashboard.get());
    window->setCentralWidget(page);
    flush();
  }
  ~PhoneDashboardPageTest() override {
    window->setCentralWidget(nullptr);
    dashboard.reset();
    // Moves the clock past waits that are still pending while discovery is still confined to
    // loopback; the network is put back only after that.
    clock.advance(20000);
    sdk_func::setDiscoveryNetwork({});
  }
  QStringList notices;
  std::unique_ptr<MobileDashboardController> dashboard;
  PhoneDashboardPage *page = nullptr;
};

TEST_F(PhoneDashboardPageTest, ShowsBothSectionsAndFollowsTheController) {
  // The front desk is the printer whose link is up.
  globals::isConnected = true;
  // Set together with isConnected before update(): an entry marked connected whose link is not up
  // would read as last used instead.
  globals::setCurrentMobilePrinter(dashboard->connectedList[0]);
  dashboard->update();
  flush();
  EXPECT_EQ(page->connectedCardCount(), 2);
  EXPECT_EQ(page->availableCardCount(), 3);
  EXPECT_FALSE(page->busyShown());
  saveScreen(QStringLiteral("phone_dashboard"));
  QStringList texts;
  for (QLabel *label : page->findChildren<QLabel *>()) {
    texts << label->text();
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("QV420 Front desk")));
  EXPECT_TRUE(texts.contains(QStringLiteral("IP : 192.168.1.44")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Ready")));
  // Each card says its own printer's state in the language table's words.
  EXPECT_TRUE(texts.contains(i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))));
  EXPECT_TRUE(texts.contains(i18n::tr(QStringLiteral("lastUsedPrinter"))));
  // The raw list value must not reach the screen, only its translated text.
  EXPECT_FALSE(texts.contains(QStringLiteral("last_used")));

  dashboard->availableList.removeLast();
  dashboard->update();
  flush();
  EXPECT_EQ(page->availableCardCount(), 2);
  // This fixture's destructor leaves the link globals alone, so the test clears what it set.
  globals::isConnected = false;
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
}

// A language picked on the system page shows on the home and its bar when the user comes
// back: the section titles, the buttons and the cards' texts.
TEST_F(PhoneDashboardPageTest, APickedLanguageShowsOnTheHomeAndItsBar) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs(prefs);
  // put() hands back the Localization interface; the cast reaches setLanguage() on the object just
  // registered.
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
          std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US")))));
  // Built anew once the localization is registered, so that the page's first texts already come
  // from it.
  page = new PhoneDashboardPage(dashboard.get());
  window->setCentralWidget(page);
  PhoneHomeBar bar;
  flush();
  // Kept from before the switch. Comparing with tr() alone would also pass if the language had not
  // changed, since both sides would still be English.
  const QString english = page->refreshButton()->text();
  finish(localization.setLanguage(1));
  flush();
  EXPECT_NE(page->refreshButton()->text(), english);
  EXPECT_EQ(page->refreshButton()->text(), i18n::tr(QStringLiteral("refresh")));
  QStringList texts;
  for (QLabel *label : page->findChildren<QLabel *>()) {
    texts << label->text();
  }
  EXPECT_TRUE(texts.contains(i18n::tr(QStringLiteral("connectedDevices"))));
  EXPECT_TRUE(texts.contains(i18n::tr(QStringLiteral("lastUsedPrinter"))));
  EXPECT_EQ(bar.findChild<QAbstractButton *>(QStringLiteral("homeSystem"))->text(),
            i18n::tr(QStringLiteral("system")));
  EXPECT_EQ(bar.findChild<QAbstractButton *>(QStringLiteral("homeLabels"))->text(),
            i18n::tr(QStringLiteral("mobileLabelEditorMyLabels")));
  // The language goes back to 0 while the localization is still registered; removing it comes
  // last.
  finish(localization.setLanguage(0));
  core::ServiceLocator::instance().remove<Localization>(QString(), true);
}

// A printer released to Available (the lost link's Cancel) reads as any available one.
TEST_F(PhoneDashboardPageTest, AnAvailableCardSaysNoLinkState) {
  // Carries the same state keys as an entry of the connected list, so the test fails if an
  // available card starts to show them.
  dashboard->availableList.append(nlohmann::ordered_json{{"name", "QV420 Released"},
                                                         {"connection", "IP : 192.168.1.66"},
                                                         {"PrinterType", "QV-420"},
                                                         {"uid", "E"},
                                                         {"isPrimary", "false"},
                                                         {"connectionState", "last_used"}});
  dashboard->update();
  flush();
  for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("availablePrinterCard"))) {
    QStringList lines;
    for (QLabel *label : card->findChildren<QLabel *>())
      lines << label->text();
    SCOPED_TRACE(lines.join(QStringLiteral(" | ")).toStdString());
    EXPECT_FALSE(lines.contains(i18n::tr(QStringLiteral("lastUsedPrinter"))));
    // The state label must not exist at all; an empty one does not pass.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("printerCardState")), nullptr);
  }
}

// In every language the home stands in the 390 px window: no sideways scrolling, and the
// cards' buttons name their action whole (a longer name takes two lines).
TEST_F(PhoneDashboardPageTest, TheCardsFitThePhoneInEveryLanguage) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs(prefs);
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
          std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US")))));
  window->resize(390, 844);
  window->show();
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    finish(localization.setLanguage(language));
    // A new page for each language, so its layout is worked out from that language's texts and not
    // carried over from the previous round.
    page = new PhoneDashboardPage(dashboard.get());
    window->setCentralWidget(page);
    flush();
    flush();  // a button that took a second line asks for its height again
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the home scrolls sideways";
    // The width is compared as well, because a scroll bar can be hidden while the content is still
    // wider than the view.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    int buttons = 0;
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
      // Only buttons whose role starts with "action" belong to the check; others, such as one
      // without a role, are skipped.
      if (!button->property("role").toString().startsWith(QLatin1String("action"))) {
        continue;
      }
      ++buttons;
      // A name broken over two lines is joined again for the messages. The character 0x2026 is the
      // ellipsis, which would mean the name was shortened.
      const QString whole = QString(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
      EXPECT_FALSE(whole.contains(QChar(0x2026))) << whole.toStdString();
      // The button sits deep inside the cards, so its position is mapped to the window. The whole
      // rectangle must lie inside, which checks the height of 844 as well as the width of 390.
      const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
      EXPECT_TRUE(window->rect().contains(at))
          << whole.toStdString() << " at " << at.x() << "+" << at.width();
      EXPECT_GE(button->height(), button->sizeHint().height()) << whole.toStdString() << ": a line cut off";
    }
    // Two connected cards with five buttons each make 10. The count also keeps the loop above from
    // passing on a page where it found no buttons.
    EXPECT_EQ(buttons, 10) << "five on each connected card";
    saveScreen(QStringLiteral("phone_dashboard_language_%1").arg(language));
  }
  finish(localization.setLanguage(0));
}

TEST_F(PhoneDashboardPageTest, RefreshShowsTheBusyLineWhileTheScanRuns) {
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  flush();
  EXPECT_TRUE(page->busyShown());
  EXPECT_TRUE(dashboard->listUpdateRunning());
  // With the loop below, the scan gets at most 11000 + 50 x 100 = 16000 on the test clock. The
  // bound makes a scan that never ends fail at the expectation instead of hanging the test.
  advance(11000);  // the scan's wait and the search's own time
  for (int i = 0; i < 50 && dashboard->listUpdateRunning(); ++i) {
    advance(100);
  }
  EXPECT_FALSE(dashboard->listUpdateRunning());
  EXPECT_FALSE(page->busyShown());
}

TEST_F(PhoneDashboardPageTest, TappingACardTriesToConnectIt) {
  QWidget *card = page->findChild<QWidget *>(QStringLiteral("availablePrinterCard"));
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
  // The card names no address to dial: the attempt fails and says so, once.
  for (int i = 0; i < 50 && dashboard->connectionCoordinator.hasTransactionInFlight(); ++i) {
    advance(1000);
  }
  flush();
  // The progress notice has to come first and the error last. Others may stand between them, but
  // only one error is allowed, so a failure reported twice is caught.
  ASSERT_GE(notices.size(), 2);
  EXPECT_TRUE(notices.front().startsWith(QStringLiteral("progress:")));
  EXPECT_TRUE(notices.back().startsWith(QStringLiteral("error:")));
  EXPECT_EQ(notices.filter(QStringLiteral("error:")).size(), 1);
}

// Another computer took the front-desk printer over: its card reads "Connection Lost"
// and the phone dialog names the other computer, with "Reconnect".
TEST_F(PhoneDashboardPageTest, TheTakeoverDialogShowsOverTheMarkedCard) {
  dashboard->connectedList.edit()[0]["IP"] = "192.168.1.20";
  const QString target = PrinterConnectionState::getPrinterIP(dashboard->connectedList[0]);
  mobilePrinterTakeover().clear();
  QObject statusSession;
  // The session is a bare QObject that serves as an identity: sessionStarted() and accept() get
  // the same object and the same target.
  mobilePrinterTakeover().sessionStarted(target, &statusSession);
  auto event = mobilePrinterTakeover().accept(QStringLiteral("A"), target, &statusSession,
                                              QStringLiteral("OFFICE-PC"));
  // Fatal, because the host name is read through the event further down.
  ASSERT_TRUE(event);
  dashboard->markMobilePrinterTakenOver(event);
  flush();

  // Hides the fixture's recorded list of the same name: this test calls the real link notices
  // directly.
  PhoneLinkNotices notices;
  bool confirmed = false;
  notices.showMobileWarningDialog(i18n::tr(QStringLiteral("reconnect")),
                                  event->hostname + i18n::tr(QStringLiteral("anotherUserConnected")),
                                  [&confirmed] { confirmed = true; }, {}, {});
  flush();
  QWidget *dialog = ShowMobileDialogTips::shownDialog();
  ASSERT_NE(dialog, nullptr);
  QStringList texts;
  // Labels are gathered from the whole window, since the marked card lies outside the dialog.
  // Buttons are gathered from the dialog alone, because the cards have buttons of their own.
  for (QLabel *label : window->findChildren<QLabel *>()) {
    texts << label->text();
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("Connection Lost")));
  QStringList buttons;
  for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
    buttons << button->text();
  }
  EXPECT_TRUE(buttons.contains(QStringLiteral("Reconnect"))) << buttons.join('|').toStdString();
  saveScreen(QStringLiteral("phone_takeover_dialog"));
  // The shown dialog and the takeover record are reached through shared state, not through the
  // fixture, so both are cleared before the test ends.
  ShowMobileDialogTips::dismissCurrentDialog();
  flush();
  mobilePrinterTakeover().clear();
}

// Back from the background with the printer gone: its card says the link is lost and
// the phone asks whether to reconnect.
TEST_F(PhoneDashboardPageTest, TheResumeReconnectDialogShowsOverTheLostCard) {
  // The entry, the current address and the connect type are made to agree, so that the first card
  // stands for the printer the globals describe.
  dashboard->connectedList.edit()[0]["IP"] = "192.168.1.20";
  dashboard->connectedList.edit()[0]["connectType"] = 1;
  globals::connectType = 1;
  globals::currentIp = QStringLiteral("192.168.1.20");
  globals::isConnected = true;
  globals::setCurrentMobilePrinter(dashboard->connectedList[0]);
  dashboard->update();
  flush();
  QStringList texts;
  for (QLabel *label : page->findChildren<QLabel *>()) {
    texts << label->text();
  }
  // No data session on this machine: the link is down.
  EXPECT_TRUE(texts.contains(QStringLiteral("Connection Lost"))) << texts.join('|').toStdString();

  auto &locator = core::ServiceLocator::instance();
  // The recorder would answer abandoned without drawing anything, so the real view has to take its
  // place before the question is asked.
  locator.remove<PhoneNotices>(QString(), true);
  locator.put<PhoneNotices>(std::make_unique<PhoneNoticesView>());
  globals::isConnected = false;
  // The controller is passed as a parameter, not captured. A coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object, which is a temporary here and gone when
  // the task resumes.
  auto asking = start([](MobileDashboardController *d) -> QCoro::Task<bool> {
    co_await d->_showResumeReconnectDialog();
    co_return true;
  }(dashboard.get()));
  flush();
  QWidget *dialog = ShowMobileDialogTips::shownDialog();
  ASSERT_NE(dialog, nullptr);
  QStringList buttons;
  for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
    buttons << button->text();
  }
  EXPECT_TRUE(buttons.contains(QStringLiteral("Reconnect"))) << buttons.join('|').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel")));
  // The flag is up only while the question is open: true here, false again once the dismissed
  // dialog has let the coroutine finish.
  EXPECT_TRUE(dashboard->isResumeDialogShowing);
  saveScreen(QStringLiteral("phone_resume_reconnect_dialog"));
  ShowMobileDialogTips::dismissCurrentDialog();
  flush();
  EXPECT_TRUE(asking.done());
  EXPECT_FALSE(dashboard->isResumeDialogShowing);
  globals::currentIp.clear();
  globals::setCurrentMobilePrinter(json::object());
}

}  // namespace

namespace {

// A card says its own printer's state: "connected" only for the printer whose link is
// up; an entry the list still marks connected but whose link is not the one up was
// used last; every state in the language table's words, never the raw value.
TEST(PhoneDashboardCardState, EachStateInTheLanguageTablesWords) {
  // linked tells whether this entry's printer is the one whose link is up. A null state stands for
  // an entry without the key, an empty one for a key with no text.
  struct Case {
    const char *state;
    bool linked;
    QString expected;
  };
  // The first two rows differ only in linked: "connected" reads as connected with the link and as
  // last used without it. An empty and an absent state both give an empty text.
  const QList<Case> cases{
      {"connected", true, i18n::tr(QStringLiteral("DEF_LANG_CONNECTED"))},
      {"connected", false, i18n::tr(QStringLiteral("lastUsedPrinter"))},
      {"last_used", false, i18n::tr(QStringLiteral("lastUsedPrinter"))},
      {"needs_reconnect", false, i18n::tr(QStringLiteral("connectionLost"))},
      {"disconnected", false, i18n::tr(QStringLiteral("DEF_LANG_Disconnected"))},
      {"", false, QString()},
      {nullptr, false, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state ? c.state : "(absent)");
    json entry{{"name", "QV420"}, {"uid", "A"}};
    // A null pointer must not be assigned, as a JSON string cannot be built from it. Skipping the
    // line leaves the key out, which is the absent case.
    if (c.state) {
      entry["connectionState"] = c.state;
    }
    EXPECT_EQ(PhoneDashboardPage::stateText(entry, c.linked), c.expected);
  }
}

}  // namespace
