// The editor page's layout in two window sizes, pictured under $ZANTOR_SCREENS_DIR
// (default /tmp/label_editor_screens).
#include "label_editor/label_editor_page.h"
#include "core/manual_clock.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor_scope.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "support/test_elements.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the whole page around a scoped editor and checks widths, titles, the welcome switch,
// scope lookup and the first-frame hook. showPage makes a page of the size left beside the
// navigation and ensures a document is open; addTextAndBox then fills the label. The editor
// belongs to the fixture and outlives the pages, so tabs and elements stay in it when a page goes.
// Timed work moves when a test advances the manual clock.
class LabelEditorPageTest : public ::testing::Test {
 protected:
  // Declaration order matters: the manual clock is installed before the editor is created, and it
  // is removed after the editor is gone.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  ScopedLabelEditor scoped;
  LabelEditorController &editor = scoped.editor();

  // The page with one untitled document open (it opens on the welcome screen).
  std::unique_ptr<LabelEditor> showPage(int windowWidth, int windowHeight) {
    auto page = std::make_unique<LabelEditor>(&editor);
    page->resize(LabelEditor::pageWidthFor(windowWidth), windowHeight);
    page->show();
    QApplication::processEvents();
    // A second page in the same test finds the tab the first one opened, so the count stays at one
    // document.
    if (editor.tabManager()->tabs().isEmpty())
      editor.tabManager()->addTab();
    QApplication::processEvents();
    return page;
  }

  // One text and one box on the label, as a document read from a file has them.
  void addTextAndBox() {
    // Positions are given relative to the label's own corner, so both elements keep their place on
    // it wherever the canvas puts the label.
    const QPointF corner = editor.settingsManager()->getLabelPosition();
    auto text = std::make_shared<TextWidgetController>(&editor, "text");
    nlohmann::ordered_json textEntry = text->returnCopyValues();
    editor.addLabelItem(text, textEntry);
    // The setters come first and the listeners are told once at the end, when the position is
    // complete.
    text->setXPos(corner.x() + 60);
    text->setYPos(corner.y() + 60);
    text->notifyListeners();
    auto box = std::make_shared<FillBoxesController>(&editor, "box");
    editor.addLabelItem(
        box, nlohmann::ordered_json{{"uuid", "box"}, {"values", nlohmann::ordered_json::object()}});
    box->setXPos(corner.x() + 60);
    box->setYPos(corner.y() + 220);
    box->setWidthValue(400);
    box->setHeightValue(160);
    box->notifyListeners();
  }

  static void save(QWidget &page, const QString &name) {
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens"));
    QDir().mkpath(dir);
    page.grab().save(dir + "/" + name + ".png");
  }
};

// The expected numbers of one window size. The canvas gets what the side columns leave: 1200 - 53
// = 1147, less 175 and 277 is 695, and 693 is expected, 2 pixels less. For 1920 it is 1680, then
// 1228, and 1226 is expected.
struct PageSize {
  int windowWidth, windowHeight;
  int navigation, canvasWidth;
  const char *picture;
};

TEST_F(LabelEditorPageTest, TheWorkingRowSharesTheWindowLessTheNavigation) {
  for (const PageSize size : {PageSize{1200, 720, 53, 693, "editor_page_1200x720"},
                              PageSize{1920, 1080, 240, 1226, "editor_page_1920x1080"}}) {
    auto page = showPage(size.windowWidth, size.windowHeight);
    addTextAndBox();
    page->canvas()->centreOnCanvas(QPointF(5000, 5000));
    QApplication::processEvents();
    EXPECT_EQ(LabelEditor::navigationWidthFor(size.windowWidth), size.navigation);
    EXPECT_EQ(page->width(), size.windowWidth - size.navigation);
    EXPECT_EQ(page->canvas()->width(), size.canvasWidth) << size.picture;
    EXPECT_EQ(page->leftBarSlot()->width(), 175);
    EXPECT_EQ(page->detailTree()->width(), 277);
    EXPECT_EQ(page->topBarSlot()->height(), LabelEditor::topBarHeight);
    EXPECT_EQ(page->topBar()->width(), label_editor::Topbar::widthFor(size.windowWidth));
    EXPECT_EQ(page->leftBar()->width(), 175);
    // The row has the window's height less the top bar and one more pixel.
    EXPECT_EQ(page->editingRow()->height(), size.windowHeight - LabelEditor::topBarHeight - 1);
    // The detail tree ends at the page's right edge: in the 1200 window it starts at 1147 - 277 =
    // 870.
    EXPECT_EQ(page->detailTree()->x(), page->width() - 277);
    save(*page, size.picture);
    // The editor is shared by both passes, and the next one adds elements under the same keys
    // "text" and "box".
    editor.clearLabelItems();
  }
}

TEST_F(LabelEditorPageTest, ItsFirstDocumentShowsTheLabelSettings) {
  auto page = showPage(1200, 720);
  ASSERT_EQ(editor.tabManager()->tabs().size(), 1);
  EXPECT_EQ(editor.tabManager()->activeTab()->title, "Untitled");
  EXPECT_FALSE(page->showsWelcome());
  EXPECT_TRUE(page->detailTree()->showsLabelSettings());
  EXPECT_EQ(page->detailTree()->titleText(), "Label:");
  // A current element shows its own panel; clearing the selection the label's again.
  addTextAndBox();
  // The title and detail are compared with the element's own name and description, so the check
  // holds whatever those texts are.
  editor.setCurrentWidgetController(editor.widgetManager()->element("box"));
  EXPECT_EQ(page->detailTree()->titleText(), editor.widgetManager()->element("box")->name());
  EXPECT_EQ(page->detailTree()->detailText(), editor.widgetManager()->element("box")->description());
  editor.clearSelection();
  EXPECT_TRUE(page->detailTree()->showsLabelSettings());
  EXPECT_EQ(page->detailTree()->titleText(), "Label:");
}

TEST_F(LabelEditorPageTest, TheWelcomeSlotShowsWhileTheTabManagerAsksForIt) {
  auto page = showPage(1200, 720);
  ASSERT_FALSE(page->showsWelcome());
  // Kept to prove at the end that the editing row was hidden and shown again, not rebuilt.
  EditableArea *canvasBefore = page->designArea();
  // The last tab closed: the welcome screen; a new tab: the same editing row again.
  auto closing = editor.tabManager()->closeTab(0);
  // Closing finishes over clock time, so the loop advances in steps of 20 ms, at most 50 of them,
  // or one second. If the welcome screen never comes, the loop ends and the check below fails
  // instead of hanging.
  for (int i = 0; i < 50 && !editor.tabManager()->showWelcome(); ++i) {
    clock.advance(20);
    QApplication::processEvents();
  }
  EXPECT_TRUE(editor.tabManager()->showWelcome());
  EXPECT_TRUE(page->showsWelcome());
  editor.tabManager()->addTab();
  // No events are processed after addTab, so the page has to switch back within the call.
  EXPECT_FALSE(page->showsWelcome());
  EXPECT_EQ(page->designArea(), canvasBefore);
}

TEST_F(LabelEditorPageTest, ScreensBelowThePageFindItsScope) {
  auto page = showPage(1200, 720);
  // The search starts at the canvas viewport, deep inside the page, and must reach the page's own
  // scope through the parents.
  EditorScope *scope = EditorScope::of(page->canvas()->viewport());
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope, page->scope());
  EXPECT_EQ(scope->editor(), &editor);
  EXPECT_EQ(scope->widgetManager(), editor.widgetManager());
  // Two calls must give the same object, so screens that ask separately share one print service.
  EXPECT_EQ(&scope->printTransportService(), &scope->printTransportService());
  // A widget without a parent is under no page, and the lookup answers null.
  QWidget outside;
  EXPECT_EQ(EditorScope::of(&outside), nullptr);
}

TEST_F(LabelEditorPageTest, TheFirstFrameHookRunsOnceWhileThePageIsShown) {
  int runs = 0;
  // The page's start-up installed the intro video's hook: put it back after.
  const auto installed = LabelEditor::afterFirstFrameHook();
  // The hook is static and so shared by all pages. The lambda refers to the local counter, so it
  // must not stay installed after this test.
  LabelEditor::setAfterFirstFrameHook([&](LabelEditor &) { ++runs; });
  {
    auto page = showPage(1200, 720);
    // showPage processes events but does not move the clock; this millisecond lets the hook run.
    // Hiding and showing the page again must not run it a second time.
    clock.advance(1);
    page->hide();
    page->show();
    clock.advance(1);
    EXPECT_EQ(runs, 1);
    // Closed before its first frame was followed up: nothing runs.
    auto closed = showPage(1200, 720);
    // Hidden before the clock moves, so its follow-up finds it closed and the count stays at 1.
    closed->hide();
    clock.advance(1);
    EXPECT_EQ(runs, 1);
  }
  // Both pages are already destroyed at the end of the block, so none of them sees the hook
  // change.
  LabelEditor::setAfterFirstFrameHook(installed);
}

}  // namespace
