// The program as it starts (in-process, offscreen, on the test clock), with the fake
// cloud as its cloud: the maintenance page's "ask the assistant" hook opens the chat
// window through what this module handed over when the program's library was loaded,
// and the phone layout pushes the chat page as its route "/omi".
#include "assistant/chat_history_view_model.h"
#include "assistant/chat_item.h"
#include "assistant/connectivity_controller.h"
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_action_bubble.h"
#include "assistant_pages/omi_chat_history.h"
#include "assistant_pages/omi_chat_history_box.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_floating_button.h"
#include "assistant_pages/omi_floating_button_clearance.h"
#include "assistant_pages/omi_text_box.h"
#include "assistant_pages/omi_window.h"
#include "cloud/tests/support/answering_resolver.h"
#include "cloud_sim/cloud_simulator.h"
#include "i18n/app_localization.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/design_area/floating_toolbar.h"
#include "label_editor/views/welcome_screen.h"
#include "link/globals_compat.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_table.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "mobile_pages/phone_account_page.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "printer_sim/printer_simulator.h"
#include "printers/startup_connection.h"
#include "settings_pages/utility_menus.h"
#include "shell/my_home_page.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/control_areas.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar.h"
#include "support/assistant_startup_fixture.h"
#include "support/long_lines.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using AssistantAtStartup = AssistantStartup;

TEST_F(AssistantAtStartup, TheMaintenanceHookOpensTheChatWindowOverTheMainWindow) {
  startApplication();
  // The start-up registered the cloud client and the chat controller, linked.
  ASSERT_NE(chat(), nullptr);
  ASSERT_NE(core::ServiceLocator::instance().tryFind<DoubaoClient>(), nullptr);
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<DoubaoClient>()->chatController, chat());

  maintenance_ui::omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Paper Out"));
  step(0);
  EXPECT_FALSE(log.contains(QStringLiteral("[omi_desktop_launcher] no assistant in this build")));
  ASSERT_NE(chat()->overlayControllers, nullptr);
  auto *shown = qobject_cast<OMIWindow *>(chat()->overlayControllers->entry());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parentWidget(), window.get());
  EXPECT_EQ(shown->geometry(), window->rect());

  // The question reaches the fake cloud as typed and its answer fills the chat.
  ASSERT_TRUE(runUntil([this] { return !queries().isEmpty(); })) << "no question was asked";
  EXPECT_EQ(queries(), QStringList{QStringLiteral("Paper Out")});
  step(500, 40);
  bool answered = false;
  for (const ChatItem &item : chat()->chatItems) {
    answered |= item.kind() == QLatin1String("system");
  }
  EXPECT_TRUE(answered);
  auto *page = qobject_cast<OmiChatPage *>(shown->page());
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->textArea()->itemViews().isEmpty());

  // The window's overlay layer is where the phone toasts now show.
  auto *overlays = core::ServiceLocator::instance().tryFind<AssistantWindowOverlays>();
  ASSERT_NE(overlays, nullptr);
  EXPECT_EQ(overlays->windowOverlay, shown->overlayLayer());
  EXPECT_EQ(overlays->chatWindowOverlay, shown->overlayLayer());
  ToastManager::instance().showInfo(QStringLiteral("inside"));
  step(0);
  ASSERT_NE(ToastManager::instance().currentEntry(), nullptr);
  ASSERT_NE(ToastManager::instance().currentEntry()->widget(), nullptr);
  EXPECT_EQ(ToastManager::instance().currentEntry()->widget()->parentWidget(), shown->overlayLayer());
  ToastManager::instance().dismiss();
  step(1000);

  // A second question replaces the window.
  auto first = chat()->overlayControllers;
  maintenance_ui::omi_desktop_launcher::openDesktopOmiWithQuestion(QStringLiteral("Print Misalignment"));
  step(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  step(0);
  EXPECT_NE(chat()->overlayControllers, first);
  EXPECT_FALSE(first->shown());
  EXPECT_EQ(window->findChildren<OMIWindow *>().size(), 1);
}

TEST_F(AssistantAtStartup, ThePhoneLayoutPushesTheChatPageAsItsRoute) {
  OmiChatPage *page = openPhoneChat();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(chat(), nullptr);
  EXPECT_FALSE(chat()->sessionID.isEmpty());
  EXPECT_EQ(page->textArea()->suggestions().size(), 3);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("chat_phone_route")));

  // No assistant window was ever opened: the avatar opens the chat history as the next
  // page (no window of the desktop's), and back returns to the chat.
  QTest::mouseClick(page->icon(), Qt::LeftButton, {}, page->icon()->avatarRect().center());
  step(0);
  EXPECT_EQ(chat()->overlayControllers, nullptr);
  ASSERT_NE(qobject_cast<OmiChatHistory *>(shell()->currentPage()), nullptr);
  shell()->finishTransition();
  shell()->pop();
  shell()->finishTransition();
  EXPECT_EQ(shell()->currentPage(), page);

  // The page logs the phone layout's lifecycle.
  window->setWindowState(Qt::WindowMinimized);
  step(0);
  EXPECT_TRUE(
      log.contains(QStringLiteral("OmiChatPage lifecycle state changed to: AppLifecycleState.hidden")));
  EXPECT_TRUE(
      log.contains(QStringLiteral("OmiChatPage lifecycle state changed to: AppLifecycleState.paused")));
  EXPECT_TRUE(log.contains(QStringLiteral("App entering background/sleep state: AppLifecycleState.paused")));
  EXPECT_FALSE(log.contains(QStringLiteral("App entering background/sleep state: AppLifecycleState.hidden")));
}

// On the phone the chat's stored conversations are reached from the chat itself: the
// avatar opens the history as a page of the phone's size, a card continues its chat,
// another is deleted, and the history's back arrow returns to the chat. The account the
// chat sends a user to is a page above the chat too: back returns to the chat.
TEST_F(AssistantAtStartup, ThePhoneChatReachesItsStoredChatsAndComesBackFromTheAccount) {
  // A history of this case's own: the other cases' chats are not listed.
  QTemporaryDir documents;
  ChatHistoryViewModel::setDocumentsFolder(documents.path());
  const auto restore = qScopeGuard([] { ChatHistoryViewModel::setDocumentsFolder(QString()); });
  ASSERT_TRUE(sim.setOmiScript(QByteArray::fromStdString(
      nlohmann::json::array(
          {{{"match", {{"query", "token"}}}, {"answer", i18n::tr("noRestToken").toStdString()}},
           {{"match", {{"any", true}}}, {"answer", "Load a new roll."}}})
          .dump())));
  OmiChatPage *page = openPhoneChat();
  ASSERT_NE(page, nullptr);
  // A question asked and its answer in.
  const auto askAndWait = [&](const QString &question) {
    ask(page, question);
    step(500, 10);
  };
  // Two chats: the first is stored when the second begins.
  askAndWait(QStringLiteral("Paper Out"));
  const QString firstSession = chat()->sessionID;
  startNewChat(page);
  askAndWait(QStringLiteral("Ribbon Out"));
  ASSERT_NE(chat()->sessionID, firstSession);

  const auto openHistory = [&]() -> OmiChatHistory * {
    QTest::mouseClick(page->icon(), Qt::LeftButton, {}, page->icon()->avatarRect().center());
    step(0);
    shell()->finishTransition();
    step(300);
    return qobject_cast<OmiChatHistory *>(shell()->currentPage());
  };
  // The cards the history shows now (a rebuild's old ones go later).
  const auto cards = [&](OmiChatHistory *history) {
    return history->scrollArea()->widget()->findChildren<OmiChatHistoryBox *>();
  };
  OmiChatHistory *history = openHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->size(), shell()->size());
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("chat_history_phone")));
  ASSERT_EQ(cards(history).size(), 2);
  const auto cardTitled = [&](OmiChatHistory *history, const QString &title) -> OmiChatHistoryBox * {
    for (OmiChatHistoryBox *card : cards(history)) {
      if (card->titleText() == title) {
        return card;
      }
    }
    return nullptr;
  };

  // The first chat's card continues it, back on the chat page.
  OmiChatHistoryBox *first = cardTitled(history, QStringLiteral("Paper Out"));
  ASSERT_NE(first, nullptr);
  first->continueButton()->click();
  step(100, 10);
  shell()->finishTransition();
  EXPECT_EQ(shell()->currentPage(), page);
  EXPECT_EQ(chat()->sessionID, firstSession);

  // The other one is deleted there, after the confirmation; the history's back arrow
  // returns to the chat.
  history = openHistory();
  ASSERT_NE(history, nullptr);
  OmiChatHistoryBox *other = cardTitled(history, QStringLiteral("Ribbon Out"));
  ASSERT_NE(other, nullptr);
  other->deleteButton()->click();
  step(0);
  auto *yes = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(yes, nullptr);
  yes->confirmButton()->click();
  step(400, 3);
  EXPECT_EQ(chat()->omiChatHistory().size(), 1);
  EXPECT_EQ(cards(history).size(), 1);
  history->backButton()->click();
  step(0);
  shell()->finishTransition();
  EXPECT_EQ(shell()->currentPage(), page);

  // "Go to account" in the chat's answer opens the account above the chat; its back
  // button returns to the chat, not to the home.
  askAndWait(QStringLiteral("token"));
  OmiActionBubble *bubble = nullptr;
  ASSERT_TRUE(runUntil([&] {
    step(100);
    const auto bubbles = page->findChildren<OmiActionBubble *>();
    bubble = bubbles.isEmpty() ? nullptr : bubbles.last();
    return bubble != nullptr;
  }));
  QAbstractButton *goToAccount = nullptr;
  for (QAbstractButton *button : bubble->buttons()) {
    if (button->text() == i18n::tr(QStringLiteral("omiGoToAccount")) ||
        button->accessibleName() == i18n::tr(QStringLiteral("omiGoToAccount"))) {
      goToAccount = button;
    }
  }
  ASSERT_NE(goToAccount, nullptr);
  goToAccount->click();
  step(0);
  shell()->finishTransition();
  auto *account = qobject_cast<PhoneAccountPage *>(shell()->currentPage());
  ASSERT_NE(account, nullptr);
  account->backButton()->click();
  step(0);
  shell()->finishTransition();
  EXPECT_EQ(shell()->currentPage(), page);
}

// The fake cloud answers with a reply of 20000 short lines and with one line of a
// mebibyte: in the started program both show without holding the window, the send
// button offers Stop while the long reply unfolds, and Stop and a new chat end it.
class LongAnswersAtStartup : public AssistantAtStartup {
 protected:
  LongAnswersAtStartup() {
    QStringList lines;
    for (int i = 0; i < 20000; ++i) {
      lines << QStringLiteral("Line %1 of the long reply.").arg(i);
    }
    const nlohmann::json script = nlohmann::json::array(
        {{{"match", {{"query", "many lines"}}}, {"answer", lines.join('\n').toStdString()}},
         {{"match", {{"query", "one huge line"}}}, {"answer", long_lines::latin().toStdString()}}});
    EXPECT_TRUE(sim.setOmiScript(QByteArray::fromStdString(script.dump())));
  }
  int linesShown() const {
    int n = 0;
    for (const ChatItem &item : chat()->chatItems) {
      n +=
          item.kind() == QLatin1String("system") && item.content().startsWith(QLatin1String("Line ")) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(LongAnswersAtStartup, StopAndANewChatEndALongReplyWhileItUnfolds) {
  OmiChatPage *page = openDesktopChat();
  ASSERT_NE(page, nullptr);
  step(500, 20);  // the first question's answer is in
  ask(page, QStringLiteral("many lines"));
  ASSERT_TRUE(runUntil([this] {
    step(150);
    return linesShown() >= 20;
  })) << "the long reply did not start";
  EXPECT_EQ(page->textBox()->symbol(), QStringLiteral("stop"));
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("long_reply_unfolding")));
  page->textBox()->sendButton()->click();  // Stop
  step(1000);
  const int stoppedAt = linesShown();
  step(150, 40);
  EXPECT_EQ(linesShown(), stoppedAt);
  EXPECT_LT(stoppedAt, 200);
  EXPECT_NE(page->textBox()->symbol(), QStringLiteral("stop"));
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("long_reply_stopped")));

  // Again, and this time a new chat through its button and the confirmation.
  ask(page, QStringLiteral("many lines"));
  ASSERT_TRUE(runUntil([&] {
    step(150);
    return linesShown() >= stoppedAt + 20;
  }));
  page->textBox()->newChatButton()->click();
  step(0);
  auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->confirmButton(), nullptr);
  dialog->confirmButton()->click();
  step(500, 2);
  EXPECT_EQ(linesShown(), 0);
  step(150, 40);
  EXPECT_EQ(linesShown(), 0);  // nothing of the old reply reaches the new chat
  EXPECT_NE(page->textBox()->symbol(), QStringLiteral("stop"));
}

TEST_F(LongAnswersAtStartup, AMebibyteLineShowsAndTheWindowAnswers) {
  OmiChatPage *page = openDesktopChat();
  ASSERT_NE(page, nullptr);
  step(500, 20);
  ask(page, QStringLiteral("one huge line"));
  QElapsedTimer shown;
  shown.start();
  ASSERT_TRUE(runUntil([this] {
    step(100);
    for (const ChatItem &item : chat()->chatItems) {
      if (item.kind() == QLatin1String("system") && item.content().startsWith(QLatin1String("Start yyy"))) {
        return true;
      }
    }
    return false;
  }));
  step(100, 10);  // the reveal runs to its end
  window->repaint();
  std::printf("1 MiB line in the started program: shown and drawn after %lld ms\n",
              static_cast<long long>(shown.elapsed()));
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("mebibyte_line_shown")));
  // The window still answers: the next question goes out and its answer comes in.
  ask(page, QStringLiteral("many lines"));
  ASSERT_TRUE(runUntil([this] {
    step(150);
    return linesShown() >= 3;
  }));
  page->textBox()->sendButton()->click();
  step(1000);
}

// The phone layout: the chat page as the route "/omi", Stop pressed while the long
// reply unfolds, then leaving the page ends what is left of it.
TEST_F(LongAnswersAtStartup, ThePhoneChatStopsALongReplyAndLeavingEndsIt) {
  window->resize(390, 844);
  startPhone();
  ASSERT_TRUE(shell()->pushNamed(QStringLiteral("/omi")));
  auto *page = qobject_cast<OmiChatPage *>(shell()->currentPage());
  ASSERT_NE(page, nullptr);
  step(500, 8);
  ask(page, QStringLiteral("many lines"));
  ASSERT_TRUE(runUntil([this] {
    step(150);
    return linesShown() >= 10;
  })) << "the long reply did not start";
  EXPECT_EQ(page->textBox()->symbol(), QStringLiteral("stop"));
  page->textBox()->sendButton()->click();
  step(1000);
  const int stoppedAt = linesShown();
  step(150, 40);
  EXPECT_EQ(linesShown(), stoppedAt);
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("phone_long_reply_stopped")));

  // Again, and the page is left while the reply unfolds.
  ask(page, QStringLiteral("many lines"));
  ASSERT_TRUE(runUntil([&] {
    step(150);
    return linesShown() >= stoppedAt + 10;
  }));
  QPointer<OmiChatPage> left(page);
  shell()->pop();
  step(500, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the window's loop does
  step(0);
  ASSERT_TRUE(left.isNull()) << "the chat page outlived its route";
  const int leftAt = linesShown();
  step(150, 40);
  EXPECT_EQ(linesShown(), leftAt);
  EXPECT_FALSE(chat()->isRenderingResponse());
}

// The desktop program with a printer on the simulator's USB backend and a resolver
// that answers: the floating button rests at the bottom right and opens the chat.
class FloatingButtonAtStartup : public AssistantAtStartup {
 protected:
  FloatingButtonAtStartup() {
    qputenv("ZANTOR_INTERNET_PROBE_HOSTS", "probe.test");
    auto stub = std::make_unique<AnsweringResolver>();
    stub->answers = {{QStringLiteral("probe.test"), AnsweringResolver::Answer::address}};
    internet_check::setResolver(std::move(stub));
  }
  void TearDown() override {
    AssistantAtStartup::TearDown();
    internet_check::setResolver(nullptr);
    qunsetenv("ZANTOR_INTERNET_PROBE_HOSTS");
  }
  void syncPrinters() override {
    AssistantAtStartup::syncPrinters();
    if (printer) {
      printer->sync();
    }
  }
  void stopPrinters() override {
    if (printer) {
      printer->stop();
    }
  }
  // The simulator's own printer, or the demo's (which has maintenance tasks).
  void startPrinter(bool demoPrinter = false) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = demoPrinter ? printer_sim::Persona::load(testing_support::sourceDir() +
                                                               "/tools/printer_sim/personas/current_aes.json")
                                  : printer_sim::Persona::current(true);
    options.channelKey = QByteArrayLiteral("assistant-o3-k16");
    options.usbFolder = usbDir.path();
    printer = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(printer->start(&error)) << error.toStdString();
  }
  bool connectUsbPrinter() {
    for (int cycle = 0; cycle < 6 && pc().connectedPrinterList.isEmpty(); ++cycle) {
      clock().advance(3000);
      testing_support::processEventsFor(2);
      runUntil([this] {
        return !pc().connectedPrinterList.isEmpty() ||
               (home()->startupConnection() && !home()->startupConnection()->isUsbCycleRunning());
      });
    }
    return runUntil([] { return globals::isConnected; });
  }

  // The controls a click in the button's rectangle would reach were the button not
  // there: the window's hit test every 5 px, each hit widget and its parents.
  QStringList controlsUnder(QWidget *button) {
    const QRect area(button->mapTo(window.get(), QPoint()), button->size());
    button->hide();
    QStringList found;
    for (int x = area.left(); x <= area.right(); x += 5) {
      for (int y = area.top(); y <= area.bottom(); y += 5) {
        for (QWidget *w = window->childAt(x, y); w && w != window.get(); w = w->parentWidget()) {
          const QPoint at = w->mapFrom(window.get(), QPoint(x, y));
          const QList<QRect> drawn = ui_widgets::controlAreas(w);
          if (omi_floating_button::isControl(w) ||
              std::any_of(drawn.begin(), drawn.end(), [at](const QRect &r) { return r.contains(at); })) {
            const QString name = QStringLiteral("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
            if (!found.contains(name)) {
              found << name;
            }
            break;
          }
        }
      }
    }
    button->show();
    return found;
  }
  void click(QWidget *widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    step(0);
    step(300, 2);
  }

  std::unique_ptr<printer_sim::PrinterSimulator> printer;
};

// In the first window the anchor lies over controls of the settings pages and of the
// editor's right panel: on each page the button rests where it covers none, as near
// to its corner as that allows, and back at the corner where nothing lies there.
TEST_F(FloatingButtonAtStartup, OnEachPageTheButtonCoversNoControl) {
  startPrinter(true);
  startApplication();
  ASSERT_TRUE(connectUsbPrinter()) << "the USB printer did not connect";
  step(0);
  step(300, 2);
  auto *button = qobject_cast<DraggableFloatingButton *>(home()->floatingButton());
  ASSERT_NE(button, nullptr);
  const double side = omi_floating_button::kOmiBallSide(button);
  const QPoint anchor(int(home()->width() - side - 20), int(home()->height() - side - 20));
  auto expectClear = [&](const char *page) {
    EXPECT_EQ(controlsUnder(button).join(QStringLiteral(", ")).toStdString(), "") << page;
    EXPECT_LE(button->x(), anchor.x()) << page;
    EXPECT_LE(button->y(), anchor.y()) << page;
    EXPECT_TRUE(testing_support::saveScreenImage(
        window->grab().toImage(), QStringLiteral("floating_button_%1").arg(QLatin1String(page))));
  };
  expectClear("general");
  auto *settingsMenu = window->findChild<settings_pages::UtilityMenuSelector *>();
  ASSERT_NE(settingsMenu, nullptr);
  click(settingsMenu->entry(4));
  expectClear("advanced");
  click(settingsMenu->entry(2));
  expectClear("communication");

  auto *sidebar = window->findChild<Sidebar *>();
  ASSERT_NE(sidebar, nullptr);
  // The maintenance rows draw their "..." buttons themselves.
  click(sidebar->pageSelector()->items().value(5));
  step(300, 4);
  expectClear("maintenance");
  const QRect ball(button->mapTo(window.get(), QPoint()), button->size());
  for (auto *row : window->findChildren<maintenance_ui::MaintenanceInfo *>()) {
    if (row->isVisible()) {
      const QRect dots = row->detailsBox().toAlignedRect().translated(row->mapTo(window.get(), QPoint()));
      EXPECT_FALSE(ball.intersects(dots)) << "a row's \"...\" at " << dots.y();
    }
  }
  click(sidebar->pageSelector()->items().value(6));
  auto *editor = window->findChild<LabelEditor *>();
  ASSERT_NE(editor, nullptr);
  // Nothing but the status bar's bell near the corner: straight above it.
  expectClear("editor_welcome");
  EXPECT_EQ(button->x(), anchor.x());
  EXPECT_GE(button->y(), anchor.y() - 20);
  ASSERT_NE(editor->welcomeScreen(), nullptr);
  ASSERT_FALSE(editor->welcomeScreen()->cards().isEmpty());
  click(editor->welcomeScreen()->cards().first());
  ToolbarButton *addText = nullptr;
  for (ToolbarButton *b : window->findChildren<ToolbarButton *>()) {
    if (b->iconAsset().endsWith(QLatin1String("clickable_icon_text.svg"))) {
      addText = b;
    }
  }
  click(addText);
  expectClear("editor_text");
}

TEST_F(FloatingButtonAtStartup, TheButtonRestsBottomRightAndOpensTheChatWindow) {
  startPrinter();
  startApplication();
  ASSERT_TRUE(connectUsbPrinter()) << "the USB printer did not connect";
  step(0);
  auto *button = qobject_cast<DraggableFloatingButton *>(home()->floatingButton());
  ASSERT_NE(button, nullptr);
  step(300);
  const double side = omi_floating_button::kOmiBallSide(button);
  const QPointF anchor(home()->width() - side - 20, home()->height() - side - 20);
  // The first page's controls lie under the anchor: the button rests beside them.
  EXPECT_EQ(button->size(), QSize(int(side), int(side)));
  EXPECT_LE(button->x(), int(anchor.x()));
  EXPECT_LE(button->y(), int(anchor.y()));
  EXPECT_EQ(controlsUnder(button), QStringList());
  ASSERT_NE(core::ServiceLocator::instance().tryFind<ConnectivityController>(), nullptr);
  EXPECT_TRUE(core::ServiceLocator::instance().tryFind<ConnectivityController>()->hasInternet);
  EXPECT_DOUBLE_EQ(button->ball()->greyValue(), 0);
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("floating_button_home")));

  QTest::mouseClick(button->ball()->hitArea(), Qt::LeftButton);
  step(0);
  step(300);
  ASSERT_NE(chat()->overlayControllers, nullptr);
  auto *shown = qobject_cast<OMIWindow *>(chat()->overlayControllers->entry());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parentWidget(), window.get());

  // An older printer or the compatibility mode: no button, until both are off again.
  chat()->overlayControllers->hideOverlay();
  step(0);
  globals::isOldPrinter = true;
  emit pc().changed();
  EXPECT_EQ(home()->floatingButton(), nullptr);
  globals::isOldPrinter = false;
  globals::compatibilityMode = true;
  emit pc().changed();
  EXPECT_EQ(home()->floatingButton(), nullptr);
  globals::compatibilityMode = false;
  emit pc().changed();
  EXPECT_NE(home()->floatingButton(), nullptr);
}

}  // namespace
