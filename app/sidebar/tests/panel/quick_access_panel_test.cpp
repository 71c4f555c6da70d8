// The quick-access panel with the settings cards' star source: rows in index order,
// the hint, removal from the panel's star, a row's jump, expand and collapse, the
// visual check page form and a change of language.
#include "support/sidebar_fixture.h"

#include "i18n/app_localization.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/settings_sources.h"
#include "sidebar/button_star.h"
#include "sidebar/page_selector.h"
#include "sidebar/quick_access.h"
#include "sidebar/quick_access_single.h"
#include "sidebar/sidebar.h"
#include "sidebar/sidebar_install.h"
#include "sidebar/visual_check_dashboard.h"
#include "sidebar_model/quick_access_controller.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QScrollArea>

namespace {

// Drives the stars from both sides, as a settings card and as the panel, which share one set of
// flags and one stored list.
class QuickAccessPanel : public SidebarFixture {
 protected:
  // Looked up on each call, because withLanguageController() empties the locator and a kept
  // reference would dangle.
  ui_widgets::QuickAccessSource &cards() {
    return core::ServiceLocator::instance().find<ui_widgets::QuickAccessSource>();
  }
  // What a settings card does when its star is clicked.
  void starOnCard(int index) {
    // A reference to the shared flags: the star is flipped first, and its new state then decides
    // between saving and deleting. Calling this twice with the same index takes the star away
    // again.
    QList<bool> &flags = cards().quickAccessFlags();
    flags[index] = !flags[index];
    if (flags[index])
      cards().saveQuickAccess(index);
    else
      cards().deleteQuickAccess(index);
    flush();
  }
  // A fresh locator with the language controller (English first), the quick-access
  // controller and the menu controller.
  i18n::AppLocalization &withLanguageController() {
    // Clearing the locator invalidates the fixture's quickAccess and menu pointers, so both are
    // assigned anew below. Call this before starring a card or showing the sidebar, which would
    // otherwise work with the old controllers.
    auto &locator = core::ServiceLocator::instance();
    locator.clear();
    auto &localization = static_cast<i18n::AppLocalization &>(
        locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QLocale::English))));
    sidebar::registerQuickAccessController();
    quickAccess = locator.tryFind<QuickAccessController>();
    menu = &locator.put<MenuPageController>(std::make_unique<MenuPageController>());
    return localization;
  }
  // Needs a shown sidebar wide enough to have the panel. The rows are fetched anew each time, so
  // the titles are the current ones.
  QStringList rowTitles() {
    QStringList titles;
    for (QuickAccessSingle *row : sidebar->quickAccess()->rows())
      titles << row->title();
    return titles;
  }
};

TEST_F(QuickAccessPanel, FreshStoreShowsTheHintThenRowsInIndexOrder) {
  showSidebar();
  QuickAccess *panel = sidebar->quickAccess();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->hintShown());
  EXPECT_TRUE(panel->rows().isEmpty());
  EXPECT_EQ(panel->listBox()->height(), 0);
  saveScreen(QStringLiteral("quick_access_empty_hint"));
  starOnCard(2);  // Darkness
  starOnCard(0);  // Print Mode
  // The store keeps the order of starring, 2 before 0, while the panel sorts by index and shows 0
  // first.
  EXPECT_EQ(prefs.getStringList(QStringLiteral("quickAccess")), (QStringList{"2", "0"}));
  EXPECT_EQ(rowTitles(), (QStringList{"Print Mode", "Darkness"}));
  EXPECT_FALSE(sidebar->quickAccess()->hintShown());
  // With rows present the list takes the remaining height, 720 - 360 = 360, and not the height of
  // its two rows.
  EXPECT_EQ(sidebar->quickAccess()->listBox()->height(), 720 - 360);
  starOnCard(10);
  saveScreen(QStringLiteral("quick_access_three_rows"));
}

TEST_F(QuickAccessPanel, ThePanelsStarClearsTheCardsStar) {
  starOnCard(4);
  starOnCard(10);
  showSidebar();
  int cardRedraws = 0;
  // Connected after both cards are starred, so the count covers just the removal from the panel.
  // One signal is expected; a second would redraw the cards twice.
  QObject::connect(cards().notifier(), &ui_widgets::QuickAccessNotifier::changed, [&] { ++cardRedraws; });
  QuickAccessSingle *speed = sidebar->quickAccess()->rows().first();
  ASSERT_EQ(speed->index(), 4);
  EXPECT_EQ(speed->star()->toolTip(), QStringLiteral("Remove from Quick Access"));
  click(speed->star());
  flush();
  // Removal has to reach all three places: the card's flag, the panel's rows and the stored list.
  EXPECT_FALSE(cards().quickAccessFlags()[4]);
  EXPECT_EQ(cardRedraws, 1);
  EXPECT_EQ(rowTitles(), (QStringList{"Ethernet"}));
  EXPECT_EQ(prefs.getStringList(QStringLiteral("quickAccess")), (QStringList{"10"}));
}

TEST_F(QuickAccessPanel, ARowOpensTheSettingsPageAtItsSubMenu) {
  starOnCard(10);
  showSidebar();
  // Leaves the settings page first, so that the return to page 0 is a real change. The task is
  // kept in a variable while the switch runs.
  RunningTask<void> away(menu->update_mainMenuSelect(3));
  step(0);
  // The point has to miss the row's star, because a click there would remove the row instead of
  // opening its page.
  click(sidebar->quickAccess()->rows().first(), QPoint(150, 14));
  step(300);
  EXPECT_EQ(menu->selectedMainMenu, 0);
  EXPECT_EQ(menu->selectedUtilityMenu, 1);  // Communication
  // The target keeps the card's own index 10, while the sub menu is the group that contains it.
  EXPECT_EQ(menu->navigationTarget, 10);
  EXPECT_TRUE(quickAccess->highlightFlags[10]);
}

// The two directions differ: collapsing removes the body at once, while expanding scales it up
// step by step.
TEST_F(QuickAccessPanel, CollapseHidesTheBodyAndExpandGrowsItIn) {
  starOnCard(3);
  showSidebar();
  QuickAccess *panel = sidebar->quickAccess();
  EXPECT_DOUBLE_EQ(panel->bodyScale(), 1.0);
  click(panel->header());
  step(0);
  EXPECT_FALSE(panel->isExpanded());
  EXPECT_EQ(panel->listBox(), nullptr);
  saveScreen(QStringLiteral("quick_access_collapsed"));
  step(400);
  // The animation rests at 0.5 when collapsed, not at 0. Expanding therefore begins at the curve's
  // value for 0.5, about 0.315, and the body never starts from nothing.
  EXPECT_DOUBLE_EQ(panel->animationValue(), 0.5);
  click(panel->header());
  step(0);
  EXPECT_TRUE(panel->isExpanded());
  EXPECT_NEAR(panel->bodyScale(), 0.315, 0.01);  // the ease-in curve at 0.5
  // 175 is on the way and 175 + 200 = 375 is past the end, so a longer animation needs larger
  // steps here.
  step(175);
  EXPECT_GT(panel->bodyScale(), 0.4);
  EXPECT_LT(panel->bodyScale(), 1.0);
  step(200);
  EXPECT_DOUBLE_EQ(panel->bodyScale(), 1.0);
  EXPECT_EQ(rowTitles(), (QStringList{"Print Direction"}));
}

TEST_F(QuickAccessPanel, OnTheVisualCheckPageItScrollsWithTheMiniDashboard) {
  starOnCard(0);
  starOnCard(2);
  showSidebar();
  menu->_selectMainMenuSilently();
  // The field is written directly, without a press and its checks, so changed() has to be emitted
  // by hand for the sidebar to notice the new page.
  menu->selectedMainMenu = 7;
  emit menu->changed();
  flush();
  QuickAccess *panel = sidebar->quickAccess();
  EXPECT_TRUE(panel->inScrollViewForm());
  // In this form the list is as high as its two rows, since the scroll area around it handles what
  // does not fit.
  EXPECT_EQ(panel->listBox()->height(), 2 * QuickAccessSingle::Height);
  EXPECT_NE(panel->findChild<VisualCheckDashboard *>(), nullptr);
  EXPECT_NE(panel->findChild<QScrollArea *>(), nullptr);
}

// The hint shows all its lines in each language (the Spanish one needs a third).
TEST_F(QuickAccessPanel, TheHintShowsWholeInEveryLanguage) {
  i18n::AppLocalization &localization = withLanguageController();
  showSidebar();
  for (int language : {1, 2, 3, 0}) {  // English last: the language outlives the test
    RunningTask<void> switching(localization.setLanguage(language));
    step(0);
    ASSERT_TRUE(switching.done());
    // Fetched again for each language, because the switch may rebuild the panel and its label.
    QLabel *hint = sidebar->quickAccess()->hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), i18n::tr(QStringLiteral("quickAccessTips")));
    // heightForWidth gives the height the wrapped text needs at the label's present width. If that
    // exceeds the actual height, the last line is cut off.
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << "language " << language;
    saveScreen(QStringLiteral("quick_access_hint_%1").arg(language));
  }
}

// A language switch has to change the titles of rows already on screen while leaving the stars
// untouched.
TEST_F(QuickAccessPanel, ALanguageSwitchRetitlesTheRows) {
  i18n::AppLocalization &localization = withLanguageController();
  starOnCard(2);
  showSidebar();
  EXPECT_EQ(rowTitles(), (QStringList{"Darkness"}));
  RunningTask<void> switching(localization.setLanguage(1));
  // Lets the switch finish and the widgets follow before the titles are read.
  step(0);
  ASSERT_TRUE(switching.done());
  EXPECT_EQ(rowTitles(), (QStringList{QStringLiteral("打印浓度")}));
  EXPECT_TRUE(quickAccess->quickAccessFlags[2]);
  // The page selector looks its titles up again; the product's name stays.
  const QList<SidebarMenuItem *> items = sidebar->pageSelector()->items();
  EXPECT_EQ(items[0]->params().title, QStringLiteral("实用工具"));
  EXPECT_EQ(items[1]->params().title, QStringLiteral("文件管理"));
  EXPECT_EQ(items[2]->params().title, QStringLiteral("QV Script"));
}

}  // namespace
