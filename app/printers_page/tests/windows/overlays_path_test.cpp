// The firmware path menu: picks, deletion, closing beside it, the delete control's
// rules, scrolling and the window-size watch.
#include "printers_page/overlays_path.h"
#include "shell/overlay_controllers.h"
#include "support/page_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives an OverlaysPath menu in the fixture's window with synthetic mouse and wheel events and a
// clock moved by hand. open() hands the menu pointers to items and flags, so the menu and the
// checks share the same two lists, while its callbacks fill deleted, pressed and dismissed. open()
// has to come first, since the row helpers read their positions from the live menu.
class PathMenu : public PageFixture {
 protected:
  static constexpr qreal MenuLeft = 400;
  static constexpr qreal MenuTop = 200;

  OverlaysPath *open(int folders) {
    items.clear();
    flags.clear();
    for (int i = 0; i < folders; ++i) {
      items << QStringLiteral("/home/operator/firmware/folder-%1").arg(i);
      flags << (i == 0);
    }
    controllers = std::make_unique<shell::OverlayControllers>();
    OverlaysPath::Params params;
    params.selectedFlags = &flags;
    params.items = &items;
    // The owner's half of a deletion: the menu reports an index and the entry leaves both lists
    // here, which keeps them the same length.
    params.onDelete = [this](int index) {
      deleted << index;
      items.removeAt(index);
      flags.removeAt(index);
    };
    params.onDismiss = [this] { ++dismissed; };
    params.onPressed = [this](int index) { pressed << index; };
    params.left = MenuLeft;
    params.top = MenuTop;
    params.overlayControllers = controllers.get();
    controllers->showOverlay(std::make_unique<OverlaysPath>(std::move(params)));
    advance(400);  // the opening has run
    return menu();
  }
  OverlaysPath *menu() const {
    return controllers ? qobject_cast<OverlaysPath *>(controllers->entry()) : nullptr;
  }
  // Read from the menu at the time of the call, so it follows scrolling. hover() takes the point
  // as menu coordinates and click() as window coordinates, which counts on both having the same
  // origin.
  QPoint rowCentre(int row) const { return menu()->rowRect(row).center().toPoint(); }
  QPoint binCentre(int row) const {
    return overlays_path::ListItemWidgets::binRect(menu()->rowRect(row)).center().toPoint();
  }
  void hover(const QPoint &at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), menu()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu(), &move);
    settle(1);
  }
  // The widget on top at a window point receives the press, as the window would route it.
  QWidget *topAt(const QPoint &at) const {
    QWidget *target = window->childAt(at);
    return target ? target : window.get();
  }
  void press(const QPoint &at, Qt::MouseButton button) {
    QWidget *target = topAt(at);
    QTest::mousePress(target, button, {}, target->mapFrom(window.get(), at));
  }
  void release(const QPoint &at, Qt::MouseButton button) {
    // Looked up afresh: if the press changed what lies on top, the release goes to the new widget.
    QWidget *target = topAt(at);
    QTest::mouseRelease(target, button, {}, target->mapFrom(window.get(), at));
  }
  void click(const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget *target = topAt(at);
    QTest::mouseClick(target, button, {}, target->mapFrom(window.get(), at));
    settle(1);
  }
  void shoot(const QString &name) {
    settle(3);
    QDir().mkpath(QStringLiteral("/tmp/d6-screens"));
    window->grab().save(QStringLiteral("/tmp/d6-screens/") + name + QStringLiteral(".png"));
  }

  QStringList items;
  QList<bool> flags;
  QList<int> deleted;
  QList<int> pressed;
  int dismissed = 0;
  // Declared last and so destroyed first: the menu it holds goes before the lists the menu points
  // to.
  std::unique_ptr<shell::OverlayControllers> controllers;
};

TEST_F(PathMenu, PickingRow2OfFourTicksItReportsItAndRemovesTheMenuAfter350Ms) {
  OverlaysPath *m = open(4);
  EXPECT_EQ(m->menuRect(), QRectF(MenuLeft, MenuTop, 300, 149));
  click(rowCentre(2));
  // The fixture's onPressed leaves flags alone, so the tick moved from row 0 to row 2 through the
  // menu's own pointer.
  EXPECT_EQ(flags, QList<bool>({false, false, true, false}));
  EXPECT_EQ(pressed, QList<int>({2}));
  EXPECT_EQ(dismissed, 0);
  advance(340);
  EXPECT_EQ(menu(), m);
  advance(20);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(pressed, QList<int>({2}));
  EXPECT_EQ(dismissed, 0);
}

TEST_F(PathMenu, ARightClickBesideClosesWithoutAPickAndNothingBelowGetsIt) {
  // Made before the menu, so the menu lies above it. The point (60, 40) is inside this button,
  // which spans 20 to 140 across and 20 to 60 down, and outside the menu box at (400, 200).
  QPushButton below(QStringLiteral("below"), window.get());
  below.setGeometry(20, 20, 120, 40);
  below.show();
  QSignalSpy clicked(&below, &QPushButton::clicked);
  open(3);
  press(QPoint(60, 40), Qt::RightButton);
  EXPECT_EQ(dismissed, 1);  // at the press, not after the wait
  release(QPoint(60, 40), Qt::RightButton);
  // The menu is still waiting to be removed and takes this left click too: dismissed stays 1 and
  // the button hears nothing.
  click(QPoint(60, 40));
  advance(360);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(pressed.isEmpty());
  EXPECT_EQ(clicked.count(), 0);
}

TEST_F(PathMenu, DeletingRow1OfThreeAsksTheOwnerOnceAndStaysOpenWithTwoRows) {
  OverlaysPath *m = open(3);
  // The delete control needs the hover; on a row without it, a click at the same place is a pick.
  hover(rowCentre(1));
  ASSERT_TRUE(m->generateListItems()[1].binShown());
  click(binCentre(1));
  EXPECT_EQ(deleted, QList<int>({1}));
  EXPECT_TRUE(pressed.isEmpty());
  // Longer than the 350 ms after which a pick removes the menu, so a deletion that closed it would
  // show.
  advance(500);
  ASSERT_EQ(menu(), m);
  EXPECT_TRUE(m->isShownFlag());
  const auto rows = m->generateListItems();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].text(), "/home/operator/firmware/folder-2");
  EXPECT_EQ(dismissed, 0);
}

TEST_F(PathMenu, TheDeleteControlShowsOnlyOnTheHoveredRowAndNeverOnTheFirst) {
  OverlaysPath *m = open(4);
  // Hovering row 2 must give row 2 alone the control; hovering row 0 gives it to no row. The tick
  // stays on row 0, as hovering picks nothing.
  for (int hovered = 0; hovered < 4; ++hovered) {
    hover(rowCentre(hovered));
    const auto rows = m->generateListItems();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rows[i].hovered(), i == hovered) << hovered << " " << i;
      EXPECT_EQ(rows[i].binShown(), i == hovered && i != 0) << hovered << " " << i;
      EXPECT_EQ(rows[i].ticked(), i == 0);
    }
  }
  hover(QPoint(10, 10));
  for (const auto &row : m->generateListItems()) {
    EXPECT_FALSE(row.binShown());
  }
}

TEST_F(PathMenu, WithOneEntryThereIsNoDeleteAndItsPlaceIsAPick) {
  OverlaysPath *m = open(1);
  hover(binCentre(0));
  EXPECT_FALSE(m->generateListItems()[0].binShown());
  click(binCentre(0));
  EXPECT_TRUE(deleted.isEmpty());
  EXPECT_EQ(pressed, QList<int>({0}));
}

TEST_F(PathMenu, ResizingTheWindowFadesItOutAndTheNextClickRemovesIt) {
  OverlaysPath *m = open(3);
  window->resize(1100, 700);
  settle(2);
  advance(100);
  EXPECT_FALSE(m->isShownFlag());
  advance(400);
  EXPECT_EQ(menu(), m);  // invisible, still in the overlay
  EXPECT_LT(m->menuOpacity(), 0.01);
  EXPECT_EQ(dismissed, 0);
  // rowCentre() still has a menu to ask, because the faded one remains the overlay's entry until
  // this click.
  click(rowCentre(1));  // even where a row was
  EXPECT_TRUE(pressed.isEmpty());
  EXPECT_EQ(dismissed, 1);
  advance(360);
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(PathMenu, MoreFoldersThanFitScrollInsideTheBox) {
  OverlaysPath *m = open(8);
  EXPECT_TRUE(m->scrolls());
  const qreal before = m->rowRect(7).top();
  QWheelEvent wheel(QPointF(rowCentre(1)), m->mapToGlobal(QPointF(rowCentre(1))), QPoint(), QPoint(0, -480),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(m, &wheel);
  const qreal after = m->rowRect(7).top();
  // Eight rows of 25 plus 6 and 8 make 214 against a box of 149, so the furthest scroll is 65.
  EXPECT_DOUBLE_EQ(before - after, 6 + 25 * 8 + 8 - 149);  // no further than the last row
  EXPECT_LE(m->rowRect(7).bottom(), m->menuRect().bottom());
  click(rowCentre(7));
  EXPECT_EQ(pressed, QList<int>({7}));
}

TEST_F(PathMenu, Screens) {
  open(4);
  hover(rowCentre(1));
  shoot(QStringLiteral("path_menu_hover_row1"));
  hover(rowCentre(0));
  shoot(QStringLiteral("path_menu_hover_row0"));
}

}  // namespace
