// The line's panel: its own position panel (end points, length, lock, align and
// spread) with edits that record no undo entry and refused edits that show the old
// values again, and its rotation and thickness lists.
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/views/elements/line_widget_panel_view.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_align_buttons.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "sidebar_panels_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Replaces the field's text and commits it by giving up the focus. Callers settle afterwards
// before they read the line or the field again.
void typeIntoLineBox(UIEditBox *box, const QString &text) {
  box->field()->setFocus();
  QApplication::processEvents();
  box->field()->selectAll();
  QTest::keyClick(box->field(), Qt::Key_Backspace);
  QTest::keyClicks(box->field(), text);
  box->field()->clearFocus();
  QApplication::processEvents();
}

// Presses on the box's caption at a fixed point, moves once by dx and releases there. The whole
// distance arrives in one move, so a drag past a limit has no accepted stop on the way.
void dragLineBoxLabel(UIEditBox *box, int dx) {
  QWidget *handle = box->dragHandle();
  ASSERT_NE(handle, nullptr);
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 10));
  QTest::mouseMove(handle, QPoint(5 + dx, 10));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5 + dx, 10));
  QApplication::processEvents();
}

}  // namespace

// Builds a line on the label together with its side panel, and hands both to the tests. Edits go
// in through the position boxes or the rotation and thickness lists, and results are read back
// from the controller. Boxes and display values are millimetres measured from the label's corner,
// while xPos(), width(), length() and border() are canvas units, so mixing the two kinds needs
// canvas_units::perMm and, for positions, label().
class LinePanelTest : public SidebarPanelsTest {
 protected:
  using Position = line_widget::SideBarPositionWidget;
  LineWidgetController *line = nullptr;
  ElementPanel *panel = nullptr;
  Position *position = nullptr;
  LineWidgetPanel *settings = nullptr;

  // The label's corner on the canvas. An element placed at label().x() + 10 * perMm shows 10 in
  // its position box.
  QPointF label() const { return editor.settingsManager()->getLabelPosition(); }

  void SetUp() override {
    // Runs first because the code below already needs the editor. A failed ASSERT in SetUp keeps
    // the test body from running, so the tests use the pointers without checking them.
    SidebarPanelsTest::SetUp();
    // A line from (10 mm, 10 mm) to (30 mm, 10 mm) of the label.
    line = qobject_cast<LineWidgetController *>(
        add(LabelWidgetType::line, "line", label().x() + 10 * canvas_units::perMm,
            label().y() + 10 * canvas_units::perMm, 20 * canvas_units::perMm, 0));
    ASSERT_NE(line, nullptr);
    panel = mount(static_cast<ElementPanel *>(SidebarPanelFactory::build(*line)));
    // This is the line's own position panel, with end points in place of the usual position and
    // size.
    position = panel->piece<Position>(PanelPiece::endPoints);
    ASSERT_NE(position, nullptr);
    auto *title = panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle);
    ASSERT_NE(title, nullptr);
    // The rotation and thickness lists sit in the content of the section title, so they are
    // reached through that piece and not from the panel itself.
    settings = qobject_cast<LineWidgetPanel *>(title->content());
    ASSERT_NE(settings, nullptr);
  }
};

TEST_F(LinePanelTest, TheFieldsShowTheEndPointsAndLengthWithTheirTooltips) {
  struct Row {
    Position::Box box;
    const char *label;
    const char *tooltip;
    const char *shown;
  };
  // The line starts at (10, 10) and is 20 long with no height, which puts the second end at (30,
  // 10).
  const Row rows[] = {
      {Position::x1Box, "X\u2081", "End Point1 X Position", "10"},
      {Position::y1Box, "Y\u2081", "End Point1 Y Position", "10"},
      {Position::x2Box, "X\u2082", "End Point2 X Position", "30"},
      {Position::y2Box, "Y\u2082", "End Point2 Y Position", "10"},
      {Position::lengthBox, "L", "Length", "20"},
  };
  for (const Row &row : rows) {
    UIEditBox *box = position->box(row.box);
    // The labels hold subscript digits outside Latin-1, so they are read as UTF-8; the tooltips
    // are plain ASCII.
    EXPECT_EQ(box->label()->text(), QString::fromUtf8(row.label));
    EXPECT_EQ(box->tooltip(), QString::fromLatin1(row.tooltip));
    EXPECT_EQ(box->field()->text(), QString::fromLatin1(row.shown)) << row.tooltip;
    EXPECT_TRUE(box->editable()) << row.tooltip;
  }
  EXPECT_EQ(settings->rotationList()->options().leadingText, "Rotation Angle: ");
  EXPECT_EQ(settings->rotationList()->options().textControllerHintText, "Rotation Angle: (°)");
  EXPECT_EQ(settings->thicknessList()->options().leadingText, "Thickness: ");
  EXPECT_EQ(settings->thicknessList()->options().textControllerHintText, "Thickness (mm)");
  EXPECT_EQ(settings->thicknessList()->items().size(), 9);
  saveScreen(QStringLiteral("line_panel"));
}

TEST_F(LinePanelTest, CommittedValuesMoveTheEndsInMillimetresWithoutUndoAndRefusalsRestoreTheField) {
  // Read once and compared only at the end, so no edit in the whole run, taken or refused, may add
  // an undo entry.
  const qsizetype steps = undoCount();
  typeIntoLineBox(position->box(Position::x2Box), QStringLiteral("12.5"));
  settle();
  // The numbering differs between panel and controller: the box called x2 writes displayX1Pos(),
  // the second end, while x1 writes displayXPos(), the first.
  EXPECT_NEAR(line->displayX1Pos(), 12.5, 1e-9);
  EXPECT_NEAR(line->displayXPos(), 10, 1e-9);
  EXPECT_EQ(position->box(Position::x2Box)->field()->text(), "12.5");

  // Beyond the design area: refused, the field shows the old end again.
  typeIntoLineBox(position->box(Position::x2Box), QStringLiteral("9999"));
  settle();
  EXPECT_NEAR(line->displayX1Pos(), 12.5, 1e-9);
  EXPECT_EQ(position->box(Position::x2Box)->field()->text(), "12.5");

  typeIntoLineBox(position->box(Position::y1Box), QStringLiteral("4"));
  settle();
  // Only the first end moves, so the line now slants from (10, 4) to (12.5, 10) and is 6.5 long.
  EXPECT_NEAR(line->displayYPos(), 4, 1e-9);
  EXPECT_NEAR(line->displayY1Pos(), 10, 1e-9);  // the end point stays

  typeIntoLineBox(position->box(Position::lengthBox), QStringLiteral("40"));
  settle();
  // The length edit thus acts on a slanted line, and the value is the distance between the ends,
  // not the width alone.
  EXPECT_NEAR(line->displayLength(), 40, 1e-9);
  EXPECT_EQ(undoCount(), steps);
}

TEST_F(LinePanelTest, DraggingTheLengthLabelLeftBeyondTheLengthLeavesTheLine) {
  const double length = line->length();
  // int() cuts off the fraction and 20 more are taken off, so the length would fall below zero: a
  // length of 142.3 would be dragged by -162 to -19.7. The line has to keep its old length.
  dragLineBoxLabel(position->box(Position::lengthBox), -int(length) - 20);
  settle();
  EXPECT_DOUBLE_EQ(line->length(), length);
  dragLineBoxLabel(position->box(Position::lengthBox), -30);
  settle();
  // One pixel of drag is one canvas unit, not one millimetre.
  EXPECT_NEAR(line->length(), length - 30, 1e-9);
  // The end label drags the end point only.
  const double startX = line->xPos();
  dragLineBoxLabel(position->box(Position::x2Box), 15);
  settle();
  EXPECT_DOUBLE_EQ(line->xPos(), startX);
  // The line is still horizontal, so its width equals its length and both drags can be added up:
  // 30 off, then 15 on.
  EXPECT_NEAR(line->width(), length - 30 + 15, 1e-9);
}

TEST_F(LinePanelTest, ALockedLineTakesNoEditOfItsFieldsButStillTurnsAndThickens) {
  click(position->lockRow());
  settle();
  ASSERT_TRUE(line->isLocked());
  // Runs over all five boxes: the four end point values and the length.
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(position->box(Position::Box(i))->editable()) << i;
  const double x = line->xPos();
  // Called directly, because a box that cannot be edited would never pass the input on. This shows
  // that the position panel itself refuses a locked line and does not rely on its boxes being
  // disabled.
  position->commitBox(Position::x1Box, QStringLiteral("3"));
  position->panBox(Position::lengthBox, 10);
  EXPECT_DOUBLE_EQ(line->xPos(), x);
  // The lock covers place and length only; index 1 is the 90 degree entry and still turns the
  // line.
  settings->rotationList()->state().onChange(1);
  settle();
  EXPECT_NEAR(line->lineAngle(), 90, 1e-9);
  settings->thicknessList()->state().onChange(2);
  // In canvas units, as border() gives it, and not the millimetre value that the list shows.
  EXPECT_DOUBLE_EQ(line->border(), 21.346153846153847);
  click(position->lockRow());
  settle();
  EXPECT_FALSE(line->isLocked());
  EXPECT_TRUE(position->box(Position::x1Box)->editable());
}

TEST_F(LinePanelTest, TheSpreadButtonsNeedThreeSelectedAndTheCentresACurrentElement) {
  add(LabelWidgetType::unfilledBox, "b", label().x() + 300, label().y() + 80);
  add(LabelWidgetType::unfilledBox, "c", label().x() + 120, label().y() + 300);
  struct Row {
    QStringList selection;
    bool current;
    bool spread;
    bool centre;
  };
  // The spread needs at least three selected elements, while the centre buttons go by the current
  // element: they stay off with three selected and none current, and come on for the line alone.
  // Align left is enabled in every row.
  const Row rows[] = {
      {{"line", "b"}, false, false, false},
      {{"line", "b", "c"}, false, true, false},
      {{}, true, false, true},
  };
  for (const Row &row : rows) {
    editor.widgetManager()->collidingWidgets = row.selection;
    editor.widgetManager()->setCurrentWidgetController(row.current ? line : nullptr);
    // The selection is written straight into the manager, so the panel is told to read it again
    // before the buttons are checked.
    position->refresh();
    SideBarAlignButtons *buttons = position->alignButtons();
    EXPECT_EQ(buttons->button(SideBarAlignButtons::spaceVertical)->buttonEnabled(), row.spread);
    EXPECT_EQ(buttons->button(SideBarAlignButtons::spaceHorizontal)->buttonEnabled(), row.spread);
    EXPECT_EQ(buttons->button(SideBarAlignButtons::alignHCenter)->buttonEnabled(), row.centre);
    EXPECT_TRUE(buttons->button(SideBarAlignButtons::alignLeft)->buttonEnabled());
  }
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(LinePanelTest, TheRotationListTurnsTheLineAndTheFieldShowsTheLineAngle) {
  struct Case {
    int item;
    const char *field;
    int selected;
  };
  // The line starts at 0, so going from the last entry down to the first makes each choice a real
  // change of angle. The last entry reads -90 and not 270.
  const Case cases[] = {{3, "-90", 3}, {2, "180", 2}, {1, "90", 1}, {0, "0", 0}};
  for (const Case &c : cases) {
    const qsizetype steps = undoCount();
    settings->rotationList()->state().onChange(c.item);
    settle();
    // Turning the line from the list is undoable, unlike the edits in the position boxes.
    EXPECT_EQ(undoCount(), steps + 1) << c.item;
    EXPECT_EQ(line->lineRotationTextController()->text(), c.field) << c.item;
    EXPECT_EQ(settings->rotationList()->options().initialSelectedIndex, c.selected) << c.item;
    EXPECT_EQ(settings->rotationList()->shownText(), QStringLiteral("Rotation Angle: %1°").arg(c.field));
  }
  // A typed angle turns the line; text that is no number changes nothing.
  const qsizetype steps = undoCount();
  // An empty text and a lone minus are what the field holds while an angle is being typed, so they
  // must be ignored without turning the line to 0.
  for (const char *typed : {"", "-", "abc"})
    settings->submitRotation(QString::fromLatin1(typed));
  EXPECT_EQ(undoCount(), steps);
  settings->submitRotation(QStringLiteral("-45"));
  settle();
  EXPECT_NEAR(line->lineAngle(), -45, 1e-9);
  // -45 matches none of the list's entries, so no entry is marked; the angle itself is still taken
  // and recorded.
  EXPECT_EQ(settings->rotationList()->options().initialSelectedIndex, -1);
  EXPECT_EQ(undoCount(), steps + 1);
}

TEST_F(LinePanelTest, TheTypedAngleTakesAnOptionalMinusDigitsAndThreeDecimalsInFourCharacters) {
  const auto &filters = settings->rotationList()->options().inputFormatters;
  ASSERT_TRUE(filters.has_value());
  // Runs the filters in order, as typing would: each gets the text before the edit and the result
  // of the filter before it, so a later filter can still undo what an earlier one let through.
  auto edit = [&](const QString &oldText, const QString &next) {
    QString text = next;
    for (const ui_widgets::TextFilter &filter : *filters)
      text = filter(oldText, text);
    return text;
  };
  struct Case {
    const char *old;
    const char *next;
    const char *kept;
  };
  // An edit that does not fit gives back the old text: "-9000" has five characters and stays
  // "-900". Unfinished numbers such as "-" and "1." must pass, or the rest could not be typed.
  const Case cases[] = {{"", "-", "-"},          {"-", "-9", "-9"},         {"-9", "-90", "-90"},
                        {"-90", "-900", "-900"}, {"-900", "-9000", "-900"}, {"1.2", "1.2a", "1.2"},
                        {"", "a", ""},           {"1", "1.", "1."},         {"12", "1-2", "12"}};
  for (const Case &c : cases)
    EXPECT_EQ(edit(QString::fromLatin1(c.old), QString::fromLatin1(c.next)), c.kept) << c.next;
}

TEST_F(LinePanelTest, TypedThicknessesAreMillimetresAndOtherTextIsIgnored) {
  struct Case {
    const char *typed;
    double mm;
  };
  // The rows build on each other. "abc" and the empty text expect 2 because the first row set it,
  // whereas "0" is a real number and does set the thickness to 0.
  const Case cases[] = {{"2", 2}, {"abc", 2}, {"", 2}, {"0", 0}, {"1.25", 1.25}};
  for (const Case &c : cases) {
    settings->thicknessList()->options().onTextControllerChange(QString::fromLatin1(c.typed));
    EXPECT_NEAR(line->border(), c.mm * canvas_units::perMm, 1e-9) << c.typed;
  }
}
