/*
 * Drives the chat's input box with real key presses and clicks and checks what reaches the
 * controller and the simulated cloud. The fixture puts one box at the bottom of the host window
 * for each test. Text flows from the field to the controller, which holds the highlight, the
 * loading state and the session that the box shows or acts on. Time is moved on by hand, so that
 * half-finished motions and late replies can be checked at a chosen moment.
 */
#include "assistant/chat_item.h"
#include "assistant_pages/omi_text_box.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "support/pieces_fixture.h"
#include "testing/source_dir.h"

#include <QAbstractButton>
#include "testing/saved_screens.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Writes the window as it stands (no resizing) as <name>.png under $ZANTOR_SCREENS_DIR.
void saveInputBoxShot(QWidget *window, const QString &name) {
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
}

class InputBox : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    box = std::make_unique<OmiTextBox>(host.get());
    box->setGeometry(0, 600, 360, 90);
    box->show();
    // Keyboard focus needs an active window, and several tests depend on the field really getting
    // it.
    host->activateWindow();
    drain();
  }
  void TearDown() override {
    // The box is a child of the host but owned by this pointer, so it has to go first. A host
    // destroyed earlier would delete it too, and the pointer would then delete it a second time.
    box.reset();
    PiecesFixture::TearDown();
  }
  std::unique_ptr<OmiTextBox> box;
};

TEST_F(InputBox, EnterSendsShiftEnterBreaksTheLine) {
  QPlainTextEdit *field = box->field();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(field->toPlainText(), QString());
  QTest::keyClicks(field, QStringLiteral("a"));
  const int oneLine = box->height();
  // Eight breaks after "a" make nine lines, already past the six the box grows to, so the height
  // taken next is its greatest.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
  }
  EXPECT_EQ(field->toPlainText(), QStringLiteral("a") + QString(8, QLatin1Char('\n')));
  EXPECT_GT(box->height(), oneLine);
  const int atMost = box->height();
  QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(box->height(), atMost);  // six lines, then the field scrolls
  // The keypad's Enter is typed, not sent.
  QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(field->toPlainText().endsWith(QStringLiteral("\n\n")));
  EXPECT_TRUE(chatQueries().isEmpty());
}

TEST_F(InputBox, HighlightFollowsTheText) {
  QTest::keyClicks(box->field(), QStringLiteral("x"));
  EXPECT_TRUE(controller->sendButtonHighlight);
  EXPECT_EQ(box->symbol(), QStringLiteral("send_highlight"));
  QTest::keyClick(box->field(), Qt::Key_Backspace);
  EXPECT_FALSE(controller->sendButtonHighlight);
  EXPECT_EQ(box->symbol(), QStringLiteral("send"));
  // With the field empty again the button also shows by its cursor that there is nothing to send.
  EXPECT_EQ(box->sendButton()->cursor().shape(), Qt::ForbiddenCursor);
}

TEST_F(InputBox, SendTakesTheTextAsTypedAndWaitsForTheReply) {
  // Blanks count as text: the three spaces are sent untrimmed and the field is cleared.
  box->field()->setPlainText(QStringLiteral("   "));
  box->_sendRequest();
  EXPECT_EQ(box->field()->toPlainText(), QString());
  EXPECT_EQ(chatQueries(1), QStringList({QStringLiteral("   ")}));
  // Waits up to 20 times 500 for the first reply to end, so that it cannot lower the loading state
  // which is raised by hand next.
  for (int i = 0; i < 20 && controller->showLoading; ++i) {
    advance(500);
  }
  // While loading the text stays and a toast tells why.
  auto loading = controller->setShowLoading(true);
  box->field()->setPlainText(QStringLiteral("next"));
  box->sendButton()->click();
  EXPECT_EQ(box->field()->toPlainText(), QStringLiteral("next"));
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("OMI is still replying. Wait or tap Stop."));
}

TEST_F(InputBox, FocusFoldsTheNewChatButton) {
  const int open = box->newChatSlotWidth();
  EXPECT_EQ(open, 55);
  box->field()->setFocus();
  drain();
  advance(100);
  // After 100 the slot is caught between 55 and 0; another 150 finishes the fold. Losing the focus
  // runs the same course backwards.
  EXPECT_GT(box->newChatSlotWidth(), 0);
  EXPECT_LT(box->newChatSlotWidth(), open);
  advance(150);
  EXPECT_EQ(box->newChatSlotWidth(), 0);
  EXPECT_FALSE(box->newChatButton()->isVisible());
  box->unfocus();
  advance(100);
  EXPECT_LT(box->newChatSlotWidth(), open);
  advance(150);
  EXPECT_EQ(box->newChatSlotWidth(), open);
  box->field()->setFocus();
  box->field()->setPlainText(QStringLiteral("line one\nline two"));
  advance(250);
  saveInputBoxShot(host.get(), QStringLiteral("input_box_focused_two_lines"));
}

TEST_F(InputBox, NewChatDropsTheReplyOnItsWayAndKeepsTheSerial) {
  // The answer is due after 5000, so it is still on its way when the new chat is confirmed.
  ASSERT_TRUE(sim.setOmiScript(R"([{"match": {}, "answer": "late answer", "delay_ms": 5000}])"));
  controller->printerSeriesNumber = QStringLiteral("SN1");
  const QString before = controller->sessionID;
  auto sending = controller->sendChatText(QStringLiteral("Paper Out"), true);
  chatQueries(1);
  box->newChatButton()->click();
  drain();
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  saveInputBoxShot(host.get(), QStringLiteral("new_chat_confirmation"));
  auto *confirm = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog())->confirmButton();
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  drain();
  EXPECT_NE(controller->sessionID, before);
  EXPECT_FALSE(controller->sessionID.isEmpty());
  EXPECT_EQ(controller->printerSeriesNumber, QStringLiteral("SN1"));
  // Goes past the 5000 of the delay: an answer that had not been dropped would be in the chat by
  // now.
  advance(6000);
  for (const ChatItem &item : controller->chatItems) {
    EXPECT_NE(item.content(), QStringLiteral("late answer"));
  }
}

}  // namespace
