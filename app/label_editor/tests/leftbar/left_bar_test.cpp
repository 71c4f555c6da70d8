// The left bar: what its file button says for each document state, the file menu it
// opens under the button, the 600 ms path tooltip, and its two open sections.
#include "topbar/chrome_fixture.h"

#include "label_editor/views/leftbar/file_menu_popover.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "label_editor/views/leftbar/label_item_object_list.h"
#include "label_editor/views/leftbar/shared_variable_list.h"
#include "shell/widgets/drop_downs.h"
#include "shell/widgets/tooltip_custom.h"

#include <QEnterEvent>

namespace {

using left_bar::FileMenuButton;

// An empty path decides first, and then only the number of elements matters. With a path, the
// state text is shown as it is, and an empty one falls back to "Unsaved*".
TEST(LeftBarTexts, TheSaveStateFollowsItsOrderOfRules) {
  // The expected texts are the English ones, so the language is held for the length of the test.
  ScopedInterfaceLanguage english{false};
  struct Case {
    const char *path;
    int elements;
    const char *stateText;
    const char *name;
    const char *shown;
  };
  // The third case shows the order: with no path and 2 elements, a state text of "Changes Saved"
  // is passed over for "Changes Not Saved*". With a path, 0 elements change nothing, as the last
  // case shows.
  const Case cases[] = {
      {"", 0, "", "Untitled Document", "Unsaved*"},
      {"", 2, "", "Untitled Document", "Changes Not Saved*"},
      {"", 2, "Changes Saved", "Untitled Document", "Changes Not Saved*"},
      {"", 0, "Changes Saved", "Untitled Document", "Unsaved*"},
      {"/labels/box.znte", 3, "", "box.znte", "Unsaved*"},
      {"/labels/box.znte", 3, "Changes Saved", "box.znte", "Changes Saved"},
      {"/labels/box.znte", 0, "File saved failed", "box.znte", "File saved failed"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + c.stateText);
    EXPECT_EQ(left_bar::fileNameFor(QString::fromLatin1(c.path)), QString::fromLatin1(c.name));
    EXPECT_EQ(
        left_bar::saveStateFor(QString::fromLatin1(c.path), c.elements, QString::fromLatin1(c.stateText)),
        QString::fromLatin1(c.shown));
  }
}

// Mounts the bar with its real editor but opens no tab itself; tests that need a tab or a file set
// it up first. Most then settle and read the texts from the file button.
class LeftBarTest : public ChromeFixture {
 protected:
  LeftBarTest() {
    window->resize(400, 700);
    bar = mount(new LabelEditorLeftBar(&editor), 1);
    bar->setFixedWidth(175);
    settle();
  }
  FileMenuButton *button() { return bar->fileMenuButton(); }

  LabelEditorLeftBar *bar = nullptr;
};

TEST_F(LeftBarTest, ANewDocumentIsUntitledAndUnsavedUntilItsFirstElement) {
  tabs()->addTab();
  settle();
  EXPECT_EQ(button()->fileName(), "Untitled Document");
  EXPECT_EQ(button()->saveState(), "Unsaved*");
  saveScreen(QStringLiteral("left_bar_untitled"), bar);
  // Nothing is saved or named here: the first element alone moves the text on from "Unsaved*".
  addText("first");
  settle();
  EXPECT_EQ(button()->saveState(), "Changes Not Saved*");
}

TEST_F(LeftBarTest, ASavedDocumentShowsItsNameAndTheLastSaveState) {
  // No file is written at this path, since the button needs only the path and the save state.
  files()->currentFilePath = path("Shipping.znte");
  editor.setFileSaveState(QStringLiteral("Changes Saved"));
  settle();
  EXPECT_EQ(button()->fileName(), "Shipping.znte");
  EXPECT_EQ(button()->saveState(), "Changes Saved");
  EXPECT_EQ(button()->filePath(), path("Shipping.znte"));
  saveScreen(QStringLiteral("left_bar_saved"), bar);
  editor.setFileSaveState(QStringLiteral("File saved failed"));
  settle();
  EXPECT_EQ(button()->saveState(), "File saved failed");
  saveScreen(QStringLiteral("left_bar_save_failed"), bar);
  // With a path but no state text the fallback shows again, and it is read at once, without
  // settling.
  editor.setFileSaveState(QString());
  EXPECT_EQ(button()->saveState(), "Unsaved*");
}

// Two saved labels in two tabs share the save state "saved": the button follows the
// tab shown, on opening the second and on going back to the first, not only on a save.
TEST_F(LeftBarTest, EachTabShowsItsOwnFileName) {
  // Both files get the same content, so the tabs differ only in their paths and a button left on
  // the old tab is caught.
  const Json label = document({{"labelWidth", 40.0}, {"labelHeight", 30.0}}, {textEntry("t-1", 5, 5)});
  writeDocument(path("Shipping.znte"), label);
  writeDocument(path("Returns.znte"), label);
  run(files()->openFileDirectly(path("Shipping.znte")));
  settle();
  EXPECT_EQ(button()->fileName(), "Shipping.znte");
  run(files()->openFileDirectly(path("Returns.znte")));
  settle();
  EXPECT_EQ(button()->fileName(), "Returns.znte");
  EXPECT_EQ(button()->filePath(), path("Returns.znte"));
  // Goes back without opening or saving anything, so the tab switch itself has to refresh the
  // name.
  run(tabs()->switchTab(0));
  settle();
  EXPECT_EQ(button()->fileName(), "Shipping.znte");
  EXPECT_EQ(button()->saveState(), "Changes Saved");
}

TEST_F(LeftBarTest, ThePathShowsAsATooltipAfter600Ms) {
  files()->currentFilePath = path("Shipping.znte");
  editor.setFileSaveState(QStringLiteral("Changes Saved"));
  const QPointF at(20, 20);
  // The event is sent straight to the button, as no real pointer enters it on the offscreen
  // platform.
  QEnterEvent enter(at, button()->mapToGlobal(at), button()->mapToGlobal(at));
  QCoreApplication::sendEvent(button(), &enter);
  // The two waits, 590 and then 20 ms, lie on either side of the 600 ms mark with 10 ms to spare
  // each way.
  settle(590);
  EXPECT_FALSE(button()->tooltip().isShowing());
  settle(20);
  ASSERT_TRUE(button()->tooltip().isShowing());
  EXPECT_EQ(button()->tooltip().bubble()->message(), path("Shipping.znte"));
}

TEST_F(LeftBarTest, TheFileButtonOpensTheMenu4PxBelowIt) {
  click(button());
  // The cast gives null when there is no overlay or it is of another kind, so the assertion below
  // covers both.
  auto *menu = qobject_cast<FileMenuPopover *>(editor_overlays::of(editor).entry());
  ASSERT_NE(menu, nullptr);
  // The button's corner is taken in window coordinates, the ones the menu's panel is placed in.
  const QPoint corner = button()->mapTo(window.get(), QPoint());
  EXPECT_EQ(menu->panelRect().top(), corner.y() + FileMenuButton::Height + 4);
  EXPECT_EQ(menu->panelRect().left(), corner.x());
  EXPECT_EQ(menu->panelRect().width(), FileMenuPopover::PanelWidth);
}

TEST_F(LeftBarTest, BothSectionsStartOpenAndCollapse) {
  ASSERT_NE(bar->widgetListSection(), nullptr);
  EXPECT_TRUE(bar->widgetListSection()->isExpanded());
  EXPECT_TRUE(bar->sharedVariableSection()->isExpanded());
  EXPECT_EQ(bar->widgetListSection()->shownTitle(), "Widget List");
  EXPECT_EQ(bar->sharedVariableSection()->shownTitle(), "Shared Variable");
  // Both are closed in turn, so opening or closing one must not bring back the other.
  click(bar->widgetListSection()->header());
  click(bar->sharedVariableSection()->header());
  EXPECT_FALSE(bar->widgetListSection()->isExpanded());
  EXPECT_FALSE(bar->sharedVariableSection()->isExpanded());
  // A collapsed section keeps its list alive but out of sight, so the pointers can still be asked.
  EXPECT_FALSE(bar->elementList()->isVisible());
  EXPECT_FALSE(bar->sharedVariableList()->isVisible());
  saveScreen(QStringLiteral("left_bar_sections_collapsed"), bar);
}

}  // namespace
