/*
 * Checks that text boxes from a version 2 snapshot are measured again on load, while version 3
 * boxes are kept as stored. The expected sizes are not fixed numbers: measuredMm runs the layout
 * policy on the loaded shape, so they follow the fonts of the machine. That works only if the
 * controller and the helper use the same canvas scale.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_snapshot_fixture.h"

#include "mobile_label_editor/text/mobile_text_layout_policy.h"

namespace {
using Json = nlohmann::ordered_json;

class MobileSnapshotTextMigration : public MobileSnapshotFixture {
 protected:
  // The box the current layout gives a text at the canvas scale, in millimetres.
  QSizeF measuredMm(const MobileShape &shape, double scale) {
    MobileTextStyle style = MobileTextLayoutPolicy::textStyleFor(shape);
    // Measuring is done in pixels, so font size and width are both multiplied by the scale and the
    // result is divided by it at the end; a 12 mm width at scale 4 is laid out as 48 px.
    style.fontPixelSize = shape.textFontSize * scale * MobileTextLayoutPolicy::kTextScaleFactor;
    const QSizeF px = MobileTextLayoutPolicy::measure(shape.textContent, style, shape.isMultiLine, false, {},
                                                      1, shape.width * scale, shape.textAlign);
    return px / scale;
  }
};
}  // namespace

TEST_F(MobileSnapshotTextMigration, OlderTextsAreMeasuredAgain) {
  // Has to come before the apply, because the migration measures at this scale.
  controller.editing().setCanvasBaseScale(4.0);
  Json snapshot = withShapes({
      Json{{"type", 0},
           {"x", 30.0},
           {"y", 20.0},
           {"width", 80.0},
           {"height", 40.0},
           {"textContent", "Label"},
           {"textFontSize", 3.0},
           {"textFontFamily", "思源黑体"}},
      Json{{"type", 0},
           {"x", 30.0},
           {"y", 50.0},
           {"width", 12.0},
           {"height", 40.0},
           {"textContent", "several words that wrap"},
           {"textFontSize", 3.0},
           {"isMultiLine", true}},
      Json{{"type", 0},
           {"x", 5.0},
           {"y", 5.0},
           {"width", 0.01},
           {"height", 0.01},
           {"textContent", "."},
           {"textFontSize", 0.01}},
      Json{{"type", 2}, {"x", 1.0}, {"width", 3.0}, {"height", 3.0}},
  });
  // Turns the migration on, since withShapes stamps 3.
  snapshot["snapshotSchemaVersion"] = 2;
  int notices = 0;
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged, [&] { ++notices; });
  controller.document().applyContentSnapshot(snapshot);
  // One for installing the list, one for the migration.
  EXPECT_EQ(notices, 2);
  const MobileShape &oneLine = *controller.document().shapes()[0];
  const QSizeF oneLineBox = measuredMm(oneLine, 4.0);
  EXPECT_NEAR(oneLine.width, oneLineBox.width(), 1e-9);
  EXPECT_NEAR(oneLine.height, oneLineBox.height(), 1e-9);
  EXPECT_EQ(oneLine.x, 30.0);
  EXPECT_EQ(oneLine.y, 20.0);
  // Guards against a comparison that holds without any change: the stored 80 must really have been
  // replaced.
  EXPECT_LT(oneLine.width, 80.0);

  const MobileShape &wrapping = *controller.document().shapes()[1];
  // Wrapped text keeps its width, which decides the line breaks, and only its height is measured
  // again.
  EXPECT_EQ(wrapping.width, 12.0);
  EXPECT_NEAR(wrapping.height, measuredMm(wrapping, 4.0).height(), 1e-9);
  // The top edge stays where it was.
  EXPECT_NEAR(wrapping.y - wrapping.height / 2, 50.0 - 20.0, 1e-9);

  const MobileShape &tiny = *controller.document().shapes()[2];
  // The dot at font size 0.01 would measure almost nothing, so a lower limit applies to both
  // sides.
  EXPECT_GE(tiny.width, 0.35135135135135137);
  EXPECT_GE(tiny.height, 0.35135135135135137);

  const MobileShape &box = *controller.document().shapes()[3];
  // Not a text, so the migration must leave it alone.
  EXPECT_EQ(box.width, 3.0);
}

TEST_F(MobileSnapshotTextMigration, VersionThreeKeepsTheStoredBoxes) {
  controller.document().applyContentSnapshot(
      withShapes({Json{{"type", 0}, {"width", 80.0}, {"height", 40.0}, {"textContent", "a"}}}));
  EXPECT_EQ(controller.document().shapes()[0]->width, 80.0);
  EXPECT_EQ(controller.document().shapes()[0]->height, 40.0);
}
