// The editor's own keys act underneath the manual and the video.
#include "label_editor/utils/key_events.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "shell/overlay_controllers.h"
#include "support/editor_fixture.h"
#include "testing/clock_steps.h"
#include "video_player/mpv_player.h"
#include "video_player/video_view.h"

#include <QApplication>
#include <QTest>

namespace help_over_editor_test {

// Puts an EditableArea on screen as the overlay root, so that the editor and the overlays compete
// for the same key presses.
class HelpOverEditorTest : public EditorFixture {
 protected:
  HelpOverEditorTest() {
    // The null audio output lets mpv run without a sound device. It is set before a test creates a
    // player.
    MpvPlayer::setExtraOptions({{"ao", "null"}});
    KeyEvents::clearHeldKeys();
    area = std::make_unique<EditableArea>(&editor);
    area->resize(1280, 720);
    area->show();
    QApplication::setActiveWindow(area.get());
    shell::overlay_host::setRoot(area.get());
    testing_support::stepClock(clock, 0);
  }
  // Order matters: the controllers go first, then the deferred deletes run while the area that
  // hosts the overlays still exists, and the root is cleared before the area itself is destroyed.
  ~HelpOverEditorTest() override {
    overlays.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::overlay_host::setRoot(nullptr);
    area.reset();
    KeyEvents::clearHeldKeys();
  }
  // Sent to the window, not to a chosen widget, so Qt routes the key as it would a real one. The
  // handle exists once show() has run.
  void press(Qt::Key key) { QTest::keyClick(area->windowHandle(), key); }
  void step(qint64 ms) { testing_support::stepClock(clock, ms); }

  std::unique_ptr<EditableArea> area;
  std::unique_ptr<shell::OverlayControllers> overlays = std::make_unique<shell::OverlayControllers>();
};

TEST_F(HelpOverEditorTest, TheEditorsKeysStillActUnderTheManualAndTheVideo) {
  user_manual::open(*overlays);
  step(400);
  ASSERT_NE(overlays->entry(), nullptr);
  // H toggles this flag, so the first press must change it and the second, under the video, must
  // bring it back to this value.
  const bool pan = editor.cursorChange();
  press(Qt::Key_H);
  EXPECT_NE(editor.cursorChange(), pan);

  overlays->showOverlay1(std::make_unique<LabelEditorIntroVideo>(*overlays, true));
  step(400);
  auto *video = qobject_cast<LabelEditorIntroVideo *>(overlays->entry1());
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->videoView()->hasFocus());
  press(Qt::Key_H);
  EXPECT_EQ(editor.cursorChange(), pan);
  // Escape, which the editor leaves alone, reaches the video's controls.
  video->_toggleFullscreen();
  press(Qt::Key_Escape);
  EXPECT_FALSE(video->enlarged());
  EXPECT_EQ(overlays->entry1(), video);
}

}  // namespace help_over_editor_test
