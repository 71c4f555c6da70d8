// An arrow key nudges the element a user clicked, in the editor's own window: the
// click and the key go through the window as the windowing system delivers them, not
// to a widget picked by the test. Once more on a real X server (scripts/test).
#include "file_flows_fixture.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/views/design_area/design_area.h"
#include "testing/real_display.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

class NudgeInWindow : public FileFlowsFixture {
 protected:
  void SetUp() override {
    KeyEvents::clearHeldKeys();
    file = path("nudge.znte");
    // Near the middle of the 70 x 30 mm label, which the canvas centres.
    writeDocument(file, document({{"labelWidth", 70.0}, {"labelHeight", 30.0}, {"tphDpi", 0}},
                                 {textEntry("t1", 4900, 4950)}));
    page = std::make_unique<LabelEditor>(&editor);
    page->resize(LabelEditor::pageWidthFor(1400), 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    run(files()->openFileDirectly(file));
    settle();
    ASSERT_NE(element(), nullptr);
    ASSERT_TRUE(page->canvas()->viewport()->rect().contains(
        page->canvas()->viewport()->mapFrom(page.get(), elementInWindow())));
  }
  void TearDown() override {
    page.reset();
    KeyEvents::clearHeldKeys();
  }

  WidgetSpecificController *element() { return editor.widgetManager()->element(QStringLiteral("t1")); }
  QPointF itemCentre() {
    ElementItem *item = page->canvas()->itemFor(element());
    return item ? item->sceneBoundingRect().center() : QPointF();
  }
  // Where the element's centre is in the window.
  QPoint elementInWindow() {
    LabelCanvasView *view = page->canvas();
    return view->viewport()->mapTo(page.get(), view->mapFromScene(itemCentre()));
  }
  void settle() {
    for (int i = 0; i < 5; ++i) {
      testing_support::stepClock(clock, 50);
      QApplication::processEvents();
    }
  }

  // Clicks the element, presses the right arrow, then saves with Control+S: all
  // through the window. The element moves one unit, the tab shows the change, the
  // file keeps it, and the canvas has not scrolled under the rulers.
  void clickNudgeAndSave() {
    QWindow *window = page->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, elementInWindow());
    settle();
    ASSERT_EQ(editor.currentWidgetController(), element()) << "the click selects the element";
    const double before = element()->xPos();
    const QPoint shownBefore = elementInWindow();
    QTest::keyClick(window, Qt::Key_Right);
    settle();
    EXPECT_EQ(element()->xPos(), before + 1);
    EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
    EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
    LabelCanvasView *view = page->canvas();
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    // The element is where the design area's transform puts it: one unit on.
    EXPECT_LE(std::abs(elementInWindow().y() - shownBefore.y()), 1);
    EXPECT_LE(elementInWindow().x() - shownBefore.x(), 2);
    // A second click still finds it.
    editor.clearSelection();
    settle();
    QTest::mouseClick(window, Qt::LeftButton, {}, elementInWindow());
    settle();
    EXPECT_EQ(editor.currentWidgetController(), element());

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    settle();
    run(editor.computerFiles()->saveFile());
    const Json saved = readDocument(file);
    ASSERT_EQ(saved["widgetobjects"].size(), 1u);
    EXPECT_EQ(saved["widgetobjects"][0]["values"]["xPos"], before + 1);
    EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  }

  // Return pressed in a dialog closes it; its release never comes to the program.
  void closeADialogWithReturn() {
    QDialog dialog;
    auto *open = new QPushButton(QStringLiteral("Open"), &dialog);
    open->setDefault(true);
    QObject::connect(open, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(200, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyPress(dialog.windowHandle(), Qt::Key_Return);
    settle();
    ASSERT_FALSE(dialog.isVisible()) << "Return closes the dialog";
  }

  QString file;
  std::unique_ptr<LabelEditor> page;
};

TEST_F(NudgeInWindow, AClickedElementMovesByTheArrowKeyAndTheFileKeepsIt) {
  clickNudgeAndSave();
}

// A key whose release reached no window of the program (here: Return closed the dialog
// it was pressed in, as opening a file does) blocks no shortcut after the next click.
TEST_F(NudgeInWindow, AKeyReleasedOutsideTheProgramBlocksNoNudge) {
  closeADialogWithReturn();
  clickNudgeAndSave();
}

// A key still held when the mouse is pressed (its release went to no window of the
// program) blocks no nudge after the click, with no window hidden on the way: the
// press alone forgets it.
TEST_F(NudgeInWindow, AKeyHeldWhenTheMouseIsPressedBlocksNoNudge) {
  QTest::keyPress(page->windowHandle(), Qt::Key_Return);
  settle();
  ASSERT_FALSE(KeyEvents::heldKeys().isEmpty()) << "the key is held";
  ASSERT_TRUE(page->isVisible());
  clickNudgeAndSave();
}

// An arrow key with nothing to nudge leaves the canvas where the design area put it.
TEST_F(NudgeInWindow, AnArrowWithNothingSelectedDoesNotScrollTheCanvas) {
  // A click on the canvas beside the label: the canvas has the keys, nothing is current.
  LabelCanvasView *view = page->canvas();
  QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {},
                    view->viewport()->mapTo(page.get(), QPoint(12, 12)));
  settle();
  ASSERT_EQ(editor.currentWidgetController(), nullptr);
  const QPoint before = elementInWindow();
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End})
    QTest::keyClick(page->windowHandle(), key);
  settle();
  EXPECT_EQ(page->canvas()->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(page->canvas()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(elementInWindow(), before);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
}

class NudgeInWindowOnRealDisplay : public NudgeInWindow {
 protected:
  void SetUp() override {
    if (!testing_support::onRealDisplay())
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    NudgeInWindow::SetUp();
  }
};

TEST_F(NudgeInWindowOnRealDisplay, AClickedElementMovesByTheArrowKeyAndTheFileKeepsIt) {
  closeADialogWithReturn();
  clickNudgeAndSave();
}

}  // namespace
