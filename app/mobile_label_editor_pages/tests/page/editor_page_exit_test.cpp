// Leaving the editing screen: the guarded pop, the exit confirmation and the draft.

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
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

// Opens the editor as one more route on the shell, changes the label or leaves it as it is, asks
// to leave by key, button or call, and checks the shell's depth, the dialog and the committed
// label. A request is followed by advance(400), which brings the dialog up, and then by choose(),
// which answers it and runs the frames that leaving needs. The fixtures derived from this one add
// a saved label to look at and style controls to try on it.
class EditorExit : public EditorPageFixture {
 protected:
  // An edit the user made: the document is marked changed.
  void edit() {
    // Pushed before the shapes are replaced, so the undo state holds the label without the
    // rectangle.
    controller->document().pushUndoState();
    controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5)});
    flush();
    // A failed ASSERT ends this helper alone; the test that called it runs on.
    ASSERT_TRUE(controller->document().hasUnsavedChanges());
  }
  QWidget *dialog() const { return ShowMobileDialogTips::shownDialog(); }
  // Answers the open dialog. In these tests confirm saves and leaves, middle leaves without
  // saving, and cancel stays in the editor.
  void choose(MobileDialogResult result) {
    ASSERT_NE(dialog(), nullptr);
    ShowMobileDialogTips::dismissCurrentDialog(result);
    advance(0);
    framesAfterWorkers(6);  // the draft's thumbnail is drawn and written before the route pops
  }
  // The depth without the editor, taken before open(): depthBefore + 1 means the editor is still
  // there, depthBefore that its route has gone.
  int depthBefore = 0;
};

TEST_F(EditorExit, EscapeAsksAndSaveCommitsThenPops) {
  depthBefore = shell->depth();
  open(60, 40);
  edit();
  QTest::keyClick(page, Qt::Key_Escape);
  advance(400);  // the dialog shows after its preparation
  ASSERT_NE(dialog(), nullptr);
  // The dialog adds no route of its own, and the editor's route must wait for the answer.
  EXPECT_EQ(shell->depth(), depthBefore + 1);
  saveScreen("editor_exit_confirmation");
  // A QPointer turns null when its object is deleted, so the check below proves that the page was
  // destroyed and not just hidden.
  QPointer<MobileLabelContentEditorPage> alive(page);
  choose(MobileDialogResult::confirm);
  EXPECT_EQ(shell->depth(), depthBefore);
  EXPECT_FALSE(alive);
  ASSERT_TRUE(committed);
  EXPECT_EQ((*committed)["shapes"].size(), 1u);
  // A lower bound: what counts is that the draft was written, not how often.
  EXPECT_GE(writes, 1);
}

TEST_F(EditorExit, EscapeOnAnOpenDropDownOnlyClosesIt) {
  depthBefore = shell->depth();
  open(60, 40);
  // No undo state is pushed here; replacing the shapes is enough to count as unsaved, which the
  // last check of this test needs.
  controller->document().setShapes({shape(MobileShapeType::rect, 25, 15, 20, 12)});
  controller->editing().selectShapeAndNavigate(0);
  // Mode 1 is the position panel, which holds the rotation drop-down.
  controller->editing().setPanelMode(1);
  frame();
  frame();
  auto *rotation = page->findChild<LabelEditorDropdown *>(QStringLiteral("positionRotation"));
  ASSERT_NE(rotation, nullptr);
  QTest::mouseClick(rotation, Qt::LeftButton, {}, rotation->rect().center());
  frame();
  ASSERT_TRUE(rotation->isOpen());
  QWidget *focused = QApplication::focusWidget();
  // The key goes to the widget with the focus, as from a real keyboard. The page stands in when
  // nothing has the focus, because keyClick() needs a widget.
  QTest::keyClick(focused ? focused : page, Qt::Key_Escape);
  // As long as a dialog takes to show in the other tests, so its absence below is not a matter of
  // looking too early.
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
  // Makes the draft's write fail, so the confirmed exit has to be called off.
  writerAnswer = false;
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::confirm);
  EXPECT_EQ(shell->depth(), depthBefore + 1);
  EXPECT_TRUE(ToastManager::instance().isShown());
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  // While this flag is set further requests are ignored, so a failed save has to clear it or the
  // user could not ask to leave again.
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
  // The request may come again.
  writerAnswer = true;
  page->requestPop();
  advance(400);
  EXPECT_NE(dialog(), nullptr);
  choose(MobileDialogResult::cancel);
  EXPECT_EQ(shell->depth(), depthBefore + 1);
}

// With nothing unsaved the back arrow goes straight to the pop: no dialog has to be prepared, so
// no 400 ms are waited, and one frame is enough for the route to go.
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
  // Marks the exit as already decided. The guard then lets the pop through although the edit is
  // unsaved, and the depth falls at once, without a frame in between.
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
  // A snapshot left behind would still hold the edit the user has just chosen to drop.
  EXPECT_FALSE(Store::instance().hasRecoverySnapshot());
  EXPECT_EQ(shell->depth(), depthBefore);
}

// Checks the order of a confirmed exit while a text input has the focus: first the wait for the
// keyboard, then the guides are cleared, then the popping flag is set and the route goes.
TEST_F(EditorExit, TheKeyboardClosesFirstThenTheGuidesGoAndTheRoutePops) {
  depthBefore = shell->depth();
  open(60, 40);
  controller->editing().setHasTextInputFocus(true);
  controller->editing().setSnappingLines({QLineF(0, 0, 10, 0)});
  bool guidesGoneWhenPopping = false;
  // The guides are looked at in the signal, at the moment the flag changes. Afterwards is too
  // late, since the controller is destroyed with the route.
  QObject::connect(&controller->document(), &MobileLabelDocument::isPoppingEditorRouteChanged, controller,
                   [this, &guidesGoneWhenPopping] {
                     guidesGoneWhenPopping = controller->editing().snappingLines().isEmpty();
                   });
  QPointer<Controller> kept(controller);
  // Called directly, without the dialog, as an exit that needs no more asking. The route carries
  // the page and the way to pop it.
  mobile_editor_app_bar::EditorRoute route{page, [this] { shell->pop(); }};
  mobile_editor_app_bar::popConfirmedEditorRoute(route, kept);
  // After 150 ms the pop is still held back by the keyboard; the 100 ms further down make it 250,
  // by which time it has gone on.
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
  // Kept to compare the pointer: a second dialog put in place of the first would fail the check,
  // where a test for null would not.
  QWidget *first = dialog();
  EXPECT_TRUE(controller->document().isHandlingExitRequest());
  page->requestPop();
  advance(400);
  EXPECT_EQ(dialog(), first);
  choose(MobileDialogResult::cancel);
  EXPECT_FALSE(controller->document().isHandlingExitRequest());
}

// Staying on the save question changes nothing of the draft: after "No" the list shows the
// label's time of its last save, not of the question.
TEST_F(EditorExit, ContinueEditingThenNoKeepsTheDraftsTimeOfChange) {
  depthBefore = shell->depth();
  open(60, 40);
  // This first exit saves the draft, which gives the time of change the rest of the test compares
  // with.
  controller->document().setShapes({shape(MobileShapeType::rect, 20, 20, 5, 5)});
  flush();
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::confirm);
  ASSERT_EQ(shell->depth(), depthBefore);
  Store &store = Store::instance();
  // Copied as a number, so later changes to the draft cannot move the value compared with.
  const qint64 saved = store.currentDraft()->updatedAt;

  open(60, 40);
  ASSERT_FALSE(controller->document().hasUnsavedChanges());
  // A minute passes before the edit and another after it, so a draft stamped anew on the way would
  // show a time clearly different from the saved one.
  advance(60000);
  edit();
  advance(60000);
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::cancel);
  EXPECT_EQ(store.currentDraft()->updatedAt, saved) << "Continue Editing moved the time of change";
  advance(60000);
  page->requestPop();
  advance(400);
  choose(MobileDialogResult::middle);
  ASSERT_EQ(shell->depth(), depthBefore);
  // The editor has closed, so the draft is looked up by its id, as a list would show it.
  ASSERT_NE(store.draft(QStringLiteral("draft-1")), nullptr);
  EXPECT_EQ(store.draft(QStringLiteral("draft-1"))->updatedAt, saved) << "No moved the time of change";
}

// A saved label with two texts of 16 and 30 points: looking at one of them is no edit.
class EditorExitAfterLooking : public EditorExit {
 protected:
  // Opens the editor on two texts and makes them the saved state. The order matters: setShapes()
  // marks the document changed, so the snapshot is committed after it and the mark is cleared
  // last.
  void openSaved() {
    depthBefore = shell->depth();
    open(60, 40);
    MobileShapeList texts;
    for (const double points : {16.0, 30.0}) {
      // The size also serves as the vertical centre. With a height of 8 the texts reach from 12 to
      // 20 and from 26 to 34, so they don't overlap and fit the label's 40.
      MobileShapePtr text = shape(MobileShapeType::text, 20, points, 20, 8);
      text->textContent = QStringLiteral("Text");
      // Shapes keep the font size in millimetres, while the panel shows points.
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
    // Without a text panel the selection stands and no tab is chosen.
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
    // -1 is no font size, so a missing field fails the comparison instead of crashing the test.
    return field ? field->text().toDouble() : -1;
  }
};

// Going from the first text to the second changes the field from 16 to 30. Showing the new value
// must not write it back as an edit, push an undo state or raise the unsaved mark.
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
  // One tap adds 0.1, so 16 becomes 16.1.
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
  // Nothing is left to undo, so the tap made exactly one step.
  EXPECT_FALSE(controller->document().canUndo());
  // Back where it was saved, the saved legacy layer included.
  EXPECT_EQ(controller->document().createContentSnapshot(), *controller->committedContentSnapshot());
}

TEST_F(EditorExitAfterLooking, ANewTextTakesTheSizeThePanelLastShowed) {
  openSaved();
  // The document has a font size of its own beside those of the shapes. It belongs to the saved
  // layer, so selecting a text must not touch it.
  const double saved = controller->document().textFontSize();
  select(1);
  EXPECT_DOUBLE_EQ(controller->document().textFontSize(), saved) << "the saved layer changed";
  controller->editing().setPendingTextContent(QStringLiteral("New"));
  controller->editing().addTextWidget();
  frame();
  const auto &shapes = controller->document().shapes();
  ASSERT_EQ(shapes.size(), 3u);
  // The new text is the last in the list. Its size went from points to millimetres and back, hence
  // the tolerance, which is half of one 0.1 step.
  EXPECT_NEAR(MobileTextFontSizePolicy::displayFromMm(shapes.back()->textFontSize), 30, 0.05);
}

// The style controls of a selected text change that text, in one undo step, and leave the
// saved legacy layer alone: undone (or, for the mirror, which takes no undo step, tapped
// again), the label is the saved one and leaving asks nothing.
class EditorExitAfterAStyleControl : public EditorExitAfterLooking {
 protected:
  // The font repository and the font load switch are shared by the whole process, so both old
  // values are kept for the destructor. Loading is switched off before the list is replaced, or a
  // load could overwrite the two test fonts. Index 1 is then "Beta".
  EditorExitAfterAStyleControl() {
    startsFontLoad = LabelSettingsManager::startsFontLoad();
    LabelSettingsManager::setStartsFontLoad(false);
    savedFamilies = fonts().fontFamilies;
    fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
  }
  // Runs after the test's tear-down and puts the fonts back while loading is still off, then the
  // switch.
  ~EditorExitAfterAStyleControl() override {
    fonts().fontFamilies = savedFamilies;
    LabelSettingsManager::setStartsFontLoad(startsFontLoad);
  }
  static FontRepository &fonts() {
    return LabelEditorController::instance().settingsManager()->fontRepository();
  }
  // Looked up anew at each call, because the panel may be rebuilt in between; null when there is
  // no text panel.
  TextPropertiesPanel *panel() const { return page->bottomToolbar()->findChild<TextPropertiesPanel *>(); }

 public:
  // Public because the cases call it through a reference to this class from within a test class
  // derived from it, where protected access does not compile.
  void click(const QString &name) {
    auto *button = page->findChild<QToolButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    frame();
  }

 protected:
  // The top-level keys whose values differ: the label format, the print settings, each
  // field of the legacy layer, and "shapes".
  static std::vector<std::string> changedKeys(const Json &a, const Json &b) {
    std::vector<std::string> keys;
    // Walks the keys of a, so the current label goes first and the saved one second.
    for (const auto &[key, value] : a.items()) {
      // contains() comes first, as a const Json may be indexed only by a key it has.
      if (!b.contains(key) || b[key] != value) {
        keys.push_back(key);
      }
    }
    return keys;
  }
  bool startsFontLoad = true;
  QStringList savedFamilies;
};

struct StyleControlCase {
  const char *name;
  // Gets both the fixture and the panel, so a case can tap a button by name or call the panel
  // directly.
  std::function<void(EditorExitAfterAStyleControl &, TextPropertiesPanel &)> use;
  // False for a control whose second use takes the first one back instead of an undo.
  bool takesAnUndoStep = true;
};

TEST_F(EditorExitAfterAStyleControl, ChangesTheSelectedTextAloneAndUndoesWhole) {
  using T = EditorExitAfterAStyleControl;
  using P = TextPropertiesPanel;
  const StyleControlCase cases[] = {
      {"font family", [](T &, P &panel) { panel.chooseFont(1); }},
      {"colour scheme", [](T &, P &panel) { panel.chooseColorScheme(1); }},
      {"bold", [](T &t, P &) { t.click(QStringLiteral("textStyle_0")); }},
      {"italic", [](T &t, P &) { t.click(QStringLiteral("textStyle_1")); }},
      {"underline", [](T &t, P &) { t.click(QStringLiteral("textStyle_2")); }},
      {"overline", [](T &t, P &) { t.click(QStringLiteral("textStyle_3")); }},
      {"strikethrough", [](T &t, P &) { t.click(QStringLiteral("textStyle_4")); }},
      {"align left", [](T &t, P &) { t.click(QStringLiteral("textAlign_0")); }},
      {"mirror horizontally", [](T &, P &panel) { panel.tapMirror(true); }, false},
      {"mirror vertically", [](T &, P &panel) { panel.tapMirror(false); }, false},
  };
  ASSERT_EQ(LabelSettingsManager::pendingFontLoadCount(), 0) << "a font load would replace the test's fonts";
  const std::vector<std::string> onlyTheShapes{"shapes"};
  for (const StyleControlCase &c : cases) {
    SCOPED_TRACE(c.name);
    openSaved();
    // A copy, so it can still be compared with after the editor has closed.
    const Json saved = *controller->committedContentSnapshot();
    select(0);
    ASSERT_NE(panel(), nullptr);
    c.use(*this, *panel());
    frame();
    EXPECT_EQ(changedKeys(controller->document().createContentSnapshot(), saved), onlyTheShapes);
    // Undone, the label is the saved one; done again, it is changed as before.
    if (c.takesAnUndoStep) {
      ASSERT_TRUE(controller->document().canUndo());
      controller->document().undo();
    } else {
      // The mirror is a toggle: a second tap brings the saved label back.
      c.use(*this, *panel());
    }
    frame();
    EXPECT_EQ(changedKeys(controller->document().createContentSnapshot(), saved), std::vector<std::string>{});
    if (c.takesAnUndoStep) {
      // The label must differ again before leaving. Unchanged, it would leave without asking, and
      // choose() would find no dialog to answer.
      controller->document().redo();
    } else {
      c.use(*this, *panel());
    }
    frame();
    // Saved on the way out, the label keeps its legacy layer.
    page->requestPop();
    advance(400);
    choose(MobileDialogResult::confirm);
    // The next case opens its own editor, so this one has to be gone first.
    ASSERT_EQ(shell->depth(), depthBefore);
    ASSERT_TRUE(committed);
    EXPECT_EQ(changedKeys(*committed, saved), onlyTheShapes);
  }
}

// A new text takes the style last chosen on a selected text, as it takes its size.
TEST_F(EditorExitAfterAStyleControl, ANewTextTakesTheStyleChosenOnTheSelectedText) {
  openSaved();
  select(0);
  click(QStringLiteral("textStyle_0"));
  click(QStringLiteral("textAlign_0"));
  // Font 1 of the two set by the fixture, "Beta".
  panel()->chooseFont(1);
  controller->editing().setPendingTextContent(QStringLiteral("New"));
  controller->editing().addTextWidget();
  frame();
  const auto &shapes = controller->document().shapes();
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_TRUE(shapes.back()->isTextBold);
  EXPECT_EQ(shapes.back()->textAlign, MobileTextAlign::left);
  EXPECT_EQ(shapes.back()->textFontFamily, QStringLiteral("Beta"));
  // The new text takes its style from the last choice, not from the document's own bold flag,
  // which stays as saved.
  EXPECT_FALSE(controller->document().isTextBold()) << "the saved legacy layer changed";
}
}  // namespace
