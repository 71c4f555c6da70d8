/*
 * Checks which numbers the position panel takes from the selection when it is synced. A shape is
 * stored by its centre and unrotated size, while the panel shows the top left corner and size of
 * the box as it appears on the label. The text layer is shown as stored, and an index that selects
 * nothing leaves the panel's last values.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_undo_fixture.h"

#include <limits>

class MobilePositionPanel : public MobileUndoFixture {};

TEST_F(MobilePositionPanel, ThePanelShowsTheBoxAsSeenOnTheLabel) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    // Angles count as the nearest quarter turn: 89.4 acts as 90, and 179.6 and 0.4 leave the sides
    // alone. NaN is treated as no rotation.
    double rotation;
    bool sideways;
  } cases[] = {
      {0, false},   {90, true},     {-90, true},  {180, false},  {270, true},
      {89.4, true}, {179.6, false}, {0.4, false}, {kNaN, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rotation);
    auto shape = std::make_shared<MobileShape>(MobileShapeType::rect, 50, 40, 20, 10);
    shape->rotation = c.rotation;
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    controller.editing().syncPositionToPanel();
    // At 90 degrees the 20 x 10 box shows as 10 x 20, so its corner is 50 - 5 = 45 and 40 - 10 =
    // 30; unrotated it is 40 and 35.
    const double w = c.sideways ? 10 : 20;
    const double h = c.sideways ? 20 : 10;
    EXPECT_EQ(controller.editing().positionPanelX(), 50 - w / 2);
    EXPECT_EQ(controller.editing().positionPanelY(), 40 - h / 2);
    EXPECT_EQ(controller.editing().positionPanelWidth(), w);
    EXPECT_EQ(controller.editing().positionPanelHeight(), h);
  }
}

TEST_F(MobilePositionPanel, TheTextLayerAsStoredAndNoSelectionChangesNothing) {
  controller.document().setTextXMm(3);
  controller.document().setTextYMm(4);
  controller.document().setTextWidthMm(30);
  controller.document().setTextHeightMm(8);
  controller.document().setTextRotationDeg(90);
  // Index -2 selects the text layer. Its rotation of 90 must not swap the 30 x 8 size.
  controller.editing().setSelectedShapeIndex(-2);
  controller.editing().syncPositionToPanel();
  EXPECT_EQ(controller.editing().positionPanelX(), 3.0);
  EXPECT_EQ(controller.editing().positionPanelY(), 4.0);
  EXPECT_EQ(controller.editing().positionPanelWidth(), 30.0);
  EXPECT_EQ(controller.editing().positionPanelHeight(), 8.0);

  // With one shape, only 0 is a valid shape index. The panel must still hold the 3 and 8 synced
  // from the text layer above.
  for (const int index : {-1, 1, 5}) {
    SCOPED_TRACE(index);
    controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 50, 40, 20, 10)});
    controller.editing().setSelectedShapeIndex(index);
    controller.editing().syncPositionToPanel();
    EXPECT_EQ(controller.editing().positionPanelX(), 3.0);
    EXPECT_EQ(controller.editing().positionPanelHeight(), 8.0);
  }
}
