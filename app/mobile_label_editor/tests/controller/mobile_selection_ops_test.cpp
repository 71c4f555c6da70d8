/*
 * Covers selecting layers and the lock and visibility edits, on a document that the fixture fills
 * with three layers. Selecting sets the tool and the lock state but records no undo step, whereas
 * a real lock or visibility change records one and marks the document as unsaved. The order of
 * calls counts, since selection, panel and undo stack carry over from one check to the next.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <gtest/gtest.h>

namespace {
class MobileSelectionOps : public testing::Test {
 protected:
  MobileSelectionOps() {
    MobileShapeFields text;
    text.textFontSize = 4;
    text.locked = true;
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 20, 5, text),
         std::make_shared<MobileShape>(MobileShapeType::qrCode, 30, 30, 10, 10),
         std::make_shared<MobileShape>(MobileShapeType::sheet, 40, 40, 10, 10)});
    controller.editing().setPanelMode(2);
    // Cleared last, so that the flag found set after the lock and visibility edits can come from
    // those edits alone.
    controller.document().setHasUnsavedChanges(false);
  }
  MobileLabelContentEditorController controller;
};
}  // namespace

TEST_F(MobileSelectionOps, ALayerOfTheListIsSelectedWithItsToolAndTheListStaysOpen) {
  // A negative index is kept as given, with tool 0 and no lock. It follows the sheet layer, so the
  // 0 shows that tool 6 was replaced.
  const struct {
    int index;
    int selected;
    int tool;
    bool locked;
  } cases[] = {{0, 0, 0, true}, {1, 1, 3, false}, {2, 2, 6, false}, {-2, -2, 0, false}};
  for (const auto &c : cases) {
    controller.editing().selectLayerAndKeepPanel(c.index);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), c.selected) << c.index;
    EXPECT_EQ(controller.editing().activeToolIndex(), c.tool) << c.index;
    EXPECT_EQ(controller.editing().isSelectedShapeLocked(), c.locked) << c.index;
    EXPECT_EQ(controller.editing().panelMode(), 2) << c.index;
  }
  // Unlike the calls in the loop, this one leaves the list: the panel goes from 2 to 0.
  controller.editing().selectShapeAndNavigate(0);
  EXPECT_EQ(controller.editing().currentTextFontSize(), 4.0);  // the text panel shows the shape's size
  EXPECT_EQ(controller.editing().panelMode(), 0);
  EXPECT_TRUE(controller.document().undoStack().empty());

  controller.editing().setPanelMode(2);
  controller.editing().selectLayerAndKeepPanel(7);  // no such layer: nothing changes
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(controller.editing().panelMode(), 2);
}

TEST_F(MobileSelectionOps, LockAndVisibilityAreOneUndoStepEach) {
  controller.editing().selectLayerAndKeepPanel(1);
  controller.editing().toggleSelectedShapeLock();
  EXPECT_TRUE(controller.document().shapes()[1]->locked);
  EXPECT_TRUE(controller.editing().isSelectedShapeLocked());
  controller.editing().updateSelectedShapeVisibility(false);
  EXPECT_FALSE(controller.document().shapes()[1]->isVisible);
  controller.editing().updateSelectedShapeVisibility(false);  // unchanged: no step
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  controller.document().undo();
  EXPECT_TRUE(controller.document().shapes()[1]->isVisible);

  controller.editing().setSelectedShapeIndex(-1);  // nothing selected: nothing happens
  controller.editing().toggleSelectedShapeLock();
  controller.editing().updateSelectedShapeCommonProperties(QStringLiteral("x"), {}, true);
  // Undo took the visibility step off and left the lock step, so 2 became 1, and the calls without
  // a selection added none.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}
