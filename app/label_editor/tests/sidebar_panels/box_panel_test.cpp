// The box's own settings in its property panel: line width, shape, corner radius and
// fill, each one undo step, and the corner radius only for rounded rectangles.
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/sidebar/box_settings_panel.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "sidebar_panels_fixture.h"

// Builds the property panel for a real box in the editor and checks that its lists change the box,
// and that the panel follows the box's shape. SetUp adds the box, builds its panel through the
// factory and digs the settings out of the section title. The tests then call the lists' change
// handlers directly instead of clicking rows. Where the panel or the undo list has to catch up,
// settle() comes before the check.
class BoxPanelTest : public SidebarPanelsTest {
 protected:
  FillBoxesController *box = nullptr;
  BoxSettingsPanel *settings = nullptr;
  ElementPanel *panel = nullptr;

  // The base SetUp has to run first, because the label position and the new box come from its
  // editor. The box is placed relative to the label's position. A failed assertion here keeps the
  // test body from running, so the tests can use the three pointers without checking them.
  void SetUp() override {
    SidebarPanelsTest::SetUp();
    const QPointF label = editor.settingsManager()->getLabelPosition();
    box = qobject_cast<FillBoxesController *>(
        add(LabelWidgetType::unfilledBox, "box", label.x() + 60, label.y() + 60, 200, 120));
    ASSERT_NE(box, nullptr);
    panel = mount(static_cast<ElementPanel *>(SidebarPanelFactory::build(*box)));
    auto *title = panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle);
    ASSERT_NE(title, nullptr);
    settings = qobject_cast<BoxSettingsPanel *>(title->content());
    ASSERT_NE(settings, nullptr);
  }
};

// The line width items keep a trailing space, and the text around them comes from the list's
// options. The list shares the box's own border text controller. A new box is a plain rectangle,
// so there is no corner radius list yet.
TEST_F(BoxPanelTest, TheBoxPanelHasTypedRotationNoMirrorsAndItsFourLists) {
  auto *position = panel->piece<SideBarPositionWidget>(PanelPiece::position);
  ASSERT_NE(position, nullptr);
  EXPECT_TRUE(position->typedRotation());
  EXPECT_EQ(position->mirrorHorizontalButton(), nullptr);
  EXPECT_EQ(settings->lineWidthList()->items().size(), 9);
  EXPECT_EQ(settings->lineWidthList()->items().front(), "1 ");
  EXPECT_EQ(settings->lineWidthList()->items().back(), "9 ");
  EXPECT_EQ(settings->lineWidthList()->options().leadingText, "Line Width:  ");
  EXPECT_EQ(settings->lineWidthList()->options().trailingText, " mm");
  EXPECT_EQ(settings->lineWidthList()->options().textControllerHintText, "Line Width (mm)");
  EXPECT_EQ(settings->lineWidthList()->options().textController, box->borderTextController());
  EXPECT_EQ(settings->shapeList()->shownText(), QStringLiteral("Shape:   Rectangle"));
  EXPECT_EQ(settings->cornerRadiusList(), nullptr);
  EXPECT_EQ(settings->fillList()->shownText(), QStringLiteral("Fill Color:   None"));
  saveScreen(QStringLiteral("box_panel"));
}

// The steps run in order on one box, and each has to change something to earn its undo entry:
// "fill none" counts only because "fill black" came before it. Handlers receive the row index, so
// 2 picks the third width, "3 ", and the border becomes 3 * perMm.
TEST_F(BoxPanelTest, EachListChoiceIsOneUndoStep) {
  // The lambdas ask settings for its lists when they run, not when the table is built, so a step
  // gets the list as the earlier steps left it.
  struct Step {
    const char *what;
    std::function<void()> act;
    std::function<bool()> done;
  };
  const Step steps[] = {
      {"line width 3", [&] { settings->lineWidthList()->state().onChange(2); },
       [&] { return std::abs(box->border() - 3 * canvas_units::perMm) < 1e-9; }},
      {"shape ellipse", [&] { settings->shapeList()->state().onChange(2); },
       [&] { return box->boxShape() == BoxShapeType::ellipse; }},
      {"fill black", [&] { settings->fillList()->state().onChange(1); },
       [&] { return box->fillColor() == 0xFF000000u; }},
      {"fill none", [&] { settings->fillList()->state().onChange(0); },
       [&] { return qAlpha(box->fillColor()) == 0; }},
  };
  for (const Step &s : steps) {
    // Taken afresh for each step, so the check is for exactly one new entry per choice, not for a
    // total.
    const qsizetype before = undoCount();
    s.act();
    settle();
    EXPECT_TRUE(s.done()) << s.what;
    EXPECT_EQ(undoCount(), before + 1) << s.what;
  }
  EXPECT_EQ(settings->shapeList()->shownText(), QStringLiteral("Shape:   Ellipse"));
  // Item "3 " is 3 mm exactly.
  EXPECT_DOUBLE_EQ(box->border(), 21.346153846153847);
}

TEST_F(BoxPanelTest, TypedLineWidthsAreMillimetresAndTextThatIsNoNumberChangesNothing) {
  struct Case {
    const char *typed;
    double mm;
  };
  const Case cases[] = {{"2.5", 2.5}, {"nan", 2.5}, {"inf", 2.5}, {"abc", 2.5}, {"4", 4}};
  for (const Case &c : cases) {
    settings->lineWidthList()->options().onTextControllerChange(QString::fromLatin1(c.typed));
    EXPECT_NEAR(box->border(), c.mm * canvas_units::perMm, 1e-9) << c.typed;
  }
}

// The list exists only while the shape is the rounded rectangle, here row 1. Row 3 of "5" to "10"
// is "8", so the radius becomes 8. Setting the text changes the box at once, before settle(), and
// empty text falls back to 10.
TEST_F(BoxPanelTest, ARoundedRectangleShowsItsCornerRadiusWhichFollowsEveryTypedChange) {
  settings->shapeList()->state().onChange(1);
  settle();
  ASSERT_NE(settings->cornerRadiusList(), nullptr);
  // A box restored without a stored radius has 10.
  EXPECT_EQ(settings->cornerRadiusText()->text(), QStringLiteral("10"));
  EXPECT_EQ(settings->cornerRadiusList()->items(), QStringList({"5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(settings->cornerRadiusList()->options().textControllerHintText, "Corner Radius (mm)");
  EXPECT_EQ(settings->cornerRadiusList()->options().leadingText, "Corner Radius:   ");
  settings->cornerRadiusList()->state().onChange(3);
  settle();
  EXPECT_DOUBLE_EQ(box->cornerRadius(), 8);
  settings->cornerRadiusText()->setText(QStringLiteral("7"));
  EXPECT_DOUBLE_EQ(box->cornerRadius(), 7);
  settle();
  settings->cornerRadiusText()->setText(QString());
  EXPECT_DOUBLE_EQ(box->cornerRadius(), 10);
  settle();
  saveScreen(QStringLiteral("box_panel_rounded"));
  // Another shape takes the corner radius away; a circle has equal sides.
  settings->shapeList()->state().onChange(3);
  settle();
  EXPECT_EQ(settings->cornerRadiusList(), nullptr);
  EXPECT_DOUBLE_EQ(std::abs(box->width()), std::abs(box->height()));
}

// The host is mounted beside the panel from SetUp, so the search goes through the host's own
// content and can't find that other panel's settings.
TEST_F(BoxPanelTest, TheHostShowsTheBoxPanelWhenTheBoxIsSelected) {
  auto *host = mount(new WidgetDetailTree(&editor));
  box->onFocusChange();
  settle();
  ASSERT_EQ(host->shownElement(), box);
  EXPECT_NE(host->content()->findChild<BoxSettingsPanel *>(), nullptr);
}
