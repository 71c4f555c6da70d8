/*
 * Drives the files page with clicks and keys against a simulated printer, then compares what the
 * page shows with the state of the files controller behind it. Most tests open the page, choose a
 * category, which fetches its listing, and then act on the rows, the path bar or the menus.
 * Effects arrive through the event loop, so a wait stands between an action and its check. The
 * count of inquiries tells steps answered from the fetched listing from those that ask the printer
 * again.
 */
#include "support/files_window_fixture.h"

#include "../../../../settings/tests/support/settings_fixture.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/widgets/overlays_right_click.h"
#include "testing/task_wait.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace files_ui_test {

namespace {

// A menu index, not the type number the simulation stores files under: files put under 2 in the
// ticking test appear in category 1.
constexpr int kUserMenu = 2;

}  // namespace

// The inquiry count goes 1 for the fonts, 2 for the user category and 3 when its path segment is
// clicked; the folder steps in between add nothing.
TEST_P(FilesWindowTest, WalkingIntoFoldersAndBackWithThePathBarListsOncePerCategory) {
  openPage();
  EXPECT_EQ(inquiries(), 1) << "the page opens on the fonts";
  EXPECT_EQ(pathLabels(), QStringList{QStringLiteral("Fonts")});
  chooseCategory(kUserMenu);
  ASSERT_EQ(inquiries(), 2);
  EXPECT_EQ(pathLabels(), QStringList{QStringLiteral("User")});
  EXPECT_FALSE(page->showsEmptyState());

  doubleClickRow(QStringLiteral("a"));
  doubleClickRow(QStringLiteral("b"));
  EXPECT_EQ(pathLabels(), (QStringList{QStringLiteral("User"), QStringLiteral("a"), QStringLiteral("b")}));
  // The row is looked up by name, as its position depends on the current sort order.
  clickRow(shownIndex(QStringLiteral("c.txt")));
  settle(50);
  EXPECT_TRUE(page->details()->showsDetails());
  EXPECT_EQ(page->details()->shownName(), QStringLiteral("c.txt"));
  grabAs(QStringLiteral("/tmp/pf1_files_page_details.png"));

  // Back to "a" through its path segment, then into the empty folder row of the root.
  QTest::mouseClick(page->pathSegments().at(1), Qt::LeftButton);
  settle(50);
  // Paths start with a slash and leave out the category; at the root the path is empty.
  EXPECT_EQ(files->folderPath, QStringLiteral("/a"));
  EXPECT_EQ(pathLabels(), (QStringList{QStringLiteral("User"), QStringLiteral("a")}));
  EXPECT_EQ(inquiries(), 2) << "folder steps never ask the printer";

  // The category segment lists the category again from its root.
  const int before = inquiries();
  // The count is taken before the click, so that the wait can tell the new listing from the ones
  // already made.
  QTest::mouseClick(page->pathSegments().at(0), Qt::LeftButton);
  waitForListing(before);
  EXPECT_EQ(inquiries(), 3);
  EXPECT_TRUE(files->folderPath.isEmpty());
  EXPECT_EQ(pathLabels(), QStringList{QStringLiteral("User")});

  doubleClickRow(QStringLiteral("empty"));
  EXPECT_EQ(files->folderPath, QStringLiteral("/empty"));
  // The empty state also appears inside a folder without entries, not just for an empty category.
  EXPECT_TRUE(page->showsEmptyState());
  grabAs(QStringLiteral("/tmp/pf1_files_page_empty.png"));
  // A double click on a file changes nothing.
  QTest::mouseClick(page->pathSegments().at(0), Qt::LeftButton);
  waitForListing(inquiries());
  doubleClickRow(QStringLiteral("readme.txt"));
  EXPECT_TRUE(files->folderPath.isEmpty());
}

TEST_P(FilesWindowTest, ClicksTickRowsByTheHeldKeysAndTypedLettersChangeNothing) {
  // Builds the page by hand instead of through openPage, so that the files are on the simulated
  // printer before the page first asks for them.
  connectPrinter();
  for (int i = 0; i < 10; ++i) {
    sim->state().putFile(2, QStringLiteral("f%1.bmp").arg(i), "x",
                         QStringLiteral("Fri Jan  5 12:34:56 2024\n"));
  }
  // With logo.bmp gone the category holds exactly the ten files made above.
  sim->state().removeFile(2, QStringLiteral("logo.bmp"));
  page = new FileManagementPage;
  window->setCentralWidget(page);
  settle(200);
  // Clicks have to wait until the first listing has been asked for and the cover over the window
  // is gone.
  pumpUntil([this] { return inquiries() >= 1 && coversShown == 0; });
  settle(100);
  chooseCategory(1);
  // A fixed order makes the indices below meaningful: in it, row 2 holds f2.bmp, which the details
  // check relies on.
  files->sortType = file_management::SortName;
  files->isAscending = false;
  files->sortFiles();
  settle(20);
  DisplayCurrentFilesNew *list = page->list();
  ASSERT_EQ(list->rows().size(), 10);

  // The ticked indices in ascending order, read from the controller's flags and not from the rows.
  const auto ticked = [&] {
    QList<int> on;
    for (int i = 0; i < files->fileSelected.size(); ++i) {
      if (files->fileSelected[i]) {
        on << i;
      }
    }
    return on;
  };
  // Ticks set behind the list's back, to show that a plain click on row 3 clears all of them.
  for (int i : {0, 1, 2}) {
    files->fileSelected[i] = true;
  }
  clickRow(3);
  EXPECT_EQ(ticked(), QList<int>{3});
  EXPECT_TRUE(files->isShowDetails);

  // The list keeps track of held keys from its own key events, so press and release are sent to it
  // around the clicks.
  QTest::keyPress(list, Qt::Key_Control);
  clickRow(3);
  clickRow(8);
  QTest::keyRelease(list, Qt::Key_Control);
  // Row 3 was already ticked and stays so: a Control click adds a row and does not untick it.
  EXPECT_EQ(ticked(), (QList<int>{3, 8}));

  clickRow(5);  // plain again once Control is up
  // Row 8 lies outside the coming range and shows that a Shift click keeps earlier ticks.
  files->fileSelected[8] = true;
  QTest::keyPress(list, Qt::Key_Shift);
  clickRow(2);
  QTest::keyRelease(list, Qt::Key_Shift);
  // The plain click made row 5 the anchor, so a Shift click on row 2 ticks 2 to 5, upwards as well
  // as downwards. The anchor then moves to row 2.
  EXPECT_EQ(ticked(), (QList<int>{2, 3, 4, 5, 8}));
  EXPECT_EQ(list->anchorIndex(), 2);

  // Letters and Tab neither tick nor move the focus away.
  auto *field = new QLineEdit(page);
  // A second widget that can take the focus gives Tab somewhere to go, should the list let it
  // through.
  field->show();
  list->setFocus();
  QTest::keyClicks(list, QStringLiteral("abc"));
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(ticked(), (QList<int>{2, 3, 4, 5, 8}));
  EXPECT_FALSE(list->isModifierPressed());

  // Several ticked: the details describe the lowest one.
  settle(20);
  // Rows 2, 3, 4, 5 and 8 are ticked, and index 2 is the lowest. Its single byte is about 0.000001
  // MB, which four decimals show as 0.0000.
  EXPECT_EQ(page->details()->shownName(), QStringLiteral("f2.bmp"));
  EXPECT_EQ(
      page->details()->getMsg(),
      QStringLiteral("Kind: bmp\nSize: 1 bytes \t(0.0000 MB) \nLast modified: Fri Jan  5 12:34:56 2024\n"));

  // A right click on an unticked row leaves only it ticked and opens its menu.
  QTest::mousePress(list->rows().at(7), Qt::RightButton, {}, QPoint(40, 10));
  settle(400);
  // The press alone, without a release, replaces the five earlier ticks and opens the menu.
  EXPECT_EQ(ticked(), QList<int>{7});
  EXPECT_TRUE(list->rows().at(7)->isMenuOpen());
  EXPECT_NE(shown<ui_widgets::OverlaysRightClick>(), nullptr);
}

TEST_P(FilesWindowTest, TheSortMenuMarksTheChoiceAndReordersTheList) {
  openPage();
  chooseCategory(kUserMenu);
  DisplayCurrentFilesNew *list = page->list();
  // The flags are in the order of the menu's rows, so the last one set here is row 4 ticked in the
  // menu below.
  EXPECT_EQ(list->sortFlags(), (QList<bool>{false, false, false, false, true}));
  QTest::mouseClick(list->sortButton(), Qt::LeftButton);
  settle(400);
  auto *menu = shown<OverlaysSort>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->rowCount(), 5);
  EXPECT_EQ(menu->row(0).label, QStringLiteral("None"));
  EXPECT_TRUE(menu->row(4).ticked);
  EXPECT_DOUBLE_EQ(menu->menuRect().height(), 139);
  EXPECT_FALSE(menu->scrolls());
  grabAs(QStringLiteral("/tmp/pf1_files_sort_menu.png"));

  const bool before = files->isAscending;
  // The menu draws its rows itself, so the click goes to the menu at the centre of the row's
  // rectangle.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center().toPoint());
  settle(400);
  EXPECT_EQ(shown<OverlaysSort>(), nullptr);
  EXPECT_EQ(list->sortFlags(), (QList<bool>{false, false, true, false, false}));
  EXPECT_EQ(files->sortType, file_management::SortType);
  // A choice also turns the direction round, in addition to setting the sort type.
  EXPECT_NE(files->isAscending, before);
  QStringList names;
  for (const auto &e : files->fileList) {
    names << QString::fromStdString(e.at("name").get<std::string>());
  }
  // Ascending puts the folders first, descending last.
  const bool foldersFirst = names.first() == QStringLiteral("a") || names.first() == QStringLiteral("empty");
  // The direction is compared with the flag instead of being fixed. Either folder may come first,
  // since both are of the same type.
  EXPECT_EQ(foldersFirst, files->isAscending) << names.join(',').toStdString();

  // A right press beside the menu dismisses it without a choice.
  QTest::mouseClick(list->sortButton(), Qt::LeftButton);
  settle(400);
  // Each opening makes a new menu, so the pointer to the closed one is replaced.
  menu = shown<OverlaysSort>();
  ASSERT_NE(menu, nullptr);
  const int sortBefore = files->sortType;
  QTest::mousePress(menu, Qt::RightButton, {}, QPoint(900, 600));
  settle(400);
  EXPECT_EQ(shown<OverlaysSort>(), nullptr);
  EXPECT_EQ(files->sortType, sortBefore);
}

TEST_P(FilesWindowTest, TheMenuRefusesWhatThePrinterLacksAndFollowsTheChoice) {
  openPage();
  chooseCategory(5);
  settle(300);
  EXPECT_DOUBLE_EQ(page->menu()->highlightOffset(), 128);
  // Six slots, indexed by category; the entry pressed last is the one set.
  EXPECT_EQ(files->fileTypeSelected, (QList<bool>{false, false, false, false, false, true}));
  chooseCategory(3);
  EXPECT_FALSE(page->batchDeleteButton()->isVisible());
  // Category 3 sets none of the flags and hides the batch delete button, so the flags alone do not
  // tell which entry is current.
  EXPECT_EQ(files->fileTypeSelected, QList<bool>(6, false));
  chooseCategory(0);
  EXPECT_TRUE(page->batchDeleteButton()->isVisible());

  // While an upload runs: the current entry does nothing, another shows the tip.
  globals::isFileUploading = true;
  const int asked = inquiries();
  // Entry 0 is the current one and returns silently, so the single tip below comes from entry 1.
  page->menu()->onPressed(0);
  page->menu()->onPressed(1);
  globals::isFileUploading = false;
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x0035 fileUploading")});
  EXPECT_EQ(inquiries(), asked);
}

TEST_P(FilesWindowTest, AChineseInterfaceWritesThePrintersTimesInChinese) {
  // Set before the page is built, so that the details are written in Chinese from the start.
  globals::isNonChineseLanguage = false;
  openPage();
  chooseCategory(kUserMenu);
  clickRow(shownIndex(QStringLiteral("readme.txt")));
  settle(50);
  // The printer's form puts weekday and month first and the year last, as in "Fri Jan  5 12:34:56
  // 2024". The Chinese form runs year, month, day, weekday, then the time.
  EXPECT_EQ(page->details()->shownTime(), QString::fromUtf8("2024年1月5日 星期五 12:34:00"));
  grabAs(QStringLiteral("/tmp/pf1_files_chinese_date.png"));
}

TEST_P(FilesWindowTest, APrinterOfSeriesEightOrNineHasNoUserOrLabelFormatCategory) {
  settings_test::SettingsControllerFixture settings;
  openPage();
  // The series changes while the page is already open on category 0, so the menu has to look at it
  // on each press.
  settings.controller->updatePrinterType(8);
  const int asked = inquiries();
  page->menu()->onPressed(2);
  page->menu()->onPressed(5);
  settle(50);
  EXPECT_EQ(tips, (QStringList{QStringLiteral("0x0036 notSupportOption"),
                               QStringLiteral("0x0036 notSupportOption")}));
  // Both presses are refused before anything is sent, and the highlighted entry stays at 0.
  EXPECT_EQ(inquiries(), asked);
  EXPECT_EQ(files->currentMenu, 0);
  EXPECT_EQ(files->btns, (QList<bool>{true, false, false, false, false, false}));
  // Back on series 3 the same entry works without the page being opened anew.
  settings.controller->updatePrinterType(3);
  chooseCategory(kUserMenu);
  EXPECT_EQ(files->currentMenu, kUserMenu);
}

// In each of the four languages the category menu, the sort button and the column
// titles show their whole text: a longer translation takes more room or a second line.
TEST_P(FilesWindowTest, TheMenuTheSortButtonAndTheTitlesShowWholeInEveryLanguage) {
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  // The language is the program's, beyond this test: English again after it.
  const QLocale localeBefore;
  // Runs on a failed ASSERT too. Changing the language also affects the default QLocale, so that
  // is put back separately.
  auto english = qScopeGuard([&] {
    RunningTask<void> back(localization.setLanguage(0));
    settle(50);
    QLocale::setDefault(localeBefore);
  });
  openPage();
  // As wide as the page is in a 1280 px window beside the wide sidebar.
  window->resize(1280 - 240, window->height());
  for (int language = 0; language < 4; ++language) {
    RunningTask<void> switching(localization.setLanguage(language));
    settle(50);
    ASSERT_TRUE(switching.done());
    // A new page for each language, so that its texts are laid out afresh. The window deletes the
    // page it replaces, so nothing found in the old one may be kept across rounds.
    page = new FileManagementPage;
    window->setCentralWidget(page);
    settle(200);
    const std::string in = " in language " + std::to_string(language);
    // Five entries although categories are numbered up to 5: the place in this list is not the
    // category number.
    ASSERT_EQ(page->menu()->entries().size(), 5);
    for (UtilityMenuItems *item : page->menu()->entries()) {
      EXPECT_TRUE(ui_widgets::showsWhole(item->label())) << item->label().text.toStdString() << in;
      // toAlignedRect rounds outwards to whole pixels, so a label sticking out by a fraction of a
      // pixel fails as well.
      EXPECT_TRUE(item->rect().contains(item->label().box.toAlignedRect())) << in;
    }
    auto *sort = page->list()->findChild<SortButton *>();
    ASSERT_NE(sort, nullptr);
    EXPECT_TRUE(ui_widgets::showsWhole(sort->label())) << sort->label().text.toStdString() << in;
    auto *header = page->list()->findChild<FileInformationBar *>();
    ASSERT_NE(header, nullptr);
    for (const ui_widgets::PlacedText &title : header->titles()) {
      EXPECT_TRUE(ui_widgets::showsWhole(title)) << title.text.toStdString() << in;
      // A title can be whole in its own box and still run past the header, hence the separate
      // check of its right edge.
      EXPECT_LE(title.box.right(), header->width()) << title.text.toStdString() << in;
    }
    grabAs(QStringLiteral("/tmp/pf1_files_page_language_%1.png").arg(language));
  }
}

// Every test runs on both channels to the printer, as the page must behave the same on each.
INSTANTIATE_TEST_SUITE_P(Channels, FilesWindowTest, ::testing::Values(false, true));

}  // namespace files_ui_test
