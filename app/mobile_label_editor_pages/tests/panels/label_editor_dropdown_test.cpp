/*
 * Checks the editor's dropdown at two levels: the pure calculation that places the list, fed with
 * plain numbers, and the real widget inside the gallery window. An open list consists of a card
 * with the rows and a barrier over the window that catches taps elsewhere. Choosing a row only
 * reports its index through the callback, which the fixture collects in one list; the field keeps
 * its old text until its owner hands it a new index.
 */
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/design_units.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <vector>

namespace {

namespace dropdown_place = label_editor_dropdown_placement;

// The fields up to fieldTop go into the calculation; upward and height are what must come out.
struct PlacementCase {
  const char *name;
  int items;
  bool divider;
  double maxHeight;
  double fieldTop;
  bool upward;
  double height;
};

// The texts count from 1 and the indices from 0, so index 1 is "Choice 2".
QStringList dropdownItems(int count) {
  QStringList items;
  for (int i = 0; i < count; ++i) {
    items << QStringLiteral("Choice %1").arg(i + 1);
  }
  return items;
}

class EditorDropdown : public PanelGallery {
 protected:
  // The callback writes into the fixture's list, so a test can check both which row was reported
  // and that nothing was.
  LabelEditorDropdownParams params(QStringList items, int selected) {
    LabelEditorDropdownParams p;
    p.items = std::move(items);
    p.selectedIndex = selected;
    p.onChanged = [this](int index) { chosen.push_back(index); };
    return p;
  }
  ui_widgets::DesignUnits units() const { return ui_widgets::DesignUnits::of(window.get()); }
  // Null while no list is open, which a test uses to prove that closing removed it.
  QWidget *barrier() const {
    return window->findChild<QWidget *>(QStringLiteral("labelEditorDropdownBarrier"));
  }
  static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  std::vector<int> chosen;
};

}  // namespace

// The list keeps a gap of 5 to the field, and its height is the least of its rows, the cap and the
// room on its side, but at least 1. With the field at 401 there are 844 - 443 = 401 below and 401
// above; the tie goes downward, and 401 - 5 = 396 is less than the 504 of twelve rows. At 700 only
// 102 are left below, too few for three rows of 42, so the list opens upward.
TEST(EditorDropdownPlacement, OpensBelowUnlessThereIsMoreRoomAbove) {
  // A 42-high field on an 844-high screen, rows 42 high; the divider adds 1.
  const PlacementCase cases[] = {
      {"no items: one unit high", 0, false, 200, 100, false, 1},
      {"three rows below the field", 3, false, 200, 100, false, 126},
      {"near the bottom with more room above", 3, false, 200, 700, true, 126},
      {"equal room above and below opens downward", 12, false, 600, 401, false, 396},
      {"twelve rows are capped at 200", 12, false, 200, 100, false, 200},
      {"a divider adds one unit", 3, true, 340, 100, false, 127},
      {"a divider list under the 340 cap", 12, true, 340, 100, false, 340},
      {"near the bottom a long list opens upward whole", 12, false, 200, 750, true, 200},
      {"no room on either side", 3, false, 200, 0, false, 1},
  };
  for (const PlacementCase &c : cases) {
    // The case is recognised by its name, compared as a string and not as a pointer, so renaming
    // it in the table would give it the wrong screen. 47 is the field's 42 plus the gap of 5,
    // which leaves exactly nothing below.
    const double screenHeight = std::string(c.name) == "no room on either side" ? 47 : 844;
    const dropdown_place::Placement placed = dropdown_place::place({.itemCount = c.items,
                                                                    .rowHeight = 42,
                                                                    .hasDivider = c.divider,
                                                                    .dividerHeight = 1,
                                                                    .maxHeight = c.maxHeight,
                                                                    .screenHeight = screenHeight,
                                                                    .fieldTop = c.fieldTop,
                                                                    .fieldHeight = 42});
    EXPECT_EQ(placed.upward, c.upward) << c.name;
    EXPECT_DOUBLE_EQ(placed.height, c.height) << c.name;
    // The offset counts from the field's top edge. Downward it is 42 + 5 = 47 whatever the height;
    // upward the list's own height comes in, so 126 gives -131.
    EXPECT_DOUBLE_EQ(placed.offsetY, c.upward ? -(c.height + 5) : 47.0) << c.name;
  }
}

TEST_F(EditorDropdown, TheClosedFieldShowsTheSelectedItemOrNothing) {
  const QStringList three = {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°")};
  const struct {
    QStringList items;
    int selected;
    const char *shown;
  } cases[] = {{three, 1, "90°"}, {three, -1, ""}, {three, 5, ""}, {{}, 0, ""}};
  // An index of -1, one past the end and any index into an empty list all show an empty field.
  for (const auto &c : cases) {
    LabelEditorDropdown dropdown(params(c.items, c.selected));
    EXPECT_EQ(dropdown.currentText(), QString::fromUtf8(c.shown));
  }
  LabelEditorDropdownOriginal darkness(params(dropdownItems(3), 1), QStringLiteral("8.5"));
  EXPECT_EQ(darkness.currentText(), QStringLiteral("8.5"));
  // The extra text wins over the selected item only while it is set; without it the field falls
  // back to index 1.
  darkness.setValueText(std::nullopt);
  EXPECT_EQ(darkness.currentText(), QStringLiteral("Choice 2"));
}

TEST_F(EditorDropdown, AnEmptyListOpensOneUnitHighAndAnOutOfRangeIndexOpensNormally) {
  auto *empty = addRow(QString(), new LabelEditorDropdown(params({}, 0)));
  auto *outside = addRow(QString(), new LabelEditorDropdown(params(dropdownItems(3), 5)));
  endColumn();
  tap(empty);
  ASSERT_TRUE(empty->isOpen());
  EXPECT_EQ(empty->listCard()->height(), 1);
  // An empty list still opens its card, but there is no row to ask for.
  EXPECT_EQ(empty->rowWidget(0), nullptr);
  QTest::mouseClick(barrier(), Qt::LeftButton, {}, QPoint(200, 800));  // a tap elsewhere closes it
  EXPECT_FALSE(empty->isOpen());
  tap(outside);
  ASSERT_TRUE(outside->isOpen());
  // Each row is as high as the field. The bad index 5 affects neither the number of rows nor their
  // height.
  EXPECT_EQ(outside->listCard()->height(), 3 * outside->height());
}

TEST_F(EditorDropdown, ARowTapReportsItsIndexThenClosesEvenForTheSelectedRow) {
  auto *dropdown = addRow(QString(), new LabelEditorDropdown(params(dropdownItems(3), 1)));
  endColumn();
  tap(dropdown);
  ASSERT_TRUE(dropdown->isOpen());
  EXPECT_FALSE(dropdown->placement().upward);
  EXPECT_EQ(dropdown->listCard()->mapTo(window.get(), QPoint(0, 0)).y(),
            dropdown->mapTo(window.get(), QPoint(0, 0)).y() + dropdown->height() + 5);
  // Row 1 is the one already selected. It must be reported all the same, so the owner is the one
  // to decide whether anything changed.
  tap(dropdown->rowWidget(1));
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_EQ(dropdown->currentText(), QStringLiteral("Choice 2"));  // the caller hands a new index back
}

TEST_F(EditorDropdown, ATapOutsideClosesTheListAndReachesNothingBelow) {
  auto *dropdown = addRow(QString(), new LabelEditorDropdown(params(dropdownItems(2), 0)));
  auto *behind = addRow(QString(), new QPushButton(QStringLiteral("behind")));
  endColumn();
  int clicks = 0;
  QObject::connect(behind, &QPushButton::clicked, [&] { ++clicks; });
  tap(dropdown);
  ASSERT_TRUE(dropdown->isOpen());
  const QPoint farBelow = behind->mapTo(window.get(), QPoint(10, behind->height() / 2)) + QPoint(0, 300);
  QTest::mouseClick(barrier(), Qt::LeftButton, {}, farBelow);
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_TRUE(chosen.empty());
  // Toggling: a second tap on the field closes what the first opened.
  tap(dropdown);
  // The click is sent to the field itself and not through the barrier, so this tests the field's
  // own toggling.
  tap(dropdown);
  EXPECT_FALSE(dropdown->isOpen());
  EXPECT_EQ(clicks, 0);
}

TEST_F(EditorDropdown, LongListsAreCappedAndScroll) {
  auto *plain = addRow(QString(), new LabelEditorDropdown(params(dropdownItems(12), 0)));
  LabelEditorDropdownParams sources = params(dropdownItems(12), 0);
  // The divider belongs to the row at this index and makes that row one unit taller, which the
  // last check measures.
  sources.dividerIndex = 8;
  sources.maxHeight = 340;
  auto *withDivider = addRow(QString(), new LabelEditorDropdown(sources));
  endColumn();
  tap(plain);
  // The card's height is a whole number of pixels, so the scaled cap has to be rounded the same
  // way before comparing.
  EXPECT_EQ(plain->listCard()->height(), qRound(units().h(200)));
  EXPECT_GT(plain->listScroll()->verticalScrollBar()->maximum(), 0);
  // Closed first, so that the second field is tapped with no other list over the window.
  plain->closeDropdown();
  tap(withDivider);
  EXPECT_EQ(withDivider->listCard()->height(), qRound(units().h(340)));
  QWidget *dividerRow = withDivider->rowWidget(8);
  EXPECT_EQ(dividerRow->height(), withDivider->height() + qRound(units().h(1)));
}

TEST_F(EditorDropdown, TheOpenListFollowsTheFieldWhenItsAreaScrolls) {
  auto *area = new QScrollArea;
  area->setFixedHeight(300);
  auto *content = new QWidget;
  content->setFixedSize(300, 1200);
  // The field is a plain child without a layout, so the position given to it next stays as it is.
  auto *dropdown = new LabelEditorDropdown(params(dropdownItems(3), 0), content);
  dropdown->move(10, 280);  // its bottom below the viewport
  area->setWidget(content);
  addRow(QString(), area);
  endColumn();
  tap(dropdown);
  ASSERT_TRUE(dropdown->isOpen());
  advance(300);  // the field was scrolled into view meanwhile
  // Taken only after the area has scrolled. Measured before the tap, it would be the field's old
  // place.
  const int fieldY = dropdown->mapTo(window.get(), QPoint(0, 0)).y();
  EXPECT_GT(area->verticalScrollBar()->value(), 0);
  EXPECT_EQ(dropdown->listCard()->y(), fieldY + qRound(dropdown->placement().offsetY));

  // Scrolling 40 further moves the field up by 40. fieldY still holds the earlier place, hence the
  // - 40 below.
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 40);
  flush();
  EXPECT_EQ(dropdown->listCard()->y(), fieldY - 40 + qRound(dropdown->placement().offsetY));
}

TEST_F(EditorDropdown, AFieldThatGoesAwayOrIsHiddenTakesItsListAlong) {
  for (const bool destroy : {true, false}) {
    auto *dropdown = addRow(QString(), new LabelEditorDropdown(params(dropdownItems(3), 0)));
    tap(dropdown);
    ASSERT_TRUE(dropdown->isOpen());
    // A QPointer turns null when its widget is deleted, so the test can tell whether the row
    // outlived the field without touching freed memory.
    QPointer<QWidget> row = dropdown->rowWidget(2);
    if (destroy) {
      delete dropdown;
    } else {
      dropdown->hide();
      EXPECT_FALSE(dropdown->isOpen());
    }
    // A tap that reaches a row of the closed list calls no callback of a dead field.
    if (row) {
      // The row may still exist here, waiting to be deleted by the event loop. The check of the
      // chosen indices below proves that this late tap reported nothing.
      tap(row);
    }
    // Runs the pending deletions; only after this must the row and the barrier be gone.
    flush();
    EXPECT_TRUE(row.isNull());
    EXPECT_EQ(barrier(), nullptr);
    EXPECT_TRUE(chosen.empty());
    if (!destroy) {
      delete dropdown;
    }
  }
}

TEST_F(EditorDropdown, Screens) {
  const QStringList rotations = {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                                 QStringLiteral("270°")};
  auto *rotation = addRow(QStringLiteral("Rotation"), new LabelEditorDropdown(params(rotations, 1)));
  addRow(QStringLiteral("Darkness (a value no row holds)"),
         new LabelEditorDropdownOriginal(params(dropdownItems(3), 0), QStringLiteral("8.5")));
  LabelEditorDropdownParams sources =
      params({QStringLiteral("Constant"), QStringLiteral("Date"), QStringLiteral("Serial"),
              QStringLiteral("Spreadsheet"), QStringLiteral("Shared: name"), QStringLiteral("Shared: price"),
              QStringLiteral("Shared: code"), QStringLiteral("Shared: lot"), QStringLiteral("Shared: batch")},
             0);
  sources.dividerIndex = 4;
  sources.maxHeight = 340;
  auto *source = addRow(QStringLiteral("Source"), new LabelEditorDropdown(sources));
  endColumn();
  // Added after endColumn(), so these rows come below the rest of the column. That puts the print
  // speed field low enough for its list to open upward.
  auto *bank = addRow(QStringLiteral("Memory bank"),
                      new LabelEditorDropdown(params({QStringLiteral("EPC"), QStringLiteral("USER")}, 0)));
  // The index is set while the list is still empty. Once the loop has filled it, 3 stands for "2".
  LabelEditorDropdownParams speed = params({}, 3);
  for (const char *s : {"0.5", "1", "1.5", "2", "3", "4", "5", "6"}) {
    speed.items << QString::fromLatin1(s);
  }
  auto *printSpeed = addRow(QStringLiteral("Print speed"), new LabelEditorDropdown(speed));
  saveScreen(QStringLiteral("dropdown_closed"));

  tap(rotation);
  EXPECT_FALSE(rotation->placement().upward);
  saveScreen(QStringLiteral("dropdown_open_down"));
  rotation->closeDropdown();

  tap(printSpeed);
  EXPECT_TRUE(printSpeed->placement().upward);
  saveScreen(QStringLiteral("dropdown_open_up"));
  printSpeed->closeDropdown();

  tap(source);
  EXPECT_EQ(source->listCard()->height(), qRound(units().h(340)));
  saveScreen(QStringLiteral("dropdown_divider_cap"));
  source->closeDropdown();
  // This field is there only for the pictures.
  Q_UNUSED(bank);
}
