/*
 * Drives the position panel against a real editor controller and reads the results back from the
 * shapes, the selection and the undo stack. The fixture registers the controller and fills a small
 * document; a test selects a shape by index, with -1 for none, and then calls the panel's layer,
 * alignment, nudge, rotation and barcode methods. Whether an action adds an undo step or leaves
 * the stack alone is checked along with the geometry.
 */
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/mobile_position_panel.h"
#include "panels/panel_gallery.h"
#include "shell/lower_dialog_tips.h"

#include <QLabel>

namespace {

// Three shapes on a 60 x 40 mm label; index 0 is the bottom of the order.
class PositionPanel : public PanelGallery {
 protected:
  PositionPanel() : controller(editor()) {
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    MobileShapeFields text;
    text.textContent = QStringLiteral("Hello");
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::rect, 20, 20, 10, 6),
         std::make_shared<MobileShape>(MobileShapeType::line, 30, 10, 20, 0.5),
         std::make_shared<MobileShape>(MobileShapeType::text, 30, 30, 12, 4, text)});
    controller.editing().setSelectedShapeIndex(-1);
  }
  MobilePositionPanel *build() {
    panel = new MobilePositionPanel;
    column->addWidget(panel, 1);
    flush();
    return panel;
  }
  // Looks the shape up anew on each call, so the index refers to the current order. Undo puts
  // copies in place, so a reference or pointer kept from before it no longer names a shape of the
  // document.
  MobileShape &shape(int index) { return *writableShapesOf(controller.document())[std::size_t(index)]; }

  MobileLabelContentEditorController &controller;
  // Hides the base fixture's panel of the same name: in these tests panel is the position panel,
  // and it is null until build() has run.
  MobilePositionPanel *panel = nullptr;
};

}  // namespace

// Buttons 0 and 1 raise the shape and 2 and 3 lower it, so the first pair is disabled for the top
// shape. Button 3 takes index 2 straight to 0, and button 1 then lifts it by one, to 1. The
// selected index moves along, and the two moves make two undo steps.
TEST_F(PositionPanel, LayerButtonsFollowTheOrderAndMoveTheSelectionWithTheShape) {
  build();
  for (int b = 0; b < 4; ++b) {
    EXPECT_FALSE(panel->isLayerButtonEnabled(b)) << "nothing selected " << b;
  }
  controller.editing().setSelectedShapeIndex(2);
  EXPECT_FALSE(panel->isLayerButtonEnabled(0));
  EXPECT_FALSE(panel->isLayerButtonEnabled(1));
  EXPECT_TRUE(panel->isLayerButtonEnabled(2));
  const MobileShape *top = &shape(2);
  panel->tapLayerButton(3);
  EXPECT_EQ(&shape(0), top);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_FALSE(panel->isLayerButtonEnabled(3));
  panel->tapLayerButton(1);
  EXPECT_EQ(&shape(1), top);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  controller.document().undo();  // restores copies of the shapes
  EXPECT_EQ(shape(0).type, MobileShapeType::text);
  controller.document().setShapes({writableShapesOf(controller.document())[0]});
  controller.editing().setSelectedShapeIndex(0);
  for (int b = 0; b < 4; ++b) {
    EXPECT_FALSE(panel->isLayerButtonEnabled(b)) << "single shape " << b;
  }
}

// x and y are the centre of the shape, and the edges come from the turned box: at the left x is 6
// / 2 = 3, at the right 60 - 3 = 57, at the top y is 10 / 2 = 5 and at the bottom 40 - 5 = 35. The
// rows work on one shape in turn, so the axis that is not aligned keeps its value from the row
// before.
TEST_F(PositionPanel, AlignmentsPlaceTheTurnedBoxOnTheLabelEdges) {
  build();
  controller.editing().setSelectedShapeIndex(0);
  shape(0).rotation = 90;  // 10 x 6 turned: 6 wide, 10 high
  const struct {
    int type;
    double x, y;
  } cases[] = {{0, 3, 20}, {2, 57, 20}, {1, 30, 20}, {3, 30, 5}, {5, 30, 35}, {4, 30, 20}};
  for (const auto &c : cases) {
    panel->tapAlign(c.type);
    EXPECT_NEAR(shape(0).x, c.x, 1e-9) << c.type;
    EXPECT_NEAR(shape(0).y, c.y, 1e-9) << c.type;
    EXPECT_EQ(controller.editing().lastAlignType(), c.type);
  }
  EXPECT_EQ(controller.document().undoStack().size(), 6u);  // also when already in place
  // Text alignment of a rectangle: nothing changes, the button is still highlighted.
  panel->tapAlign(8);
  EXPECT_EQ(controller.editing().lastAlignType(), 8);
  EXPECT_EQ(controller.document().undoStack().size(), 6u);
  controller.editing().setSelectedShapeIndex(2);
  panel->tapAlign(8);
  EXPECT_EQ(shape(2).textAlign, MobileTextAlign::right);
  EXPECT_EQ(controller.document().undoStack().size(), 7u);
}

// A locked shape refuses nudges, alignment, rotation and typed fields without an undo step;
// otherwise the nudge would put x at 19.9 and the left alignment at 5. Index -2 selects the legacy
// layer, where movement is locked but the fields are not.
TEST_F(PositionPanel, LockedShapesAndTheLegacyLayerKeepTheirPlace) {
  build();
  shape(0).locked = true;
  controller.editing().setSelectedShapeIndex(0);
  EXPECT_TRUE(panel->isMovementLocked());
  EXPECT_TRUE(panel->isFieldLocked());
  panel->nudge(QStringLiteral("left"));
  panel->tapAlign(0);
  panel->chooseRotation(1);
  panel->enterField(0, 1);
  EXPECT_EQ(shape(0).x, 20);
  EXPECT_EQ(shape(0).rotation, 0);
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_TRUE(panel->isLayerButtonEnabled(0));  // locked shapes can be reordered

  controller.editing().setSelectedShapeIndex(-2);
  EXPECT_TRUE(panel->isMovementLocked());
  EXPECT_FALSE(panel->isFieldLocked());
  EXPECT_FALSE(panel->isLayerButtonEnabled(0));
}

// A nudge is 0.1 mm, or 0.127 mm when the unit is inches, which is 0.005 in. y grows downwards, so
// going up subtracts from it.
TEST_F(PositionPanel, NudgeStepsFollowTheDisplayUnit) {
  build();
  controller.editing().setSelectedShapeIndex(0);
  panel->nudge(QStringLiteral("right"));
  EXPECT_NEAR(shape(0).x, 20.1, 1e-9);
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  panel->nudge(QStringLiteral("up"));
  EXPECT_NEAR(shape(0).y, 20 - 0.127, 1e-9);
  flush();
  const auto labels = panel->content()->findChildren<QLabel *>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "X (in):"; }));
}

// The chosen index times 90 is the angle, and an angle outside that grid, such as 45, is shown as
// index 0. With nothing selected, the choice goes to the document's text rotation instead of a
// shape.
TEST_F(PositionPanel, RotationOfALineRecordsNothingAndOtherAnglesShowZero) {
  build();
  controller.editing().setSelectedShapeIndex(1);
  panel->chooseRotation(1);
  EXPECT_EQ(shape(1).rotation, 90);
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.editing().setSelectedShapeIndex(0);
  panel->chooseRotation(2);
  EXPECT_EQ(shape(0).rotation, 180);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  shape(0).rotation = 45;
  EXPECT_EQ(panel->shownRotationIndex(), 0);
  controller.editing().setSelectedShapeIndex(-1);
  panel->chooseRotation(3);
  EXPECT_EQ(controller.document().textRotationDeg(), 270);
  EXPECT_EQ(panel->shownRotationIndex(), 3);
}

// The notice at the bottom of the window, or an empty text.
QString bottomNotice(QWidget *window) {
  for (const auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>()) {
    // A helper without a model has no message to give, so the search goes on to the next one.
    if (helper->model()) {
      return helper->model()->message;
    }
  }
  return {};
}

TEST_F(PositionPanel, ALinearBarcodeStepsByWholeModulesAndSaysWhyItCannot) {
  // 0.5 mm per module.
  controller.codes().setBarcodeGeometryResolver([](const MobileBarcodeZintSettings &) {
    // A fixed geometry makes the widths predictable: 2 modules are 1 mm wide, and one step down
    // leaves 0.5 mm.
    return MobileBarcodeGeometry{0.5 * 300 / 25.4, {}};
  });
  auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 30, 20, 1, 10);
  code->rotation = 90;
  code->code128Size = 2;
  code->showHumanReadableText = false;
  auto shapes = writableShapesOf(controller.document());
  shapes.push_back(code);
  controller.document().setShapes(shapes);
  controller.editing().setSelectedShapeIndex(3);
  controller.editing().syncPositionToPanel();
  build();
  // Turned sideways, its bars run along H.
  EXPECT_EQ(panel->barcodeWidthField(), 3);
  auto *caption = panel->content()->findChild<QLabel *>(QStringLiteral("positionCaption_3"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->toolTip(), QStringLiteral("H (mm):  ×2"));
  EXPECT_EQ(caption->text(), caption->toolTip());  // wide enough to show whole
  saveScreen(QStringLiteral("position_panel_barcode"));

  panel->stepBarcodeWidth(-1);
  EXPECT_EQ(code->code128Size, 1);
  EXPECT_DOUBLE_EQ(code->width, 0.5);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  flush();
  EXPECT_EQ(panel->content()->findChild<QLabel *>(QStringLiteral("positionCaption_3"))->toolTip(),
            QStringLiteral("H (mm):  ×1"));

  const struct {
    bool showText;
    int modules;
    int direction;
    const char *reason;
  } refusals[] = {{false, 1, -1, "mobileBarcodeWidthAtMinimum"},
                  {false, 30, 1, "mobileBarcodeWidthAtMaximum"}};
  for (const auto &r : refusals) {
    code->showHumanReadableText = r.showText;
    code->code128Size = r.modules;
    // The test writes the module count straight into the shape, so it has to set the matching
    // width as well.
    code->width = 0.5 * r.modules;
    const std::size_t steps = controller.document().undoStack().size();
    panel->stepBarcodeWidth(r.direction);
    EXPECT_EQ(code->code128Size, r.modules) << r.reason;
    EXPECT_EQ(controller.document().undoStack().size(), steps) << r.reason;
    EXPECT_EQ(controller.codes().barcodeWidthStepBlockedReason(r.direction), QString::fromLatin1(r.reason));
    advance(300);
    EXPECT_EQ(bottomNotice(window.get()), i18n::tr(QString::fromLatin1(r.reason))) << r.reason;
    // Moves the clock on so that the next row does not find this row's notice still showing.
    advance(3000);
  }
  EXPECT_EQ(i18n::tr(QStringLiteral("mobileBarcodeWidthAtMinimum")), QStringLiteral("Minimum size reached"));
  // At one module with its text wider than the bars, the text is the reason.
  code->showHumanReadableText = true;
  code->code128Size = 1;
  EXPECT_EQ(controller.codes().barcodeWidthStepBlockedReason(-1),
            QStringLiteral("mobileBarcodeWidthLimitedByText"));
  code->showHumanReadableText = false;
  EXPECT_EQ(controller.codes().barcodeWidthStepBlockedReason(-1),
            QStringLiteral("mobileBarcodeWidthAtMinimum"));
  EXPECT_FALSE(controller.codes().barcodeWidthStepBlockedReason(1).has_value());
  // Upright, the width field carries it; locked, none does.
  code->rotation = 0;
  EXPECT_EQ(panel->barcodeWidthField(), 2);
  // Upright and growing from its left edge: the left edge stays where it was.
  code->code128Size = 4;
  code->width = 2;
  code->x = 30;
  // The left edge is x - width / 2 = 30 - 1 = 29. One module more makes the width 2.5, so x has to
  // move to 30.25 for the edge to stay at 29.
  panel->stepBarcodeWidth(1);
  EXPECT_EQ(code->code128Size, 5);
  EXPECT_DOUBLE_EQ(code->width, 2.5);
  EXPECT_DOUBLE_EQ(code->x - code->width / 2, 29);
  code->locked = true;
  EXPECT_EQ(panel->barcodeWidthField(), -1);
  EXPECT_FALSE(controller.codes().stepSelectedBarcodeWidthFromPanel(1));
  // An empty reason does not mean that a step is possible: a locked barcode has none either, and
  // the step simply returns false.
  EXPECT_FALSE(controller.codes().barcodeWidthStepBlockedReason(-1).has_value());
}

TEST_F(PositionPanel, Screens) {
  build();
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().syncPositionToPanel();
  flush();
  saveScreen(QStringLiteral("position_panel"));
  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  saveScreen(QStringLiteral("position_panel_inch"));
  EditorUnitPreference::instance().setUnit(EditorUnit::mm);
  // The flag is written into the shape itself, so refreshShapes() follows before the picture is
  // taken. With the unit back at mm, this picture can be compared with the first one.
  shape(0).locked = true;
  controller.document().refreshShapes();
  flush();
  saveScreen(QStringLiteral("position_panel_locked"));
}
