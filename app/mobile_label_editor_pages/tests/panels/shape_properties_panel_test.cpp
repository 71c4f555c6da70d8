/*
 * Drives the shape panel over a label with one rectangle and one line, and compares the panel's
 * state, the shapes and the undo stack after each action. A selected shape is copied into the
 * panel's state on the tab of its kind, and entries go back to that shape. With nothing selected
 * the state describes the next shape, which add() creates. Early tests call the entry methods
 * directly, while the last ones type through the text sheet. Rows come and go with the tab, the
 * kind and the fill, so they are looked up again after a change.
 */
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/shape_fill_color_sheet.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "panels/panel_gallery.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// A 60 x 40 mm label with a 30 x 20 mm rectangle and a line, and the shape panel.
class ShapePanel : public PanelGallery {
 protected:
  // The shapes are set before the selection is dropped, so that a test starts with nothing
  // selected; index 0 is the rectangle and index 1 the line.
  ShapePanel() : controller(editor()) {
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    MobileShapeFields border;
    border.thickness = 0.5;
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::rect, 25, 20, 30, 20, border),
         std::make_shared<MobileShape>(MobileShapeType::line, 30, 5, 20, 0)});
    controller.editing().setSelectedShapeIndex(-1);
  }
  ShapePropertiesPanel *build() {
    panel = new ShapePropertiesPanel;
    // Adding the panel to the layout gives it a parent that will delete it, so a test need not.
    // Tests that want a shape selected from the start set the selection before this call.
    column->addWidget(panel, 1);
    flush();
    return panel;
  }
  // Relies on the order given in the constructor. Shapes added later go to the end, so these two
  // indices stay valid.
  MobileShape &rect() { return *writableShapesOf(controller.document())[0]; }
  MobileShape &line() { return *writableShapesOf(controller.document())[1]; }
  // Reads the labels of the panel's content only, as they stand at the moment of the call.
  QStringList captions() const {
    QStringList texts;
    for (const QLabel *label : panel->content()->findChildren<QLabel *>()) {
      texts << label->text();
    }
    return texts;
  }

  MobileLabelContentEditorController &controller;
  ShapePropertiesPanel *panel = nullptr;
};

}  // namespace

TEST_F(ShapePanel, ASelectedRectangleShowsOnlyOnItsOwnTab) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  // The panel opens on the Line tab even with a rectangle selected.
  EXPECT_EQ(panel->state().selectedTab, 0);
  // These are the defaults 40, 1 and 0. Had the rectangle leaked into this tab, the length would
  // read 30 and the thickness 0.5.
  EXPECT_EQ(panel->state().lineLength, 40);
  EXPECT_EQ(panel->state().lineThickness, 1);
  EXPECT_EQ(panel->state().lineRotation, 0);
  EXPECT_NE(panel->row(QStringLiteral("mobileLabelEditorLengthMm")), nullptr);
  saveScreen(QStringLiteral("shape_panel_line"));
  // Changing to the tab of the selected shape's kind loads its values into the state.
  panel->selectTab(1);
  EXPECT_EQ(panel->state().rectWidth, 30);
  EXPECT_EQ(panel->state().rectHeight, 20);
  EXPECT_EQ(panel->state().borderThickness, 0.5);
  EXPECT_FALSE(panel->state().isFilled);
  // The colour row exists only while the shape is filled, so its absence is a null pointer.
  EXPECT_EQ(panel->row(QStringLiteral("fillColor")), nullptr);
  EXPECT_TRUE(controller.document().undoStack().empty());  // changing tab changes nothing
  // A line selected: its values on the Line tab.
  controller.editing().setSelectedShapeIndex(1);
  panel->selectTab(0);
  EXPECT_EQ(panel->state().lineLength, 20);
}

TEST_F(ShapePanel, EntriesAreBoundedAndReachOnlyAShapeOfTheirKind) {
  controller.editing().setSelectedShapeIndex(1);
  build();
  // Each case pairs an entry method with the state field it should reach, so one loop covers all
  // the bounds: a rotation of 400 ends at 360 and one of -5 at 0, while a length of 0.2 is raised
  // to 1.
  const struct {
    void (ShapePropertiesPanel::*enter)(double);
    double typed;
    double ShapePropertiesPanelState::*stored;
    double expected;
  } cases[] = {
      {&ShapePropertiesPanel::enterLineRotation, 400, &ShapePropertiesPanelState::lineRotation, 360},
      {&ShapePropertiesPanel::enterLineRotation, -5, &ShapePropertiesPanelState::lineRotation, 0},
      {&ShapePropertiesPanel::enterLineLength, 0.2, &ShapePropertiesPanelState::lineLength, 1},
      {&ShapePropertiesPanel::enterLineThickness, 0, &ShapePropertiesPanelState::lineThickness, 0.1},
      {&ShapePropertiesPanel::enterRectWidth, 0.5, &ShapePropertiesPanelState::rectWidth, 1},
      {&ShapePropertiesPanel::enterCornerRadius, -2, &ShapePropertiesPanelState::cornerRadius, 0},
      {&ShapePropertiesPanel::enterBorderThickness, 0.01, &ShapePropertiesPanelState::borderThickness, 0.1},
  };
  for (const auto &c : cases) {
    // Through std::invoke: GCC 12's -fsanitize=vptr calls `(panel->*c.enter)` on an object
    // it never loaded (panel is a member read through the fixture's polymorphic this).
    std::invoke(c.enter, panel, c.typed);
    // The bounded number is what the state holds, not the number typed.
    EXPECT_DOUBLE_EQ(panel->state().*c.stored, c.expected) << c.typed;
  }
  EXPECT_EQ(line().rotation, 0);  // the last rotation, 0 after 360
  EXPECT_EQ(line().width, 1);
  // Border thickness reaches any selected shape, a line too.
  EXPECT_DOUBLE_EQ(line().thickness, 0.1);
  EXPECT_EQ(rect().width, 30);  // the rectangle rows leave the line alone
  // The upper end is kept as 360 and not wrapped round to 0.
  panel->enterLineRotation(400);
  EXPECT_EQ(line().rotation, 360);
  // The entry methods change the shape without adding an undo step when called directly like this.
  EXPECT_TRUE(controller.document().undoStack().empty());
}

TEST_F(ShapePanel, KindsSetTheirRadiusAndACircleIsSizedByItsRadius) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  panel->selectTab(1);
  panel->chooseRectShapeType(3);  // "Circle" on 30 x 20
  flush();
  // The circle takes the shorter side of 30 x 20 for both its sides, 20, and half of that, 10, as
  // its radius.
  EXPECT_EQ(rect().width, 20);
  EXPECT_EQ(rect().height, 20);
  EXPECT_EQ(rect().cornerRadius, 10);
  // A circle is sized by one number, so the radius row takes the place of the width row.
  EXPECT_NE(panel->row(QStringLiteral("mobileLabelEditorRadiusMm")), nullptr);
  EXPECT_EQ(panel->row(QStringLiteral("mobileLabelEditorWidthMm")), nullptr);
  // A radius of 0.2 would make a side of 0.4. The side is raised to the minimum of 1, and the
  // radius follows as 0.5.
  panel->enterCircleRadius(0.2);
  EXPECT_EQ(rect().width, 1);
  EXPECT_EQ(rect().height, 1);
  EXPECT_EQ(rect().cornerRadius, 0.5);

  panel->chooseRectShapeType(0);
  flush();
  EXPECT_EQ(rect().cornerRadius, 0);
  panel->chooseRectShapeType(1);  // a plain rectangle keeps radius 0
  flush();
  EXPECT_EQ(rect().cornerRadius, 0);
  ASSERT_NE(panel->row(QStringLiteral("mobileLabelEditorCornerRadiusMm")), nullptr);
  panel->enterCornerRadius(2);
  EXPECT_EQ(rect().cornerRadius, 2);
  panel->chooseRectShapeType(2);  // an ellipse: half the shorter side shown
  // The shape is still 1 x 1 from the circle above, so half its shorter side is 0.5 and replaces
  // the 2 just entered.
  EXPECT_EQ(rect().cornerRadius, 0.5);
  EXPECT_EQ(panel->row(QStringLiteral("mobileLabelEditorCornerRadiusMm")), nullptr);
  EXPECT_TRUE(controller.document().undoStack().empty());
}

TEST_F(ShapePanel, ASideTypedKeepsTheOtherSideAsLastShown) {
  controller.editing().setSelectedShapeIndex(0);
  build();
  panel->selectTab(1);
  panel->enterRectWidth(40);
  EXPECT_EQ(rect().width, 40);
  EXPECT_EQ(rect().height, 20);
  flush();
  // The width has to stay at the 40 entered before, not go back to the 30 the rectangle started
  // with, so the panel must keep its state in step with its own entries.
  panel->enterRectHeight(10);
  EXPECT_EQ(rect().width, 40);
  EXPECT_EQ(rect().height, 10);
}

TEST_F(ShapePanel, FillTurnsATransparentShapeBlackAndOffMakesItTransparent) {
  controller.editing().setSelectedShapeIndex(0);
  // Alpha is the top byte, so this value is fully transparent. It is set before build() so that
  // the panel opens with fill off.
  rect().fillColorValue = 0x00000000;
  build();
  panel->selectTab(1);
  panel->tapFill();
  // Switching fill on with a transparent colour would show nothing, so opaque black is put in its
  // place.
  EXPECT_EQ(rect().fillColorValue, 0xFF000000u);
  EXPECT_NE(panel->row(QStringLiteral("fillColor")), nullptr);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  saveScreen(QStringLiteral("shape_panel_rectangle"));
  panel->tapFill();
  EXPECT_EQ(rect().fillColorValue, 0x00000000u);
  EXPECT_EQ(panel->row(QStringLiteral("fillColor")), nullptr);
  // Each of the two taps is an undo step of its own.
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
}

TEST_F(ShapePanel, TheColourSheetChangesOnlyOnConfirm) {
  controller.editing().setSelectedShapeIndex(0);
  rect().fillColorValue = 0xFF1A73E8;
  build();
  panel->selectTab(1);
  ASSERT_TRUE(panel->state().isFilled);

  // Confirmed without a tap: the same colour, no undo step.
  panel->_showFillColorPicker(panel->state().fillColorValue);
  flush();
  auto *sheet = MobileBottomSheet::shown();
  ASSERT_NE(sheet, nullptr);
  auto *colours = qobject_cast<ShapeFillColorSheet *>(sheet->content());
  ASSERT_NE(colours, nullptr);
  // The ring starts on the swatch that matches the colour passed in, here the one at index 5.
  EXPECT_EQ(colours->ringedIndex(), 5);
  colours->confirm();
  flush();
  EXPECT_EQ(rect().fillColorValue, 0xFF1A73E8u);
  // Confirming the colour the shape already has must not leave a step that would undo nothing.
  EXPECT_TRUE(controller.document().undoStack().empty());

  // A swatch and then the scrim: nothing.
  panel->_showFillColorPicker(panel->state().fillColorValue);
  flush();
  sheet = MobileBottomSheet::shown();
  ASSERT_NE(sheet, nullptr);
  // The tapped swatch is held by the sheet alone until it is confirmed, so dismissing the sheet
  // drops it.
  qobject_cast<ShapeFillColorSheet *>(sheet->content())->tapSwatch(2);
  sheet->dismiss();
  flush();
  EXPECT_EQ(rect().fillColorValue, 0xFF1A73E8u);

  // A swatch confirmed: the new colour, one undo step.
  panel->_showFillColorPicker(panel->state().fillColorValue);
  flush();
  // Fetched again, because the sheet of the round before has been dismissed and a new one was
  // opened.
  colours = qobject_cast<ShapeFillColorSheet *>(MobileBottomSheet::shown()->content());
  colours->tapSwatch(2);
  EXPECT_EQ(colours->ringedIndex(), 2);
  advance(400);
  saveScreen(QStringLiteral("shape_panel_colour_sheet"));
  colours->confirm();
  flush();
  EXPECT_EQ(rect().fillColorValue, 0xFFD93025u);
  EXPECT_EQ(panel->state().fillColorValue, 0xFFD93025u);
  // Of the three rounds only the last one changed the colour, so the stack holds a single step.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(ShapePanel, TheColourSheetOutlivingThePanelChangesNothing) {
  controller.editing().setSelectedShapeIndex(0);
  rect().fillColorValue = 0xFF000000;
  build();
  panel->_showFillColorPicker(0xFF000000);
  flush();
  auto *colours = qobject_cast<ShapeFillColorSheet *>(MobileBottomSheet::shown()->content());
  colours->tapSwatch(4);
  // The panel goes while its sheet is still open. The confirm that follows must then neither reach
  // the deleted panel nor change the shape, which stays black.
  delete panel;
  colours->confirm();
  flush();
  EXPECT_EQ(rect().fillColorValue, 0xFF000000u);
}

TEST_F(ShapePanel, WithNothingSelectedTheSettingsMakeTheNextShape) {
  build();
  panel->selectTab(1);
  panel->tapFill();
  panel->_showFillColorPicker(panel->state().fillColorValue);
  flush();
  auto *colours = qobject_cast<ShapeFillColorSheet *>(MobileBottomSheet::shown()->content());
  colours->tapSwatch(4);
  colours->confirm();
  flush();
  panel->chooseRectShapeType(3);
  // Fill, colour and kind were set with no shape selected, so the document has not changed and
  // there is nothing to undo yet.
  EXPECT_TRUE(controller.document().undoStack().empty());
  panel->add();
  ASSERT_EQ(writableShapesOf(controller.document()).size(), 3u);
  const MobileShape &added = *writableShapesOf(controller.document())[2];
  // The label had two shapes, so the new one is at index 2, and it is selected at once.
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 2);
  EXPECT_EQ(added.type, MobileShapeType::rect);
  EXPECT_EQ(added.rectShapeType, 3);
  EXPECT_EQ(added.fillColorValue, 0xFF188038u);
  // The circle kind chosen beforehand applies at creation: equal sides and a radius of half a
  // side.
  EXPECT_EQ(added.width, added.height);
  EXPECT_EQ(added.cornerRadius, added.width / 2);
  // The settings made beforehand travel with the new shape, so adding it takes one step and not
  // one for each setting.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  // The panel copies the new shape back.
  EXPECT_EQ(panel->state().rectWidth, added.width);
  panel->selectTab(0);
  panel->add();
  EXPECT_EQ(writableShapesOf(controller.document()).back()->type, MobileShapeType::line);
  EXPECT_EQ(panel->state().lineLength, writableShapesOf(controller.document()).back()->width);
}

TEST_F(ShapePanel, CaptionsCarryTheDisplayUnitAndRotationNone) {
  build();
  // The unit is a shared preference and not part of the document; the flush lets the panel redraw
  // its captions with it.
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  EXPECT_TRUE(captions().contains(QStringLiteral("Length (in):")));
  EXPECT_TRUE(captions().contains(QStringLiteral("Rotation (°):")));
  const auto fields = panel->content()->findChildren<NumberInputWidget *>();
  // The Line tab has three number fields: length, thickness and rotation.
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(ShapeFillColorSheet::palette().size(), 12u);
}

TEST_F(ShapePanel, TheColourButtonIconFollowsTheLuminance) {
  // Among these colours only white is bright enough for the dark icon; even the amber 0xFFF9AB00
  // keeps the light one.
  const struct {
    quint32 argb;
    bool dark;
  } cases[] = {{0xFF000000, false}, {0xFFFFFFFF, true},  {0xFFF9AB00, false},
               {0xFF1A73E8, false}, {0xFF00ACC1, false}, {0xFF5F6368, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(ShapeFillColorButton(c.argb).hasDarkIcon(), c.dark) << std::hex << c.argb;
  }
}

namespace {
// A row is found by its object name, the prefix followed by the caption key. The result is null
// when the current tab or kind does not show that row.
NumberInputWidget *fieldOf(QWidget *panel, const QString &caption) {
  QWidget *row = panel->findChild<QWidget *>(QStringLiteral("shapeRow_") + caption);
  return row ? row->findChild<NumberInputWidget *>() : nullptr;
}
}  // namespace

// With nothing selected a value typed into a field the next shape does not take is not
// kept: the field shows again what "+" makes. The corner radius, which it takes, is kept.
// Either way the label, unchanged, gets no undo step and stays saved.
TEST_F(ShapePanel, AValueTypedWithNothingSelectedLeavesNoUndoStep) {
  build();
  // The expected value is given as the text the field shows and is parsed for the comparison with
  // the state, so the two cannot disagree within a case.
  struct Case {
    int tab;
    const char *caption;
    const char *typed;
    const char *shown;
    std::function<double(const ShapePropertiesPanelState &)> kept;
  };
  const Case cases[] = {
      {0, "mobileLabelEditorLengthMm", "25.5", "40.0", [](const auto &s) { return s.lineLength; }},
      {0, "mobileLabelEditorThicknessMm", "0.5", "1.0", [](const auto &s) { return s.lineThickness; }},
      {0, "mobileLabelEditorRotationDegree", "30", "0", [](const auto &s) { return s.lineRotation; }},
      {1, "mobileLabelEditorBorderThicknessMm", "0.5", "1.0",
       [](const auto &s) { return s.borderThickness; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    panel->selectTab(c.tab);
    flush();
    NumberInputWidget *field = fieldOf(panel, QString::fromLatin1(c.caption));
    ASSERT_NE(field, nullptr);
    // In sheet mode the field is edited in the text sheet, so a click on its value opens that
    // sheet.
    ASSERT_TRUE(field->isSheetMode());
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    flush();
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    // Hands over the complete new text, so it replaces the old value rather than adding to it.
    controller.editing().onTextSheetChanged(QString::fromLatin1(c.typed));
    controller.editing().commitTextSheet();
    flush();
    // With 25.5 typed as the length, the state must be back at 40 once the sheet is committed, and
    // the field must read 40.0.
    EXPECT_NEAR(c.kept(panel->state()), QString::fromLatin1(c.shown).toDouble(), 1e-9);
    // Looked up again because committing may rebuild the rows, which would leave the earlier
    // pointer stale.
    field = fieldOf(panel, QString::fromLatin1(c.caption));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
    EXPECT_FALSE(controller.document().canUndo());
    EXPECT_FALSE(controller.document().hasUnsavedChanges());
  }
  // The rounded rectangle's corner radius too.
  panel->selectTab(1);
  // Kind 1 is the one whose corner radius can be entered, so the row exists only after this
  // choice.
  panel->chooseRectShapeType(1);
  flush();
  NumberInputWidget *radius = fieldOf(panel, QStringLiteral("mobileLabelEditorCornerRadiusMm"));
  ASSERT_NE(radius, nullptr);
  QTest::mouseClick(radius->sheetValue(), Qt::LeftButton);
  flush();
  controller.editing().onTextSheetChanged(QStringLiteral("6"));
  controller.editing().commitTextSheet();
  flush();
  // The typed 6 is kept and shown with one decimal.
  EXPECT_EQ(fieldOf(panel, QStringLiteral("mobileLabelEditorCornerRadiusMm"))->text(), QStringLiteral("6.0"));
  EXPECT_FALSE(controller.document().canUndo());
}

// With nothing selected a field shows what the next shape takes: "+" makes the shape with
// the value the field showed, whatever was typed into a field the new shape does not take.
TEST_F(ShapePanel, WithNothingSelectedAFieldShowsWhatTheNextShapeTakes) {
  // No expected number is given: the field is read after the commit and the new shape is measured
  // against it, so the test holds whether the panel keeps the typed value or returns to its own.
  struct Case {
    int tab;
    int kind;
    const char *caption;
    const char *typed;
    std::function<double(const MobileShape &)> taken;
  };
  const Case cases[] = {
      {0, 0, "mobileLabelEditorLengthMm", "25.5", [](const MobileShape &s) { return s.width; }},
      {0, 0, "mobileLabelEditorThicknessMm", "0.5", [](const MobileShape &s) { return s.thickness; }},
      {0, 0, "mobileLabelEditorRotationDegree", "30", [](const MobileShape &s) { return s.rotation; }},
      {1, 0, "mobileLabelEditorWidthMm", "12", [](const MobileShape &s) { return s.width; }},
      {1, 0, "mobileLabelEditorHeightMm", "12", [](const MobileShape &s) { return s.height; }},
      {1, 3, "mobileLabelEditorRadiusMm", "4", [](const MobileShape &s) { return s.width / 2; }},
      {1, 0, "mobileLabelEditorBorderThicknessMm", "0.5", [](const MobileShape &s) { return s.thickness; }},
      {1, 1, "mobileLabelEditorCornerRadiusMm", "6", [](const MobileShape &s) { return s.cornerRadius; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    build();
    // The add() of the case before left its new shape selected, so the selection has to be dropped
    // again or the entry would change that shape.
    controller.editing().setSelectedShapeIndex(-1);
    panel->selectTab(c.tab);
    if (c.tab == 1) {
      // The kind applies to the rectangle tab only; line cases carry a 0 that is not used.
      panel->chooseRectShapeType(c.kind);
    }
    flush();
    NumberInputWidget *field = fieldOf(panel, QString::fromLatin1(c.caption));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    flush();
    controller.editing().onTextSheetChanged(QString::fromLatin1(c.typed));
    controller.editing().commitTextSheet();
    flush();
    field = fieldOf(panel, QString::fromLatin1(c.caption));
    ASSERT_NE(field, nullptr);
    const double shown = field->text().toDouble();
    panel->add();
    flush();
    // The new shape is the last in the list. The field shows one decimal at most, so rounding can
    // hide up to half of 0.1, which is the tolerance. A circle is compared by half its width.
    EXPECT_NEAR(c.taken(*writableShapesOf(controller.document()).back()), shown, 0.05)
        << "the field showed " << shown;
    // Each case builds its own panel, so the old one is removed from the layout first and the next
    // starts with fresh settings.
    delete panel;
    panel = nullptr;
  }
}
