/*
 * Drives the process-wide ToastManager on a manual clock and checks the cards it puts on the
 * window: their timing, replacement, dragging, text cut-off and the layer they land on. Timeline
 * cases start their toasts at time 0 and check at absolute times, while other cases advance the
 * clock themselves where they need it. The manager outlives each case, so the base fixture
 * dismisses what is left, and entry counts are compared with a value taken earlier in the same
 * case. Failed insertions are observed through the log file, which the fixture sends to a
 * temporary directory.
 */
#include "core/sdk_log.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "support/phone_window_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

class PhoneToast : public PhoneWindowFixture {
 public:
  // The log goes to this case's own directory, so log() finds only lines written since the case
  // began, and nothing is echoed to the console.
  PhoneToast() {
    sdk_func::setLogDirectory(logs.path());
    sdk_func::setConsoleSink(nullptr);
  }
  // The logger must leave the temporary directory here: logs is destroyed right after this body,
  // and the base destructor still dismisses toasts after that.
  ~PhoneToast() override {
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }
  ToastManager &toasts() { return ToastManager::instance(); }
  // Null when no card is up, because qobject_cast passes a null pointer through.
  ToastView *view() { return qobject_cast<ToastView *>(toasts().view()); }
  // Cards still on the window (removed ones are gone after a flush).
  int cardsShown() {
    // Removed cards may still be waiting for their deferred deletion; without the flush they could
    // be counted. The flush does not move the clock.
    flush();
    int shown = 0;
    // The search is recursive, so cards on a layer inside the window count as well.
    for (ToastView *card : window->findChildren<ToastView *>())
      shown += card->isVisible() ? 1 : 0;
    return shown;
  }
  QString log() {
    QFile f(logs.filePath("logs.txt"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }
  QTemporaryDir logs;
};

// One step of a timeline on the manual clock: at `atMs` after the start, the check holds.
struct ToastStep {
  qint64 atMs;
  std::function<void(PhoneToast &)> check;
};

struct TimelineCase {
  const char *name;
  // Runs at time 0, before the first step.
  std::function<void(ToastManager &)> begin;
  std::vector<ToastStep> steps;
};

void PrintTo(const TimelineCase &c, std::ostream *os) {
  *os << c.name;
}

// Combines the toast fixture with the parameter, so that the steps can use its helpers through the
// PhoneToast reference they are given.
class ToastTimelineTest : public PhoneToast, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(ToastTimelineTest, RunsAsTimed) {
  GetParam().begin(toasts());
  qint64 now = 0;
  for (const ToastStep &step : GetParam().steps) {
    SCOPED_TRACE(step.atMs);
    // Step times are absolute and the clock takes differences, so steps must be listed in rising
    // order: after the step at 350, the one at 4999 advances by 4649. A step at 0 advances by
    // nothing but still flushes.
    advance(step.atMs - now);
    now = step.atMs;
    step.check(*this);
  }
}

// The manager is one for the process: entries are counted from the case's start.
int gEntriesBefore = 0;

// True once the entrance is over. The exact comparisons expect the animation to land on its end
// values, not merely near them; with no card the result is false.
bool fullyIn(PhoneToast &t, ToastManager &m) {
  auto *card = qobject_cast<ToastView *>(m.view());
  (void)t;
  return card && card->opacity() == 1.0 && card->slideOffset() == 0.0;
}

INSTANTIATE_TEST_SUITE_P(
    Toasts, ToastTimelineTest,
    ::testing::Values(
        TimelineCase{"DefaultDuration",
                     [](ToastManager &m) { m.showSuccess(QStringLiteral("Saved")); },
                     {{0,
                       [](PhoneToast &t) {
                         auto &m = ToastManager::instance();
                         auto *card = qobject_cast<ToastView *>(m.view());
                         ASSERT_NE(card, nullptr);
                         // At time 0 the entrance has not moved yet: the card is transparent and
                         // its negative offset holds it above its resting place.
                         EXPECT_EQ(card->opacity(), 0.0);
                         EXPECT_LT(card->slideOffset(), 0.0);
                         (void)t;
                       }},
                      {350, [](PhoneToast &t) { EXPECT_TRUE(fullyIn(t, ToastManager::instance())); }},
                      {4999, [](PhoneToast &t) { EXPECT_TRUE(fullyIn(t, ToastManager::instance())); }},
                      {5100,
                       [](PhoneToast &) {
                         auto *card = qobject_cast<ToastView *>(ToastManager::instance().view());
                         ASSERT_NE(card, nullptr);
                         // The default stay ends between 4999, where the card is still fully in,
                         // and this step at 5100; by 5350 it is gone.
                         EXPECT_LT(card->opacity(), 1.0);  // leaving
                         EXPECT_LT(card->slideOffset(), 0.0);
                       }},
                      {5350, [](PhoneToast &) { EXPECT_FALSE(ToastManager::instance().isShown()); }},
                      {5900, [](PhoneToast &) { EXPECT_FALSE(ToastManager::instance().isShown()); }}}},
        TimelineCase{"InfoForTwoSeconds",
                     [](ToastManager &m) { m.showInfo(QStringLiteral("Copied"), 2000); },
                     {{1999, [](PhoneToast &t) { EXPECT_TRUE(fullyIn(t, ToastManager::instance())); }},
                      {2100,
                       [](PhoneToast &) {
                         auto *card = qobject_cast<ToastView *>(ToastManager::instance().view());
                         ASSERT_NE(card, nullptr);
                         // The 2000 ms run from the call and include the entrance, so the card is
                         // already fading at 2100 and is gone at 2350.
                         EXPECT_LT(card->opacity(), 1.0);
                       }},
                      {2350, [](PhoneToast &) { EXPECT_FALSE(ToastManager::instance().isShown()); }}}},
        TimelineCase{"ProgressTwiceIsOneCard",
                     [](ToastManager &m) {
                       // Taken before both calls, so the difference of 1 below shows that the
                       // second progress reused the first one's card.
                       gEntriesBefore = m.entriesCreated();
                       m.showProgress(QStringLiteral("Connecting…"));
                       m.showProgress(QStringLiteral("Reading the settings…"));
                     },
                     {{0,
                       [](PhoneToast &t) {
                         auto &m = ToastManager::instance();
                         EXPECT_EQ(m.entriesCreated() - gEntriesBefore, 1);
                         EXPECT_EQ(m.text(), "Reading the settings…");
                         EXPECT_EQ(t.cardsShown(), 1);
                       }},
                      {60000,
                       [](PhoneToast &t) {
                         auto &m = ToastManager::instance();
                         auto *card = qobject_cast<ToastView *>(m.view());
                         ASSERT_NE(card, nullptr);
                         EXPECT_TRUE(card->spinnerRunning());  // a progress toast stays, its spinner turns
                         // Even after a minute an update goes into the same card: the entry count
                         // stays and only the lines change.
                         m.showProgress(QStringLiteral("Almost done…"));
                         EXPECT_EQ(m.entriesCreated() - gEntriesBefore, 1);
                         EXPECT_EQ(card->shownLines(), QStringList{"Almost done…"});
                         EXPECT_EQ(t.cardsShown(), 1);
                       }}}},
        TimelineCase{"ProgressThenSuccess",
                     [](ToastManager &m) {
                       m.showProgress(QStringLiteral("Saving…"));
                       m.showSuccess(QStringLiteral("Saved"));
                     },
                     {{0,
                       [](PhoneToast &t) {
                         auto &m = ToastManager::instance();
                         EXPECT_EQ(m.currentType(), ToastType::success);
                         EXPECT_EQ(t.cardsShown(), 1);  // the progress card went at once
                         auto *card = qobject_cast<ToastView *>(m.view());
                         ASSERT_NE(card, nullptr);
                         EXPECT_LT(card->slideOffset(), 0.0);  // the success card slides in
                       }},
                      {5350, [](PhoneToast &) { EXPECT_FALSE(ToastManager::instance().isShown()); }}}},
        TimelineCase{"SuccessThenErrorTwoSecondsLater",
                     [](ToastManager &m) { m.showSuccess(QStringLiteral("Saved")); },
                     {{2000,
                       [](PhoneToast &t) {
                         // The error's own time starts here, at 2000: it is still up at 6999, just
                         // under 5000 ms later, and gone at 7350, as the default toast is at 5350
                         // from its start.
                         ToastManager::instance().showError(QStringLiteral("Failed"));
                         EXPECT_EQ(t.cardsShown(), 1);
                       }},
                      // The success's backup timer (5.9 s) was cancelled: the error stays.
                      {6000, [](PhoneToast &) { EXPECT_EQ(ToastManager::instance().text(), "Failed"); }},
                      {6999, [](PhoneToast &) { EXPECT_TRUE(ToastManager::instance().isShown()); }},
                      {7350, [](PhoneToast &) { EXPECT_FALSE(ToastManager::instance().isShown()); }}}},
        TimelineCase{
            "SuccessThenProgress",
            [](ToastManager &m) {
              m.showSuccess(QStringLiteral("Saved"));
              m.showProgress(QStringLiteral("Uploading…"));
            },
            {{0, [](PhoneToast &t) { EXPECT_EQ(t.cardsShown(), 1); }},
             // The success's backup timer fires and removes nothing.
             {
                 5900,
                 [](PhoneToast &) {
                   auto &m = ToastManager::instance();
                   EXPECT_TRUE(m.isShown());
                   // Type and text are both checked, so the card still standing is known to be the
                   // progress and not the earlier success.
                   EXPECT_EQ(m.currentType(), ToastType::progress);
                   EXPECT_EQ(m.text(), "Uploading…");
                 }}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DragCase {
  const char *name;
  // Signed distance in pixels, positive downwards. The four cases put the limit for removal
  // somewhere above 40 and no higher than 60, the same in both directions.
  qreal dy;
  bool removed;
};

void PrintTo(const DragCase &c, std::ostream *os) {
  *os << c.name;
}

class ToastDrag : public PhoneToast, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ToastDrag, FarEnoughRemovesAtOnceElseSnapsBack) {
  toasts().showInfo(QStringLiteral("Swipe me"));
  // Lets the entrance finish, which the timelines expect by 350 ms; otherwise the resting geometry
  // taken below would be that of a moving card.
  advance(400);
  ToastView *card = view();
  ASSERT_NE(card, nullptr);
  const QRect rest = card->geometry();
  // The finger goes down on the card and moves in two steps; the card follows it.
  const QPoint start = card->rect().center();
  // The drag is made in two equal moves, so a distance of 60 gives 30 each.
  const int half = qRound(GetParam().dy / 2);
  QTest::mousePress(card, Qt::LeftButton, {}, start);
  QTest::mouseMove(card, start + QPoint(0, half));
  EXPECT_EQ(card->geometry().top(), rest.top() + half);
  // The point is the same as in the first move because QTest takes positions relative to the
  // widget, and the card has meanwhile moved by half. In the window the finger is now at twice
  // half: for 60, the top goes from rest + 30 to rest + 60.
  QTest::mouseMove(card, start + QPoint(0, half));
  EXPECT_EQ(card->geometry().top(), rest.top() + 2 * half);
  QTest::mouseRelease(card, Qt::LeftButton, {}, start + QPoint(0, half));
  // The clock has not moved since the press, so the release itself must decide between removal and
  // return.
  EXPECT_EQ(toasts().isShown(), !GetParam().removed);
  if (!GetParam().removed) {
    EXPECT_EQ(card->dragOffset(), 0.0);
    // The return is immediate too: the card is back at its exact resting geometry without any time
    // passing.
    EXPECT_EQ(card->geometry(), rest);
  } else {
    EXPECT_EQ(cardsShown(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Toasts, ToastDrag,
                         ::testing::Values(DragCase{"Down60", 60, true}, DragCase{"Up60", -60, true},
                                           DragCase{"Down40", 40, false}, DragCase{"Up40", -40, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Dismissing must be harmless without a toast, as the fixture's destructor does it after each
// case, whether or not one is up.
TEST_F(PhoneToast, DismissWithNothingShownChangesNothing) {
  toasts().dismiss();
  EXPECT_FALSE(toasts().isShown());
  EXPECT_FALSE(toasts().currentType().has_value());
  EXPECT_EQ(cardsShown(), 0);
}

TEST_F(PhoneToast, TwelveLinesShowEightEndingInAnEllipsis) {
  QStringList lines;
  for (int i = 1; i <= 12; ++i)
    lines << QStringLiteral("Line %1").arg(i);
  toasts().showError(lines.join('\n'));
  ASSERT_NE(view(), nullptr);
  const QStringList shown = view()->shownLines();
  ASSERT_EQ(shown.size(), 8);
  EXPECT_EQ(shown.first(), "Line 1");
  // The mark is added to the eighth line itself and does not take up a line of its own.
  EXPECT_EQ(shown.last(), "Line 8…");
  EXPECT_EQ(view()->objectName(), "mobile_toast_container");
}

TEST_F(PhoneToast, ShowsOverTheAssistantWindowWhileItIsThere) {
  // The locator takes ownership and the reference stays usable until the fixture clears the
  // locator at the end of the case.
  auto &overlays = core::ServiceLocator::instance().put<AssistantWindowOverlays>(
      std::make_unique<AssistantWindowOverlays>());
  auto *assistant = new QWidget(window.get());
  assistant->setGeometry(0, 0, 390, 844);
  assistant->show();
  overlays.chatWindowOverlay = assistant;
  toasts().showInfo(QStringLiteral("Over the assistant"));
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->parentWidget(), assistant);
  // Once the assistant window is gone, the root window's layer; the dead reference is cleared.
  delete assistant;
  // The first card was a child of the assistant widget and was deleted along with it, so the
  // manager has to cope with a card that vanished without being dismissed.
  toasts().showInfo(QStringLiteral("Over the window"));
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->parentWidget(), window.get());
  EXPECT_TRUE(overlays.chatWindowOverlay.isNull());
}

// A layer that goes away as soon as something is put on it.
class VanishingLayer : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Qt sends ChildAdded while the child is being given its parent, so the layer hides itself in
  // the middle of the toast's insertion. The event is still handed to QWidget for its normal
  // handling.
  bool event(QEvent *event) override {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
      hide();
    return QWidget::event(event);
  }
};

TEST_F(PhoneToast, FailedInsertionLeavesNoEntryAndTheNextProgressShowsAFreshCard) {
  auto &overlays = core::ServiceLocator::instance().put<AssistantWindowOverlays>(
      std::make_unique<AssistantWindowOverlays>());
  auto *layer = new VanishingLayer(window.get());
  layer->setGeometry(0, 0, 390, 844);
  layer->show();
  overlays.windowOverlay = layer;
  const int before = toasts().entriesCreated();
  toasts().showProgress(QStringLiteral("Connecting…"));
  // The entry is gone but the type stays progress, so the type alone does not tell the next
  // showProgress() that there is a card to update.
  EXPECT_EQ(toasts().currentEntry(), nullptr);
  EXPECT_EQ(toasts().currentType(), ToastType::progress);
  EXPECT_TRUE(log().contains(QStringLiteral("[ToastManager] ")));
  // The layer is hidden now: the next progress request goes to the window as a new card.
  toasts().showProgress(QStringLiteral("Connecting…"));
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->parentWidget(), window.get());
  // The failed attempt counts as a created entry too: one on the vanished layer and one on the
  // window make 2.
  EXPECT_EQ(toasts().entriesCreated() - before, 2);
  EXPECT_TRUE(view()->isVisible());
}

TEST_F(PhoneToast, WithoutAWindowNothingShowsAndTheFailureIsLogged) {
  shell::overlay_host::setRoot(nullptr);
  // Clearing the overlay root is not enough for this case; the main window is hidden as well, so
  // that it cannot serve as a place for the toast.
  window->hide();
  toasts().showError(QStringLiteral("Nowhere"));
  EXPECT_FALSE(toasts().isShown());
  EXPECT_TRUE(log().contains(QStringLiteral("[ToastManager] 全局 Overlay")));
}

TEST_F(PhoneToast, EachKindAsShown) {
  struct Shot {
    const char *name;
    std::function<void(ToastManager &)> show;
  };
  QStringList twelve;
  for (int i = 1; i <= 12; ++i)
    twelve << QStringLiteral("Error detail line %1").arg(i);
  const Shot shots[] = {
      {"toast_success", [](ToastManager &t) { t.showSuccess(QStringLiteral("Settings saved")); }},
      {"toast_error", [](ToastManager &t) { t.showError(QStringLiteral("Reconnect failed")); }},
      {"toast_progress",
       [](ToastManager &t) { t.showProgress(QStringLiteral("Connecting to the printer…")); }},
      {"toast_info", [](ToastManager &t) { t.showInfo(QStringLiteral("Printer list updated")); }},
      {"toast_error_12_lines", [twelve](ToastManager &t) { t.showError(twelve.join('\n')); }},
  };
  for (const Shot &shot : shots) {
    SCOPED_TRACE(shot.name);
    // Each toast replaces the one before it without a dismissal in between, and the 400 ms after
    // it let the new card reach its place before it is measured.
    shot.show(toasts());
    advance(400);
    ASSERT_NE(view(), nullptr);
    const QRect card = view()->geometry();
    EXPECT_TRUE(window->rect().contains(card));
    // With the fixture's window 844 high, the card's top must lie above 211.
    EXPECT_LT(card.top(), window->height() / 4);  // near the top
    // Writes an image only when ZANTOR_SCREENS_DIR is set; the checks above run either way.
    saveScreen(shot.name);
  }
}

}  // namespace
