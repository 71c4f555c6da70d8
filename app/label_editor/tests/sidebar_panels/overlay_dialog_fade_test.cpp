// The shared build-in of the editor's dialogs: the fade runs up to its shown level and
// the dialog takes the focus once the delay has passed, never while it is closing.
#include "label_editor/views/overlay_dialog_fade.h"
#include "shell/widgets/clock_animation.h"
#include "sidebar_panels/sidebar_panels_fixture.h"

namespace {

class OverlayDialogFadeInTest : public SidebarPanelsTest {
 protected:
  QWidget *dialog = nullptr;
  QWidget *other = nullptr;
  ui_widgets::ClockAnimation fade{0};
  bool closing = false;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    other = mount(new QWidget());
    other->setFocusPolicy(Qt::StrongFocus);
    dialog = mount(new QWidget());
    dialog->setFocusPolicy(Qt::StrongFocus);
    other->setFocus();
    settle();
  }
};

TEST_F(OverlayDialogFadeInTest, FadesUpToTheShownLevelAndTakesTheFocusAfterTheDelay) {
  overlay_dialog::fadeIn(*dialog, fade, 0.99, 450, 550, [this] { return closing; });
  step(450);
  EXPECT_DOUBLE_EQ(fade.value(), 0.99);
  EXPECT_FALSE(dialog->hasFocus()) << "the focus waits for its delay, not for the fade";
  step(99);
  EXPECT_FALSE(dialog->hasFocus());
  step(1);
  settle();
  EXPECT_TRUE(dialog->hasFocus());
}

TEST_F(OverlayDialogFadeInTest, ADialogClosingBeforeTheDelayLeavesTheFocusWhereItIs) {
  overlay_dialog::fadeIn(*dialog, fade, 1, 450, 550, [this] { return closing; });
  step(300);
  closing = true;
  step(300);
  settle();
  EXPECT_FALSE(dialog->hasFocus());
  EXPECT_TRUE(other->hasFocus());
}

TEST_F(OverlayDialogFadeInTest, ADialogGoneBeforeTheDelayIsNotTouched) {
  overlay_dialog::fadeIn(*dialog, fade, 1, 450, 550, [this] { return closing; });
  delete dialog;
  dialog = nullptr;
  step(600);
  settle();
  EXPECT_TRUE(other->hasFocus());
}

}  // namespace
