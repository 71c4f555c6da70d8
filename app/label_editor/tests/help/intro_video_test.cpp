// The intro video: its first showing, its card, controls and closing, shared closing
// rules with the manual, disposal, and real playback of the shipped video.
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "help_fixture.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/label_editor_install.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "label_editor/views/topbar/label_editor_function_icons.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "support/test_elements.h"
#include "video_player/mpv_library.h"
#include "video_player/video_view.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace intro_video_test {

constexpr const char *Key = LabelEditorIntroVideo::ShownPreference;

// A store whose writes fail.
class FailingPreferences : public core::MemoryPreferences {
 protected:
  // Each write throws, so storing a value fails while reads still work as in the base class.
  void write(const QString &, const nlohmann::ordered_json &) override {
    throw core::PreferencesError("disk full");
  }
};

// Gives each test a captured log, an empty preference store and the Chinese interface, on top of
// the window and overlay slots of HelpFixture. Tests that need English or another store nest their
// own scoped object, which hides the one here until it goes out of scope.
class IntroVideoTest : public HelpFixture {
 protected:
  // The address is static and outlives the test, so the one a test has set is cleared here before
  // the next test runs.
  ~IntroVideoTest() override { LabelEditorIntroVideo::setMediaAddress({}); }

  // Uses the second slot when opened from the manual and the first slot otherwise. The result is
  // null when the slot is empty or holds another kind of widget, so callers assert it before use.
  LabelEditorIntroVideo *showVideo(bool fromManual = false) {
    if (fromManual)
      overlays->showOverlay1(std::make_unique<LabelEditorIntroVideo>(*overlays, true));
    else
      overlays->showOverlay(std::make_unique<LabelEditorIntroVideo>(*overlays, false));
    // 20 ms beyond the opening animation, so that callers measure and click a card that has come
    // to rest.
    step(LabelEditorIntroVideo::AnimationMs + 20);
    return qobject_cast<LabelEditorIntroVideo *>(fromManual ? overlays->entry1() : overlays->entry());
  }
  static QString log() { return HelpLogCapture::text(); }
  // Runs the events until done() holds, or fails after the time mpv may take.
  static bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 15000); }

  HelpLogCapture logCapture;
  // Declared before scopedStore, which refers to it: members are destroyed in reverse order, so
  // the scope ends while the store is still alive.
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  ScopedInterfaceLanguage chinese{true};
};

// One start of the editor. An empty stored means that the key is absent beforehand, which differs
// from a stored false; an empty storedAfter means that the key must still be absent afterwards.
struct FirstRunCase {
  const char *name;
  bool chinese;
  std::optional<bool> stored;
  bool shown;
  std::optional<bool> storedAfter;
};

// GoogleTest calls this to print the parameter, which gives the case name in place of a dump of
// bytes.
void PrintTo(const FirstRunCase &c, std::ostream *os) {
  *os << c.name;
}

class FirstRunTest : public IntroVideoTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunTest, ShowsOnlyInChineseWhileThePreferenceIsNotSetAndStoresItFirst) {
  const FirstRunCase &c = GetParam();
  // Replaces the Chinese interface of the fixture for this case.
  ScopedInterfaceLanguage language{c.chinese};
  if (c.stored)
    store.setBool(Key, *c.stored);
  LabelEditorIntroVideo::showIfFirstRun(*overlays);
  step(LabelEditorIntroVideo::AnimationMs + 20);
  auto *video = qobject_cast<LabelEditorIntroVideo *>(overlays->entry());
  EXPECT_EQ(video != nullptr, c.shown);
  // Presence is compared apart from the value, so a key written as false where none is expected
  // fails as well. NonChineseAbsent relies on this: a user who later switches to Chinese must
  // still get the video.
  EXPECT_EQ(store.contains(Key), c.storedAfter.has_value());
  if (c.storedAfter) {
    EXPECT_EQ(store.getBool(Key), *c.storedAfter);
  }
  if (video) {
    EXPECT_FALSE(video->openedFromManual());
    // Once only: the next showing of the page shows nothing.
    overlays->hideOverlay();
    step(0);
    LabelEditorIntroVideo::showIfFirstRun(*overlays);
    step(0);
    EXPECT_EQ(overlays->entry(), nullptr);
  }
}

// A stored false counts as not yet shown: ChineseFalse shows the video and ends with true, while
// ChineseTrue shows nothing. In the other language the store stays as it was, be it absent or
// false.
INSTANTIATE_TEST_SUITE_P(Cases, FirstRunTest,
                         ::testing::Values(FirstRunCase{"NonChineseAbsent", false, std::nullopt, false,
                                                        std::nullopt},
                                           FirstRunCase{"NonChineseFalse", false, false, false, false},
                                           FirstRunCase{"ChineseAbsent", true, std::nullopt, true, true},
                                           FirstRunCase{"ChineseFalse", true, false, true, true},
                                           FirstRunCase{"ChineseTrue", true, true, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The preference is written before the video is shown, so a failed write stops the showing. The
// error does not escape from showIfFirstRun; its text ends up in the log.
TEST_F(IntroVideoTest, APreferenceThatCannotBeWrittenShowsNothing) {
  FailingPreferences failing;
  core::ScopedPreferences scoped{failing};
  LabelEditorIntroVideo::showIfFirstRun(*overlays);
  step(0);
  EXPECT_EQ(overlays->entry(), nullptr);
  EXPECT_TRUE(log().contains("disk full"));
}

TEST_F(IntroVideoTest, TheEditorPagesFirstFrameShowsItInTheEditorsSlotsOnceAfterSwitchingToChinese) {
  label_editor::install();  // the page's hooks, as the start-up installs them
  ScopedLabelEditor scoped;
  LabelEditorController &editor = scoped.editor();
  // Builds a new page each time on the same editor controller, so what carries over between pages
  // is the preference and the controller's overlay slots. step(0) runs the first frame, where the
  // video is expected to appear.
  const auto showPage = [&] {
    auto page = std::make_unique<LabelEditor>(&editor, window.get());
    page->resize(window->size());
    page->show();
    step(0);
    return page;
  };
  {
    // The language scope and the page both end with this block, so the next page starts in Chinese
    // with the English one already gone.
    ScopedInterfaceLanguage english{false};
    auto page = showPage();
    EXPECT_EQ(editor_overlays::of(editor).entry(), nullptr);
    EXPECT_FALSE(store.contains(Key));
  }
  auto page = showPage();
  EXPECT_NE(qobject_cast<LabelEditorIntroVideo *>(editor_overlays::of(editor).entry()), nullptr);
  EXPECT_TRUE(store.getBool(Key));
  // Without this the last check would find the video of the second page still in the slot.
  editor_overlays::of(editor).hideOverlay();
  step(0);
  auto again = showPage();
  EXPECT_EQ(editor_overlays::of(editor).entry(), nullptr);
}

TEST_F(IntroVideoTest, TheCardFitsSixteenByNineAndTheEnlargedViewFillsTheWindow) {
  struct Case {
    QSize window;
    QSizeF area;
  };
  // Each expected area is 16:9. For 1920x1080 the width is 1080 and the height 1080 * 9 / 16 =
  // 607.5; for 1000x480 the height is 364 and the width 364 * 16 / 9 = 647.11, which is why the
  // comparison allows 0.01.
  const Case cases[] = {
      {{1920, 1080}, {1080, 607.5}}, {{1280, 720}, {921.6, 518.4}}, {{1000, 480}, {647.11, 364}}};
  for (const Case &c : cases) {
    const QSizeF area = LabelEditorIntroVideo::videoAreaFor(c.window.width(), c.window.height(), false);
    EXPECT_NEAR(area.width(), c.area.width(), 0.01);
    EXPECT_NEAR(area.height(), c.area.height(), 0.01);
  }
  // Enlarged, the area takes the full width and leaves 45 of the height free: 1080 - 45 = 1035. It
  // is not held to 16:9.
  EXPECT_EQ(LabelEditorIntroVideo::videoAreaFor(1920, 1080, true), QSizeF(1920, 1035));

  resizeWindow(1920, 1080);
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  // Widgets have whole pixels, so the computed 607.5 becomes 608. The other 45 pixels of the card
  // are the same strip that is left free when enlarged.
  EXPECT_EQ(video->card()->size(), QSize(1080, 608 + 45));
  EXPECT_EQ(video->videoView()->height(), 608);
  EXPECT_EQ(video->titleLabel()->text(), "操作演示");
  const QList<QWidget *> bar = video->videoView()->barWidgets();
  ASSERT_EQ(bar.size(), 5);
  // The last widget of the bar is the full-screen button.
  QTest::mouseClick(bar.last(), Qt::LeftButton);
  step(0);
  EXPECT_TRUE(video->enlarged());
  EXPECT_EQ(video->card()->geometry(), QRect(0, 0, 1920, 1080));
  EXPECT_EQ(video->videoView()->height(), 1035);
  // The bar is read again instead of reusing the list from before the toggle, because the button's
  // icon differs between the two states.
  QTest::mouseClick(video->videoView()->barWidgets().last(), Qt::LeftButton);
  EXPECT_FALSE(video->enlarged());
}

TEST_F(IntroVideoTest, TheControlsHaveTheirOwnKeysBarAndNoDoubleClickFullScreen) {
  ScopedInterfaceLanguage english{false};
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->titleLabel()->text(), "Video Tutorial");
  const DesktopControlsTheme &theme = video->videoView()->theme();
  EXPECT_FALSE(theme.toggleFullscreenOnDoublePress);
  // Sorted so that the check does not depend on the container's order. Key_Space is 0x20 and
  // Key_Escape 0x01000000, so Space comes first.
  QList<int> keys = theme.keyboardShortcuts.keys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (QList<int>{Qt::Key_Space, Qt::Key_Escape}));
  using I = DesktopControlsTheme::Item;
  QList<I> kinds;
  for (const auto &item : theme.bottomButtonBar)
    kinds << item.kind;
  EXPECT_EQ(kinds, (QList<I>{I::PlayPause, I::Volume, I::Position, I::Spacer, I::Custom}));
  EXPECT_TRUE(theme.bottomButtonBar.last().icon.endsWith("/fullscreen.svg"));
  // Escape leaves the enlargement only; when not enlarged the video stays open.
  QTest::keyClick(video->videoView(), Qt::Key_Escape);
  EXPECT_FALSE(video->enlarged());
  EXPECT_EQ(overlays->entry(), video);
  // The slot alone would not prove that the video stays open, since a closing overlay keeps its
  // slot during the fade-out. The flag drops as soon as closing begins.
  EXPECT_TRUE(video->shownFlag());
  video->_toggleFullscreen();
  EXPECT_TRUE(video->videoView()->theme().bottomButtonBar.last().icon.endsWith("/fullscreen_exit.svg"));
  QTest::keyClick(video->videoView(), Qt::Key_Escape);
  EXPECT_FALSE(video->enlarged());
  QTest::mouseDClick(video->videoView(), Qt::LeftButton);
  EXPECT_FALSE(video->enlarged());
}

// Both overlays close the same way: a second tap on the barrier during the fade-out
// never hides a view that took the slot afterwards.
TEST_F(IntroVideoTest, ABarrierTapDuringTheFadeOutHidesOnce) {
  // One way of opening an overlay. The slot is read through a function because its content changes
  // during the test, and showOther must fill the same slot that entry reads.
  struct Case {
    const char *name;
    std::function<void()> show;
    std::function<QWidget *()> entry;
    std::function<void(std::unique_ptr<QWidget>)> showOther;
  };
  const Case cases[] = {
      {"manual", [&] { user_manual::open(*overlays); }, [&] { return overlays->entry(); },
       [&](std::unique_ptr<QWidget> w) { overlays->showOverlay(std::move(w)); }},
      {"video", [&] { overlays->showOverlay(std::make_unique<LabelEditorIntroVideo>(*overlays, false)); },
       [&] { return overlays->entry(); },
       [&](std::unique_ptr<QWidget> w) { overlays->showOverlay(std::move(w)); }},
      {"video from the manual",
       [&] { overlays->showOverlay1(std::make_unique<LabelEditorIntroVideo>(*overlays, true)); },
       [&] { return overlays->entry1(); },
       [&](std::unique_ptr<QWidget> w) { overlays->showOverlay1(std::move(w)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    step(HelpOverlay::AnimationMs + 20);
    auto *overlay = qobject_cast<HelpOverlay *>(c.entry());
    ASSERT_NE(overlay, nullptr);
    // A point 3 pixels from the overlay's corner lies on the barrier, outside the centred card.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(overlay->shownFlag());
    // Part way through the fade-out: the flag is already down, but the widget still holds its
    // slot, so the second tap reaches it.
    step(100);
    EXPECT_EQ(c.entry(), overlay);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    // 100 + 260 = 360 ms after the first tap the slot must be empty.
    step(260);
    EXPECT_EQ(c.entry(), nullptr);
    auto other = std::make_unique<QWidget>();
    // Ownership moves to the controllers in the next call, so a plain pointer is kept for the
    // comparison.
    QWidget *next = other.get();
    c.showOther(std::move(other));
    // Time in which a hide left over from the second tap would take the new widget away.
    step(200);
    EXPECT_EQ(c.entry(), next);
    // Both slots are cleared whichever the case used, so the next case starts with none occupied.
    overlays->hideOverlay();
    overlays->hideOverlay1();
    step(0);
  }
}

TEST_F(IntroVideoTest, AnotherViewInItsSlotDisposesThePlayer) {
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  // A QPointer turns null when its object is deleted, which makes the disposal visible without
  // touching a dead player.
  QPointer<MpvPlayer> player = video->player();
  // The video is replaced directly, without its own closing and fade, so disposal must not depend
  // on the close button or the barrier.
  overlays->showOverlay(std::make_unique<QWidget>());
  step(0);
  EXPECT_TRUE(player.isNull());
}

// mpv keeps decoding on its threads up to the moment it is torn down; what it posted
// meanwhile must not reach the deleted view.
TEST_F(IntroVideoTest, ClosingWhilePlayingLeavesNoCallbackBehind) {
  if (!mpv_library::api())
    GTEST_SKIP() << "libmpv is not installed";
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  QPointer<MpvPlayer> player = video->player();
  // Waiting for a first frame makes sure that mpv is really decoding when the overlay is removed.
  ASSERT_TRUE(waitFor([&] { return !player->videoController()->frame().isNull(); }));
  overlays->hideOverlay();
  // Runs the deferred deletes at once, so the view is gone before the events that mpv's threads
  // may have posted are processed below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(player.isNull());
  // Several rounds, since handling one event can post another. A callback into the deleted view
  // would show up here as a crash, more than in the check that follows.
  for (int i = 0; i < 50; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(overlays->entry(), nullptr);
}

TEST_F(IntroVideoTest, AMissingVideoIsLoggedAndTheOverlayStaysUntilClosed) {
  // Must come before showVideo(), which creates the video that is to open this address.
  LabelEditorIntroVideo::setMediaAddress(QStringLiteral("asset:///assets/videos/not_there.mp4"));
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  step(0);
  // A failed opening leaves the player usable: the reason is kept in openError() and the overlay
  // is not closed by it.
  EXPECT_TRUE(video->player()->openError().startsWith("media not found"))
      << video->player()->openError().toStdString();
  const QString written = log();
  EXPECT_TRUE(written.contains("[LabelEditorIntroVideo] 演示视频打开失败")) << written.toStdString();
  EXPECT_TRUE(written.contains("ERROR")) << written.toStdString();
  // Without video debugging nothing of the debug log is written.
  EXPECT_FALSE(written.contains("[VideoDebug]"));
  EXPECT_EQ(overlays->entry(), video);
  // Closing must work without a loaded video too.
  QTest::mouseClick(video->closeButton(), Qt::LeftButton);
  step(HelpOverlay::AnimationMs + 20);
  EXPECT_EQ(overlays->entry(), nullptr);
}

// Samples every seventh pixel in both directions, which for a 640x360 frame gives 92 * 52 = 4784
// samples. A gray of 16 still counts as black, 17 does not. An image without pixels gives true, as
// no sample contradicts it.
bool uniformlyBlack(const QImage &frame) {
  for (int y = 0; y < frame.height(); y += 7)
    for (int x = 0; x < frame.width(); x += 7)
      if (qGray(frame.pixel(x, y)) > 16)
        return false;
  return true;
}

TEST_F(IntroVideoTest, TheShippedVideoOpensAndDrawsAFrameThatIsNotBlack) {
  if (!mpv_library::api())
    GTEST_SKIP() << "libmpv is not installed";
  LabelEditorIntroVideo *video = showVideo();
  ASSERT_NE(video, nullptr);
  MpvPlayer *player = video->player();
  // Opening happens in the background, so the test waits for it. On a timeout the player's own
  // error is printed.
  ASSERT_TRUE(waitFor([&] { return player->isOpen(); })) << player->openError().toStdString();
  MpvVideoController *controller = player->videoController();
  EXPECT_GT(controller->id(), 0);
  // A video may begin with black frames, so the wait goes on until a lighter one arrives instead
  // of judging the first.
  ASSERT_TRUE(waitFor([&] { return !controller->frame().isNull() && !uniformlyBlack(controller->frame()); }));
  EXPECT_EQ(controller->rect(), QRect(0, 0, 640, 360));
  // The frame reaches the screen, contained in the video area.
  const QImage shown = video->videoView()->grab().toImage();
  // The grabbed picture is cropped to the frame, so that light icons of the control bar cannot
  // pass for picture content.
  const QRect frameRect = video->videoView()->frameRect();
  EXPECT_FALSE(uniformlyBlack(shown.copy(frameRect)));
  // Escape while not enlarged leaves it open and playing.
  video->videoView()->setFocus();
  QTest::keyClick(video->videoView(), Qt::Key_Escape);
  // An advance past this position proves that playback goes on. The pause flag alone would not
  // show a stalled player.
  const double before = player->position();
  EXPECT_TRUE(waitFor([&] { return player->position() > before + 0.2; }));
  EXPECT_FALSE(player->isPaused());
  EXPECT_EQ(overlays->entry(), video);
  // Space plays and pauses.
  QTest::keyClick(video->videoView(), Qt::Key_Space);
  // The pause state follows the key with a delay, so it is waited for; checking right after the
  // key press could still read the old state.
  EXPECT_TRUE(waitFor([&] { return player->isPaused(); }));
  QTest::keyClick(video->videoView(), Qt::Key_Space);
  EXPECT_TRUE(waitFor([&] { return !player->isPaused(); }));
  // Closing pauses it before the fade.
  QTest::mouseClick(video->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return player->isPaused(); }));
}

// The editor page's top bar opens the manual from its help icon, in the icon row's own
// slots (not the editor's, where the editor's dialogs go).
TEST_F(IntroVideoTest, ThePagesHelpIconOpensTheManualInTheIconRowsSlots) {
  label_editor::install();  // the page's hooks, as the start-up installs them
  ScopedInterfaceLanguage english{false};
  ScopedLabelEditor scoped;
  LabelEditorController &editor = scoped.editor();
  auto page = std::make_unique<LabelEditor>(&editor, window.get());
  page->resize(window->size());
  page->show();
  step(0);
  label_editor::FunctionIcons *icons = page->topBar()->functionIcons();
  QTest::mouseClick(icons->helpIcon(), Qt::LeftButton, {}, icons->helpIcon()->rect().center());
  step(400);
  // The page and the editor each have overlay controllers of their own, so both are checked: the
  // manual is in the icon row's first slot and the editor's first slot stays empty.
  EXPECT_NE(qobject_cast<LabelEditorUserManual *>(icons->overlayControllers().entry()), nullptr);
  EXPECT_EQ(editor_overlays::of(editor).entry(), nullptr);
  // The manual is removed while the page that owns these slots is still alive.
  icons->overlayControllers().hideOverlay();
  step(0);
}

}  // namespace intro_video_test
