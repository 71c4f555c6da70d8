/*
 * Drives the editing controller as the position panel, the resize handles and the rotation presets
 * would, then checks the shape, the panel values and the number of undo steps. A shape stores its
 * centre and its unturned width and height, while the panel shows the top-left corner and size of
 * the box as seen on the label; many expected numbers come from converting between the two. The
 * tests hold the shape pointers found in the document, so they read results directly and can also
 * set fields without recording an undo step.
 */
#include "../canvas/mobile_canvas_view_fixture.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace {
// A label at 8 px/mm (a 32 px strip is 4 mm), one shape selected.
class MobileShapeGeometry : public MobileCanvasViewFixture {
 protected:
  // Appends the shape to those already there and selects it by the last index, so a test may call
  // this several times. The undo stack is cleared last, which makes later counts cover only what
  // the test itself does after its latest select.
  MobileShapePtr select(MobileShapePtr s, double labelWidth = 100, double labelHeight = 80) {
    layOut(labelWidth, labelHeight, 8);
    frames->pump();
    controller.editing().setCanvasViewScale(1);
    MobileShapeList list = writableShapesOf(controller.document());
    list.push_back(std::move(s));
    controller.document().setShapes(list);
    controller.editing().selectShapeAndNavigate(int(list.size()) - 1);
    controller.document().clearUndoStack();
    return list.back();
  }
  // Panel input takes two steps: the value is set, then synced into the shape. The argument true
  // marks the width as the edited side; false marks the height.
  void typeWidth(double w) {
    controller.editing().setPositionPanelWidth(w);
    controller.editing().syncSizeFromPanel(true);
  }
  QRectF panel() const {
    return {controller.editing().positionPanelX(), controller.editing().positionPanelY(),
            controller.editing().positionPanelWidth(), controller.editing().positionPanelHeight()};
  }
};
}  // namespace

TEST_F(MobileShapeGeometry, ThePanelShowsATurnedBoxAsSeenAndTypesIntoItsOwnAxes) {
  const auto box = select(shape(MobileShapeType::rect, 50, 40, 30, 10));
  box->rotation = 90;
  controller.editing().syncPositionToPanel();
  // Centre (50, 40) with 30 x 10 turned 90 degrees is seen as 10 wide and 30 tall, so the left is
  // 50 - 5 = 45 and the top 40 - 15 = 25.
  EXPECT_EQ(panel(), QRectF(45, 25, 10, 30));
  typeWidth(12);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(box->width, 30.0);
  // The seen width of a box turned sideways is its stored height. The centre stays put, so the
  // panel's left becomes 50 - 6 = 44.
  EXPECT_EQ(box->height, 12.0);
  EXPECT_EQ(panel(), QRectF(44, 25, 12, 30));
  typeWidth(12);  // the value shown: no step
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  typeWidth(0);
  // A size of 0 is raised to a floor of 13/37, about 0.351 mm, so a box cannot vanish.
  EXPECT_DOUBLE_EQ(box->height, 13.0 / 37.0);
  typeWidth(500);
  // The limit follows the seen direction: the stored height is held to the label's width of 100,
  // not to its height of 80.
  EXPECT_EQ(box->height, 100.0);  // the label's width
  // A shape moved from the panel: its shown box's top-left.
  controller.editing().setPositionPanelX(20);
  controller.editing().syncPositionFromPanel();
  // The height is 100 by now, so a left edge at 20 puts the centre at 70.
  EXPECT_EQ(box->x, 20 + box->height / 2);
  const auto steps = controller.document().undoStack().size();
  controller.editing().syncPositionFromPanel();  // unchanged: no step
  EXPECT_EQ(controller.document().undoStack().size(), steps);
}

TEST_F(MobileShapeGeometry, TextsScaleByKind) {
  const auto text = select(shape(MobileShapeType::text, 15, 10, 20, 5), 30, 20);
  text->textFontSize = 4;
  // The typed 60 is first cut to the label's width of 30. The ratio is then 30 / 20 = 1.5, which
  // takes the height from 5 to 7.5 and the font through scaleMm by the same ratio.
  typeWidth(60);
  EXPECT_DOUBLE_EQ(text->width, 30);
  EXPECT_DOUBLE_EQ(text->height, 7.5);
  EXPECT_DOUBLE_EQ(text->textFontSize, MobileTextFontSizePolicy::scaleMm(4, 1.5));
  EXPECT_DOUBLE_EQ(controller.editing().currentTextFontSize(), text->textFontSize);

  // A handle resize scales the font from the box it started with, by the smaller ratio.
  controller.editing().beginTextShapeResize(0);
  controller.editing().updateSelectedShapeSize(15, 15);    // ratios 0.5 and 2
  // Both updates are measured against the 30 x 7.5 box held since beginTextShapeResize. Measured
  // from the 15 x 15 left by the first update, the ratio would be 0.25 on an already halved font,
  // and the text would shrink with each movement of the finger.
  controller.editing().updateSelectedShapeSize(30, 3.75);  // ratios 1 and 0.5
  EXPECT_DOUBLE_EQ(text->textFontSize,
                   MobileTextFontSizePolicy::scaleMm(MobileTextFontSizePolicy::scaleMm(4, 1.5), 0.5));
  EXPECT_EQ(QSizeF(text->width, text->height), QSizeF(30, 3.75));
  controller.editing().endTextShapeResize();
  EXPECT_FALSE(controller.editing().isTextShapeResizing());

  text->isMultiLine = true;
  text->textFontSize = 4;
  controller.editing().setPositionPanelHeight(12);
  // Only the height was typed, hence false.
  controller.editing().syncSizeFromPanel(false);
  EXPECT_DOUBLE_EQ(text->height, 12);
  EXPECT_EQ(text->textFontSize, 4.0);  // a multi-line text keeps its font
}

TEST_F(MobileShapeGeometry, EachKindKeepsItsOwnSizeRule) {
  // Barcodes: 0.5 mm per module, the least height of its text.
  controller.codes().setBarcodeGeometryResolver([](const MobileBarcodeZintSettings &) {
    // The resolver gives pixels per module at 300 dpi, so 0.5 * 300 / 25.4 pixels are 0.5 mm.
    return MobileBarcodeGeometry{0.5 * 300 / 25.4, {}};
  });
  const auto code = select(shape(MobileShapeType::barcode, 40, 30, 20, 10));
  code->barcodeFontSize = 0.5;  // its readable text is narrower than the bars
  // 7.3 mm is 14.6 modules and becomes 15, thus 7.5 mm: the width moves in whole modules as long
  // as the readable text is narrower.
  controller.editing().updateSelectedShapeSize(7.3, 0.1);
  EXPECT_DOUBLE_EQ(code->width, 7.5);
  EXPECT_EQ(code->code128Size, 15);
  EXPECT_DOUBLE_EQ(code->height, controller.codes().minimumBarcodeHeightMm(*code));
  // Shows that the barcode's own least height applied here and not the general floor of 13/37 mm.
  EXPECT_GT(code->height, 13.0 / 37.0);

  // An image keeps its ratio by taking the changed side as asked and deriving the other: 40 wide
  // gives 40 / 2 = 20 tall, 25 tall gives 25 * 2 = 50 wide. A circle, kind 3, takes the larger
  // asked side for both.
  const struct {
    const char *name;
    MobileShapeType type;
    int rectKind;
    QSizeF start;
    QSizeF asked;
    QSizeF expected;
  } cases[] = {
      {"image ratio 2, wider", MobileShapeType::image, 0, {30, 15}, {40, 15}, {40, 20}},
      {"image ratio 2, taller", MobileShapeType::image, 0, {30, 15}, {30, 25}, {50, 25}},
      {"circle", MobileShapeType::rect, 3, {10, 10}, {14, 11}, {14, 14}},
      {"rectangle", MobileShapeType::rect, 0, {10, 10}, {14, 11}, {14, 11}},
      {"table", MobileShapeType::sheet, 0, {10, 10}, {14, 11}, {14, 11}},
  };
  for (const auto &k : cases) {
    const auto s = select(shape(k.type, 40, 40, k.start.width(), k.start.height()));
    s->rectShapeType = k.rectKind;
    // Set on every kind, so the rectangle and table rows also show that the ratio is ignored
    // outside images.
    s->imageAspectRatio = 2;
    controller.editing().updateSelectedShapeSize(k.asked.width(), k.asked.height());
    EXPECT_EQ(QSizeF(s->width, s->height), k.expected) << k.name;
  }

  const auto rect = select(shape(MobileShapeType::rect, 40, 40, 30, 20));
  controller.editing().updateSelectedRectShapeType(3);
  // Turning a rectangle into a circle takes the shorter side, unlike a resize, which takes the
  // larger.
  EXPECT_EQ(QSizeF(rect->width, rect->height), QSizeF(20, 20));

  const auto line = select(shape(MobileShapeType::line, 40, 40, 30, 0));
  controller.editing().updateSelectedLineLength(25);
  EXPECT_EQ(line->width, 25.0);
  EXPECT_EQ(line->height, 0.0);
  controller.editing().updateSelectedLineThickness(0.01);
  EXPECT_EQ(line->thickness, 0.1);
  // NaN compares false with everything, so a plain "less than 0.1" test would let it through; the
  // old thickness must stay.
  controller.editing().updateSelectedLineThickness(NAN);
  EXPECT_EQ(line->thickness, 0.1);
  // After an end handle moved: the shown box's top-left.
  controller.editing().updateSelectedLineTransform(40, 40, 20, 90);
  EXPECT_EQ(controller.editing().positionPanelX(), 40 - line->height / 2);
  EXPECT_EQ(controller.editing().positionPanelY(), 30.0);
}

TEST_F(MobileShapeGeometry, FillsAndPropertiesRecordOnlyRealChanges) {
  const auto rect = select(shape(MobileShapeType::rect, 40, 40, 10, 10));
  // A colour value of 0 counts as not filled; switching the fill on then gives opaque black.
  rect->fillColorValue = 0;
  controller.editing().updateSelectedRectFill(true);
  EXPECT_EQ(rect->fillColorValue, 0xFF000000u);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  controller.editing().updateSelectedRectFillColor(0xFFFF0000u);
  // Filling what is already filled must keep the red and not fall back to black. The two steps
  // counted below are the first fill and the colour change.
  controller.editing().updateSelectedRectFill(true);  // already filled red
  EXPECT_EQ(rect->fillColorValue, 0xFFFF0000u);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  // A name of blanks is stored as no name, which the shape already has, so the call changes
  // nothing.
  controller.editing().updateSelectedShapeCommonProperties(QStringLiteral("   "), QString(), true);
  EXPECT_FALSE(rect->znteName.has_value());
  EXPECT_EQ(controller.document().undoStack().size(), 2u);    // the same values: no step
  controller.editing().updateSelectedExpandFromCenter(true);  // not a text or barcode
  EXPECT_FALSE(rect->expandFromCenter);
}

TEST_F(MobileShapeGeometry, ATurnedTableTakesItsCellTextsAndWhatLiesOnIt) {
  const auto table = select(shape(MobileShapeType::sheet, 40, 40, 20, 10));
  table->sourceZnteUuid = QStringLiteral("t");
  auto text = shape(MobileShapeType::text, 0, 0, 4, 2);
  // The text belongs to the table because this id equals the table's sourceZnteUuid. The free
  // shape has no such tie; it is carried because it lies on the table, which spans x 30 to 50.
  text->boundTableId = QStringLiteral("t");
  auto free = shape(MobileShapeType::rect, 45, 40, 2, 2);
  MobileShapeList list = writableShapesOf(controller.document());
  list.push_back(text);
  list.push_back(free);
  controller.document().setShapes(list);
  // Places the bound text from its cell, overwriting the (0, 0) it was created with.
  controller.editing().syncBoundCellTexts(*table);
  EXPECT_NEAR(text->x, 35, 1e-9);  // cell (0, 0): centre (-5, -2.5) from the table's
  EXPECT_NEAR(text->y, 37.5, 1e-9);

  controller.editing().updateSelectedShapeRotation(90);
  EXPECT_EQ(text->rotation, 90.0);
  EXPECT_NEAR(text->x, 42.5, 1e-9);  // (-5, -2.5) turned 90 degrees: (2.5, -5)
  EXPECT_NEAR(text->y, 35, 1e-9);
  EXPECT_NEAR(free->x, 40, 1e-9);  // (5, 0) swung to (0, 5)
  EXPECT_NEAR(free->y, 45, 1e-9);
  EXPECT_EQ(free->rotation, 90.0);

  controller.editing().updateSelectedShapeRotation(450);  // a full turn more
  EXPECT_EQ(table->rotation, 450.0);                      // kept as given
  // 450 degrees is 90 plus a full turn, so the text's angle is brought back to 90 while the table
  // keeps 450. The two angles therefore cannot be compared directly. Carried shapes swing by the
  // difference of 360 degrees and end where they were.
  EXPECT_EQ(text->rotation, 90.0);
  EXPECT_NEAR(free->x, 40, 1e-9);
  EXPECT_NEAR(free->y, 45, 1e-9);
}

TEST_F(MobileShapeGeometry, PresetsRespectTheLockAndLinesRecordNothing) {
  const auto rect = select(shape(MobileShapeType::rect, 40, 40, 10, 6));
  rect->locked = true;
  controller.editing().setSelectedRotationPresetIndex(1);
  EXPECT_EQ(rect->rotation, 0.0);
  rect->locked = false;
  // Preset n means n * 90 degrees, for n from 0 to 3. The panel is refreshed too: 10 x 6 on its
  // side shows a width of 6.
  controller.editing().setSelectedRotationPresetIndex(1);
  EXPECT_EQ(rect->rotation, 90.0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(controller.editing().positionPanelWidth(), 6.0);
  // An index past the last preset is ignored; it does not wrap round to 0 degrees.
  controller.editing().setSelectedRotationPresetIndex(4);  // no such preset
  EXPECT_EQ(rect->rotation, 90.0);

  const auto line = select(shape(MobileShapeType::line, 40, 40, 10, 0));
  controller.editing().setSelectedRotationPresetIndex(2);
  EXPECT_EQ(line->rotation, 180.0);
  // select() cleared the stack, so it would show a step from this preset; a line turns without
  // one.
  EXPECT_TRUE(controller.document().undoStack().empty());
}

TEST_F(MobileShapeGeometry, TheLegacyTextLayerExchangesItsSidesWhenItTurnsSideways) {
  layOut(30, 20, 8);
  // This text layer lives in fields of the document, not in the shape list. Its width and height
  // are stored as seen, so a quarter turn swaps them, whereas a shape keeps its stored sides and
  // changes only its rotation.
  controller.document().setHasTextWidget(true);
  controller.document().setTextXMm(2);
  controller.document().setTextYMm(2);
  controller.document().setTextWidthMm(10);
  controller.document().setTextHeightMm(40);
  controller.editing().selectTextWidget();
  controller.editing().setSelectedRotationPresetIndex(1);
  EXPECT_EQ(controller.document().textWidthMm(), 40.0);
  EXPECT_EQ(controller.document().textHeightMm(), 10.0);
  // (30 - 40) / 2 = -5, which leaves 5 mm over each side.
  EXPECT_EQ(controller.document().textXMm(), -5.0);  // wider than the label: equal overhang
  EXPECT_EQ(controller.editing().positionPanelWidth(), 40.0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  controller.editing().setSelectedRotationPresetIndex(3);  // 90 to 270: still sideways
  EXPECT_EQ(controller.document().textWidthMm(), 40.0);
  EXPECT_EQ(controller.document().textRotationDeg(), 270.0);
}

TEST_F(MobileShapeGeometry, ABarcodeIsNeverNarrowerThanItsReadableText) {
  // 1 mm per module at 300 dpi; "12345678" at the default text size is far wider than 7 modules.
  controller.codes().setBarcodeGeometryResolver([](const MobileBarcodeZintSettings &) {
    return MobileBarcodeGeometry{300 / 25.4, {}};
  });
  const auto code = select(shape(MobileShapeType::barcode, 50, 30, 20, 10));
  constexpr double unitsPerMm = 185.0 / 26.0;
  QImage device(1, 1, QImage::Format_ARGB32);
  // 2835 dots per metre is 72 dpi, where one point is one pixel, so the font's point size and the
  // measured advance are in the same unit and unitsPerMm divides out again.
  device.setDotsPerMeterX(2835);
  device.setDotsPerMeterY(2835);
  QFont font(QStringLiteral("Inter"));
  font.setPointSizeF(code->barcodeFontSize * unitsPerMm);
  const double textWidth =
      QFontMetricsF(font, &device).horizontalAdvance(QStringLiteral("12345678")) / unitsPerMm;
  // The text's width depends on the fonts of the machine, and Qt substitutes another if Inter is
  // absent. Unless the text is wider than the 7 mm of bars, the checks below would prove nothing,
  // so the test stops here.
  ASSERT_GT(textWidth, 8);
  ASSERT_LT(textWidth, 29);
  controller.editing().updateSelectedShapeSize(7, 10);
  // The box takes the text's width; the bars keep the asked 7 modules, centred in it.
  EXPECT_NEAR(code->width, textWidth, 1e-9);
  EXPECT_EQ(code->code128Size, 7);
  EXPECT_EQ(code->multiplier, 7);
  EXPECT_DOUBLE_EQ(controller.codes().barcodeBarsWidthMm(*code), 7);
  // The space left over is split evenly: with a text of 21 mm the bars would start at (21 - 7) / 2
  // = 7 mm.
  EXPECT_NEAR(controller.codes().barcodeBarsOffsetXMm(*code), (textWidth - 7) / 2, 1e-9);

  code->showHumanReadableText = false;  // hidden text does not count
  controller.editing().updateSelectedShapeSize(7, 10);
  EXPECT_DOUBLE_EQ(code->width, 7);
  EXPECT_EQ(controller.codes().barcodeBarsOffsetXMm(*code), 0);
}
