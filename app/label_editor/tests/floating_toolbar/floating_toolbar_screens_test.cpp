// Pictures of the floating toolbar for review; each also checks what shows.
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/floating_toolbar.h"
#include "label_editor/views/sidebar/controls/center_drop_down.h"
#include "shell/overlay_controllers.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace floating_toolbar_screens_test {

// Each test builds an area of the width it needs on one shared editor. Pixel checks compare
// lightness only, with wide margins, so small changes in drawing do not break them.
class FloatingToolbarScreensTest : public ::testing::Test {
 protected:
  // The area works on the editor inside `scoped`, so it goes first.
  ~FloatingToolbarScreensTest() override { area.reset(); }

  void showArea(int width) {
    // The old area is destroyed before the new one is made, so two areas do not share the editor.
    area.reset();
    area = std::make_unique<EditableArea>(&scoped.editor());
    area->resize(width, 600);
    area->show();
    QApplication::setActiveWindow(area.get());
    // Overlays such as the barcode menus are placed in this area, so the root must be set again
    // for each new one.
    shell::overlay_host::setRoot(area.get());
    testing_support::stepClock(clock, 0);
  }
  static QString screensDir() {
    // The environment variable overrides the folder. mkpath() also creates missing parents and
    // accepts a folder that already exists.
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/floating_toolbar_screens"));
    QDir().mkpath(dir);
    return dir;
  }
  QImage grabScreen(const QString &name) {
    // 400 ms is the rest time after which a tooltip shows, so a hovered button has its tooltip in
    // the picture.
    testing_support::stepClock(clock, 400);
    const QImage image = area->grab().toImage();
    image.save(screensDir() + "/" + name + ".png");
    return image;
  }
  FloatingToolbar &toolbar() { return *area->floatingToolbar(); }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  ScopedLabelEditor scoped;
  std::unique_ptr<EditableArea> area;
};

TEST_F(FloatingToolbarScreensTest, TheBarInNarrowMiddleAndWideAreas) {
  for (int width : {600, 900, 1400}) {
    showArea(width);
    const QImage image = grabScreen(QStringLiteral("toolbar_%1").arg(width));
    const QRect bar = toolbar().geometry();
    // The dark panel under the bar's middle, the canvas's grey beside it.
    EXPECT_LT(image.pixelColor(bar.center().x(), bar.top() + 2).lightness(), 80) << width;
    EXPECT_GT(image.pixelColor(bar.right() + 4, bar.center().y()).lightness(), 150) << width;
  }
}

TEST_F(FloatingToolbarScreensTest, AHoveredButtonWithItsTooltip) {
  showArea(900);
  ToolbarButton *button = toolbar().button(5);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The event is sent straight to the button, so the test does not depend on where the real
  // pointer is.
  QApplication::sendEvent(button, &enter);
  const QImage image = grabScreen(QStringLiteral("toolbar_hover_tooltip"));
  QLabel *tip = button->tooltip()->shownLabel();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), "Barcode");
  // Above the button.
  EXPECT_LT(tip->geometry().bottom(), button->mapTo(area.get(), QPoint(0, 0)).y());
  // The lighter square behind the hovered icon, not behind its neighbour's.
  const QPoint corner = button->mapTo(area.get(), QPoint(4, 4));
  // Both samples lie 4 px in from the button's corner, at the same place in each, so only the
  // hover square can make them differ.
  const QPoint neighbour = toolbar().button(4)->mapTo(area.get(), QPoint(4, 4));
  EXPECT_GT(image.pixelColor(corner).lightness(), image.pixelColor(neighbour).lightness() + 10);
}

TEST_F(FloatingToolbarScreensTest, BothBarcodeMenusOpenUpward) {
  showArea(1200);
  for (int index : {5, 6}) {
    ToolbarButton *button = toolbar().button(index);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Waits out the delay before opening and the growth of the list; a picture taken sooner would
    // show it at part of its height.
    testing_support::stepClock(clock, CenterDropDown::OpenAfterMs + CenterDropDown::GrowMs);
    auto *menu = qobject_cast<CenterDropDown *>(area->overlayControllers().entry());
    ASSERT_NE(menu, nullptr);
    grabScreen(index == 5 ? QStringLiteral("toolbar_barcode_menu")
                          : QStringLiteral("toolbar_2d_barcode_menu"));
    // Both values are in the area's coordinates, where y grows downward: the list must end at or
    // above the button's top edge.
    EXPECT_LE(menu->listGeometry().bottom(), button->mapTo(area.get(), QPoint(0, 0)).y());
    area->overlayControllers().hideOverlay();
    // Gives the hidden menu time to go before the next button is clicked.
    testing_support::stepClock(clock, 400);
  }
}

}  // namespace floating_toolbar_screens_test
