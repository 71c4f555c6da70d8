/*
 * Drives an OverlayControllers against the fixture's window and checks its two slots. Showing in a
 * slot replaces the entry there; the replaced show's future completes, as does the current one on
 * hide. A generation number ties a hide to one show of the first slot, so a late hide cannot close
 * a newer overlay. Events are flushed before visible labels are counted.
 */
#include "shell/overlay_controllers.h"
#include "support/shell_fixture.h"

#include <QLabel>

namespace {

class OverlaySlots : public ShellFixture {};

std::unique_ptr<QWidget> view(const QString &name) {
  auto w = std::make_unique<QLabel>(name);
  w->setObjectName(name);
  return w;
}

TEST_F(OverlaySlots, ShowReplacesTheEntryCompletesTheOldFutureAndCountsGenerations) {
  shell::OverlayControllers slot;
  EXPECT_FALSE(slot.shown());
  EXPECT_EQ(slot.generation(), 0);
  shell::Completion first = slot.showOverlay(view("first"));
  EXPECT_TRUE(slot.shown());
  EXPECT_EQ(slot.generation(), 1);
  EXPECT_FALSE(first.isDone());
  shell::Completion second = slot.showOverlay(view("second"));
  flushEvents();
  EXPECT_EQ(slot.generation(), 2);  // once per show
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(second.isDone());
  EXPECT_EQ(visibleCount<QLabel>(), 1);
  EXPECT_EQ(slot.entry()->objectName(), "second");
  EXPECT_EQ(slot.entry()->geometry(), window->rect());  // covers the whole window
}

TEST_F(OverlaySlots, HideWithAStaleGenerationLeavesTheEntryAndItsFuture) {
  shell::OverlayControllers slot;
  slot.showOverlay(view("a"));
  shell::Completion current = slot.showOverlay(view("b"));
  // Generation 1 was "a", which "b" has already replaced. The slot stands at 2, so this hide does
  // nothing and the next one closes "b".
  slot.hideOverlay(1);
  EXPECT_TRUE(slot.shown());
  EXPECT_FALSE(current.isDone());
  slot.hideOverlay(2);
  flushEvents();
  EXPECT_FALSE(slot.shown());
  EXPECT_TRUE(current.isDone());
  EXPECT_EQ(visibleCount<QLabel>(), 0);
  slot.hideOverlay();  // an empty slot: nothing happens
  EXPECT_EQ(slot.generation(), 2);
}

TEST_F(OverlaySlots, WaitersOfAShowResumeWhenItIsHidden) {
  shell::OverlayControllers slot;
  shell::Completion shown = slot.showOverlay(view("a"));
  bool resumed = false;
  // A coroutine lambda reads its captures through the closure, so the closure needs a name and
  // must live until the task has resumed.
  auto waiter = [&]() -> QCoro::Task<> {
    co_await shown;
    resumed = true;
  };
  auto task = waiter();
  EXPECT_FALSE(resumed);
  slot.hideOverlay();
  // No events are flushed in between: the waiter resumes inside hideOverlay itself.
  EXPECT_TRUE(resumed);
}

TEST_F(OverlaySlots, SecondSlotIsIndependentAndStandsAbove) {
  shell::OverlayControllers slot;
  slot.showOverlay(view("dialog"));
  slot.showOverlay1(view("window1"));
  slot.showOverlay1(view("window2"));
  flushEvents();
  EXPECT_TRUE(slot.shown());
  EXPECT_TRUE(slot.shown1());
  EXPECT_EQ(visibleCount<QLabel>(), 2);
  EXPECT_EQ(slot.entry1()->objectName(), "window2");
  const QObjectList children = window->children();
  EXPECT_GT(children.indexOf(slot.entry1()), children.indexOf(slot.entry()));  // later entries lie above

  auto close = slot.hideOverlay1Callback();
  close();
  flushEvents();
  EXPECT_FALSE(slot.shown1());
  EXPECT_TRUE(slot.shown());  // slot 1 untouched
  close();                    // empty: nothing
  // One showOverlay and two showOverlay1 calls leave 1, so the second slot does not advance this
  // count.
  EXPECT_EQ(slot.generation(), 1);
}

TEST_F(OverlaySlots, WithoutARootTheSecondSlotThrowsAndTheFirstFallsBack) {
  shell::overlay_host::setRoot(nullptr);
  shell::OverlayControllers slot;
  EXPECT_THROW(slot.showOverlay1(view("x")), std::runtime_error);
  EXPECT_FALSE(slot.shown1());
  window->activateWindow();
  // The future is checked for failure because a missing root could also be reported there instead
  // of by a throw.
  shell::Completion shown = slot.showOverlay(view("fallback"));  // the visible window is used
  EXPECT_FALSE(shown.isFailed());
  EXPECT_TRUE(slot.shown());
}

}  // namespace
