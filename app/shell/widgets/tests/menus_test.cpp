#include "gui_fixture.h"

#include "shell/widgets/menu_tap.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/overlays_list.h"
#include "shell/widgets/overlays_right_click.h"
#include "shell/widgets/widget_list.h"

#include <QPushButton>

#include <optional>

namespace {

using namespace ui_widgets;

struct Call {
  int index;
  QString value;
  std::optional<QString> tag;
  bool operator==(const Call &) const = default;
};

class DropDownTest : public GuiFixture {
 protected:
  WidgetList *makeList(WidgetList::Params params, QPoint at = QPoint(100, 100)) {
    if (!params.onChanged) {
      params.onChanged = [this](int i, const QString &v, const std::optional<QString> &tag) {
        calls.push_back({i, v, tag});
      };
    }
    auto *list = new WidgetList(std::move(params), window.get());
    list->move(at);
    list->show();
    return list;
  }

  // Clicks a point of the window (the open list covers the whole window).
  void clickWindow(QPointF pos) {
    QWidget *target = window->childAt(pos.toPoint());
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), pos.toPoint()));
  }

  std::vector<Call> calls;
};

TEST_F(DropDownTest, OpensOverTheFieldAndTakesAChoice) {
  WidgetList *list = makeList({.items = {"Gap", "Black mark", "Continuous"}, .active = true});
  QTest::mouseClick(list, Qt::LeftButton);
  ASSERT_EQ(calls, (std::vector<Call>{{0, "modified", {}}}));
  OverlayDropdown *open = list->openList();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->geometry(), window->rect());
  EXPECT_EQ(open->listRect().topLeft(), QPointF(100, 100));
  EXPECT_FALSE(open->isShownFlag());
  advance(OverlayDropdown::ShowAfterMs);
  EXPECT_TRUE(open->isShownFlag());
  advance(400);
  EXPECT_DOUBLE_EQ(open->boxOpacity(), 0.99);
  EXPECT_DOUBLE_EQ(open->topGap(), 24);
  EXPECT_EQ(open->selectedFlags(), (QList<bool>{true, false, false}));

  clickWindow(open->rowRect(2).center());
  // The highlight moves and the owner hears of the pick before the list goes.
  EXPECT_EQ(open->selectedFlags(), (QList<bool>{false, false, true}));
  EXPECT_EQ(calls.back(), (Call{2, "Continuous", {}}));
  EXPECT_EQ(list->displayText(), QStringLiteral("Continuous"));
  EXPECT_EQ(list->openList(), open);
  advance(OverlayDropdown::RemoveAfterMs);
  EXPECT_EQ(list->openList(), nullptr);
  EXPECT_EQ(overlay<OverlayDropdown>(), nullptr);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DropDownTest, ClickBesideTheListClosesItWithoutAPick) {
  WidgetList *list = makeList({.items = {"A", "B"}, .active = true, .tag = "mode"});
  QTest::mouseClick(list, Qt::LeftButton);
  advance(400);
  clickWindow(QPointF(700, 500));
  advance(OverlayDropdown::RemoveAfterMs);
  EXPECT_EQ(overlay<OverlayDropdown>(), nullptr);
  EXPECT_EQ(calls, (std::vector<Call>{{0, "modified", QString("mode")}}));
}

TEST_F(DropDownTest, TagRidesOnEveryCall) {
  WidgetList *list = makeList({.items = {"A", "B"}, .active = true, .tag = "speed"});
  list->open();
  advance(400);
  list->openList()->pick(1);
  EXPECT_EQ(calls, (std::vector<Call>{{0, "modified", QString("speed")}, {1, "B", QString("speed")}}));
}

TEST_F(DropDownTest, IndexPastTheEndShowsTheFirstItem) {
  WidgetList *list = makeList({.items = {"one", "two", "three"}, .active = true, .selectedIndex = 5});
  EXPECT_EQ(list->displayText(), QStringLiteral("one"));
  list->open();
  advance(400);
  list->openList()->pick(2);
  EXPECT_EQ(calls.back(), (Call{2, "three", {}}));
}

TEST_F(DropDownTest, OwnersRebuildShowsTheOwnersIndexAgain) {
  WidgetList *list = makeList({.items = {"one", "two"}, .active = true});
  list->open();
  advance(400);
  list->openList()->pick(1);
  EXPECT_EQ(list->displayText(), QStringLiteral("two"));
  list->setParams({.items = {"one", "two"}, .active = true, .selectedIndex = 0});
  EXPECT_EQ(list->displayText(), QStringLiteral("one"));
}

TEST_F(DropDownTest, ListWithoutItemsOpensNothing) {
  WidgetList *list = makeList({.items = {}, .active = true});
  QTest::mouseClick(list, Qt::LeftButton);
  advance(400);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(list->openList(), nullptr);
  EXPECT_TRUE(list->displayText().isEmpty());
}

TEST_F(DropDownTest, DisabledFieldIgnoresThePointer) {
  WidgetList *list = makeList({.items = {"A"}, .active = true, .disabled = true});
  EXPECT_EQ(list->cursor().shape(), Qt::ForbiddenCursor);
  QTest::mouseClick(list, Qt::LeftButton);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(list->openList(), nullptr);
}

TEST_F(DropDownTest, ListWithNoFlagSetHighlightsItsFirstRow) {
  WindowOverlaySlot slot(window.get());
  auto dropdown = std::make_unique<OverlayDropdown>(OverlayDropdown::Params{
      .selectedFlags = {false, false}, .items = {"x", "y"}, .overlayControllers = &slot, .width = 120});
  OverlayDropdown *raw = dropdown.get();
  slot.showOverlay(std::move(dropdown));
  EXPECT_EQ(raw->selectedFlags(), (QList<bool>{true, false}));
}

TEST_F(DropDownTest, BoundedListScrollsItsRows) {
  QStringList items;
  for (int i = 0; i < 20; ++i) {
    items << QStringLiteral("item %1").arg(i);
  }
  WidgetList *list = makeList({.items = items, .active = true, .listHeight = 216}, QPoint(100, 450));
  list->open();
  advance(400);
  OverlayDropdown *open = list->openList();
  EXPECT_DOUBLE_EQ(open->listRect().height(), 216);
  const qreal before = open->rowRect(0).top();
  QWheelEvent wheel(open->listRect().center(), window->mapToGlobal(open->listRect().center()), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(open, &wheel);
  EXPECT_LT(open->rowRect(0).top(), before);

  // Without a height the list is as high as its rows and runs past the window.
  list->setParams({.items = items, .active = true});
  list->open();
  advance(400);
  EXPECT_GT(list->openList()->listRect().bottom(), window->height());
}

// --- the tap rule of the drop-down and list menus

TEST(MenuTap, OnlyATapOnOneRowPicksAndOnlyOneOutsideDismisses) {
  using Outcome = MenuTap::Outcome;
  const struct {
    const char *name;
    bool pressOutside;
    bool leftButton;
    int pressRow;
    bool releaseOutside;
    int releaseRow;
    Outcome outcome;
    int row;
  } cases[] = {
      {"press and release on one row", false, true, 2, false, 2, Outcome::Pick, 2},
      {"dragged to another row", false, true, 1, false, 2, Outcome::None, -1},
      {"dragged off the menu", false, true, 1, true, -1, Outcome::None, -1},
      {"right button", false, false, 2, false, 2, Outcome::None, -1},
      {"pressed on the menu but on no row", false, true, -1, false, -1, Outcome::None, -1},
      {"press and release outside", true, true, -1, true, -1, Outcome::Dismiss, -1},
      {"pressed outside, released on a row", true, true, -1, false, 0, Outcome::None, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MenuTap tap;
    tap.press(c.pressOutside, c.leftButton, c.pressRow);
    const MenuTap::Result result = tap.release(c.releaseOutside, c.releaseRow);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.row, c.row);
  }
}

TEST(MenuTap, AReleaseEndsThePress) {
  MenuTap tap;
  tap.press(false, true, 3);
  EXPECT_EQ(tap.release(false, 3).outcome, MenuTap::Outcome::Pick);
  EXPECT_EQ(tap.release(false, 3).outcome, MenuTap::Outcome::None);  // no second pick
  tap.press(true, true, -1);
  EXPECT_EQ(tap.release(true, -1).outcome, MenuTap::Outcome::Dismiss);
  EXPECT_EQ(tap.release(true, -1).outcome, MenuTap::Outcome::None);
}

// A menu shown in a slot over the window; the rows it picks are kept in order.
template <class Menu>
class SlotMenuTest : public GuiFixture {
 protected:
  Menu *show(typename Menu::Params params) {
    params.overlayControllers = slotHolder.get();
    params.onPressed = [this](int i) { picks.push_back(i); };
    auto menu = std::make_unique<Menu>(std::move(params));
    Menu *raw = menu.get();
    slotHolder->showOverlay(std::move(menu));
    return raw;
  }

  void SetUp() override {
    GuiFixture::SetUp();
    slotHolder = std::make_unique<WindowOverlaySlot>(window.get());
  }
  void TearDown() override {
    slotHolder.reset();
    GuiFixture::TearDown();
  }

  std::unique_ptr<WindowOverlaySlot> slotHolder;
  std::vector<int> picks;
};

// --- the pop-up list of icon rows

class ListMenuTest : public SlotMenuTest<OverlayList> {};

TEST_F(ListMenuTest, SeparatorsTakeNoRowNumber) {
  OverlayList *menu = show({.items = {{"About", ""}, {"", "divider"}, {"Help", ""}, {"Quit", ""}},
                            .left = 15,
                            .top = 54,
                            .width = 218});
  EXPECT_EQ(menu->rowCount(), 3);
  advance(400);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center().toPoint());
  EXPECT_EQ(picks, std::vector<int>{2});
  // 10 + 25 + 10 + 25 + 25 + 10
  EXPECT_DOUBLE_EQ(menu->menuRect().height(), 105);
  advance(350);
  EXPECT_FALSE(slotHolder->isShown());
}

TEST_F(ListMenuTest, DisconnectRowShowsOnlyOverEthernetAndKeepsItsNumber) {
  const QList<OverlayList::Entry> items = {{"Printer A", ""}, {"Disconnect", ""}, {"About", ""}};
  OverlayList *usb =
      show({.items = items, .left = 15, .top = 54, .width = 218, .disconnectLabel = "Disconnect"});
  EXPECT_FALSE(usb->isRowShown(1));
  EXPECT_TRUE(usb->rowRect(1).isEmpty());
  // The row below the hidden one moves up but reports its own number.
  EXPECT_DOUBLE_EQ(usb->rowRect(2).top(), usb->rowRect(0).bottom());
  advance(400);
  QTest::mouseClick(usb, Qt::LeftButton, {}, usb->rowRect(2).center().toPoint());
  EXPECT_EQ(picks, std::vector<int>{2});
  advance(400);

  OverlayList *eth = show({.items = items,
                           .left = 15,
                           .top = 54,
                           .width = 218,
                           .disconnectLabel = "Disconnect",
                           .connectedOverEthernet = true});
  EXPECT_TRUE(eth->isRowShown(1));
  EXPECT_EQ(eth->rowColor(1), QColor::fromRgba(0xFFE77D1F));
  EXPECT_EQ(eth->rowColor(0), QColor(Qt::white));
}

TEST_F(ListMenuTest, OpensWithAnOvershootingScaleAndClosesOnAClickBeside) {
  OverlayList *menu = show({.items = {{"One", ""}}, .left = 15, .top = 54, .width = 218});
  EXPECT_NEAR(menu->menuScale(), 0.97, 0.01);
  EXPECT_DOUBLE_EQ(menu->menuOpacity(), 0.99);
  qreal peak = 0;
  for (int t = 0; t < 350; t += 10) {
    advance(10);
    peak = std::max(peak, menu->menuScale());
  }
  EXPECT_GT(peak, 1.0);
  EXPECT_LT(peak, 1.02);
  EXPECT_DOUBLE_EQ(menu->menuScale(), 1.0);
  QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(600, 500));
  advance(OverlayList::HideAfterMs);
  EXPECT_FALSE(menu->isShownFlag());
  advance(OverlayList::RemoveAfterMs);
  EXPECT_TRUE(picks.empty());
  EXPECT_FALSE(slotHolder->isShown());
}

// --- the right-click menu

class RightClickTest : public SlotMenuTest<OverlaysRightClick> {
 protected:
  OverlaysRightClick *show(OverlaysRightClick::Params params) {
    params.onDismiss = [this] { ++dismissed; };
    return SlotMenuTest::show(std::move(params));
  }

  static QList<OverlaysRightClick::Entry> rows(int n) {
    QList<OverlaysRightClick::Entry> out;
    for (int i = 0; i < n; ++i) {
      out.append({QStringLiteral("Action %1").arg(i), std::nullopt});
    }
    return out;
  }

  int dismissed = 0;
};

TEST_F(RightClickTest, MenuOpenedNearEachEdgeStandsInsideTheWindow) {
  const struct {
    const char *edge;
    QPointF pointer;
  } cases[] = {{"right", {790, 200}},
               {"bottom", {300, 595}},
               {"left", {-15, 200}},
               {"top-right corner", {799, 0}},
               {"bottom-right corner", {799, 599}}};
  for (const auto &c : cases) {
    OverlaysRightClick *menu =
        show({.items = rows(3), .left = c.pointer.x(), .width = 218, .topPadding = c.pointer.y()});
    const QRectF box = menu->menuRect();
    EXPECT_TRUE(QRectF(window->rect()).contains(box)) << c.edge;
    EXPECT_DOUBLE_EQ(box.height(), 89) << c.edge;
    slotHolder->hideOverlay();
    settle();
  }
}

TEST_F(RightClickTest, RightClickBesideClosesWithoutAPickAndReachesNothingBelow) {
  int below = 0;
  auto *button = new QPushButton("under", window.get());
  button->setGeometry(600, 400, 100, 40);
  button->show();
  QObject::connect(button, &QPushButton::pressed, [&] { ++below; });
  OverlaysRightClick *menu = show({.items = rows(2), .left = 100, .width = 218, .topPadding = 100});
  advance(400);
  QTest::mousePress(menu, Qt::RightButton, {}, QPoint(650, 420));
  EXPECT_EQ(dismissed, 1);  // at once, on the press
  QTest::mouseRelease(menu, Qt::RightButton, {}, QPoint(650, 420));
  advance(OverlaysRightClick::RemoveAfterMs);
  EXPECT_FALSE(slotHolder->isShown());
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(below, 0);
}

TEST_F(RightClickTest, PressingARowReportsItOnceAndNeverDismisses) {
  OverlaysRightClick *menu = show({.items = rows(3), .left = 100, .width = 218, .topPadding = 100});
  advance(400);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center().toPoint());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center().toPoint());  // closing: ignored
  EXPECT_EQ(picks, std::vector<int>{1});
  advance(OverlaysRightClick::HideAfterMs);
  EXPECT_FALSE(menu->isShownFlag());
  advance(OverlaysRightClick::RemoveAfterMs);
  EXPECT_EQ(dismissed, 0);
  EXPECT_FALSE(slotHolder->isShown());
}

TEST_F(RightClickTest, HeightFollowsTheRowsBetweenTheBounds) {
  OverlaysRightClick *one = show({.items = rows(1), .left = 10, .width = 180, .topPadding = 10});
  EXPECT_DOUBLE_EQ(one->menuRect().height(), 40);
  OverlaysRightClick *five = show({.items = rows(5), .left = 10, .width = 180, .topPadding = 10});
  EXPECT_DOUBLE_EQ(five->menuRect().height(), 117);
  EXPECT_TRUE(five->scrolls());
  advance(400);
  const qreal before = five->rowRect(0).top();
  const QPointF at = five->menuRect().center();
  QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(five, &wheel);
  EXPECT_LT(five->rowRect(0).top(), before);
}

TEST_F(RightClickTest, DeleteRowIsRedInTheCurrentLanguage) {
  const QList<OverlaysRightClick::Entry> items = {{"Download", std::nullopt}, {"Delete", "Del"}};
  OverlaysRightClick *english =
      show({.items = items, .left = 10, .width = 218, .topPadding = 10, .deleteLabel = "Delete"});
  EXPECT_NE(english->labelColor(1), QColor(Qt::white));
  EXPECT_EQ(english->labelColor(0), QColor(Qt::white));
  OverlaysRightClick *czech = show(
      {.items = items, .left = 10, .width = 218, .topPadding = 10, .deleteLabel = QStringLiteral("Smazat")});
  EXPECT_EQ(czech->labelColor(1), QColor(Qt::white));
}

TEST_F(RightClickTest, BottomAnchoredMenuGrowsFromItsBottomLeftCorner) {
  OverlaysRightClick *menu = show({.items = rows(2),
                                   .left = 50,
                                   .width = 180,
                                   .alignment = Qt::AlignBottom | Qt::AlignLeft,
                                   .bottomPadding = 35});
  const QRectF box = menu->menuRect();
  EXPECT_DOUBLE_EQ(box.bottom(), window->height() - 35);
  EXPECT_LT(menu->menuScale(), 1.0);
  // While it scales, a row near the bottom-left corner stays where it is drawn.
  const QPointF corner = box.bottomLeft() + QPointF(20, -10);
  advance(40);
  EXPECT_TRUE(menu->rowRect(1).contains(corner));
}

TEST_F(RightClickTest, MenuWithoutRowsOpensNothing) {
  show({.items = {}, .left = 10, .width = 218, .topPadding = 10});
  advance(0);
  EXPECT_FALSE(slotHolder->isShown());
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(picks.empty());
}

}  // namespace
