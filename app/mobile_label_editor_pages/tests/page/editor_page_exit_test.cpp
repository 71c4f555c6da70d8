// Leaving the editing screen: the guarded pop, the exit confirmation and the draft.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "support/editor_page_fixture.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace {

class EditorExit : public EditorPageFixture {
 protected:
  // An edit the user made: the document is marked changed.
  void edit() {
    controller->document().pushUndoState();
    controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5)});
    flush();
    ASSERT_TRUE(controller->document().hasUnsavedChanges());
  }
  QWidget *dialog() const { return ShowMobileDialogTips::shownDialog(); }
  void choose(MobileDialogResult result) {
    ASSERT_NE(dialog(), nullptr);
    ShowMobileDialogTips::dismissCurrentDialog(result);
    advance(0);
    framesAfterWorkers(6);  // the draft's thumbnail is drawn and written before the route pops
  }
  int depthBefore = 0;
};

TEST_F(EditorExit, EscapeAsksAndSaveCommitsThenPops) {
  depthBefore = shell->depth();
  open(60, 40);
  edit();
  QTest::keyClick(page, Qt::Key_Escape);
  advance(400);  // the dialog shows after its preparation
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(shell->depth(), depthBefore + 1);
  saveScreen("editor_exit_confirmation");
  QPointer<MobileLabelContentEditorPage> alive(page);
  choose(MobileDialogResult::confirm);
  EXPECT_EQ(shell->depth(), depthBefore);
  EXPECT_FALSE(alive);
  ASSERT_TRUE(committed);
  EXPECT_EQ((*committed)["shapes"].size(), 1u);
  EXPECT_GE(writes, 1);
}

TEST_F(EditorExit, EscapeOnAnOpenDropDownOnlyClosesIt) {
  depthBefore = shell->depth();
  open(60, 40);
  controller->document().setShapes({shape(MobileShapeType::rect, 25, 15, 20, 12)});
  controller->editing().selectShapeAndNavigate(0);
  controller->editing().setPanelMode(1);
  frame();
  frame();
  auto *rotation = page->findChild<LabelEditorDropdown *>(QStringLiteral("positionRotation"));
  ASSERT_NE(rotation, nullptr);
  QTest::mouseClick(rotation, Qt::LeftButton, {}, rotation->rect().center());
  frame();
  ASSERT_TRUE(rotation->isOpen());
  QWidget *focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : page, Qt::Key_Escape);
  advance(400);
  frame();
  EXPECT_FALSE(rotation->isOpen());
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(shell->depth(), depthBefore + 1) << "the editor was left";
  // The next Escape, with nothing open, asks to leave as before.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Escape);
  advance(400);
  EXPECT_NE(dialog(), nullptr);
}

TEST_F(EditorExit, AFailedSaveStaysWithAToast) {
  depthBefore = shell->depth();
  open(60, 40);
  edit();
  writerAnswer = false;
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::confirm);
  EXPECT_EQ(shell->depth(), depthBefore + 1);
  EXPECT_TRUE(ToastManager::instance().isShown());
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
  // The request may come again.
  writerAnswer = true;
  page->requestPop();
  advance(400);
  EXPECT_NE(dialog(), nullptr);
  choose(MobileDialogResult::cancel);
  EXPECT_EQ(shell->depth(), depthBefore + 1);
}

TEST_F(EditorExit, TheBackArrowWithNothingUnsavedLeavesWithoutAsking) {
  depthBefore = shell->depth();
  open(60, 40);
  ASSERT_FALSE(controller->document().hasUnsavedChanges());
  QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
  advance(0);
  EXPECT_EQ(dialog(), nullptr);
  frame();
  EXPECT_EQ(shell->depth(), depthBefore);
}

TEST_F(EditorExit, OncePoppingTheRouteGoesWithoutAsking) {
  depthBefore = shell->depth();
  open(60, 40);
  edit();
  controller->document().setIsPoppingEditorRoute(true);
  EXPECT_TRUE(shell->pop());
  EXPECT_EQ(shell->depth(), depthBefore);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(EditorExit, DiscardDropsTheRecoverySnapshotAndLeaves) {
  depthBefore = shell->depth();
  open(60, 40);
  edit();
  advance(2000);  // the recovery snapshot is saved
  ASSERT_TRUE(Store::instance().hasRecoverySnapshot());
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::middle);
  EXPECT_FALSE(Store::instance().hasRecoverySnapshot());
  EXPECT_EQ(shell->depth(), depthBefore);
}

TEST_F(EditorExit, TheKeyboardClosesFirstThenTheGuidesGoAndTheRoutePops) {
  depthBefore = shell->depth();
  open(60, 40);
  controller->editing().setHasTextInputFocus(true);
  controller->editing().setSnappingLines({QLineF(0, 0, 10, 0)});
  bool guidesGoneWhenPopping = false;
  QObject::connect(&controller->document(), &MobileLabelDocument::isPoppingEditorRouteChanged, controller,
                   [this, &guidesGoneWhenPopping] {
                     guidesGoneWhenPopping = controller->editing().snappingLines().isEmpty();
                   });
  QPointer<Controller> kept(controller);
  mobile_editor_app_bar::EditorRoute route{page, [this] { shell->pop(); }};
  mobile_editor_app_bar::popConfirmedEditorRoute(route, kept);
  advance(150);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(controller->document().isPoppingEditorRoute());
  EXPECT_EQ(shell->depth(), depthBefore + 1);
  advance(100);
  frame();
  EXPECT_TRUE(guidesGoneWhenPopping);
  EXPECT_EQ(shell->depth(), depthBefore);
  EXPECT_FALSE(kept);
}

TEST_F(EditorExit, RequestsWhileOneIsHandledAreIgnored) {
  open(60, 40);
  edit();
  page->requestPop();
  advance(400);
  ASSERT_NE(dialog(), nullptr);
  QWidget *first = dialog();
  EXPECT_TRUE(controller->document().isHandlingExitRequest());
  page->requestPop();
  advance(400);
  EXPECT_EQ(dialog(), first);
  choose(MobileDialogResult::cancel);
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
}

// A saved label with two texts of 16 and 30 points: looking at one of them is no edit.
class EditorExitAfterLooking : public EditorExit {
 protected:
  void openSaved() {
    depthBefore = shell->depth();
    open(60, 40);
    MobileShapeList texts;
    for (const double points : {16.0, 30.0}) {
      MobileShapePtr text = shape(MobileShapeType::text, 20, points, 20, 8);
      text->textContent = QStringLiteral("Text");
      text->textFontSize = MobileTextFontSizePolicy::mmFromDisplay(points);
      texts.push_back(text);
    }
    controller->document().setShapes(texts);
    flush();
    controller->document().markContentSnapshotCommitted(
        std::make_shared<const Json>(controller->document().createContentSnapshot()));
    controller->document().setHasUnsavedChanges(false);
  }
  // Selects the shape as the layer list or a tap does and opens the text panel's style tab.
  void select(int index) {
    controller->editing().selectShapeAndNavigate(index);
    frame();
    if (auto *panel = page->bottomToolbar()->findChild<TextPropertiesPanel *>()) {
      panel->selectTab(1);
    }
    frame();
    frame();
  }
  NumberInputWidget *sizeField() const {
    return page->findChild<NumberInputWidget *>(QStringLiteral("txtFontSz"));
  }
  double shownSize() const {
    NumberInputWidget *field = sizeField();
    return field ? field->text().toDouble() : -1;
  }
};

TEST_F(EditorExitAfterLooking, ASelectedTextLeavesWithoutAsking) {
  openSaved();
  // The layer list's row, then the second text, as a tap would.
  controller->editing().selectLayerAndKeepPanel(0);
  frame();
  select(1);
  ASSERT_NE(sizeField(), nullptr);
  EXPECT_DOUBLE_EQ(shownSize(), 30) << "the panel shows the selected text's size";
  EXPECT_FALSE(controller->document().hasUnsavedChanges());
  EXPECT_FALSE(controller->document().canUndo());
  page->requestPop();
  advance(400);
  EXPECT_EQ(dialog(), nullptr) << "a selection alone asked to save";
  framesAfterWorkers(6);
  EXPECT_EQ(shell->depth(), depthBefore);
}

TEST_F(EditorExitAfterLooking, UndoOfAFontSizeStepShowsTheSizeBeforeIt) {
  openSaved();
  select(0);
  ASSERT_NE(sizeField(), nullptr);
  ASSERT_DOUBLE_EQ(shownSize(), 16);
  QTest::mouseClick(sizeField()->plusButton(), Qt::LeftButton);
  frame();
  EXPECT_DOUBLE_EQ(shownSize(), 16.1);
  controller->document().undo();
  frame();
  EXPECT_DOUBLE_EQ(shownSize(), 16);
  EXPECT_TRUE(controller->document().canRedo());
  controller->document().redo();
  frame();
  EXPECT_DOUBLE_EQ(shownSize(), 16.1);
  controller->document().undo();
  frame();
  EXPECT_FALSE(controller->document().canUndo());
  // Back where it was saved, the saved legacy layer included.
  EXPECT_EQ(controller->document().createContentSnapshot(), *controller->committedContentSnapshot());
}

TEST_F(EditorExitAfterLooking, ANewTextTakesTheSizeThePanelLastShowed) {
  openSaved();
  const double saved = controller->document().textFontSize();
  select(1);
  EXPECT_DOUBLE_EQ(controller->document().textFontSize(), saved) << "the saved layer changed";
  controller->editing().setPendingTextContent(QStringLiteral("New"));
  controller->editing().addTextWidget();
  frame();
  const MobileShapeList &shapes = controller->document().shapes();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_NEAR(MobileTextFontSizePolicy::displayFromMm(shapes.back()->textFontSize), 30, 0.05);
}
}  // namespace
