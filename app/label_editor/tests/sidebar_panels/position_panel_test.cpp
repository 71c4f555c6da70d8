// The position panel: the boxes' commits and drags in millimetres, the lock, the
// angle list and Rotate 90°, mirroring and the align buttons' enabled states.
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "sidebar_panels_fixture.h"

#include <QLineEdit>

namespace {

// Replaces the box's text the way a user would: focus, select everything, delete, type, leave.
// Callers read the element only after the focus has gone, since leaving the box is the step that
// ends the edit. The events are pumped after each focus change so that the box has reacted before
// the next step.
void typeAndLeave(UIEditBox *box, const QString &text) {
  box->field()->setFocus();
  QApplication::processEvents();
  box->field()->selectAll();
  QTest::keyClick(box->field(), Qt::Key_Backspace);
  QTest::keyClicks(box->field(), text);
  box->field()->clearFocus();
  QApplication::processEvents();
}

// Press, one move and release in the handle's own coordinates. The press is at x 5, so dx is the
// distance from the press: 15 ends at x 20. A negative dx would drag to the left.
void dragHandle(UIEditBox *box, int dx) {
  QWidget *handle = box->dragHandle();
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 10));
  QTest::mouseMove(handle, QPoint(5 + dx, 10));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5 + dx, 10));
  QApplication::processEvents();
}

}  // namespace

class PositionPanelTest : public SidebarPanelsTest {
 protected:
  // Builds the panel with the editable flags that belong to the element's kind, so the tests check
  // the flag table together with the widget. The returned panel is mounted, and a test may delete
  // it before mounting the next one.
  SideBarPositionWidget *panelFor(WidgetSpecificController *element) {
    const PositionPanelFlags flags = PositionPanelFlags::forKind(element->labelWidgetType());
    return mount(
        new SideBarPositionWidget(element, flags.widthEditable, flags.heightEditable, flags.typedRotation));
  }
  // Top-left corner of the label on the canvas. Elements are placed in canvas coordinates, so
  // tests add this offset to whatever is meant relative to the label.
  QPointF label() const { return editor.settingsManager()->getLabelPosition(); }
};

TEST_F(PositionPanelTest, TypingXPlacesTheLeftEdgeThatManyMillimetresFromTheLabelsEdgeInOneUndoStep) {
  WidgetSpecificController *box =
      add(LabelWidgetType::unfilledBox, "box", label().x() + 50, label().y() + 50);
  SideBarPositionWidget *panel = panelFor(box);
  const double y = box->yPos();
  const qsizetype start = undoCount();
  typeAndLeave(panel->box(SideBarPositionWidget::xBox), QStringLiteral("10"));
  // The box counts from the label's edge in millimetres, while xPos() counts canvas units from the
  // canvas origin. So 10 mm become 71.15 units, about 7.115 per millimetre, and the label's own x
  // is added. The old offset of 50 plays no part: the typed value replaces the position and is not
  // added to it.
  EXPECT_DOUBLE_EQ(box->xPos(), 71.15384615384615 + label().x());
  EXPECT_DOUBLE_EQ(box->yPos(), y);
  // Two characters were typed, yet there is one entry, so the commit is recorded per edit and not
  // per key.
  EXPECT_EQ(undoCount(), start + 1);
  typeAndLeave(panel->box(SideBarPositionWidget::heightBox), QStringLiteral("20"));
  EXPECT_DOUBLE_EQ(box->height(), 20 * canvas_units::perMm);
}

TEST_F(PositionPanelTest, TheEditableTableOfTheKinds) {
  struct Row {
    LabelWidgetType kind;
    // w and h tell whether the size boxes accept input, typed whether the angle is typed instead
    // of picked from the list, and mirror whether the two mirror buttons exist.
    bool w, h, typed, mirror;
  };
  const Row rows[] = {
      {LabelWidgetType::text, false, false, false, true},
      {LabelWidgetType::unfilledBox, true, true, true, false},
      {LabelWidgetType::sheet, true, true, true, false},
      {LabelWidgetType::media, true, true, false, true},
      {LabelWidgetType::code39, false, true, false, true},
      {LabelWidgetType::dataMatrix, true, true, false, true},
      {LabelWidgetType::qrCode, false, false, false, true},
      {LabelWidgetType::pdf417, false, false, false, true},
      {LabelWidgetType::hanxinCode, false, false, false, true},
  };
  for (const Row &row : rows) {
    WidgetSpecificController *element =
        add(row.kind, row.kind.widgetType(), label().x() + 50, label().y() + 50);
    // panelFor reads the element's kind, so a null element has to end the test here.
    ASSERT_NE(element, nullptr);
    SideBarPositionWidget *panel = panelFor(element);
    const std::string name = row.kind.widgetType().toStdString();
    EXPECT_EQ(panel->box(SideBarPositionWidget::widthBox)->editable(), row.w) << name;
    EXPECT_EQ(panel->box(SideBarPositionWidget::heightBox)->editable(), row.h) << name;
    EXPECT_EQ(panel->typedRotation(), row.typed) << name;
    // A kind without mirroring has no buttons at all: the accessors return null, they do not
    // return a disabled button.
    EXPECT_EQ(panel->mirrorHorizontalButton() != nullptr, row.mirror) << name;
    EXPECT_EQ(panel->mirrorVerticalButton() != nullptr, row.mirror) << name;
    EXPECT_TRUE(panel->box(SideBarPositionWidget::xBox)->editable()) << name;
    // The elements stay in the editor from turn to turn, but the panel is removed so that the next
    // kind's panel is mounted without this one.
    delete panel;
  }
}

TEST_F(PositionPanelTest, ALockedElementKeepsXAndYGreyAndInertButStillTurns) {
  WidgetSpecificController *box =
      add(LabelWidgetType::unfilledBox, "box", label().x() + 50, label().y() + 50);
  SideBarPositionWidget *panel = panelFor(box);
  click(panel->lockRow());
  ASSERT_TRUE(box->isLocked());
  // The lock is already on the element here; the panel's boxes are read only after it has had time
  // to follow.
  settle();
  UIEditBox *x = panel->box(SideBarPositionWidget::xBox);
  EXPECT_FALSE(x->editable());
  EXPECT_FALSE(panel->box(SideBarPositionWidget::yBox)->editable());
  // The lock freezes the position and leaves the size editable.
  EXPECT_TRUE(panel->box(SideBarPositionWidget::widthBox)->editable());
  // Focus is tried by both routes, a mouse click and a request through the focus node, because
  // blocking one would still let the other open the field.
  click(x->field());
  x->focusNode()->requestFocus();
  EXPECT_FALSE(x->field()->hasFocus());
  const QPointF before(box->xPos(), box->yPos());
  const qsizetype undos = undoCount();
  // A drag on the box's label changes the value without the text field, so the grey state has to
  // stop this route too. Position and undo count must both stay, because a refused drag that still
  // left an undo entry would be a step that undoes nothing.
  dragHandle(x, 15);
  dragHandle(panel->box(SideBarPositionWidget::yBox), 15);
  EXPECT_EQ(QPointF(box->xPos(), box->yPos()), before);
  EXPECT_EQ(undoCount(), undos);
  // Rotate 90° turns a locked element about its top-left corner.
  click(panel->rotate90Button());
  EXPECT_DOUBLE_EQ(box->rotation(), 90);
  EXPECT_EQ(QPointF(box->xPos(), box->yPos()), before);
  saveScreen(QStringLiteral("position_panel_locked"));
}

TEST_F(PositionPanelTest, DraggingTheWLabelWidensByCanvasUnitsInOneUndoStep) {
  WidgetSpecificController *box =
      add(LabelWidgetType::unfilledBox, "box", label().x() + 50, label().y() + 50);
  SideBarPositionWidget *panel = panelFor(box);
  const double width = box->width();
  const qsizetype start = undoCount();
  UIEditBox *w = panel->box(SideBarPositionWidget::widthBox);
  // The pointer goes from 5 to 10 to 20, which is 15 in total. Two moves are used because one
  // cannot tell the steps apart from the running distance: adding the distance from the press at
  // each move would give 5 + 15 = 20.
  QTest::mousePress(w->dragHandle(), Qt::LeftButton, {}, QPoint(5, 10));
  QTest::mouseMove(w->dragHandle(), QPoint(10, 10));
  QTest::mouseMove(w->dragHandle(), QPoint(20, 10));
  QTest::mouseRelease(w->dragHandle(), Qt::LeftButton, {}, QPoint(20, 10));
  settle();
  // A drag counts canvas units, one for each pixel moved, and not millimetres like typed text.
  EXPECT_DOUBLE_EQ(box->width(), width + 15);
  EXPECT_EQ(undoCount(), start + 1);
  editor.undoRedoController()->undo();
  settle();
  // The element is fetched again by its id, so the check does not depend on undo keeping the same
  // object behind the old pointer.
  WidgetSpecificController *restored = editor.widgetManager()->element("box");
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(restored->width(), width);
}

TEST_F(PositionPanelTest, TheAngleListsItemAndRotate90FollowTheQuarterTurns) {
  struct Case {
    double rotation;
    // Index of the list item shown for the angle. Angles from 0 up round down to their quarter
    // turn and wrap after four, so 359 gives 3 and 400 gives 0. The negative angles give -1, which
    // is no item.
    int shownIndex;
    // Index that Rotate 90° goes to: the nearest quarter turn plus one, wrapped to 0..3. For 45
    // the nearest is taken upwards, 1, so the result is 2, although the list shows item 0. For 359
    // it is 4 + 1 = 5, which wraps to 1.
    int rotate90Index;
  };
  const Case cases[] = {{0, 0, 1},   {45, 0, 2},  {90, 1, 2},   {270, 3, 0},  {359, 3, 1},
                        {360, 0, 1}, {400, 0, 1}, {-10, -1, 1}, {-180, -1, 3}};
  for (const Case &c : cases) {
    EXPECT_EQ(SideBarPositionWidget::angleIndexFor(c.rotation), c.shownIndex) << c.rotation;
    EXPECT_EQ(SideBarPositionWidget::rotate90IndexFor(c.rotation), c.rotate90Index) << c.rotation;
  }
  // Rotate 90° on an element, and panels of 360 and 400 degrees build and show "0°".
  WidgetSpecificController *code = add(LabelWidgetType::qrCode, "qr", label().x() + 100, label().y() + 100);
  SideBarPositionWidget *panel = panelFor(code);
  // The same rule through the real button, in degrees: 45 goes to 180 and not to 90, and 359 goes
  // to 90 because it counts as a full turn.
  for (const auto &[from, to] :
       std::vector<std::pair<double, double>>{{0, 90}, {270, 0}, {45, 180}, {359, 90}}) {
    code->updateRotation(from);
    click(panel->rotate90Button());
    EXPECT_DOUBLE_EQ(code->rotation(), to) << from;
  }
  editor.widgetManager()->collidingWidgets = {"qr"};  // any angle reaches a selection
  for (const double odd : {360.0, 400.0}) {
    code->updateRotation(odd);
    settle();
    // A QR code has no typed rotation, so its panel must offer the list.
    ASSERT_NE(panel->angleList(), nullptr);
    EXPECT_EQ(panel->angleList()->shownText(), QStringLiteral("0°")) << odd;
  }
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(PositionPanelTest, AChosenAngleMakesOneUndoEntryForOneElementOrTheWholeSelection) {
  WidgetSpecificController *a = add(LabelWidgetType::unfilledBox, "a", label().x() + 50, label().y() + 50);
  WidgetSpecificController *b = add(LabelWidgetType::unfilledBox, "b", label().x() + 300, label().y() + 50);
  WidgetSpecificController *c = add(LabelWidgetType::unfilledBox, "c", label().x() + 50, label().y() + 300);
  SideBarPositionWidget *panel = panelFor(a);
  qsizetype start = undoCount();
  // The argument is the index of the list item, and index 3 stands for 270 degrees.
  panel->onSelectedAngleChange(3);
  EXPECT_DOUBLE_EQ(a->rotation(), 270);
  EXPECT_EQ(undoCount(), start + 1);

  // Back to 0 so that the second choice changes this element as well. The undo count is taken
  // after this line, so the reset cannot be counted as part of the choice.
  a->updateRotation(0);
  editor.widgetManager()->collidingWidgets = {"a", "b", "c"};
  start = undoCount();
  panel->onSelectedAngleChange(3);
  for (WidgetSpecificController *e : {a, b, c})
    EXPECT_DOUBLE_EQ(e->rotation(), 270);
  // Three elements changed and one entry was added, so a single undo covers the whole selection.
  ASSERT_EQ(undoCount(), start + 1);
  EXPECT_EQ(editor.undoRedoController()->undoList().front().type(), QStringLiteral("multiUpdate"));
}

TEST_F(PositionPanelTest, TypedAnglesOutsideTheRangeOrNotNumbersChangeNothing) {
  WidgetSpecificController *box =
      add(LabelWidgetType::unfilledBox, "box", label().x() + 50, label().y() + 50);
  SideBarPositionWidget *panel = panelFor(box);
  // A valid angle goes first so that the refused texts have a value other than zero to preserve.
  // Starting from 0, a failed conversion that wrote 0 would go unnoticed.
  panel->onTypedAngle(QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(box->rotation(), 30);
  // "1e2" would read as the number 100, yet it is refused along with the texts that are no finite
  // number and the empty one.
  for (const char *text : {"400", "nan", "inf", "-inf", "1e2", "abc", ""}) {
    panel->onTypedAngle(QString::fromLatin1(text));
    EXPECT_DOUBLE_EQ(box->rotation(), 30) << text;
  }
  // Also with a selection, where any finite angle is taken.
  editor.widgetManager()->collidingWidgets = {"box"};
  panel->onTypedAngle(QStringLiteral("nan"));
  // NaN compares equal to nothing, so this check fails if it ever reaches the element.
  EXPECT_DOUBLE_EQ(box->rotation(), 30);
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(PositionPanelTest, TheAlignButtonsAreEnabledByTheSelection) {
  WidgetSpecificController *a = add(LabelWidgetType::unfilledBox, "a", label().x() + 50, label().y() + 50);
  add(LabelWidgetType::unfilledBox, "b", label().x() + 300, label().y() + 80);
  add(LabelWidgetType::unfilledBox, "c", label().x() + 120, label().y() + 300);
  struct Row {
    const char *what;
    bool current;
    QStringList selection;
    // The order must match the Align enum, because the loop below casts the index straight to it.
    std::array<bool, 8> enabled;  // left, hcentre, right, top, vcentre, bottom, space v, space h
  };
  // Edges need two selected elements or a current one, the centre buttons need a current one, and
  // the spacing buttons need three selected.
  const Row rows[] = {
      {"nothing", false, {}, {false, false, false, false, false, false, false, false}},
      {"two, no current", false, {"a", "b"}, {true, false, true, true, false, true, false, false}},
      {"three", false, {"a", "b", "c"}, {true, false, true, true, false, true, true, true}},
      {"current", true, {}, {true, true, true, true, true, true, false, false}},
  };
  SideBarPositionWidget *panel = panelFor(a);
  for (const Row &row : rows) {
    editor.widgetManager()->setCurrentWidgetController(row.current ? a : nullptr);
    editor.widgetManager()->collidingWidgets = row.selection;
    // The selection is assigned straight to the manager's list, so the panel is told to read it
    // again before its buttons are checked.
    panel->refresh();
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(panel->alignButton(SideBarPositionWidget::Align(i))->buttonEnabled(), row.enabled[i])
          << row.what << " button " << i;
  }
  // Align Left with three selected: one undo entry, every left edge on the leftmost.
  editor.widgetManager()->collidingWidgets = {"a", "b", "c"};
  panel->refresh();
  const qsizetype start = undoCount();
  // The left edges start at 50, 300 and 120 from the label, so the leftmost is a's and the other
  // two move to 50.
  click(panel->alignButton(SideBarPositionWidget::alignLeft));
  EXPECT_EQ(undoCount(), start + 1);
  for (const char *id : {"a", "b", "c"})
    EXPECT_DOUBLE_EQ(editor.widgetManager()->element(id)->getEndPoints()[0], label().x() + 50) << id;
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(PositionPanelTest, MirrorButtonsShowTheFlagAndATextsSizeIsGrey) {
  WidgetSpecificController *code = add(LabelWidgetType::qrCode, "qr", label().x() + 100, label().y() + 100);
  SideBarPositionWidget *panel = panelFor(code);
  ASSERT_NE(panel->mirrorHorizontalButton(), nullptr);
  EXPECT_FALSE(panel->mirrorHorizontalButton()->selected());
  click(panel->mirrorHorizontalButton());
  EXPECT_TRUE(code->isMirrorHorizontal());
  EXPECT_TRUE(panel->mirrorHorizontalButton()->selected());
  // The two directions are separate flags: mirroring one must not light the other button.
  EXPECT_FALSE(panel->mirrorVerticalButton()->selected());

  WidgetSpecificController *text = add(LabelWidgetType::text, "text", label().x() + 50, label().y() + 50);
  SideBarPositionWidget *textPanel = panelFor(text);
  // A text's size boxes are read-only and also refuse focus, so neither a click nor Tab puts a
  // cursor in them.
  for (const auto which : {SideBarPositionWidget::widthBox, SideBarPositionWidget::heightBox}) {
    EXPECT_FALSE(textPanel->box(which)->editable());
    EXPECT_EQ(textPanel->box(which)->field()->focusPolicy(), Qt::NoFocus);
  }
}
