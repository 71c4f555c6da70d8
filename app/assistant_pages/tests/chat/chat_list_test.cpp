/*
 * Drives an OmiChatTextArea on the fixture's host and checks how it follows the controller: the
 * timed greeting, the view built for an item, updates in place, and scrolling. A test opens the
 * list, changes controller->chatItems, calls refresh() and reads itemViews(), whose indices match
 * those of chatItems, with null for an item that has no view. Time moves through advance(), so
 * delays can be checked to the millisecond, and advance(0) after opening lets the start-up work
 * run. Tests that want the greeting out of the way turn animateChat off before they open the list.
 */
#include "assistant/chat_item.h"
#include "assistant/omi_response_executor.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_get_feedback.h"
#include "assistant_pages/omi_loading_indicator.h"
#include "assistant_pages/omi_option_list.h"
#include "assistant_pages/omi_text_entries.h"
#include "support/pieces_fixture.h"
#include "testing/source_dir.h"

#include "testing/saved_screens.h"

#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Writes the window as it stands (no resizing) as <name>.png under $ZANTOR_SCREENS_DIR.
void saveChatListShot(QWidget *window, const QString &name) {
  // grab() renders the widget tree itself, so the window need not be on screen. A failed save
  // marks the calling test as failed but lets it run on.
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
}

class ChatList : public PiecesFixture {
 protected:
  void TearDown() override {
    // The random source is shared state outside the fixture. Without this reset, the fixed offset
    // of one test would still pick the suggestions in the next.
    omi_chat_text_area::setRandomSource({});
    PiecesFixture::TearDown();
  }
  // The list is a child of host and is also owned by the returned pointer. The pointer has to go
  // first: deleting a child takes it out of its parent, so host does not delete it a second time.
  // Locals of a test body end before TearDown, which keeps that order.
  std::unique_ptr<OmiChatTextArea> open() {
    auto list = std::make_unique<OmiChatTextArea>(host.get());
    list->setGeometry(0, 0, 360, 690);
    list->show();
    return list;
  }
};

TEST_F(ChatList, GreetingComesStepByStepWhileAnimated) {
  // Offset 0 picks the first entry of each suggestion group, which makes the texts compared at the
  // end predictable.
  omi_chat_text_area::setRandomSource([] { return 0; });
  auto list = open();
  // (time since opening, greeting lines, suggestions)
  const struct {
    // Absolute milliseconds since opening. Pairs such as 449 and 450 sit on both sides of a
    // change, so a step that comes early fails as well as one that comes late.
    qint64 at;
    int lines;
    int suggestions;
  } steps[] = {{449, 0, 0},  {450, 2, 0},  {849, 2, 0},  {850, 4, 0}, {1250, 6, 0},
               {1699, 6, 0}, {1700, 6, 1}, {1900, 6, 2}, {2100, 6, 3}};
  qint64 now = 0;
  advance(0);
  for (const auto &step : steps) {
    // advance() takes a difference, not a point in time: after the step at 449 the one at 450
    // advances by 1.
    advance(step.at - now);
    now = step.at;
    EXPECT_EQ(list->greetingLines().size(), step.lines) << step.at;
    EXPECT_EQ(list->suggestions().size(), step.suggestions) << step.at;
  }
  // Every second line is a single space that serves as a gap. The wording of the third line is
  // left open by taking it from the list itself; the other five are fixed.
  EXPECT_EQ(list->greetingLines(),
            QStringList({QStringLiteral("Hello, I'm OMI"), QStringLiteral(" "), list->greetingLines().at(2),
                         QStringLiteral(" "), QStringLiteral("How can I help?"), QStringLiteral(" ")}));
  EXPECT_EQ(list->suggestions(),
            QStringList({QStringLiteral("Poor Printout Quality"), QStringLiteral("Paper Out"),
                         QStringLiteral("Printer Skipping labels")}));
  saveChatListShot(list.get(), QStringLiteral("chat_list_greeting_en"));
}

TEST_F(ChatList, WithoutAnimationTheWholeGreetingShowsAtOnce) {
  // The setting is read when the greeting starts, so it is changed before open(). The six lines
  // and three suggestions that otherwise take 2100 ms must then be there after advance(0).
  controller->animateChat = false;
  auto list = open();
  advance(0);
  EXPECT_EQ(list->greetingLines().size(), 6);
  EXPECT_EQ(list->suggestions().size(), 3);
}

TEST_F(ChatList, SuggestionsComeOneFromEachGroupInTheLanguage) {
  const struct {
    int language;
    // The same offset is returned for each of the three groups. In the last case 7 lies past the
    // end of the groups, so each yields its last entry.
    int offset;
    QStringList expected;
  } cases[] = {
      {2,
       2,
       {QStringLiteral("Tiskárna má zaseknutý papír"),
        QStringLiteral("Tiskárna zobrazuje 'tiskne', ale nepodává papír"),
        QStringLiteral("Tisková hlava je zvednutá")}},
      {1, 1, {QStringLiteral("打印机跳纸"), QStringLiteral("打印机内容偏移"), QStringLiteral("打印有异响")}},
      // An offset out of range is clamped to the list.
      {3,
       7,
       {QStringLiteral("La impresora hace ruidos extraños"),
        QStringLiteral("El cabezal de impresión está levantado"),
        QStringLiteral("El cabezal de impresión está levantado")}},
  };
  controller->animateChat = false;
  for (const auto &c : cases) {
    // The language and the random source are set before the list opens, because the suggestions
    // are chosen while it starts. A new list is opened on each pass for the same reason.
    useLanguage(c.language);
    // The offset is captured by value, so the stored function does not depend on the loop
    // variable, which is gone before TearDown clears the source.
    omi_chat_text_area::setRandomSource([offset = c.offset] { return offset; });
    auto list = open();
    advance(0);
    EXPECT_EQ(list->suggestions(), c.expected) << c.language;
  }
}

TEST_F(ChatList, ClosingDuringTheGreetingStopsItAndTheLoadingLine) {
  auto list = open();
  // 300 ms is before the first greeting lines at 450, so the greeting is still waiting when the
  // list is destroyed.
  advance(300);
  auto loading = controller->setShowLoading(true);
  advance(0);
  ASSERT_NE(list->loadingIndicator(), nullptr);
  list.reset();
  // 3000 ms runs past the last greeting step at 2100, so a wait that still touched the destroyed
  // list would show up here. The loading flag lives in the controller and outlives the list, which
  // is why it is checked separately.
  advance(3000);  // the waits still pending find the list gone
  EXPECT_FALSE(controller->showLoading);
}

// The first key of an item alone decides its view. The user item that also carries a system key
// must give OmiUserText, and the tag item gives nothing although its value is the name of a kind
// that has a view.
TEST_F(ChatList, ItemViewsByFirstKey) {
  const struct {
    ChatItem item;
    const char *view;  // class name, or "" for nothing
  } cases[] = {
      {ChatItem(QStringLiteral("system"), QStringLiteral("Load paper.")), "OmiSystemText"},
      {ChatItem(QStringLiteral("user"), QStringLiteral("hi"))
           .with(QStringLiteral("system"), QStringLiteral("x")),
       "OmiUserText"},
      {ChatItem(QStringLiteral("option"), QStringLiteral("1. Yes")), "OmiOptionList"},
      {ChatItem(QStringLiteral("getFeedBack"), QStringLiteral("m1"))
           .with(QStringLiteral("message"), QStringLiteral("a")),
       "OmiGetFeedBack"},
      {ChatItem(QStringLiteral("space"), QStringLiteral("anything")), "QWidget"},
      {ChatItem(QStringLiteral("getUserInfo"), QString()), "OmiGetUserInfo"},
      {ChatItem(QStringLiteral("tag"), QStringLiteral("getUserInfo")), ""},
      {ChatItem(QStringLiteral("mystery"), QStringLiteral("x")), ""},
      {ChatItem(), ""},
  };
  for (const auto &c : cases) {
    // The caller owns the returned view although host is passed as parent; the unique_ptr deletes
    // it at the end of each pass, before host goes.
    std::unique_ptr<QWidget> view(omi_chat_text_area::omiChatEntryWidget(c.item, host.get()));
    if (!*c.view) {
      EXPECT_EQ(view, nullptr) << c.item.toText().toStdString();
      continue;
    }
    ASSERT_NE(view, nullptr) << c.view;
    EXPECT_STREQ(view->metaObject()->className(), c.view);
    if (c.item.kind() == QLatin1String("space")) {
      EXPECT_EQ(view->height(), 21);  // 21 design units on a 690 high window
    }
    if (c.item.kind() == QLatin1String("user")) {
      EXPECT_EQ(static_cast<OmiUserText *>(view.get())->textLabel()->text(), QStringLiteral("hi"));
    }
  }
  // Of the three cases without a view only the empty item is logged. The tag and the unknown kind
  // are passed over without this message, hence a count of exactly 1.
  EXPECT_EQ(
      log.text().count(QStringLiteral("[OmiChatTextArea] Empty text map received in generateTextWidget")), 1);
}

// The list follows the conversation without rebuilding the views that stay.
TEST_F(ChatList, AppendsAndRemovesViewsInPlace) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  controller->chatItems = {ChatItem(QStringLiteral("user"), QStringLiteral("Paper Out")),
                           ChatItem(QStringLiteral("system"), QStringLiteral("Load paper.")),
                           ChatItem(QStringLiteral("getFeedBack"), QStringLiteral("m1"))};
  controller->refresh();
  ASSERT_EQ(list->itemViews().size(), 3);
  // QPointer turns null when its widget is deleted, so one variable can prove both that a view was
  // kept and, later, that it was destroyed.
  QPointer<QWidget> user = list->itemViews().at(0);
  QPointer<QWidget> feedback = list->itemViews().at(2);
  controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("More.")));
  controller->refresh();
  EXPECT_EQ(list->itemViews().size(), 4);
  EXPECT_EQ(list->itemViews().at(0), user.data());
  EXPECT_EQ(list->itemViews().at(2), feedback.data());
  // The feedback bar goes; the others stay.
  controller->chatItems.removeAt(2);
  controller->refresh();
  // No time is advanced after refresh(), so the view has to be destroyed by the time refresh()
  // returns; a deletion merely queued for later would fail here.
  EXPECT_TRUE(feedback.isNull());
  ASSERT_EQ(list->itemViews().size(), 3);
  EXPECT_EQ(list->itemViews().at(0), user.data());
  // A replaced conversation is shown anew.
  controller->chatItems = {ChatItem(QStringLiteral("user"), QStringLiteral("Other"))};
  controller->refresh();
  EXPECT_TRUE(user.isNull());
  ASSERT_EQ(list->itemViews().size(), 1);
  EXPECT_EQ(static_cast<OmiUserText *>(list->itemViews().at(0))->textLabel()->text(),
            QStringLiteral("Other"));
}

// A recorded contact form leaves with the marks and spacing around it; the views
// before and after it stay, and what comes after is appended.
TEST_F(ChatList, ASubmittedContactFormLeavesTheOtherViewsInPlace) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  const ChatItem question(QStringLiteral("user"), QStringLiteral("It jams"));
  const ChatItem answer(QStringLiteral("system"), QStringLiteral("Leave your details."));
  const ChatItem later(QStringLiteral("user"), QStringLiteral("Thanks"));
  const ChatItem tag(QStringLiteral("tag"), QStringLiteral("getUserInfo"));
  const ChatItem space(QStringLiteral("space"), QString());
  controller->chatItems = {question, space, answer, tag,  ChatItem(QStringLiteral("getUserInfo"), {}),
                           tag,      space, space,  later};
  controller->refresh();
  // Nine items give nine entries. The two tag items at 3 and 5 have no widget but still take a
  // place, which is why the form is found at 4 and the later question at 8.
  ASSERT_EQ(list->itemViews().size(), 9);
  QList<QPointer<QWidget>> kept = {list->itemViews().at(0), list->itemViews().at(1), list->itemViews().at(2),
                                   list->itemViews().at(8)};
  QPointer<QWidget> form = list->itemViews().at(4);
  ASSERT_STREQ(form->metaObject()->className(), "OmiGetUserInfo");
  // The first three items are unchanged and the old item 8 moves up to index 3, so the list has to
  // drop entries 3 to 7 from the middle and then append two. Comparing only from the front would
  // rebuild the view of the later question.
  controller->chatItems = {
      question, space, answer, later, ChatItem(QStringLiteral("system"), QStringLiteral("Recorded.")), space};
  controller->refresh();
  EXPECT_TRUE(form.isNull());
  ASSERT_EQ(list->itemViews().size(), 6);
  for (int i = 0; i < 4; ++i) {
    // kept[3] is the view that stood at index 8 before. Had it been rebuilt, the QPointer would be
    // null and the comparison would fail.
    EXPECT_EQ(list->itemViews().at(i), kept.at(i).data()) << i;
  }
}

TEST_F(ChatList, DraggingHoldsBackScrollingToTheEnd) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  for (int i = 0; i < 30; ++i) {
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Line %1.").arg(i)));
  }
  controller->refresh();
  advance(100);
  ASSERT_GT(list->maxExtent(), 0);
  // The drag starts from the end, so pulling the content down by 200 pixels moves the list away
  // from where scrollToEnd() would put it.
  list->jumpTo(list->maxExtent());
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(100, 300));
  QTest::mouseMove(list->viewport(), QPoint(100, 500));
  EXPECT_TRUE(controller->userScrolling);
  const double dragged = list->offset();
  controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Reply.")));
  controller->refresh();
  auto scrolling = controller->scrollToEnd();
  advance(600);
  // The offset must be exactly the one the drag left: 600 ms would be time enough for a held-back
  // scroll to show.
  EXPECT_EQ(list->offset(), dragged);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(100, 500));
  // The user counts as scrolling for 200 ms after the release: still at 199, no longer at 200.
  // Only then does a new scrollToEnd() move the list.
  advance(199);
  EXPECT_TRUE(controller->userScrolling);
  advance(1);
  EXPECT_FALSE(controller->userScrolling);
  auto again = controller->scrollToEnd();
  advance(1000);
  EXPECT_EQ(list->offset(), list->maxExtent());
}

// A view appended in this turn of the event loop already counts for the scroll range,
// so the scroll to the end that follows a reply reaches it.
TEST_F(ChatList, AnAppendedViewCountsForTheRangeAtOnce) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  for (int i = 0; i < 30; ++i) {
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Line %1.").arg(i)));
  }
  controller->refresh();
  advance(100);
  // Taken after the layout has settled, so the growth measured below comes from the reply alone.
  const double before = list->maxExtent();
  ASSERT_GT(before, 0);
  controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Reply.")));
  controller->refresh();  // no event is handled before the range is read
  QWidget *reply = list->itemViews().last();
  ASSERT_NE(reply, nullptr);
  // The range may grow by more than the view's own height, since spacing can come with it, so only
  // a lower bound is checked.
  EXPECT_GE(list->maxExtent(), before + reply->sizeHint().height());
}

// A long chat keeps only the views near the visible part shown, so a frame or a scroll
// step never walks the whole conversation; scrolling brings the others back.
TEST_F(ChatList, ALongChatShowsOnlyTheViewsNearTheVisiblePart) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) {
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Line %1.").arg(i)));
    // Refreshes come in batches, at i = 249, 499 and so on up to 2999, so the list grows by
    // repeated appends instead of one large one.
    if (i % 250 == 249) {
      controller->refresh();
      advance(0);
    }
  }
  controller->refresh();
  advance(0);
  list->jumpTo(list->maxExtent());
  advance(0);
  const auto shown = [&] {
    QList<int> lines;
    for (int i = 0; i < list->itemViews().size(); ++i) {
      QWidget *view = list->itemViews().at(i);
      // isVisibleTo() asks only about the widgets up to the content widget, so the answer does not
      // depend on whether the host window is shown. The null check covers items without a view.
      if (view && view->isVisibleTo(list->widget())) {
        lines << i;
      }
    }
    return lines;
  };
  QList<int> atEnd = shown();
  ASSERT_FALSE(atEnd.isEmpty());
  EXPECT_EQ(atEnd.last(), kLines - 1);
  EXPECT_LT(atEnd.size(), kLines / 10);
  // The lines in view are among those shown.
  const QRect viewport(QPoint(0, list->verticalScrollBar()->value()), list->viewport()->size());
  for (int i = 0; i < list->itemViews().size(); ++i) {
    QWidget *view = list->itemViews().at(i);
    const QRect at(view->mapTo(list->widget(), QPoint(0, 0)), view->size());
    if (at.intersects(viewport)) {
      EXPECT_TRUE(atEnd.contains(i)) << i;
    }
  }
  list->jumpTo(0);
  advance(0);
  const QList<int> atTop = shown();
  ASSERT_FALSE(atTop.isEmpty());
  EXPECT_EQ(atTop.first(), 0);
  EXPECT_TRUE(atTop.contains(kLines - 1));  // the newest stay ready for the next line
  EXPECT_LT(atTop.size(), kLines / 10);
}

// The list moving because its content shrank is no drag: replies still scroll it.
TEST_F(ChatList, AShrinkingListIsNoUserScroll) {
  controller->animateChat = false;
  auto list = open();
  advance(0);
  for (int i = 0; i < 30; ++i) {
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Line %1.").arg(i)));
  }
  controller->refresh();
  advance(100);
  list->jumpTo(list->maxExtent());
  controller->chatItems.remove(20, 10);
  controller->refresh();
  advance(100);
  EXPECT_FALSE(controller->userScrolling);
  // The counterpart: one wheel notch (120) upwards on the same list does count as the user
  // scrolling. The event is delivered synchronously, so the flag can be read at once.
  QWheelEvent wheel(QPointF(100, 300), list->viewport()->mapToGlobal(QPointF(100, 300)), {}, QPoint(0, 120),
                    Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_TRUE(controller->userScrolling);
}

TEST_F(ChatList, TapOnFreeSpaceClosesTheKeyboard) {
  auto list = open();
  auto showing = controller->setShowKeyboard(true);
  advance(0);
  // The greeting's first lines come at 450 ms, so at this moment the point is still free of text.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(300, 100));
  EXPECT_FALSE(controller->showKeyboard);
}

}  // namespace
