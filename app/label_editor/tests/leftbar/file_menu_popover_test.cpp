// The file menu: its entries and recent files, the highlight of the open document,
// closing by a click beside it (primary only) with its fade, and what each entry runs.
#include "topbar/chrome_fixture.h"

#include "label_editor/views/leftbar/file_menu_popover.h"
#include "shell/widgets/tooltip_custom.h"

#include <QLabel>

namespace {

using file_menu::MenuItem;
using file_menu::RecentFileItem;

class FileMenuPopoverTest : public ChromeFixture {
 protected:
  // Puts a new menu on the editor's overlays with its panel's top at 60 and its left edge at 10.
  // The plain pointer is taken before the move because the overlays own the menu afterwards; it is
  // of use only while the menu is up.
  FileMenuPopover *open() {
    auto made = std::make_unique<FileMenuPopover>(editor, editor_overlays::of(editor), 60, 10, window.get());
    FileMenuPopover *menu = made.get();
    (void)editor_overlays::of(editor).showOverlay(std::move(made));
    // Without a time this doesn't advance the fade: the fade test below still finds an opacity of
    // 0 right after open().
    settle();
    return menu;
  }
  // Null when no file menu is up. The tests ask this after closing, since the pointer from open()
  // may no longer be valid by then.
  FileMenuPopover *shown() { return qobject_cast<FileMenuPopover *>(editor_overlays::of(editor).entry()); }
  QStringList recentPaths(FileMenuPopover *menu) {
    QStringList out;
    for (RecentFileItem *item : menu->recentItems())
      out << item->path();
    return out;
  }
  // Finds an entry by its exact text, or returns null if there is none.
  MenuItem *entry(FileMenuPopover *menu, const QString &text) {
    for (MenuItem *item : menu->menuItems())
      if (item->text() == text)
        return item;
    return nullptr;
  }
  // Folder and file name both carry the index, so a wrong order or a mixed-up entry shows in the
  // comparison.
  QStringList recentFiles(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i)
      paths << QStringLiteral("/labels/set%1/label%1.znte").arg(i);
    return paths;
  }
};

TEST_F(FileMenuPopoverTest, ListsTheCommandsAndTheFirstEightOfTenRecentFiles) {
  files()->recentFiles = recentFiles(10);
  FileMenuPopover *menu = open();
  QStringList texts;
  for (MenuItem *item : menu->menuItems())
    texts << item->text();
  EXPECT_EQ(texts, (QStringList{"New File", "Open File", "Save File", "Save As"}));
  EXPECT_EQ(menu->heading()->text(), "Recent Files");
  // The first eight paths are kept in their order; the last two of the ten are left out.
  EXPECT_EQ(recentPaths(menu), recentFiles(10).mid(0, 8));
  EXPECT_EQ(menu->emptyText(), nullptr);
  EXPECT_LE(menu->panelRect().height(), FileMenuPopover::MaxHeight);
  EXPECT_EQ(menu->panelRect().topLeft(), QPoint(10, 60));
  settle(200);
  saveScreen(QStringLiteral("file_menu_ten_recent"));
}

TEST_F(FileMenuPopoverTest, WithoutRecentFilesTheHeadingIsFollowedByNoRecentFiles) {
  FileMenuPopover *menu = open();
  ASSERT_NE(menu->emptyText(), nullptr);
  EXPECT_EQ(menu->emptyText()->text(), "No recent files");
  // Both positions are mapped to the menu, as y values relative to different parents couldn't be
  // compared.
  EXPECT_GT(menu->emptyText()->mapTo(menu, QPoint()).y(), menu->heading()->mapTo(menu, QPoint()).y());
  EXPECT_TRUE(menu->recentItems().isEmpty());
  settle(200);
  saveScreen(QStringLiteral("file_menu_no_recent"));
  // The list follows the files controller while the menu is open.
  files()->addToRecentFiles(QStringLiteral("/labels/new.znte"));
  // The open menu drops its empty text and shows the new path without being opened again.
  EXPECT_EQ(menu->emptyText(), nullptr);
  EXPECT_EQ(recentPaths(menu), QStringList{"/labels/new.znte"});
}

TEST_F(FileMenuPopoverTest, OnlyTheOpenDocumentsEntryIsHighlighted) {
  files()->recentFiles = recentFiles(4);
  files()->currentFilePath = recentFiles(4)[2];
  FileMenuPopover *menu = open();
  QList<bool> current;
  for (RecentFileItem *item : menu->recentItems())
    current << item->isCurrent();
  EXPECT_EQ(current, (QList<bool>{false, false, true, false}));
  // The first menu is taken down before the second opens. With no current path, as for an untitled
  // document, no entry may be marked.
  editor_overlays::of(editor).hideOverlay();
  files()->currentFilePath.clear();
  menu = open();
  for (RecentFileItem *item : menu->recentItems())
    EXPECT_FALSE(item->isCurrent());
}

TEST_F(FileMenuPopoverTest, ARightClickBesideLeavesItOpenAndALeftClickFadesItOut) {
  FileMenuPopover *menu = open();
  EXPECT_DOUBLE_EQ(menu->opacity(), 0);
  settle(FileMenuPopover::FadeMs);
  EXPECT_DOUBLE_EQ(menu->opacity(), 1);
  // A point 100 pixels right of and below the panel's corner, so the click can't hit the panel.
  const QPoint beside = menu->panelRect().bottomRight() + QPoint(100, 100);
  // The right click comes first because the left one starts the closing.
  click(menu, Qt::RightButton, beside);
  settle(300);
  EXPECT_EQ(shown(), menu);
  EXPECT_FALSE(menu->isClosing());
  click(menu, Qt::LeftButton, beside);
  // Closing is flagged at once, but the menu stays the overlay entry until its fade is over; the
  // extra 20 ms below let the removal happen.
  EXPECT_TRUE(menu->isClosing());
  EXPECT_EQ(shown(), menu) << "still fading";
  settle(FileMenuPopover::FadeMs + 20);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_FALSE(editor_overlays::of(editor).shown());
}

TEST_F(FileMenuPopoverTest, AClickOnThePanelBetweenEntriesClosesItToo) {
  FileMenuPopover *menu = open();
  // The heading lies on the panel but is no entry, so it stands for the space between them.
  click(menu->heading());
  EXPECT_TRUE(menu->isClosing());
}

TEST_F(FileMenuPopoverTest, SaveAsOnADocumentWithAFileStillAsksAndSaveDoesNot) {
  tabs()->addTab();
  addText("t");
  const QString file = path("kept.znte");
  dialogs->saveAnswer = file;
  // Each command needs a newly opened menu, because running one closes it.
  click(entry(open(), "Save As"));
  settle(1000);
  ASSERT_EQ(dialogs->saves, 1);
  ASSERT_EQ(files()->currentFilePath, file);
  EXPECT_EQ(noticeKeys, QStringList{"saveFile"});
  click(entry(open(), "Save As"));
  settle(1000);
  EXPECT_EQ(dialogs->saves, 2) << "a document with a file still asks";
  click(entry(open(), "Save File"));
  settle(1000);
  EXPECT_EQ(dialogs->saves, 2) << "save writes in place";
  // The third notice shows that the save really ran; the unchanged dialog count alone would also
  // hold for a click that did nothing.
  EXPECT_EQ(noticeKeys, (QStringList{"saveFile", "saveFile", "saveFile"}));
}

TEST_F(FileMenuPopoverTest, NewOpensAnUntitledTabAndOpenAsksWithTheRetrievingNotice) {
  FileMenuPopover *menu = open();
  click(entry(menu, "New File"));
  EXPECT_TRUE(menu->isClosing());
  settle(200);
  EXPECT_EQ(tabs()->tabs().size(), 1);
  EXPECT_FALSE(tabs()->showWelcome());
  click(entry(open(), "Open File"));
  settle(400);
  EXPECT_EQ(dialogs->opens, 1);
  // The list holds this one notice only, so New File before it gave none.
  EXPECT_EQ(noticeKeys, QStringList{"retrievingFile"});
}

TEST_F(FileMenuPopoverTest, ARecentEntryOpensItsFileInATab) {
  const QString file = path("recent.znte");
  // The file has to exist on disk, because choosing the entry reads it.
  writeDocument(file, document({{"labelWidth", 50.0}}));
  files()->recentFiles = QStringList{file};
  FileMenuPopover *menu = open();
  ASSERT_EQ(menu->recentItems().size(), 1);
  EXPECT_EQ(menu->recentItems()[0]->tooltip().waitMs(), 500);
  click(menu->recentItems()[0]);
  settle(1000);
  ASSERT_NE(tabs()->activeTab(), nullptr);
  EXPECT_EQ(tabs()->activeTab()->filePath, std::optional<QString>(file));
}

TEST_F(FileMenuPopoverTest, ARecentEntryOfAFileThatIsGoneLeavesTheListWhileTheMenuCloses) {
  const QString gone = path("gone.znte");
  // Neither file is written. Only the clicked path may leave the list, so the other stays although
  // it doesn't exist either.
  files()->recentFiles = QStringList{gone, path("other.znte")};
  FileMenuPopover *menu = open();
  click(menu->recentItems()[0]);
  EXPECT_TRUE(menu->isClosing());
  // Checked with no settle in between: the path is gone from the list while the menu is still
  // fading, and the fade must still finish after that.
  EXPECT_EQ(files()->recentFiles, QStringList{path("other.znte")});
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last(), "File content is incorrect or the file is corrupted.");
  settle(FileMenuPopover::FadeMs + 20);
  EXPECT_EQ(shown(), nullptr);
}

}  // namespace
