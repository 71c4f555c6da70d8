/*
 * Checks the chat page, the OMIWindow around it and the desktop launcher: which session and serial
 * number a page starts with, where the panel sits, how windows fade and close, and where toasts
 * appear. Windows are handed to shell::OverlayControllers, which has one slot for the chat window
 * and a second for a history window above it. The launcher tests reach the page through
 * controller->overlayControllers, then entry(), then page(). As time moves only through advance(),
 * closing can be checked at the exact millisecond at which a slot empties.
 */
#include "assistant/chat_item.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_text_box.h"
#include "assistant_pages/omi_window.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"
#include "support/pieces_fixture.h"
#include "testing/source_dir.h"

#include <nlohmann/json.hpp>

#include "testing/saved_screens.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Writes the window as it stands (no resizing) as <name>.png under $ZANTOR_SCREENS_DIR.
void saveChatWindowShot(QWidget *window, const QString &name) {
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
}

using ChatWindow = PiecesFixture;

// The serial in allInfo wins over the mobile printer's, and the chosen text is trimmed. A value of
// blanks counts as missing, so the second case falls through to SN1. With no key in one source and
// null in the other the placeholder is used, and a number is turned into its text, 42 giving "42".
TEST_F(ChatWindow, SerialForTheAssistantFallsBackToThePlaceholder) {
  const struct {
    const char *allInfo;
    const char *mobile;
    const char *expected;
  } cases[] = {
      {R"({"deviceSN": " A1 "})", R"({"deviceSN": "B2"})", "A1"},
      {R"({"deviceSN": "   "})", R"({"deviceSN": " SN1 "})", "SN1"},
      {R"({})", R"({"deviceSN": null})", "00000000000"},
      {R"({"deviceSN": 42})", R"({})", "42"},
  };
  for (const auto &c : cases) {
    // Both sources are set on every pass, so no value from the case before can answer for this
    // one.
    globals::allInfo = nlohmann::ordered_json::parse(c.allInfo);
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::parse(c.mobile));
    EXPECT_EQ(omi_main_page::currentPrinterSeriesNumberForOmi(), QString::fromLatin1(c.expected))
        << c.allInfo;
  }
}

TEST_F(ChatWindow, OpeningKeepsOrReplacesTheSession) {
  controller->animateChat = false;
  // A serial that no source supplies in this test, so it shows whether a page has overwritten the
  // stored one.
  controller->printerSeriesNumber = QStringLiteral("OLD");
  {
    // An empty question is none: the session stays.
    OmiChatPage page(QString(), host.get());
    advance(0);
    EXPECT_EQ(controller->sessionID, QStringLiteral("session-1"));
    // The log is never cleared here, so the count rises from 1 to 2 with the second page. Each
    // page lives in its own block and is gone before the next one opens.
    EXPECT_EQ(log.text().count(QStringLiteral("OmiChatPage initState skip re-init; session exists")), 1);
  }
  {
    OmiChatPage again(std::nullopt, host.get());
    again.resize(360, 690);
    again.show();
    advance(0);
    EXPECT_EQ(controller->sessionID, QStringLiteral("session-1"));
    EXPECT_EQ(log.text().count(QStringLiteral("OmiChatPage initState skip re-init; session exists")), 2);
    // Keeping the session does not by itself fill the list: with no items there are no views, but
    // the greeting's three suggestions still show.
    EXPECT_TRUE(again.textArea()->itemViews().isEmpty());
    EXPECT_EQ(again.textArea()->suggestions().size(), 3);
  }
  {
    OmiChatPage asking(QStringLiteral(" Paper Out"), host.get());
    advance(0);
    EXPECT_NE(controller->sessionID, QStringLiteral("session-1"));
    EXPECT_EQ(controller->printerSeriesNumber, QStringLiteral("OLD"));  // no printer connected
    // The question is sent as it was given, with its leading space.
    EXPECT_EQ(chatQueries(1), QStringList({QStringLiteral(" Paper Out")}));
  }
  // Without a session a new one starts, with the connected printer's serial.
  controller->sessionID.clear();
  // Connection and serial are put in place before the page is built, because the page reads them
  // while it starts the new session.
  globals::isConnected = true;
  globals::allInfo = nlohmann::ordered_json{{"deviceSN", "SN9"}};
  OmiChatPage fresh(std::nullopt, host.get());
  advance(0);
  EXPECT_FALSE(controller->sessionID.isEmpty());
  EXPECT_EQ(controller->printerSeriesNumber, QStringLiteral("SN9"));
  EXPECT_TRUE(log.text().contains(QStringLiteral("OmiChatPage initState printerSeriesNumber is SN9")));
}

// As a phone route the page takes its question from the route's arguments map.
TEST_F(ChatWindow, PhoneRouteArgumentsMayCarryTheQuestion) {
  controller->animateChat = false;
  const struct {
    QVariant arguments;
    bool asks;
  } cases[] = {
      {QVariantMap{{QStringLiteral("question"), QStringLiteral("Paper Out")}}, true},
      {QVariantMap{{QStringLiteral("other"), QStringLiteral("x")}}, false},
      {QVariant(QStringLiteral("question")), false},
  };
  for (const auto &c : cases) {
    // The function refers to the loop's c instead of copying it, so it is valid only during its
    // own pass. It is replaced on the next one and cleared after the loop.
    OmiChatPage::setRouteArgumentsSource([&c] { return c.arguments; });
    // A page that asks replaces the session, so the known id is put back for each case; otherwise
    // the first case would decide the later ones.
    controller->sessionID = QStringLiteral("session-1");
    OmiChatPage page(std::nullopt, host.get());
    advance(0);
    EXPECT_EQ(controller->sessionID != QStringLiteral("session-1"), c.asks)
        << c.arguments.toString().toStdString();
  }
  OmiChatPage::setRouteArgumentsSource({});
  // Three pages were opened but exactly one question went out. A map without the question key and
  // a plain string that happens to read "question" ask nothing.
  EXPECT_EQ(chatQueries(1), QStringList({QStringLiteral("Paper Out")}));
}

// The panel keeps 20 free at the right and 50 at the bottom. On a 1920 screen it is 430 wide and
// starts at 1920 - 430 - 20 = 1470; on a 400 screen it narrows to 400 - 2 * 20 = 360.
TEST_F(ChatWindow, PanelSizeFollowsTheScreen) {
  const struct {
    QSize screen;
    QRect panel;
  } cases[] = {
      {{400, 800}, {20, 0, 360, 750}},
      {{1920, 1080}, {1470, 0, 430, 1030}},
      {{1280, 720}, {830, 0, 430, 670}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(OMIWindow::panelRect(c.screen), c.panel) << c.screen.width();
  }
}

TEST_F(ChatWindow, AvatarTapOpensNothingWithoutAWindow) {
  // The page stands alone here, without an overlay window. A tap on the avatar must cope with the
  // null controllers and must not create any.
  controller->overlayControllers.reset();
  OmiChatPage page(std::nullopt, host.get());
  page.resize(360, 690);
  page.show();
  // Long enough for the icon to have faded in fully, which the opacity check confirms before the
  // tap.
  advance(3000);
  EXPECT_DOUBLE_EQ(page.icon()->opacity(), 1);
  QTest::mouseClick(page.icon(), Qt::LeftButton, {}, page.icon()->avatarRect().center());
  EXPECT_EQ(controller->overlayControllers, nullptr);
}

// The newest window's layer takes the phone toasts; the chat window's stays the
// fallback while a history window is over it, and clicks pass the empty layer.
TEST_F(ChatWindow, WindowsPublishTheirOverlayLayers) {
  host->resize(1280, 720);
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  auto chatWindow =
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("chat")), false, host.get());
  // The pointer is taken before the window is moved into showOverlay(), as chatWindow is empty
  // afterwards. QPointer does not keep the window alive.
  QPointer<OMIWindow> chat = chatWindow.get();
  auto completion = overlaySlots->showOverlay(std::move(chatWindow));
  advance(0);
  auto *overlays = core::ServiceLocator::instance().tryFind<AssistantWindowOverlays>();
  ASSERT_NE(overlays, nullptr);
  EXPECT_EQ(overlays->windowOverlay, chat->overlayLayer());
  EXPECT_EQ(overlays->chatWindowOverlay, chat->overlayLayer());
  EXPECT_TRUE(chat->overlayLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));

  auto historyWindow =
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("history")), true, host.get());
  QPointer<OMIWindow> history = historyWindow.get();
  // The second slot is used, so the chat window stays open underneath. Opening it replaces
  // windowOverlay but must leave chatWindowOverlay alone.
  overlaySlots->showOverlay1(std::move(historyWindow));
  advance(300);
  EXPECT_EQ(overlays->windowOverlay, history->overlayLayer());
  EXPECT_EQ(overlays->chatWindowOverlay, chat->overlayLayer());
  ToastManager::instance().showInfo(QStringLiteral("Saved"));
  advance(0);
  ASSERT_NE(ToastManager::instance().currentEntry(), nullptr);
  QWidget *card = ToastManager::instance().currentEntry()->widget();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->parentWidget(), history->overlayLayer());
  // The layer takes clicks only where it shows something.
  EXPECT_FALSE(history->overlayLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // While a card is shown the layer accepts clicks, and its mask limits them to the card;
  // elsewhere they still reach the window below.
  EXPECT_TRUE(history->overlayLayer()->mask().contains(card->geometry().center()));
  advance(400);  // the card has come in
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_toast_inside"));
  // The first toast is dismissed and given time to leave, so the entry read further down can only
  // be the second one.
  ToastManager::instance().dismiss();
  advance(1000);

  // The history window gone, the toasts fall back to the chat window.
  overlaySlots->hideOverlay1();
  drain();
  // Objects given to deleteLater() may survive until the event loop gets to them. Deferred
  // deletions are carried out here so that the history window is really gone before the next toast
  // looks for a layer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ToastManager::instance().showInfo(QStringLiteral("Again"));
  advance(0);
  ASSERT_NE(ToastManager::instance().currentEntry(), nullptr);
  EXPECT_EQ(ToastManager::instance().currentEntry()->widget()->parentWidget(), chat->overlayLayer());
}

// Closing: the panel slides out over 280 ms and its own opacity falls over 450 ms.
TEST_F(ChatWindow, ThePanelFadesOutWithTheBackdrop) {
  host->resize(1280, 720);
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  auto window =
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("page")), false, host.get());
  QPointer<OMIWindow> shown = window.get();
  auto completion = overlaySlots->showOverlay(std::move(window));
  // Read before any time has passed, so the backdrop must not start from zero and fade in.
  EXPECT_DOUBLE_EQ(shown->backdropOpacity(), 0.99);  // visible from the start
  advance(300);
  EXPECT_NEAR(shown->panelOpacity(), 1, 1e-9);
  shown->_buildOut();
  // At 280 ms the panel's opacity has reached 0 while the backdrop is still visible. Another 170
  // ms makes 450, and the slot must then be empty.
  advance(280);
  EXPECT_NEAR(shown->panelOpacity(), 0, 1e-9);
  EXPECT_GT(shown->backdropOpacity(), 0);
  advance(170);
  EXPECT_FALSE(overlaySlots->shown());
}

// Text on the chat page is drawn at 90 %; the hint of the input box stays on its line.
TEST_F(ChatWindow, ThePageScalesItsTextAndTheHintFitsItsLine) {
  controller->animateChat = false;
  OmiChatPage page(std::nullopt, host.get());
  page.resize(360, 690);
  page.show();
  advance(3000);
  EXPECT_DOUBLE_EQ(omiTextScale(page.textArea()->widget()), 0.9);
  QPlainTextEdit *field = page.textBox()->field();
  // 15 * 0.9 is 13.5, which is rounded up to 14.
  EXPECT_EQ(field->font().pixelSize(), 14);  // 15 sp at one pixel per unit, at 90 %
  const QFontMetricsF metrics(field->font());
  EXPECT_LE(metrics.horizontalAdvance(field->placeholderText()), field->width());
  // The hint may have been shortened to fit, with an ellipsis as its last character. Without that
  // character the rest must be the beginning of the full prompt, which holds for an uncut hint as
  // well.
  EXPECT_TRUE(i18n::tr(QStringLiteral("chatPrompt")).startsWith(field->placeholderText().chopped(1)));
}

TEST_F(ChatWindow, BackdropTapClosesTheWindow) {
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  auto window =
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("page")), false, host.get());
  QPointer<OMIWindow> shown = window.get();
  auto completion = overlaySlots->showOverlay(std::move(window));
  advance(300);
  ASSERT_TRUE(overlaySlots->shown());
  // The panel starts at least 20 from the left edge, so x = 2 falls on the backdrop.
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(2, 2));
  // The window stays in its slot until the whole 450 ms have passed: still there at 449, gone at
  // 450.
  advance(449);
  EXPECT_TRUE(overlaySlots->shown());
  advance(1);
  EXPECT_FALSE(overlaySlots->shown());
}

TEST_F(ChatWindow, BackdropTapOnTheHistoryWindowClosesBoth) {
  auto overlaySlots = std::make_shared<shell::OverlayControllers>();
  // This window is built directly in the call, since the test needs no pointer to it; only the
  // history window is clicked.
  auto completion = overlaySlots->showOverlay(
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("chat")), false, host.get()));
  auto history =
      std::make_unique<OMIWindow>(overlaySlots, new QLabel(QStringLiteral("history")), true, host.get());
  QPointer<OMIWindow> shown = history.get();
  overlaySlots->showOverlay1(std::move(history));
  advance(300);
  // The click goes to the history window alone, yet both slots must be empty once the closing time
  // is over.
  QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(2, 2));
  advance(450);
  EXPECT_FALSE(overlaySlots->shown1());
  EXPECT_FALSE(overlaySlots->shown());
}

// A conversation with an option block while the next reply loads.
TEST_F(ChatWindow, ConversationWithOptionsAndTheLoadingLine) {
  host->resize(1280, 720);
  controller->animateChat = false;
  // An empty question opens the window without asking anything, so the conversation can be filled
  // in by hand.
  omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
  advance(100);
  controller->chatItems = {ChatItem(QStringLiteral("user"), QStringLiteral("Print Misalignment")),
                           ChatItem(QStringLiteral("system"), QStringLiteral("Which label size do you use?")),
                           ChatItem(QStringLiteral("option"), QStringLiteral("1. 4 x 6 in")),
                           ChatItem(QStringLiteral("option"), QStringLiteral("2. 2 x 1 in")),
                           ChatItem(QStringLiteral("user"), QStringLiteral("2. 2 x 1 in"))};
  // No refresh() is called after the items are replaced; the five views are expected to have
  // arrived by the time the loading line is up.
  auto loading = controller->setShowLoading(true);
  advance(100);
  auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
  ASSERT_NE(window, nullptr);
  auto *page = qobject_cast<OmiChatPage *>(window->page());
  ASSERT_NE(page->textArea()->loadingIndicator(), nullptr);
  EXPECT_EQ(page->textArea()->itemViews().size(), 5);
  advance(1500);  // the loading line's text is revealed
  // The position is checked at the end of the list, where the loading line comes closest to the
  // input box. The advance lets the jump take effect before positions are read.
  page->textArea()->jumpTo(page->textArea()->maxExtent());
  advance(0);
  // At the end of the list the loading line stands clear of the input box.
  const QRect line(page->textArea()->loadingIndicator()->mapTo(page, QPoint(0, 0)),
                   page->textArea()->loadingIndicator()->size());
  EXPECT_LE(line.bottom(), page->textBox()->geometry().top()) << line.bottom();
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_options_loading"));
}

// The program's launcher, through the maintenance page's hook, against the demo script.
TEST_F(ChatWindow, DesktopLauncherAsksTheQuestionInOneWindow) {
  QFile demo(testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/demo.json"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  // The simulated service needs its script before the launcher runs, because the question is sent
  // as soon as the window opens.
  ASSERT_TRUE(sim.setOmiScript(demo.readAll()));
  host->resize(1280, 720);
  drain();
  maintenance_ui::omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Paper Out"));
  advance(0);
  // This copy keeps the first set of controllers alive after the second launch replaces it, so
  // that it can still be asked whether it shows a window.
  auto first = controller->overlayControllers;
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->shown());
  auto *window = qobject_cast<OMIWindow *>(first->entry());
  ASSERT_NE(window, nullptr);
  auto *page = qobject_cast<OmiChatPage *>(window->page());
  ASSERT_NE(page, nullptr);
  advance(50);
  ASSERT_FALSE(controller->chatItems.isEmpty());
  EXPECT_EQ(controller->chatItems.first(), ChatItem(QStringLiteral("user"), QStringLiteral("Paper Out")));
  EXPECT_TRUE(controller->showLoading);
  EXPECT_NE(page->textArea()->loadingIndicator(), nullptr);
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_question_loading"));
  chatQueries(1);
  // Lets up to 20 seconds pass (40 * 500 ms), so that the replies, the feedback bar and the timed
  // steps between them can all arrive.
  for (int i = 0; i < 40; ++i) {
    advance(500);
  }
  bool feedback = false;
  int system = 0;
  for (const ChatItem &item : controller->chatItems) {
    feedback |= item.kind() == QLatin1String("getFeedBack");
    system += item.kind() == QLatin1String("system");
  }
  EXPECT_GT(system, 0);
  EXPECT_TRUE(feedback);
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_answer"));
  // A second launch replaces the first window: the controller gets new overlay controllers and the
  // old ones show nothing.
  maintenance_ui::omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Paper Out"));
  advance(0);
  // A closed window remains a child of host until its deferred deletion runs. Without this the
  // count below could still include the first window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  advance(0);
  EXPECT_NE(controller->overlayControllers, first);
  EXPECT_FALSE(first->shown());
  EXPECT_TRUE(controller->overlayControllers->shown());
  EXPECT_EQ(host->findChildren<OMIWindow *>().size(), 1);
}

TEST_F(ChatWindow, GreetingInTheDesktopWindow) {
  const struct {
    int language;
    const char *name;
  } cases[] = {{0, "chat_window_greeting_en"}, {1, "chat_window_greeting_zh"}};
  host->resize(1280, 720);
  for (const auto &c : cases) {
    useLanguage(c.language);
    omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
    // Animation is on here, and 3000 ms lies past the third suggestion at 2100.
    advance(3000);
    // Looked up again on each pass, because the second launch brings a window of its own.
    auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
    ASSERT_NE(window, nullptr);
    auto *page = qobject_cast<OmiChatPage *>(window->page());
    EXPECT_EQ(page->textArea()->suggestions().size(), 3);
    saveChatWindowShot(host.get(), QString::fromLatin1(c.name));
  }
}

// The input box in the desktop window: two typed lines while focused, then the
// new-chat confirmation.
TEST_F(ChatWindow, InputBoxInTheDesktopWindow) {
  host->resize(1280, 720);
  controller->animateChat = false;
  omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
  advance(3000);
  auto *window = qobject_cast<OMIWindow *>(controller->overlayControllers->entry());
  ASSERT_NE(window, nullptr);
  OmiTextBox *box = qobject_cast<OmiChatPage *>(window->page())->textBox();
  box->field()->setFocus();
  box->field()->setPlainText(QStringLiteral("The labels come out blank\nsince this morning"));
  advance(250);
  // While the field has the focus, the slot of the new-chat button is closed completely and leaves
  // its width to the text.
  EXPECT_EQ(box->newChatSlotWidth(), 0);
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_input_two_lines"));
  box->unfocus();
  advance(250);
  // click() presses the button without a mouse position, so the press does not depend on how far
  // the slot has opened.
  box->newChatButton()->click();
  advance(400);
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  saveChatWindowShot(host.get(), QStringLiteral("chat_window_new_chat_confirmation"));
}

}  // namespace
