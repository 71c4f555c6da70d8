// The Command sub-page: the sending card's controls and their enabling, the dropped
// files, the receive area's two views, and the page in the settings page.
#include "support/pages_support.h"

#include "settings_pages/command_page/command_page.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/utility_page.h"
#include "settings_pages/utility_top_bar.h"

#include "i18n/app_localization.h"
#include "settings/command_controller.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/topbar_text.h"
#include "transport/raw_command_client.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

using pages_test::settle;
using settings::CommandController;

class CommandPageTest : public pages_test::PagesTest {
 protected:
  // `commands` points at the controller that the page also works on, so a test can compare what
  // the widgets show with what is stored.
  CommandPageTest() {
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
    commands = &settings::commandController();
  }
  ~CommandPageTest() override { SendCommandData::resetForTest(); }
  // Entry 5 of the utility menu is the command page. The page is swapped while events are
  // processed, so settle() has to come before subPage() is read. The cast gives null if some other
  // sub-page is shown.
  settings_pages::CommandPage *openCommandPage() {
    auto *page = show(new settings_pages::UtilityPage);
    menu->update_utilityMenu(5);
    settle();
    return qobject_cast<settings_pages::CommandPage *>(page->subPage());
  }
  // Searches by object name on each call and gives null if there is no such widget; a pointer from
  // before a rebuild or a page change must not be reused.
  template <class W>
  W *named(const char *name) const {
    return window->findChild<W *>(QString::fromLatin1(name));
  }
  // A button that does not exist counts as not usable.
  bool usable(const char *name) const {
    auto *b = named<ui_widgets::Button>(name);
    return b && b->isUsable();
  }
  // What the receive area shows, with each line end as the area keeps it: CR LF
  // and LF both as one line break.
  QString received() const {
    auto *area = named<QPlainTextEdit>("receiveArea");
    // The marker text keeps a missing area apart from an empty one, which would otherwise both
    // read as "".
    return area ? area->toPlainText() : QStringLiteral("<no area>");
  }
  // Works on its own copy of the text. A stored "OK\n\r\n" becomes "OK\n\n", which is what
  // received() returns for it.
  static QString asShown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
  // Hands the bytes to the client's listener directly, as if a printer had answered. The client
  // lives only for this call; the tests read the outcome from the controller and the page.
  void reply(const QByteArray &bytes) {
    SendCommandData client;
    client.onData_listen(bytes);
    settle();
  }
  void flip(const char *name) {
    pages_test::click(named<settings_pages::HalfSwitch>(name));
    settle();
  }

  CommandController *commands = nullptr;
};

TEST_F(CommandPageTest, TheCommandEntryShowsBothCardsUnderItsOwnTitle) {
  settings_pages::CommandPage *page = openCommandPage();
  ASSERT_NE(page, nullptr);
  auto *utility = qobject_cast<settings_pages::UtilityPage *>(window->centralWidget());
  EXPECT_FALSE(utility->topbar()->isVisible());
  EXPECT_TRUE(utility->commandTitle()->isVisible());
  ASSERT_NE(page->card<settings_pages::SendCommands>(), nullptr);
  ASSERT_NE(page->card<settings_pages::ReceiveData>(), nullptr);
  EXPECT_EQ(page->height(), window->height() - 80);
  auto *area = named<settings_pages::CommandTextArea>("commandArea");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->size(), QSize(600, 300));
  EXPECT_EQ(named<QPlainTextEdit>("receiveArea")->size(), QSize(612, 300));
  EXPECT_EQ(named<ui_widgets::WidgetList>("encodingList")->displayText(), QStringLiteral("UTF-8"));
}

TEST_F(CommandPageTest, ClearAndSendFollowTheCommandTextAndThePath) {
  // The text and the path both start empty, so the four buttons that depend on them are off.
  // Browsing needs neither and is on from the start.
  openCommandPage();
  for (const char *name : {"clearCommandButton", "sendCommandButton", "clearPathButton", "sendFileButton"}) {
    EXPECT_FALSE(usable(name)) << name;
  }
  EXPECT_TRUE(usable("browseButton"));
  auto *area = named<settings_pages::CommandTextArea>("commandArea");
  area->setFocus();
  QTest::keyClicks(area, QStringLiteral("~"));
  settle();
  EXPECT_EQ(commands->commandTextController.text(), QStringLiteral("~"));
  EXPECT_TRUE(usable("clearCommandButton"));
  EXPECT_TRUE(usable("sendCommandButton"));
  EXPECT_TRUE(area->hasFocus());  // typing does not rebuild the area away
  pages_test::click(named<ui_widgets::Button>("clearCommandButton"));
  settle();
  EXPECT_TRUE(commands->commandTextController.text().isEmpty());
  // The area is looked up again here, because clearing may have replaced the widget that `area`
  // points to.
  EXPECT_TRUE(named<settings_pages::CommandTextArea>("commandArea")->toPlainText().isEmpty());
  EXPECT_FALSE(usable("sendCommandButton"));

  // "pathField" is a composite widget; focus and keys have to go to the line edit inside it.
  QLineEdit *path = named<ui_widgets::EditorTextNew>("pathField")->field();
  path->setFocus();
  QTest::keyClicks(path, QStringLiteral("/tmp/a"));
  settle();
  EXPECT_EQ(commands->pathController.text(), QStringLiteral("/tmp/a"));
  EXPECT_TRUE(usable("clearPathButton"));
  EXPECT_TRUE(usable("sendFileButton"));
  pages_test::click(named<ui_widgets::Button>("clearPathButton"));
  settle();
  EXPECT_TRUE(commands->pathController.text().isEmpty());
  EXPECT_FALSE(usable("sendFileButton"));
}

TEST_F(CommandPageTest, EnterStartsANewLineAndSendsNothing) {
  openCommandPage();
  auto *area = named<settings_pages::CommandTextArea>("commandArea");
  area->setFocus();
  QTest::keyClicks(area, QStringLiteral("A"));
  QTest::keyClick(area, Qt::Key_Return);
  QTest::keyClicks(area, QStringLiteral("B"));
  settle();
  EXPECT_EQ(commands->commandTextController.text(), QStringLiteral("A\nB"));
  // Neither a send in progress nor an open socket: Return was taken as text alone.
  EXPECT_EQ(SendCommandData::sendsInFlight(), 0);
  EXPECT_EQ(SendCommandData::openSocket(), nullptr);
}

TEST_F(CommandPageTest, TheLineEndSwitchAndTheEncodingChoiceReachTheController) {
  openCommandPage();
  EXPECT_TRUE(named<settings_pages::HalfSwitch>("autoInputEnterSwitch")->isOn());
  flip("autoInputEnterSwitch");
  EXPECT_FALSE(commands->isAutoInputEnter);
  EXPECT_FALSE(named<settings_pages::HalfSwitch>("autoInputEnterSwitch")->isOn());
  // The second flip checks the way back and also leaves the controller with the value it started
  // with.
  flip("autoInputEnterSwitch");
  EXPECT_TRUE(commands->isAutoInputEnter);

  auto *list = named<ui_widgets::WidgetList>("encodingList");
  // The spy is created before the list opens, so it would also catch a change caused by the
  // opening itself. That report carries index 0 and must not be taken for a pick.
  QSignalSpy changed(commands, &CommandController::changed);
  list->open();  // reports (0, "modified") first
  ASSERT_NE(list->openList(), nullptr);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(commands->encodeIndex, CommandController::kUtf8);
  list->openList()->pick(1);
  settle();
  EXPECT_EQ(commands->encodeIndex, CommandController::kGbk);
  EXPECT_EQ(named<ui_widgets::WidgetList>("encodingList")->displayText(), QStringLiteral("GBK"));
  // Opening the list again while GBK is chosen keeps GBK.
  named<ui_widgets::WidgetList>("encodingList")->open();
  // This is the case that exposes a mistaken pick: with GBK chosen, taking the opening report of
  // index 0 at its word would switch the encoding away.
  settle();
  EXPECT_EQ(commands->encodeIndex, CommandController::kGbk);
}

TEST_F(CommandPageTest, DroppedFilesLeaveTheLastPathInTheField) {
  settings_pages::CommandPage *page = openCommandPage();
  // The drag events only point to this data and do not own it, so it has to outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.prn")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/two.prn")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/three.prn"))});
  const QPoint at = page->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page, &drop);
  settle();
  // There is one path field for three files, so the last URL is the one that remains.
  EXPECT_EQ(commands->pathController.text(), QStringLiteral("/tmp/three.prn"));
  EXPECT_EQ(named<ui_widgets::EditorTextNew>("pathField")->field()->text(), QStringLiteral("/tmp/three.prn"));
  EXPECT_TRUE(usable("sendFileButton"));
}

TEST_F(CommandPageTest, TheHexSwitchShowsThePairsAndClearEmptiesBothViews) {
  window->resize(1280, 1180);  // both cards on the screens
  openCommandPage();
  EXPECT_FALSE(usable("clearReceivedButton"));
  reply("OK");
  // Each reply gets "\n\r\n" added, so the two bytes of "OK" become five characters, shown in hex
  // as 4f 4b and then 0a 0d 0a.
  EXPECT_EQ(commands->receiveData, QStringLiteral("OK\n\r\n"));
  EXPECT_EQ(received(), asShown(commands->receiveData));
  EXPECT_TRUE(usable("clearReceivedButton"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_command_reply_text"));
  flip("hexSwitch");
  EXPECT_EQ(received(), QStringLiteral("4f 4b 0a 0d 0a"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_command_reply_hex"));
  // A reply while hex is shown is shown in hex, and the text view stays text.
  reply("!");
  // The new reply adds 21 for "!" and the same three line-end bytes, which makes nine pairs. The
  // text and hex forms grow side by side, so either view can be shown at any time.
  EXPECT_EQ(received(), QStringLiteral("4f 4b 0a 0d 0a 21 0a 0d 0a"));
  flip("hexSwitch");
  EXPECT_EQ(commands->receiveData, QStringLiteral("OK\n\r\n!\n\r\n"));
  EXPECT_EQ(received(), asShown(commands->receiveData));
  pages_test::click(named<ui_widgets::Button>("clearReceivedButton"));
  settle();
  EXPECT_TRUE(received().isEmpty());
  EXPECT_TRUE(commands->receiveDataText.isEmpty());
  EXPECT_TRUE(commands->receiveDataHex.isEmpty());
}

TEST_F(CommandPageTest, ConsoleStateOutlivesThePageAndANewReceiveCardStartsOnText) {
  openCommandPage();
  auto *area = named<settings_pages::CommandTextArea>("commandArea");
  area->setFocus();
  QTest::keyClicks(area, QStringLiteral("~!T"));
  reply("OK");
  flip("hexSwitch");
  menu->update_utilityMenu(0);
  settle();
  // Null proves that the page was really destroyed, so what appears after coming back must have
  // been restored from the controller.
  EXPECT_EQ(named<settings_pages::CommandTextArea>("commandArea"), nullptr);
  menu->update_utilityMenu(5);
  settle();
  EXPECT_EQ(named<settings_pages::CommandTextArea>("commandArea")->toPlainText(), QStringLiteral("~!T"));
  // The choice of view belongs to the card and not to the controller, so a new card starts with
  // the switch off and shows the kept reply as text.
  EXPECT_FALSE(named<settings_pages::HalfSwitch>("hexSwitch")->isOn());
  EXPECT_EQ(commands->receiveData, QStringLiteral("OK\n\r\n"));
  EXPECT_EQ(received(), asShown(commands->receiveData));
}

}  // namespace
