// The welcome screen: title and cards alone without recent files, six rows of eight
// with no line under the last, a deleted file's row going with its message, and the
// two cards' commands; and the page showing it while no document is open.
#include "topbar/chrome_fixture.h"

#include "label_editor/label_editor_page.h"
#include "label_editor/views/leftbar/label_editor_left_bar.h"
#include "label_editor/views/welcome_screen.h"
#include "shell/widgets/tooltip_custom.h"

#include <QFile>
#include <QLabel>

namespace {

using welcome_screen::ActionCard;
using welcome_screen::RecentFileRow;

// The tests share one plain pointer to the mounted screen, which show() sets; the page test builds
// its own LabelEditor instead and leaves that pointer null.
class WelcomeScreenTest : public ChromeFixture {
 protected:
  // Call this before rowPaths() or card(), since both read the pointer it sets. Tests that need
  // recent files fill the list first, so the rows are there when the screen is mounted.
  WelcomeScreen *show() {
    window->resize(900, 640);
    screen = mount(new WelcomeScreen(&editor), 1);
    settle();
    return screen;
  }
  QStringList rowPaths() {
    QStringList out;
    for (RecentFileRow *row : screen->recentRows())
      out << row->path();
    return out;
  }
  // Matches the whole label text exactly and gives null when no card carries it.
  ActionCard *card(const QString &label) {
    for (ActionCard *c : screen->cards())
      if (c->label() == label)
        return c;
    return nullptr;
  }

  WelcomeScreen *screen = nullptr;
};

TEST_F(WelcomeScreenTest, WithoutRecentFilesOnlyTheTitleAndTheTwoCardsShow) {
  show();
  EXPECT_EQ(screen->title()->text(), "ZANTOR Label Editor");
  QStringList labels;
  for (ActionCard *c : screen->cards())
    labels << c->label();
  EXPECT_EQ(labels, (QStringList{"New File", "Open File"}));
  // Without recent files the heading is absent as a null pointer, not present with empty text.
  EXPECT_EQ(screen->recentHeading(), nullptr);
  EXPECT_TRUE(screen->recentRows().isEmpty());
  saveScreen(QStringLiteral("welcome_no_recent"));
}

TEST_F(WelcomeScreenTest, EightRecentFilesShowSixRowsWithNoLineUnderTheLast) {
  QStringList paths;
  // arg(i) fills both places of %1, so i = 3 gives "shelf 3/Label 3.znte". The test writes none of
  // these files; the rows are expected all the same.
  for (int i = 0; i < 8; ++i)
    paths << QStringLiteral("/home/user/labels/shelf %1/Label %1.znte").arg(i);
  files()->recentFiles = paths;
  show();
  ASSERT_NE(screen->recentHeading(), nullptr);
  EXPECT_EQ(screen->recentHeading()->text(), "Recent Files");
  // The first six paths stay in list order, and the ones for i = 6 and 7 get no row.
  EXPECT_EQ(rowPaths(), paths.mid(0, 6));
  QList<bool> lines;
  for (RecentFileRow *row : screen->recentRows())
    lines << row->hasSeparator();
  EXPECT_EQ(lines, (QList<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(screen->recentRows()[0]->tooltip().waitMs(), 500);
  saveScreen(QStringLiteral("welcome_eight_recent"));
}

TEST_F(WelcomeScreenTest, ADeletedFilesRowGoesWithTheFileIncorrectMessage) {
  const QString kept = path("kept.znte");
  // Only a path: nothing is written there, so a click on its row finds no file to open.
  const QString gone = path("gone.znte");
  writeDocument(kept, document({{"labelWidth", 50.0}}));
  files()->recentFiles = QStringList{gone, kept};
  show();
  ASSERT_EQ(screen->recentRows().size(), 2);
  click(screen->recentRows()[0]);
  settle(200);
  // With the first row gone, index 0 is now the kept file, which the second click below relies on.
  EXPECT_EQ(rowPaths(), QStringList{kept});
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices.last(), "File content is incorrect or the file is corrupted.");
  EXPECT_TRUE(tabs()->showWelcome());
  // The file that is there opens in a tab.
  click(screen->recentRows()[0]);
  settle(1000);
  EXPECT_FALSE(tabs()->showWelcome());
  ASSERT_NE(tabs()->activeTab(), nullptr);
  EXPECT_EQ(tabs()->activeTab()->filePath, std::optional<QString>(kept));
}

// The open card goes first because the new card leaves the welcome screen.
TEST_F(WelcomeScreenTest, TheCardsOpenANewDocumentOrAskForAFile) {
  show();
  click(card("Open File"));
  settle(400);
  EXPECT_EQ(dialogs->opens, 1);
  EXPECT_EQ(noticeKeys, QStringList{"retrievingFile"});
  // This test sets no answer for the file dialog, so asking for a file opens no document and the
  // welcome screen stays.
  EXPECT_TRUE(tabs()->showWelcome());
  click(card("New File"));
  settle(100);
  EXPECT_FALSE(tabs()->showWelcome());
  EXPECT_EQ(tabs()->tabs().size(), 1);
}

TEST_F(WelcomeScreenTest, ThePageOpensOnTheWelcomeScreenAndLeavesItForTheFirstTab) {
  auto page = std::make_unique<LabelEditor>(&editor);
  page->resize(LabelEditor::pageWidthFor(1200), 720);
  page->show();
  settle();
  EXPECT_TRUE(page->showsWelcome());
  EXPECT_TRUE(tabs()->tabs().isEmpty());
  ASSERT_NE(page->welcomeScreen(), nullptr);
  EXPECT_TRUE(page->welcomeScreen()->isVisible());
  // Card 0 is "New File", the order the first test pins down.
  click(page->welcomeScreen()->cards()[0]);
  settle(100);
  EXPECT_FALSE(page->showsWelcome());
  EXPECT_TRUE(page->leftBar()->isVisible());
}

}  // namespace
