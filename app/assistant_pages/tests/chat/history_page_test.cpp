// The history window as the program opens it from the avatar: the stored
// conversations as cards, their states, deleting, continuing and renaming.
#include "assistant/chat_history_view_model.h"
#include "assistant_pages/omi_chat_history.h"
#include "assistant_pages/omi_chat_history_box.h"
#include "assistant_pages/omi_chat_page.h"
#include "assistant_pages/omi_desktop_launcher.h"
#include "assistant_pages/omi_session_rename_layer.h"
#include "assistant_pages/omi_window.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "printers/printers_controller.h"
#include "shell/overlay_controllers.h"
#include "support/pieces_fixture.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// Every test starts with the chat window already open in a 1280 by 720 host. A test stores
// conversations, opens the history through openHistory() and then reads the screen. page(),
// cards() and dialog() search the widget tree afresh on each call, so fetch them again after
// anything that may rebuild the list.
class HistoryPage : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    host->resize(1280, 720);
    // Set before the window opens, so that the chat's pieces do not start an entrance motion the
    // tests would have to wait out.
    controller->animateChat = false;
    // The chat page has to exist before openHistory(), which looks for the avatar among the host's
    // children.
    omi_desktop_launcher::openDesktopOmiWithQuestion(QString());
    advance(100);
  }

  QString userFolder() const { return documents.filePath(QStringLiteral("history/unknown_user")); }
  // Writes one conversation as a file named after its id. `fields` is a bare run of JSON members
  // without braces, spliced in between commas, while `content` is a complete JSON array. The
  // modification time is the same for every conversation, so it cannot decide their order.
  void store(const QString &id, const QString &fields, const QString &content) {
    QDir().mkpath(userFolder());
    QFile file(userFolder() + QLatin1Char('/') + id);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"dir":"%1","sessionID":"%2",%3,"last_modified":"2026/01/01 09:30AM",)"
                              R"("chat_content":%4})")
                   .arg(userFolder(), id, fields, content)
                   .toUtf8());
  }
  // Leaves the sessions in the order one, two, three. The page shows the list from its end, so
  // cards()[0] is "three", cards()[1] is "two" and cards()[2] is "one"; the tests below rely on
  // these positions.
  void storeThree() {
    store(QStringLiteral("one"),
          QStringLiteral(R"("image":"assets/OMI_page/user_new.svg","ip":"nothing","printerName":"")"),
          QStringLiteral(
              R"([{"question":"Paper Out"},{"answer":{"message":"Load a roll.","messageID":"m1"}}])"));
    // The one entry with a title of its own, which the card shows in place of its first question.
    store(QStringLiteral("two"),
          QStringLiteral(
              R"("image":"printer.jpg","ip":"192.168.1.20","printerName":"QV420-SIM","title":"Labels")"),
          QStringLiteral(R"([{"question":"Print Misalignment"}])"));
    store(QStringLiteral("three"), QStringLiteral(R"("image":"","ip":"","printerName":"Not Connected")"),
          QStringLiteral(R"([{"question":"Printer Not Found"}])"));
    // The load is a coroutine, so time has to be turned for it to finish: at most 20 turns of 10.
    RunningTask<void> loading(controller->initOmiChatHistory());
    for (int i = 0; i < 20 && !loading.done(); ++i) {
      advance(10);
    }
    // The load order is the folder's; the test wants its own.
    ChatSessions &sessions = controller->history().sessions;
    // Sorts the controller's own list through the reference. An id missing from `order` would get
    // index -1 and land in front, so a fourth stored id has to be added there too.
    std::sort(sessions.begin(), sessions.end(), [](const ChatSessionEntry &a, const ChatSessionEntry &b) {
      static const QStringList order = {"one", "two", "three"};
      return order.indexOf(a.id) < order.indexOf(b.id);
    });
    // The sort changed the list directly, so the refresh follows it to bring the views up to date.
    controller->refresh();
  }

  // The avatar of the chat page, tapped: the program's own history window.
  OmiChatHistory *openHistory() {
    OmiIcon *avatar = host->findChild<OmiIcon *>();
    EXPECT_NE(avatar, nullptr);
    if (!avatar) {
      return nullptr;
    }
    // The click is aimed at the avatar's own rectangle within the icon widget, which need not be
    // the middle of the widget.
    QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->avatarRect().center());
    advance(1000);
    return page();
  }
  // Gives the history page only while its window is visible, so a null result also serves as the
  // check that the history has closed. The chat sits in an OMIWindow as well; the cast of its page
  // yields null and the search goes on.
  OmiChatHistory *page() {
    for (OMIWindow *window : host->findChildren<OMIWindow *>()) {
      auto *history = qobject_cast<OmiChatHistory *>(window->page());
      if (history && window->isVisible()) {
        return history;
      }
    }
    return nullptr;
  }
  // The visible cards from top to bottom. The history must be open, because page() is used here
  // without a null check.
  QList<OmiChatHistoryBox *> cards() {
    QList<OmiChatHistoryBox *> found;
    for (OmiChatHistoryBox *card : page()->findChildren<OmiChatHistoryBox *>()) {
      if (card->isVisibleTo(page())) {
        found.append(card);
      }
    }
    // findChildren() follows the object tree, not the screen, so the cards are ordered by their
    // height within the window.
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) {
      return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return found;
  }
  // Matches a label's whole text, and leaves out labels that are hidden within the page.
  bool showsText(const QString &text) {
    for (QLabel *label : page()->findChildren<QLabel *>()) {
      if (label->isVisibleTo(page()) && label->text() == text) {
        return true;
      }
    }
    return false;
  }
  // Null when no dialog is shown and also when the shown one is of another type.
  ShowPrinterDialog *dialog() {
    return qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  }
  void shot(const QString &name) {
    EXPECT_TRUE(testing_support::saveScreenImage(host->grab().toImage(), name));
  }
};

TEST_F(HistoryPage, AnEmptyHistorySaysSo) {
  OmiChatHistory *history = openHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(showsText(i18n::tr(QStringLiteral("omiHistoryEmpty"))));
  EXPECT_TRUE(showsText(i18n::tr(QStringLiteral("omiHistoryEmptyHint"))));
  EXPECT_TRUE(showsText(i18n::tr(QStringLiteral("chatHistory"))));
  shot(QStringLiteral("history_empty"));
}

TEST_F(HistoryPage, ALoadingHistoryShowsOnlyTheIndicator) {
  // Three conversations are loaded on purpose: finding no card below then proves that the loading
  // state hides existing data, not that there was nothing to show.
  storeThree();
  OmiChatHistory *history = openHistory();
  ASSERT_NE(history, nullptr);
  controller->history().loading = true;
  controller->refresh();
  advance(100);
  EXPECT_NE(history->findChild<QWidget *>(QStringLiteral("OmiChatHistoryLoadingState")), nullptr);
  EXPECT_TRUE(cards().isEmpty());
  shot(QStringLiteral("history_loading"));
  // The flag was raised by hand with no load behind it, so nothing else would lower it again.
  controller->history().loading = false;
}

TEST_F(HistoryPage, CardsShowTheNewestFirstWithTheirPrinterLines) {
  storeThree();
  ASSERT_NE(openHistory(), nullptr);
  const QList<OmiChatHistoryBox *> shown = cards();
  ASSERT_EQ(shown.size(), 3);
  // "three" was last in the list and comes first on the page. It has no title, so its first
  // question stands in.
  EXPECT_EQ(shown[0]->titleText(), QStringLiteral("Printer Not Found"));
  EXPECT_EQ(shown[1]->titleText(), QStringLiteral("Labels"));  // renamed
  EXPECT_EQ(shown[2]->titleText(), QStringLiteral("Paper Out"));
  // Name and address are joined by a colon. "three" has an empty address, so below its line is the
  // name alone.
  EXPECT_EQ(shown[1]->printerLine(), QStringLiteral("QV420-SIM: 192.168.1.20"));
  EXPECT_TRUE(shown[1]->showsNetworkSymbol());
  EXPECT_TRUE(shown[2]->printerLine().isEmpty());  // "nothing" and no name
  EXPECT_FALSE(shown[2]->showsNetworkSymbol());
  EXPECT_EQ(shown[0]->printerLine(), QStringLiteral("Not Connected"));
  EXPECT_FALSE(shown[1]->hasPicture());  // neither png nor svg
  EXPECT_TRUE(shown[2]->hasPicture());
  shot(QStringLiteral("history_three_cards"));
}

// A conversation held with a QV printer shows the picture the program names for the
// series; a card whose picture is missing leaves its picture box empty.
TEST_F(HistoryPage, AQvPrintersCardShowsThePictureTheProgramNamesForIt) {
  // The image path comes from the same function the program uses, so the test follows along if the
  // series gets another picture.
  store(QStringLiteral("qv"),
        QStringLiteral(R"("image":"%1","ip":"nothing","printerName":"QV420")")
            .arg(PrintersController::modelPic(QStringLiteral("QV420"))),
        QStringLiteral(R"([{"question":"Paper Out"}])"));
  store(QStringLiteral("gone"),
        QStringLiteral(R"("image":"assets/printers/no_such.png","ip":"nothing","printerName":"Gone")"),
        QStringLiteral(R"([{"question":"Paper Out"}])"));
  // This load leaves the folder's order as it is, so the two cards may come either way round.
  RunningTask<void> loading(controller->initOmiChatHistory());
  for (int i = 0; i < 20 && !loading.done(); ++i) {
    advance(10);
  }
  controller->refresh();
  ASSERT_NE(openHistory(), nullptr);
  const QList<OmiChatHistoryBox *> shown = cards();
  ASSERT_EQ(shown.size(), 2);
  // The picture box: the left quarter of the card, below its top edge.
  const auto pictureBox = [](OmiChatHistoryBox *card) {
    // Converted to a format without alpha, so that equal colours compare as equal pixel values.
    const QImage image = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Measured in image pixels with a margin of 4 on each side: a card 400 wide gives a strip from
    // 4, 92 wide, ending short of the quarter at 100.
    return image.copy(QRect(4, 4, image.width() / 4 - 8, image.height() / 2));
  };
  // A drawn picture has many shades, while an empty box has little beyond its background. The
  // bounds of 20 and 5 leave a gap between the two cases.
  const auto distinctColours = [](const QImage &image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        colours.insert(image.pixel(x, y));
    return colours.size();
  };
  // Told apart by the printer line, since the position is not fixed here.
  OmiChatHistoryBox *qv = shown[0]->printerLine() == QStringLiteral("QV420") ? shown[0] : shown[1];
  OmiChatHistoryBox *gone = qv == shown[0] ? shown[1] : shown[0];
  ASSERT_EQ(gone->printerLine(), QStringLiteral("Gone"));
  EXPECT_GT(distinctColours(pictureBox(qv)), 20) << "no picture drawn";
  EXPECT_LT(distinctColours(pictureBox(gone)), 5) << "the missing picture's box";
  shot(QStringLiteral("history_qv_picture"));
}

TEST_F(HistoryPage, DeletingAsksFirstAndTwoQuickPressesAreOne) {
  storeThree();
  ASSERT_NE(openHistory(), nullptr);
  OmiChatHistoryBox *newest = cards()[0];
  QTest::mouseClick(newest->deleteButton(), Qt::LeftButton);
  advance(400);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleLines().join(QString()), i18n::tr(QStringLiteral("deleteChat")));
  shot(QStringLiteral("history_delete_confirm"));
  // The click is sent straight to the button, so it arrives although the dialog is open. It must
  // give the busy toast and no second question.
  QTest::mouseClick(newest->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobileEntryBusy")));
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  advance(400);
  EXPECT_EQ(controller->omiChatHistory().size(), 2);
  // The top card was "three", and its file has to go along with the entry in the list.
  EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/three")));
  advance(100);
  EXPECT_EQ(cards().size(), 2);

  // A cancelled confirmation deletes nothing.
  QTest::mouseClick(cards()[0]->deleteButton(), Qt::LeftButton);
  advance(400);
  ASSERT_NE(dialog(), nullptr);
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  advance(400);
  EXPECT_EQ(controller->omiChatHistory().size(), 2);
}

TEST_F(HistoryPage, ContinueBringsTheConversationBackAndClosesTheHistory) {
  storeThree();
  ASSERT_NE(openHistory(), nullptr);
  // The bottom card is "one", the conversation that has both a question and an answer.
  QTest::mouseClick(cards()[2]->continueButton(), Qt::LeftButton);
  advance(1000);
  EXPECT_EQ(page(), nullptr);
  EXPECT_EQ(controller->sessionID, QStringLiteral("one"));
  bool question = false;
  bool answer = false;
  // Both halves of the stored exchange must return as chat items, the answer as its bare message
  // text. The flags gather over all items, so their order does not matter.
  for (const ChatItem &item : controller->chatItems) {
    question |= item.content() == QStringLiteral("Paper Out");
    answer |= item.content() == QStringLiteral("Load a roll.");
  }
  EXPECT_TRUE(question && answer);
  // The chat window stays.
  EXPECT_NE(controller->overlayControllers->entry(), nullptr);
}

TEST_F(HistoryPage, RenamingOpensTheLayerAndStoresTheTitle) {
  storeThree();
  OmiChatHistory *history = openHistory();
  ASSERT_NE(history, nullptr);
  // A tap on the dim area closes the layer without renaming.
  QTest::mouseClick(cards()[2]->renameButton(), Qt::LeftButton);
  advance(100);
  ASSERT_NE(history->renameLayer(), nullptr);
  // The card shows "Paper Out" from the first question, but the field offers a stored title alone.
  EXPECT_TRUE(history->renameLayer()->field()->text().isEmpty());  // no title of its own yet
  shot(QStringLiteral("history_rename"));
  // The point near the layer's corner lies outside the rename panel, so the child found there is
  // the dim area. The click below needs the same point in that child's own coordinates.
  QWidget *dim = history->renameLayer()->childAt(5, 5);
  ASSERT_NE(dim, nullptr);
  QTest::mouseClick(dim, Qt::LeftButton, {}, dim->mapFrom(history->renameLayer(), QPoint(5, 5)));
  advance(100);
  EXPECT_EQ(history->renameLayer(), nullptr);
  EXPECT_EQ(cards()[2]->titleText(), QStringLiteral("Paper Out"));

  // Typed and confirmed with Enter.
  QTest::mouseClick(cards()[2]->renameButton(), Qt::LeftButton);
  advance(100);
  ASSERT_NE(history->renameLayer(), nullptr);
  QLineEdit *editor = history->renameLayer()->field()->editor();
  editor->setFocus();
  // The blanks around the text are typed to show that they are trimmed: "  Paper help  " is stored
  // as "Paper help".
  QTest::keyClicks(editor, QStringLiteral("  Paper help  "));
  QTest::keyClick(editor, Qt::Key_Return);
  advance(200);
  EXPECT_EQ(history->renameLayer(), nullptr);
  EXPECT_EQ(cards()[2]->titleText(), QStringLiteral("Paper help"));
  QFile file(userFolder() + QStringLiteral("/one"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file had no title before, and the new member is written behind the existing ones, so it
  // closes the object.
  EXPECT_TRUE(file.readAll().endsWith(R"("title":"Paper help"})"));

  // A long press on the card's top row opens it too, with the stored title.
  OmiChatHistoryBox *card = cards()[2];
  QTest::mousePress(card, Qt::LeftButton, {}, QPoint(20, 20));
  // The button is still held down here: the layer has to open once the time is reached, not on the
  // release, which follows further down.
  advance(OmiChatHistoryBox::kLongPressMs);
  ASSERT_NE(history->renameLayer(), nullptr);
  EXPECT_EQ(history->renameLayer()->field()->text(), QStringLiteral("Paper help"));
  QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(20, 20));

  // The file gone: the layer closes with the failure toast, the title stays.
  QFile::remove(userFolder() + QStringLiteral("/one"));
  QTest::mouseClick(history->renameLayer()->confirmButton(), Qt::LeftButton);
  advance(200);
  EXPECT_EQ(history->renameLayer(), nullptr);
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobileEntryActionFailed")));
  EXPECT_EQ(cards()[2]->titleText(), QStringLiteral("Paper help"));
}

// The action is passed first and the question second. With yes the action runs and the result is
// true; with no it stays untouched and the result is false.
TEST(HistoryConfirmThenRun, RunsOnlyAfterAYes) {
  for (const bool yes : {true, false}) {
    bool ran = false;
    RunningTask<bool> running(omi_chat_history_page::omiConfirmThenRun(
        [&]() -> QCoro::Task<> {
          ran = true;
          co_return;
        },
        [yes]() -> QCoro::Task<bool> { co_return yes; }));
    // Neither coroutine waits for anything, so the task must be finished without an event loop
    // turn.
    ASSERT_TRUE(running.done());
    EXPECT_EQ(running.take(), yes);
    EXPECT_EQ(ran, yes);
  }
}

}  // namespace
