// The canvas's right-click menu, opened by real right clicks on the design area and
// driven with real pointer events on the test clock.
#include "design_area_fixture.h"

#include "label_editor/views/design_area/overlays_right_click.h"
#include "label_editor/views/editor_overlays.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/ui_style.h"

#include <array>
#include <cstdlib>
#include <string>

namespace right_click_menu_test {

using label_editor::AlignIconWidgets;
using label_editor::OverlaysRightClick;
using Section = AlignIconWidgets::Section;

// The menu is an overlay over the design area, reached only through the editor's overlay entry. A
// test therefore follows its life by asking menu() again: it answers the same pointer while the
// menu waits to close and null once the overlay is gone. Nothing moves in time unless the test
// steps the clock.
class RightClickMenuTest : public DesignAreaFixture {
 protected:
  void SetUp() override {
    showArea();
    shell::overlay_host::setRoot(area.get());
    EditableArea::setContextMenuHook([this](EditableArea &a, QPointF at) {
      // Counting the openings lets a test tell a press that only closes the menu from one that
      // also opens another.
      ++opened;
      OverlaysRightClick::open(a, at);
    });
  }
  void TearDown() override {
    editor_overlays::of(editor).hideOverlay();
    // The clipboard is set through a static call and so outlives the editor of one test. Without
    // this reset, a clipboard that reports itself full would leave Paste enabled in the next test.
    OverlaysRightClick::setClipboard({});
    shell::overlay_host::setRoot(nullptr);
  }

  OverlaysRightClick *menu() {
    // The cast gives null both when there is no overlay and when the overlay is of another type.
    return qobject_cast<OverlaysRightClick *>(editor_overlays::of(editor).entry());
  }

  // Right-clicks the canvas at a design-area point and lets the menu grow to full size.
  OverlaysRightClick *openAt(QPointF at = QPointF(400, 200)) {
    press(at, Qt::RightButton);
    release(Qt::RightButton);
    testing_support::stepClock(clock, 120);
    return menu();
  }
  // Sends the press and release straight to the menu's layer, so a point beside the panel reaches
  // the menu too and not the canvas below. The assertion leaves only this helper: after a failure
  // the calling test goes on.
  void clickMenu(QPointF windowPoint, Qt::MouseButton button = Qt::LeftButton) {
    QWidget *layer = menu();
    ASSERT_NE(layer, nullptr);
    // The points are in the area's coordinates, as the menu's own rects are used here, and are
    // rounded to whole pixels. mapFrom needs the area to be an ancestor of the layer.
    const QPoint local = layer->mapFrom(area.get(), windowPoint.toPoint());
    QTest::mousePress(layer, button, {}, local);
    QTest::mouseRelease(layer, button, {}, local);
  }
  // The move is sent as an event with no button held, so the result does not depend on where the
  // real pointer is. It needs an open menu, as the layer is not checked for null.
  void hover(QPointF windowPoint) {
    QWidget *layer = menu();
    const QPointF local = layer->mapFrom(area.get(), windowPoint.toPoint());
    QMouseEvent event(QEvent::MouseMove, local, layer->mapToGlobal(local), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(layer, &event);
  }

  // Boxes side by side on the label; the first three are spread unevenly.
  void addBoxes(int count) {
    const std::array<QRectF, 3> places{QRectF(4700, 4900, 40, 30), QRectF(4760, 4960, 40, 30),
                                       QRectF(4900, 5040, 40, 30)};
    // The count may be at most three, since the index goes straight into the array of places. The
    // ids are b0, b1 and b2, in the order the boxes are added.
    for (int i = 0; i < count; ++i)
      addBox(QString("b%1").arg(i), places[size_t(i)]);
  }
  // The selected ids and the current element are set independently, so a test can have a selection
  // without a current element or the other way round. An empty current id clears the current
  // element.
  void select(const QStringList &ids, const QString &current) {
    editor.widgetManager()->collidingWidgets = ids;
    editor.setCurrentWidgetController(current.isEmpty() ? nullptr : editor.widgetManager()->element(current));
  }

  int opened = 0;
};

// Which entries are on: the nine commands, the eight icons, then the four order rows.
struct EnabledCase {
  const char *name;
  int boxes;
  QStringList selected;
  QString current;
  bool groupedCurrent;
  bool history;
  bool clipboardFull;
  // One character for each entry in menu order, '1' for enabled. "110111100" has Paste, Ungroup
  // and Undo off and the other six on.
  const char *commands;  // cut copy paste delete selectAll lock group ungroup undo
  const char *icons;     // left hCentre right top vCentre bottom vSpaced hSpaced
  // The four order rows share a single flag, so they are on or off together.
  bool order;
};

TEST_F(RightClickMenuTest, EntriesAreEnabledByTheSelectionAsTheMenuIsBuilt) {
  // Neighbouring cases differ in few inputs, to show what switches an entry. With two boxes
  // selected, losing the current element turns off Lock, Group, both centring icons and the order
  // rows. A third selected box turns on the two spacing icons. A grouped current element swaps
  // Group for Ungroup. Select All is on throughout.
  const std::vector<EnabledCase> cases = {
      {"nothing selected", 2, {}, "", false, false, false, "000010000", "00000000", false},
      {"nothing selected, history and clipboard",
       2,
       {},
       "",
       false,
       true,
       true,
       "001010001",
       "00000000",
       false},
      {"two selected, current ungrouped",
       2,
       {"b0", "b1"},
       "b0",
       false,
       false,
       false,
       "110111100",
       "11111100",
       true},
      {"two selected, no current", 2, {"b0", "b1"}, "", false, false, false, "110110000", "10110100", false},
      {"three selected", 3, {"b0", "b1", "b2"}, "b1", false, false, false, "110111100", "11111111", true},
      {"grouped current", 2, {"b0", "b1"}, "b0", true, false, false, "110111010", "11111100", true},
      {"one element on the label, selected",
       1,
       {"b0"},
       "b0",
       false,
       false,
       false,
       "110111000",
       "11111100",
       false},
      {"one of two selected, not current", 2, {"b1"}, "", false, false, false, "110110000", "10110100", true},
  };
  for (const EnabledCase &c : cases) {
    // Each case uses the ids b0 onwards again, so the boxes of the case before have to go first.
    editor.clearLabelItems();
    addBoxes(c.boxes);
    // Clearing comes after the boxes are added, so that nothing recorded by the set-up can enable
    // Undo. Only the stored values below may do that.
    editor.undoRedoController()->clear();
    if (c.history)
      editor.widgetManager()->element("b0")->storeCurrentValues();
    if (c.groupedCurrent)
      for (const QString &id : c.selected)
        editor.widgetManager()->element(id)->setIsGrouped(true);
    // Only the question whether the clipboard is full gets a function; cut, copy and paste stay
    // empty because no command is clicked here. The flag is copied into the function, so it does
    // not depend on the loop's variable.
    OverlaysRightClick::setClipboard(
        {{}, {}, {}, [full = c.clipboardFull](LabelEditorController &) { return full; }});
    select(c.selected, c.current);
    OverlaysRightClick *m = openAt();
    ASSERT_NE(m, nullptr) << c.name;
    // Checked before the loops, because they index strings of exactly nine and eight characters
    // and count the icons on from entry 9.
    ASSERT_EQ(m->commandCount(), 9);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(m->isEnabledAt(i), c.commands[i] == '1') << c.name << ", command " << i;
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(m->isEnabledAt(9 + i), c.icons[i] == '1') << c.name << ", icon " << 9 + i;
    EXPECT_EQ(m->sections()->orderEnabled(), c.order) << c.name;
    // Takes the menu down at once, without its closing time, so that the next case gets a menu
    // built from its own selection.
    editor_overlays::of(editor).hideOverlay();
  }
}

TEST_F(RightClickMenuTest, RowsShowTheirShortcutsDeleteInRedAndDisabledInGrey) {
  addBoxes(2);
  // One selected box and no clipboard give all three colours in one menu: Delete is enabled and
  // red, Select All enabled and white, Paste disabled and grey.
  select({"b0"}, "b0");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  const QStringList shortcuts{"Ctrl+X", "Ctrl+C", "Ctrl+V",       "Delete", "Ctrl+A",
                              "Ctrl+L", "Ctrl+G", "Ctrl+Shift+G", "Ctrl+Z"};
  const QStringList labels{"Cut",         "Copy",  "Paste",   "Delete", "Select All",
                           "Lock/Unlock", "Group", "Ungroup", "Cancel"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(m->commandRows()[i].shortcut, shortcuts[i]);
    EXPECT_EQ(m->commandRows()[i].label, labels[i]);
  }
  EXPECT_EQ(m->commandRows()[3].labelColor(), QColor::fromRgba(ui_widgets::colors::deleteRed));
  EXPECT_EQ(m->commandRows()[4].labelColor(), QColor(Qt::white));
  EXPECT_EQ(m->commandRows()[2].labelColor(), QColor::fromRgba(ui_widgets::colors::iconDisabled));
  // The order rows name the keys that really move layers (Shift+arrows nudge instead).
  const QStringList orderShortcuts{"Ctrl+↑", "Ctrl+↓", "Ctrl+Shift+↑", "Ctrl+Shift+↓"};
  const QStringList orderKeys{"order_front", "order_back", "order_forward", "order_backward"};
  for (int i = 0; i < 4; ++i) {
    // The shortcut text contains arrow characters outside ASCII, so it has to be decoded as UTF-8
    // before comparing.
    EXPECT_EQ(QString::fromUtf8(AlignIconWidgets::orderRows()[i].shortcut), orderShortcuts[i]);
    EXPECT_EQ(AlignIconWidgets::orderRows()[i].key, orderKeys[i].toStdString());
  }
}

TEST_F(RightClickMenuTest, IconIndexesRunInOneSequenceAndIcon15SpacesVertically) {
  addBoxes(3);
  select({"b0", "b1", "b2"}, "b0");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  // The icon indexes go on after the nine commands: the six in group 0 take 9 to 14, and group 1
  // continues with 15 and 16 instead of starting again.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(m->_getIconButtonIndex(0, i), 9 + i);
  EXPECT_EQ(m->_getIconButtonIndex(1, 0), 15);
  EXPECT_EQ(m->_getIconButtonIndex(1, 1), 16);
  // Pins which picture belongs to icon 15. What a click on it does is shown by the coordinates
  // further down.
  EXPECT_EQ(m->iconGroups()[1].items[0].icon, "assets/label_editor/distribution_horizontalcenter.svg");

  auto *b0 = editor.widgetManager()->element("b0");
  auto *b1 = editor.widgetManager()->element("b1");
  auto *b2 = editor.widgetManager()->element("b2");
  // Kept to prove that vertical spacing leaves the horizontal position alone.
  const double x1 = b1->xPos();
  // Tops 4900, 4960, 5040 and heights of 30: gap (170 - 90) / 2 = 40, middle at 4970.
  clickMenu(m->iconRect(15).center());
  EXPECT_NEAR(b1->yPos(), 4970, 1e-6);
  EXPECT_DOUBLE_EQ(b1->xPos(), x1);
  EXPECT_DOUBLE_EQ(b0->yPos(), 4900);
  EXPECT_DOUBLE_EQ(b2->yPos(), 5040);
  // The menu needs its 100 ms to leave before a new one can be opened for icon 16.
  testing_support::stepClock(clock, 100);
  EXPECT_EQ(menu(), nullptr);

  // Icon 16 the horizontal one: lefts 4700, 4760, 4900, widths 40: gap 60, middle 4800.
  m = openAt();
  ASSERT_NE(m, nullptr);
  clickMenu(m->iconRect(16).center());
  EXPECT_NEAR(b1->xPos(), 4800, 1e-6);
  // The height from the first click must survive the second one: horizontal spacing changes only
  // x.
  EXPECT_NEAR(b1->yPos(), 4970, 1e-6);
}

TEST_F(RightClickMenuTest, ACommandRunsAndTheMenuLeavesAfterItsDuration) {
  addBoxes(2);
  select({}, "");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isShownFlag());
  clickMenu(m->commandRect(4).center());  // Select All
  // Checked before the clock moves, so the command has run during the click itself and not when
  // the menu closes.
  EXPECT_EQ(editor.collidingWidgets(), (QStringList{"b0", "b1"}));
  EXPECT_TRUE(m->isClosing());
  // The two steps pin the closing time exactly: the same menu is still there at 99 ms and gone at
  // 100 ms.
  testing_support::stepClock(clock, 99);
  EXPECT_EQ(menu(), m);
  testing_support::stepClock(clock, 1);
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(RightClickMenuTest, ARotationRowTurnsTheCanvasAtOnceAndTheMenuLeavesAbout200msLater) {
  addBoxes(1);
  // Starts from 90 degrees so that the first rotation row, which sets 0, makes a visible change.
  editor.updateCanvasRotation(90);
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  // Canvas rotation starts collapsed.
  EXPECT_TRUE(m->rotationRect(0).isEmpty());
  clickMenu(m->headerRect(Section::canvasRotation).center());
  // The section opens without a clock step. This must hold before the next click, since an empty
  // rect has no row to hit and its centre would be some other point.
  ASSERT_FALSE(m->rotationRect(0).isEmpty());
  clickMenu(m->rotationRect(0).center());
  EXPECT_EQ(editor.canvasRotation(), 0);
  // A rotation row keeps the menu for 200 ms, twice as long as a command does, so 199 ms must
  // still find it.
  testing_support::stepClock(clock, 199);
  EXPECT_EQ(menu(), m);
  testing_support::stepClock(clock, 1);
  EXPECT_EQ(menu(), nullptr);
}

TEST_F(RightClickMenuTest, AnOrderRowMovesTheLayerAndClosesLaterOnce) {
  addBoxes(3);
  select({}, "b0");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  clickMenu(m->orderRect(0).center());  // Bring to Front
  // b0 was added first, so finding it last in the display list proves that it moved.
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.last()->uuid(), "b0");
  // A second press while it waits does nothing more.
  clickMenu(m->orderRect(0).center());
  testing_support::stepClock(clock, 200);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(editor.undoRedoController()->undoList().first().type(), "layerOrder");
}

TEST_F(RightClickMenuTest, SectionFlagsSurviveReopening) {
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  ASSERT_FALSE(m->iconRect(9).isEmpty());
  clickMenu(m->headerRect(Section::align).center());
  clickMenu(m->headerRect(Section::order).center());
  EXPECT_TRUE(m->iconRect(9).isEmpty());
  EXPECT_TRUE(m->orderRect(0).isEmpty());
  // The open or closed state is kept on the editor as well as in the menu, which is how a menu
  // built later can start with the same sections closed.
  EXPECT_FALSE(editor.isAlignExpanded);
  EXPECT_FALSE(editor.isSeqExpander);
  // Toggling a section keeps the menu open.
  testing_support::stepClock(clock, 300);
  ASSERT_EQ(menu(), m);
  // The menu opens at x 400 and is 198 wide, so x 1100 lies well beside it and the press closes
  // it.
  clickMenu(QPointF(1100, 800));
  testing_support::stepClock(clock, 100);
  ASSERT_EQ(menu(), nullptr);

  m = openAt();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->sections()->isAlignExpanded);
  EXPECT_FALSE(m->sections()->isSeqExpander);
  EXPECT_FALSE(m->sections()->isCanvasRotationExpanded);
  EXPECT_TRUE(m->iconRect(9).isEmpty());
  // A collapsed section loses its rows but keeps its header; otherwise it could not be opened
  // again.
  EXPECT_FALSE(m->headerRect(Section::order).isEmpty());
}

TEST_F(RightClickMenuTest, APressBesideTheMenuOnlyClosesIt) {
  addBoxes(2);
  select({}, "b0");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(opened, 1);
  for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
    // The first round uses the menu opened above. It is gone by the second round, so m has to be
    // replaced before it is used again.
    if (!menu())
      m = openAt();
    // Read only after a possible reopening, because openAt raises the count itself.
    const int before = opened;
    clickMenu(QPointF(1000, 700), button);
    EXPECT_TRUE(m->isClosing());
    testing_support::stepClock(clock, 100);
    EXPECT_EQ(menu(), nullptr);
    // No new menu, and the canvas saw nothing: the selection stays.
    EXPECT_EQ(opened, before);
    EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b0"));
  }
}

TEST_F(RightClickMenuTest, ADisabledEntryDoesNothingAndTheMenuStays) {
  addBoxes(2);
  // With neither a selection nor a current element, Group, the align icons and the order rows are
  // all disabled.
  select({}, "");
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  clickMenu(m->commandRect(6).center());  // Group
  clickMenu(m->iconRect(9).center());     // Align left
  clickMenu(m->orderRect(0).center());    // Bring to Front
  // Longer than both closing times, 100 ms for a command and 200 ms for an order row, so a menu
  // that had begun to close would be gone by now.
  testing_support::stepClock(clock, 300);
  EXPECT_EQ(menu(), m);
  EXPECT_FALSE(m->isClosing());
}

TEST_F(RightClickMenuTest, LockTogglesTheCurrentElementAloneAndRecordsIt) {
  addBoxes(2);
  select({"b0", "b1"}, "b1");
  // Emptied after the boxes are added, so the single entry expected at the end is the lock's own.
  editor.undoRedoController()->clear();
  OverlaysRightClick *m = openAt();
  ASSERT_NE(m, nullptr);
  clickMenu(m->commandRect(5).center());
  EXPECT_TRUE(editor.widgetManager()->element("b1")->isLocked());
  EXPECT_FALSE(editor.widgetManager()->element("b0")->isLocked());
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), 1);
}

TEST_F(RightClickMenuTest, TheClipboardCommandsCallTheInstalledClipboard) {
  addBoxes(1);
  select({}, "b0");
  QStringList calls;
  // The fourth function answers that the clipboard is full, without which Paste would be disabled
  // and its click ignored. The others write to the local list by reference and must not be called
  // after the test; TearDown replaces them.
  OverlaysRightClick::setClipboard(
      {[&](LabelEditorController &) { calls << "cut"; }, [&](LabelEditorController &) { calls << "copy"; },
       [&](LabelEditorController &) { calls << "paste"; }, [](LabelEditorController &) { return true; }});
  for (int i : {0, 1, 2}) {
    OverlaysRightClick *m = openAt();
    ASSERT_NE(m, nullptr);
    clickMenu(m->commandRect(i).center());
    // Every command closes the menu, so each round waits for it to leave and then opens a new one.
    testing_support::stepClock(clock, 100);
  }
  EXPECT_EQ(calls, (QStringList{"cut", "copy", "paste"}));
}

TEST_F(RightClickMenuTest, ItGrowsFromItsCornerAndShrinksAndFadesWhenClosing) {
  // The press is made by hand because openAt steps the clock by 120 ms and would skip the growth.
  // The values right below belong to time zero.
  press(QPointF(400, 200), Qt::RightButton);
  release(Qt::RightButton);
  OverlaysRightClick *m = menu();
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(m->scale(), 0.5);
  EXPECT_DOUBLE_EQ(m->panelOpacity(), 0.99);
  EXPECT_FALSE(m->isShownFlag());
  testing_support::stepClock(clock, 100);
  EXPECT_DOUBLE_EQ(m->scale(), 1.0);
  EXPECT_TRUE(m->isShownFlag());
  EXPECT_EQ(m->panelRect().width(), 198);
  EXPECT_GE(m->panelRect().height(), 40);
  EXPECT_LE(m->panelRect().height(), 873);
  m->builtOutDelay();
  // Closing holds the shown flag for 25 ms: still set at 24, cleared at 25.
  testing_support::stepClock(clock, 24);
  EXPECT_TRUE(m->isShownFlag());
  testing_support::stepClock(clock, 1);
  EXPECT_FALSE(m->isShownFlag());
  // This is 24 + 1 + 48 = 73 ms into the closing, before its end at 100 ms, so scale and opacity
  // must lie between their full and final values.
  testing_support::stepClock(clock, 48);
  EXPECT_LT(m->scale(), 1.0);
  EXPECT_LT(m->panelOpacity(), 0.99);
  EXPECT_GT(m->panelOpacity(), 0);
}

TEST_F(RightClickMenuTest, TheMenuTopIsNeverAboveTheWindow) {
  // y 480 lifted by 515 would be -35.
  OverlaysRightClick *m = openAt(QPointF(400, 480));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->panelRect().top(), 0);
  EXPECT_EQ(m->panelRect().left(), 400);
  // The first row can be reached.
  clickMenu(m->commandRect(4).center());
  EXPECT_TRUE(m->isClosing());
  testing_support::stepClock(clock, 100);
  m = openAt(QPointF(400, 800));
  ASSERT_NE(m, nullptr);
  // 800 - 515 = 285 is already inside the window, so the lift applies in full and nothing is
  // clamped.
  EXPECT_EQ(m->panelRect().top(), 285);
}

TEST_F(RightClickMenuTest, AMenuTallerThanTheWindowScrolls) {
  area->resize(1200, 300);
  // Set on the editor before opening, as the menu takes its sections from there. The extra rows
  // help make the panel taller than the 300 px window.
  editor.isCanvasRotationExpanded = true;
  OverlaysRightClick *m = openAt(QPointF(400, 20));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->scrolls());
  // A copy of the rect from before the scroll; orderRect gives a new place afterwards.
  const QRectF lastRow = m->orderRect(3);
  // The wheel turn is 20 notches of 120, meant to pass the end of the list. The last row must then
  // have moved up and lie wholly within the panel.
  QWheelEvent wheel(QPointF(450, 100), m->mapToGlobal(QPointF(450, 100)), QPoint(), QPoint(0, -2400),
                    Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(m, &wheel);
  EXPECT_LT(m->orderRect(3).top(), lastRow.top());
  EXPECT_LE(m->orderRect(3).bottom(), m->panelRect().bottom() + 1e-9);
}

// Pictures for review.
TEST_F(RightClickMenuTest, Screens) {
  addBoxes(3);
  editor.isCanvasRotationExpanded = true;
  select({}, "");
  editor.undoRedoController()->clear();
  OverlaysRightClick *m = openAt(QPointF(300, 40));
  ASSERT_NE(m, nullptr);
  const QImage nothing = grabScreen("context_menu_nothing_selected");
  // Disabled rows are grey, Select All white.
  auto inkOf = [](const QImage &image, const QRectF &row) {
    // Text edges blend into the dark panel, so the brightest pixel in the row is the closest to
    // the real text colour. The margins of 12 px at the left and 5 px above and below keep
    // neighbouring rows out.
    QColor brightest(Qt::black);
    for (int x = int(row.left()) + 12; x < int(row.left()) + 60; ++x)
      for (int y = int(row.top()) + 5; y < int(row.bottom()) - 5; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.lightness() > brightest.lightness())
          brightest = c;
      }
    return brightest;
  };
  EXPECT_LT(inkOf(nothing, m->commandRect(0)).lightness(), 140);
  EXPECT_GT(inkOf(nothing, m->commandRect(4)).lightness(), 200);
  editor_overlays::of(editor).hideOverlay();

  select({"b0", "b1", "b2"}, "b0");
  m = openAt(QPointF(300, 40));
  ASSERT_NE(m, nullptr);
  const QImage three = grabScreen("context_menu_three_selected");
  const QColor deleteInk = inkOf(three, m->commandRect(3));
  EXPECT_GT(deleteInk.red(), 200);
  EXPECT_LT(deleteInk.green(), 140);

  hover(m->commandRect(1).center());
  const QImage hovered = grabScreen("context_menu_hovered_row");
  const QPointF inHighlight = m->commandRect(1).topLeft() + QPointF(8, 3);
  // The panel is drawn at 0.99 opacity over the canvas.
  const auto near = [](QColor a, QColor b) {
    // At 0.99 opacity the canvas shifts a channel by at most 0.01 * 255 = 2.55, so a tolerance of
    // 3 covers the blending.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  const QColor highlight = QColor::fromRgba(ui_widgets::colors::menuRowHighlight);
  EXPECT_TRUE(near(hovered.pixelColor(inHighlight.toPoint()), highlight));
  // The same pixel without the hover must differ, or the check above would prove nothing.
  EXPECT_FALSE(near(three.pixelColor(inHighlight.toPoint()), highlight));

  // Each header's rect is asked for just before its click, because collapsing one section can move
  // the headers below it.
  clickMenu(m->headerRect(Section::align).center());
  clickMenu(m->headerRect(Section::canvasRotation).center());
  clickMenu(m->headerRect(Section::order).center());
  grabScreen("context_menu_sections_collapsed");
  // The limit is 225 + 87 + 40 = 352 px: nine command rows, three headers and a little room, too
  // little for the sections' contents.
  EXPECT_LT(m->panelRect().height(), 9 * 25 + 3 * 29 + 40);
}

}  // namespace right_click_menu_test
