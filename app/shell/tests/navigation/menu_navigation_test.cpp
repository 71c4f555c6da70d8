// The jump from a quick-access entry to its settings section, on a stand-in settings
// page of 33 sections that can scroll 1000 pixels down and 600 across, and the
// start-up choice of the main menu.
#include "link/globals.h"
#include "link/globals_compat.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/settings_sources.h"
#include "support/shell_fixture.h"
#include "testing/clock_steps.h"
#include "testing/task_wait.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

// Records the highlight calls of the jump.
class HighlightLog final : public ui_widgets::QuickAccessSource {
 public:
  // The flags are handed out by reference and must therefore be a member that lives as long as
  // this source. There is one for each of the 33 sections.
  QList<bool> &quickAccessFlags() override { return flags; }
  void saveQuickAccess(int) override {}
  void deleteQuickAccess(int) override {}
  void update_animateValue(int functionIndex) override { highlighted << functionIndex; }
  QList<bool> flags = QList<bool>(33, false);
  QList<int> highlighted;
};

// Section i starts at 200 + 50 * i, so section 2 is at 300 and section 7 at 550. The scroll values
// expected below follow from these two numbers.
constexpr int kSectionTop = 200;
constexpr int kSectionStep = 50;  // section 2 at y 300

// Builds the settings page from two nested scroll areas, the outer one for sideways and the inner
// one for downward movement, and hands both to the menu controller. A jump can then be followed by
// reading the two scroll bars.
class MenuNavigation : public ShellFixture {
 protected:
  MenuNavigation() {
    highlights =
        &static_cast<HighlightLog &>(core::ServiceLocator::instance().put<ui_widgets::QuickAccessSource>(
            std::make_unique<HighlightLog>()));
    auto *horizontal = new QScrollArea;
    auto *vertical = new QScrollArea;
    // Frames and visible scroll bars would take pixels from the viewport and shift the scroll
    // ranges, so both are switched off.
    for (QScrollArea *area : {horizontal, vertical}) {
      area->setFrameShape(QFrame::NoFrame);
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    auto *content = new QWidget;
    content->setFixedSize(1280 + 600, 720 + 1000);
    for (int i = 0; i < 33; ++i) {
      auto *section = new QWidget(content);
      section->setGeometry(0, kSectionTop + kSectionStep * i, 300, 40);
      sections << section;
    }
    vertical->setWidget(content);
    // The inner area is as wide as its content and thus never scrolls sideways itself. Its height
    // of 720 leaves 1720 - 720 = 1000 to scroll down, and its width of 1880 leaves the outer area
    // 600 in a window 1280 wide.
    vertical->setFixedSize(1280 + 600, 720);
    horizontal->setWidget(vertical);
    window->setCentralWidget(horizontal);
    menu.utilityHorizontalScroll = horizontal;
    menu.utilityVerticalScroll = vertical;
    // The layout has to be done before a test reads a scroll range or sets a value, which would
    // otherwise be clamped to an old range.
    flushEvents();
  }

  QScrollBar *verticalBar() const { return menu.utilityVerticalScroll->verticalScrollBar(); }
  QScrollBar *horizontalBar() const { return menu.utilityHorizontalScroll->horizontalScrollBar(); }
  // Every section records where it is drawn, as the settings cards do on their first build.
  void drawSections() {
    for (int i = 0; i < sections.size(); ++i)
      menu.getWidgetPosition(sections[i], i);
    flushEvents();
  }
  void step(qint64 ms) { testing_support::stepClock(clock, ms); }

  MenuPageController menu;
  HighlightLog *highlights = nullptr;
  QList<QWidget *> sections;
};

// Guards the assumptions of the other tests: if the ranges or the recorded positions were off,
// their expected scroll values would mean nothing.
TEST_F(MenuNavigation, TheStandInPageScrollsAsARealOne) {
  EXPECT_EQ(verticalBar()->maximum(), 1000);
  EXPECT_EQ(horizontalBar()->maximum(), 600);
  drawSections();
  ASSERT_EQ(menu.sectionPositions.size(), 33);
  EXPECT_EQ(menu.sectionPositions[2].position, QPointF(0, 300));
  EXPECT_EQ(menu.sectionPositions[2].size, QSize(300, 40));
}

TEST_F(MenuNavigation, AJumpScrollsToEightyAboveTheSection) {
  drawSections();
  RunningTask<void> jump(menu.navigatorToMenu(2));
  EXPECT_TRUE(menu.isNavigating);
  // Partway through, the bar must stand between start and target, which shows that the jump is
  // animated and does not leap.
  step(100);
  EXPECT_GT(verticalBar()->value(), 0);
  EXPECT_LT(verticalBar()->value(), 220);
  step(400);
  ASSERT_TRUE(jump.done());
  // Section 2 lies at 300, and 300 - 80 = 220.
  EXPECT_EQ(verticalBar()->value(), 220);
  EXPECT_EQ(horizontalBar()->value(), 0);  // 500 left of the section is clamped
  EXPECT_FALSE(menu.isNavigating);
  EXPECT_EQ(menu.selectedUtilityMenu, 0);
  EXPECT_EQ(menu.navigationTarget, 2);
  EXPECT_EQ(highlights->highlighted, (QList<int>{2}));
}

TEST_F(MenuNavigation, ASectionDrawnDuringTheJumpIsScrolledHigher) {
  drawSections();
  RunningTask<void> jump(menu.navigatorToMenu(2));
  step(50);
  // The section records its position again while the jump is under way. The page then ends at 140,
  // another 80 higher than the 220 of an undisturbed jump.
  menu.getWidgetPosition(sections[2], 2);
  step(500);
  EXPECT_EQ(verticalBar()->value(), 140);
  EXPECT_FALSE(menu.isNavigating);
  EXPECT_TRUE(jump.done());
  // Only the first highlight is checked, so the test does not fix how many follow when a section
  // is drawn again.
  EXPECT_EQ(highlights->highlighted.first(), 2);
}

// The page already stands at the 220 that section 2 asks for, so the jump is over within the call.
// The sideways position of 100 is left alone too, although a jump would otherwise go to 0.
TEST_F(MenuNavigation, ASectionAlreadyInPlaceScrollsNeitherWay) {
  drawSections();
  verticalBar()->setValue(220);
  horizontalBar()->setValue(100);
  RunningTask<void> jump(menu.navigatorToMenu(2));
  EXPECT_TRUE(jump.done());  // nothing to wait for
  step(500);
  EXPECT_EQ(verticalBar()->value(), 220);
  EXPECT_EQ(horizontalBar()->value(), 100);
  EXPECT_EQ(highlights->highlighted, (QList<int>{2}));
}

// The target is in the content's coordinates: a page scrolled before the jump still
// lands 80 above the section.
TEST_F(MenuNavigation, AScrolledPageLandsAboveTheSectionToo) {
  // Scrolling comes before drawing, so the sections are recorded while they appear 500 higher on
  // screen than in the content. The result must still be 550 - 80 = 470.
  verticalBar()->setValue(500);
  flushEvents();
  drawSections();
  RunningTask<void> jump(menu.navigatorToMenu(7));  // section 7 at content y 550
  step(500);
  EXPECT_EQ(verticalBar()->value(), 470);
}

// One function from each of the six groups. Just the one in the first group scrolls, because that
// sub-menu is the one on show when the jump starts; the others switch the sub-menu and highlight
// their entry without moving the page.
TEST_F(MenuNavigation, OnlyTheShownSubMenuScrollsInPlace) {
  struct Case {
    int function;
    int subMenu;
    bool scrolls;
  };
  const Case cases[] = {{3, 0, true},   {10, 1, false}, {14, 2, false},
                        {20, 3, false}, {30, 4, false}, {32, 5, false}};
  drawSections();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.function);
    // The bar and the log are set back for each case, so a value other than 0 afterwards can only
    // come from this jump.
    verticalBar()->setValue(0);
    highlights->highlighted.clear();
    // What a quick-access row does: the settings page first, which resets the sub-menu.
    RunningTask<void> select(menu.update_mainMenuSelect(0));
    RunningTask<void> jump(menu.navigatorToMenu(c.function));
    step(500);
    EXPECT_TRUE(jump.done());
    EXPECT_EQ(menu.selectedUtilityMenu, c.subMenu);
    EXPECT_EQ(menu.utilityMenu[c.subMenu], true);
    EXPECT_EQ(verticalBar()->value() != 0, c.scrolls);
    EXPECT_EQ(highlights->highlighted, (QList<int>{c.function}));
    EXPECT_FALSE(menu.isNavigating);
  }
}

// drawSections() is not called here, so the controller has no position for section 5. The sub-menu
// and the highlight must not depend on one.
TEST_F(MenuNavigation, ASectionNeverDrawnIsSelectedWithoutScrolling) {
  RunningTask<void> jump(menu.navigatorToMenu(5));
  step(500);
  EXPECT_TRUE(jump.done());
  EXPECT_EQ(verticalBar()->value(), 0);
  EXPECT_EQ(menu.selectedUtilityMenu, 0);
  EXPECT_EQ(highlights->highlighted, (QList<int>{5}));
}

TEST_F(MenuNavigation, AnIndexOfNoGroupChangesOnlyTheTarget) {
  drawSections();
  // Sub-menu 3 is chosen first so that a fall back to 0 would show. The counter is connected after
  // this call and therefore counts only what the jump itself reports.
  menu.update_utilityMenu(3);
  int changes = 0;
  QObject::connect(&menu, &MenuPageController::changed, [&] { ++changes; });
  RunningTask<void> jump(menu.navigatorToMenu(40));
  step(500);
  EXPECT_EQ(menu.navigationTarget, 40);
  EXPECT_EQ(menu.selectedUtilityMenu, 3);
  EXPECT_FALSE(menu.isNavigating);
  EXPECT_TRUE(highlights->highlighted.isEmpty());
  EXPECT_EQ(changes, 0);
}

TEST_F(MenuNavigation, APageThatWentAwayEndsTheJumpSafely) {
  drawSections();
  RunningTask<void> jump(menu.navigatorToMenu(2));
  step(50);
  // The main window disposes of its old central widget, and with it both scroll areas and the
  // widgets in sections, while the jump is still running. From here on the test must not touch the
  // bars or sections.
  window->setCentralWidget(new QWidget);  // the settings page is replaced
  flushEvents();
  step(500);
  EXPECT_TRUE(jump.done());
  EXPECT_FALSE(menu.isNavigating);
  EXPECT_EQ(menu.selectedUtilityMenu, 0);
}

// The parameters are the compatibility flag, the older-printer flag and the expected main menu
// entry.
class StartupMenuChoice : public ::testing::TestWithParam<std::tuple<bool, bool, int>> {
 protected:
  // The choice is made from globals and written to one, so all three are reset after each case.
  void TearDown() override {
    globals::compatibilityMode = false;
    globals::isOldPrinter = false;
    globals::mainMenuIndex = 0;
  }
};

TEST_P(StartupMenuChoice, CompatibilityOrAnOlderPrinterOpensTheLabelEditor) {
  const auto [compatibility, olderPrinter, entry] = GetParam();
  globals::compatibilityMode = compatibility;
  globals::isOldPrinter = olderPrinter;
  MenuPageController menu;
  int changes = 0;
  // Connected before onInit(), so a count of 0 shows that the start-up choice is made without
  // announcing a change.
  QObject::connect(&menu, &MenuPageController::changed, [&] { ++changes; });
  menu.onInit();
  EXPECT_EQ(menu.selectedMainMenu, entry);
  EXPECT_DOUBLE_EQ(menu.mainIndicatorOffset, entry * 28);
  // indexOf() finds the first set flag, and the count below proves that it is the only one.
  EXPECT_EQ(menu.mainMenuSelected.indexOf(true), entry);
  EXPECT_EQ(menu.mainMenuSelected.count(true), 1);
  EXPECT_EQ(globals::mainMenuIndex, entry);
  EXPECT_EQ(changes, 0);
}

// Either flag alone leads to entry 6 with the indicator at 6 * 28 = 168; with neither the menu
// starts on entry 0.
INSTANTIATE_TEST_SUITE_P(Modes, StartupMenuChoice,
                         ::testing::Values(std::make_tuple(true, false, 6), std::make_tuple(false, true, 6),
                                           std::make_tuple(false, false, 0)));

}  // namespace
