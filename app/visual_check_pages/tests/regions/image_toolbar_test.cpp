// The image toolbar: which chips are present and what they show by window width, the
// show-all chip, the jumps through a category, the mouse-mode drop-down and the zoom.
#include "page/page_fixture.h"

#include "shell/widgets/overlays_dropdown.h"
#include "visual_check_pages/visual_area_toolbar.h"

#include <QPushButton>
#include <QScrollArea>

namespace visual_check_page_test {
namespace {

// Tests change the controller or press the toolbar's own handlers, then compare the widgets in the
// band with the controller's state. The helpers look widgets up by object name and skip those
// hidden within the band, so a name may belong to several widgets as long as the visible one is
// right. After a change that alters the band, settle has to run before its texts are read. Jumps,
// zoom steps and mode choices work in the other direction: they are called on the toolbar and read
// back from the controller.
class ImageToolbarTest : public PageTest {
 protected:
  TopToolbar &toolbar() { return *area().toolbar(); }
  QStringList chipNames() {
    QStringList names;
    // Cuts the five characters of "chip_", so "chip_error" gives "error". The names come in the
    // order of the band's children, and the expected lists rely on that order. isVisibleTo asks
    // about visibility within the band, whether or not the window itself is on screen.
    for (QPushButton *b : toolbar().band()->findChildren<QPushButton *>())
      if (b->objectName().startsWith(QStringLiteral("chip_")) && b->isVisibleTo(toolbar().band()))
        names << b->objectName().mid(5);
    return names;
  }
  QString textOf(const QString &name) {
    for (QPushButton *b : toolbar().band()->findChildren<QPushButton *>(name))
      if (b->isVisibleTo(toolbar().band()))
        return b->text();
    // A text no button carries, so a missing button fails the comparison with a readable value.
    return QStringLiteral("<none>");
  }
  bool hasTitle() {
    for (QWidget *w : toolbar().band()->findChildren<QWidget *>(QStringLiteral("toolbarTitle")))
      if (w->isVisibleTo(toolbar().band()))
        return true;
    return false;
  }
  void settle() {
    // Two passes: the first may queue further work, such as layout after a rebuild, which the
    // second then handles.
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

TEST_F(ImageToolbarTest, ChipsArePresentByTheirCategoriesRegions) {
  openPage();
  controller->selectableRects = {region(0, {200, 100, 80, 60}, RectType::normal)};
  // Writing the list directly notifies nobody, so the signal is sent by hand.
  emit controller->changed();
  settle();
  // Only a normal region was set, yet "all" and "error" are there too: these two chips do not wait
  // for regions of their own.
  EXPECT_EQ(chipNames(), (QStringList{"all", "error", "normal"}));
  fillResult();
  settle();
  EXPECT_EQ(chipNames(), (QStringList{"all", "error", "normal", "accepted", "barcode", "noVerify"}));
  // 2 detected + 1 drawn + 1 barcode + 2 errors.
  EXPECT_EQ(textOf(QStringLiteral("chip_all")), QStringLiteral("Show all (6)"));
  // The drawn region counts as accepted beside the accepted one of the two detected. With one
  // plain adhesion region the sum is 1 + 2 + 1 + 2 = 6; the skip-check region has a chip but is
  // left out of that total.
  EXPECT_EQ(textOf(QStringLiteral("chip_accepted")), QStringLiteral("Accepted (2)"));
}

TEST_F(ImageToolbarTest, ShowAllHidesFourAndKeepsSkipCheckThenShowsFive) {
  openPage();
  fillResult();
  top_toolbar::showAllClicked(*controller);
  // Negating the whole "or" demands that all four flags are off, not just one of them.
  EXPECT_FALSE(controller->showErrorRects || controller->showNormalRects || controller->showAcceptedRects ||
               controller->showBarcodeRects);
  EXPECT_TRUE(controller->showNoVerifyRects);
  // Switches off the last visible category by hand. The next click then finds nothing shown and
  // turns on all five, skip-check included, so showing is not the exact reverse of hiding.
  controller->toggleRectVisibility(QStringLiteral("noVerify"));
  top_toolbar::showAllClicked(*controller);
  EXPECT_TRUE(controller->showErrorRects && controller->showNormalRects && controller->showAcceptedRects &&
              controller->showBarcodeRects && controller->showNoVerifyRects);
}

TEST_F(ImageToolbarTest, JumpsCycleThroughACategoryAndRestartAfterItShrinks) {
  openPage();
  fillResult();
  QStringList lines;
  toolbar().consoleListener = [&](const QString &line) { lines << line; };
  const QList<QRectF> errors = top_toolbar::jumpList(*controller, QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 2);
  // Three jumps over two errors give #1, #2 and #1 again, so the cursor wraps at the end of the
  // list.
  for (int i = 0; i < 3; ++i)
    toolbar()._jumpToNextRect(QStringLiteral("error"), errors);
  EXPECT_EQ(lines,
            (QStringList{"跳转到 Errors 矩形 #1/2", "跳转到 Errors 矩形 #2/2", "跳转到 Errors 矩形 #1/2"}));
  EXPECT_NEAR(controller->zoomValue, 3.0, 1e-5);
  toolbar()._jumpToNextRect(QStringLiteral("noVerify"),
                            top_toolbar::jumpList(*controller, QStringLiteral("noVerify")));
  // The zoom of a jump depends on the category: 3.0 for an error, 1.2 for a skip-check region.
  EXPECT_NEAR(controller->zoomValue, 1.2, 1e-5);

  // Cursor at 4 of five; the list shrinks to two: the next jump takes the first.
  const QList<QRectF> five = {{1, 1, 2, 2}, {3, 3, 2, 2}, {5, 5, 2, 2}, {7, 7, 2, 2}, {9, 9, 2, 2}};
  toolbar()._jumpToNextRect(QStringLiteral("normal"), five);
  for (int i = 0; i < 3; ++i)
    toolbar()._jumpToNextRect(QStringLiteral("normal"), five);
  // Slot 1 is the cursor of the normal category. Four jumps bring it to 4, which points at the
  // fifth entry; the earlier error and skip-check jumps did not move it, so categories keep
  // separate cursors.
  EXPECT_EQ(toolbar().jumpCursors()[1], 4);
  toolbar()._jumpToNextRect(QStringLiteral("normal"), five.mid(0, 2));
  EXPECT_EQ(lines.last(), QStringLiteral("跳转到 Adhesion 矩形 #1/2"));

  // An empty category: the tip, nothing else.
  QStringList tips;
  toolbar().onTip = [&](const QString &m) { tips << m; };
  // Remembered because a jump sets the zoom: an unchanged value is how the test sees that no jump
  // took place.
  const double zoom = controller->zoomValue;
  toolbar()._jumpToNextRect(QStringLiteral("barcode"), {});
  EXPECT_EQ(tips, QStringList{QStringLiteral("No Barcodes regions to jump to")});
  EXPECT_EQ(controller->zoomValue, zoom);
  // The list is full this time, so it is the unknown name that stops the jump.
  toolbar()._jumpToNextRect(QStringLiteral("other"), five);  // not a category
  EXPECT_EQ(controller->zoomValue, zoom);
}

TEST_F(ImageToolbarTest, ZoomButtonsStopAtTheirBounds) {
  openPage();
  fillResult();
  // Starts so near the lower bound that one step would cross it. The click must leave 0.15 as it
  // is, not pull it to the bound; 7.95 below does the same at the upper end.
  controller->zoomInOut(0.15, controller->viewPortSize);
  toolbar().zoomOutClicked();
  EXPECT_NEAR(controller->zoomValue, 0.15, 1e-5);
  controller->zoomInOut(7.95, controller->viewPortSize);
  toolbar().zoomInClicked();
  EXPECT_NEAR(controller->zoomValue, 7.95, 1e-5);
  controller->zoomInOut(1.0, controller->viewPortSize);
  // Ten clicks take 1.0 to 2.0, which is 0.1 a click. 0.1 has no exact binary form, so the sum is
  // compared with a tolerance.
  for (int i = 0; i < 10; ++i)
    toolbar().zoomInClicked();
  settle();
  EXPECT_EQ(textOf(QStringLiteral("zoomValue")), QStringLiteral("200%"));
  EXPECT_NEAR(toolbar().scale(), 2.0, 1e-5);
}

TEST_F(ImageToolbarTest, WindowWidthsChangeLabelsCountsAngleAndTitle) {
  struct Case {
    QSize window;
    const char *adhesion;
    const char *all;
    bool angle;
    bool title;
    const char *screen;
  };
  const Case cases[] = {
      {{850, 700}, "Adh.", "All", false, false, "visual_check_toolbar_narrow"},
      {{1000, 700}, "Adhesion (1)", "Show all (6)", true, false, "visual_check_toolbar_compact"},
      {{1920, 1080}, "Adhesion (1)", "Show all (6)", true, true, "visual_check_toolbar_wide"},
  };
  openPage();
  fillResult();
  // One page goes through all the widths, so the toolbar has to redo its labels on a resize and
  // not just when it is built.
  for (const Case &c : cases) {
    resizeWindow(c.window);
    settle();
    EXPECT_EQ(textOf(QStringLiteral("chip_normal")), QString::fromUtf8(c.adhesion)) << c.screen;
    EXPECT_EQ(textOf(QStringLiteral("chip_all")), QString::fromUtf8(c.all)) << c.screen;
    EXPECT_EQ(textOf(QStringLiteral("rotateButton")).contains(QStringLiteral("0°")), c.angle) << c.screen;
    EXPECT_EQ(hasTitle(), c.title) << c.screen;
    saveScreen(QString::fromLatin1(c.screen));
  }
}

TEST_F(ImageToolbarTest, TheMouseModeButtonReadsRegionToolUntilAModeIsChosen) {
  openPage();
  fillResult();
  EXPECT_TRUE(textOf(QStringLiteral("mouseModeButton")).startsWith(QStringLiteral("Region Tool")));
  toolbar().openMouseModeMenu();
  clock.advance(400);
  settle();
  // Searched from the window, since the drop-down need not be a child of the toolbar.
  ASSERT_NE(window->findChild<ui_widgets::OverlayDropdown *>(), nullptr);
  saveScreen(QStringLiteral("visual_check_mouse_mode_menu"));
  // Entry 0 turns the text into "Default", so "Region Tool" stands for no choice made yet and not
  // for the default mode.
  toolbar().chooseMouseMode(0);
  settle();
  EXPECT_TRUE(textOf(QStringLiteral("mouseModeButton")).startsWith(QStringLiteral("Default")));
  toolbar().chooseMouseMode(3);
  settle();
  EXPECT_EQ(controller->mouseMode, MouseMode::addNoVerify);
  EXPECT_TRUE(textOf(QStringLiteral("mouseModeButton")).startsWith(QStringLiteral("Add skip-check")));
  toolbar().chooseMouseMode(7);  // outside the list: ignored
  EXPECT_EQ(controller->mouseMode, MouseMode::addNoVerify);

  // The button fits its widest text at 12 px plus 53, never below the base.
  EXPECT_EQ(top_toolbar::calcCompactWidth({QStringLiteral("x")}, top_toolbar::WidthClass::of(1920)), 160);
  EXPECT_EQ(top_toolbar::calcCompactWidth({QStringLiteral("x")}, top_toolbar::WidthClass::of(850)), 110);
  EXPECT_GT(top_toolbar::calcCompactWidth({QString(40, QLatin1Char('W'))}, top_toolbar::WidthClass::of(1920)),
            160);
}

TEST_F(ImageToolbarTest, TheRotateTooltipGivesTheAngleAndTheHandleHidesTheBand) {
  openPage();
  fillResult();
  controller->rotateClockwise90();
  settle();
  auto *rotate = toolbar().band()->findChild<QPushButton *>(QStringLiteral("rotateButton"));
  // Several buttons may carry this name and findChild returns the first, visible or not, so the
  // loop prefers one that is visible in the band.
  for (QPushButton *b : toolbar().band()->findChildren<QPushButton *>(QStringLiteral("rotateButton")))
    if (b->isVisibleTo(toolbar().band()))
      rotate = b;
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->accessibleDescription(), QStringLiteral("Rotate 90° clockwise (now 90°)"));
  EXPECT_TRUE(toolbar().expanded());
  toolbar().toggleExpanded();
  EXPECT_FALSE(toolbar().band()->isVisible());
  // Folding hides the band but leaves the toolbar at the height of its handle, so it can be opened
  // again.
  EXPECT_EQ(toolbar().height(), TopToolbar::HandleHeight);
}

}  // namespace
}  // namespace visual_check_page_test
