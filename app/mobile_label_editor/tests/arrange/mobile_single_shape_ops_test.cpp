/*
 * Exercises the operations on one selected shape: turning, layer order, deleting, copying, pasting
 * and aligning to the label. Each test selects by index, runs the operation through editing() and
 * then reads the shapes, the selection and the size of the undo stack, because operations differ
 * in whether a call without effect still records a step. The copy tests rest on one clipboard that
 * is reached through the class and shared by all editors, so a shape and its shared variable can
 * move from one controller to another.
 */
#include "mobile_arrange_fixture.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <memory>

namespace {
class MobileSingleShapeOps : public MobileArrangeFixture {};

// Builds a named variable around a constant value. The tests compare the returned pointer itself,
// to tell a re-linked variable from an equal copy.
MobileSharedVariableLinkerPtr sharedVariable(const QString &name) {
  return std::make_shared<MobileSharedVariableLinker>(
      name, std::make_shared<MobileConstLinker>(QStringLiteral("v")));
}
}  // namespace

// 300 + 90 = 390, which wraps to 30. The locked shape keeps its angle and the stack stays at one
// step, so the lock is tested before anything is recorded.
TEST_F(MobileSingleShapeOps, TurningAddsNinetyModuloThreeSixtyUnlessLocked) {
  box(10, 20)->rotation = 300;
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().rotateSelectedShape90();
  EXPECT_EQ(controller.document().shapes()[0]->rotation, 30);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  writableShapesOf(controller.document())[0]->locked = true;
  controller.editing().rotateSelectedShape90();
  EXPECT_EQ(controller.document().shapes()[0]->rotation, 30);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

// The last index is the front. Shape 1 of two cannot go further forward and shape 0 cannot go
// further back, so four calls leave the undo stack empty. Moving shape 0 to the front then records
// one step, and the selection follows the shape to index 1.
TEST_F(MobileSingleShapeOps, LayerStepsAtTheEndsRecordNothing) {
  box(10, 10);
  box(30, 10);
  controller.editing().setSelectedShapeIndex(1);
  controller.editing().bringForward();
  controller.editing().bringToFront();
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().bringBackward();
  controller.editing().bringToBack();
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.editing().bringToFront();
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileSingleShapeOps, DeleteRecordsFirstTakesBoundTextsAndSelectsTheNeighbour) {
  controller.editing().setSelectedShapeIndex(-1);
  controller.editing().deleteSelectedShape();
  EXPECT_EQ(controller.document().undoStack().size(), 1u);  // recorded before the selection is tested

  auto table = std::make_shared<MobileShape>(MobileShapeType::sheet, 30, 30, 20, 10);
  table->sourceZnteUuid = QStringLiteral("t1");
  table->locked = true;  // the single delete does not ask
  auto bound = std::make_shared<MobileShape>(MobileShapeType::text, 30, 30, 5, 3);
  // The text belongs to the table because its boundTableId equals the table's sourceZnteUuid.
  // Deleting the table takes the text along, even though both are locked, and leaves one of three
  // shapes.
  bound->boundTableId = QStringLiteral("t1");
  bound->locked = true;
  auto other = std::make_shared<MobileShape>(MobileShapeType::rect, 80, 30, 5, 3);
  controller.document().setShapes({table, bound, other});
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().deleteSelectedShape();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes()[0], other);
  // The shape that moved up into the freed index is selected. Once the list is empty the selection
  // falls back to -1.
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  controller.editing().deleteSelectedShape();
  EXPECT_TRUE(controller.document().shapes().empty());
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
}

TEST_F(MobileSingleShapeOps, PastingTwicePutsBothCopiesInOnePlace) {
  // Expects an empty clipboard at this point; a shape still held there would make the paste
  // succeed.
  EXPECT_FALSE(controller.editing().pasteShapeFromClipboard());
  box(10, 20, 20);
  controller.editing().setSelectedShapeIndex(0);
  // Duplicating does two things: it adds a copy to the document and it fills the clipboard that
  // the pastes below read.
  controller.editing().duplicateSelectedShape();
  ASSERT_EQ(controller.document().shapes().size(), 2u);
  EXPECT_EQ(controller.document().shapes()[1]->x, 25);
  EXPECT_EQ(controller.document().shapes()[1]->y, 25);
  EXPECT_TRUE(MobileLabelEditing::shapeClipboardAvailable());
  writableShapesOf(controller.document())[0]->x = 90;  // the clipboard keeps the place it was copied at
  ASSERT_TRUE(controller.editing().pasteShapeFromClipboard());
  ASSERT_TRUE(controller.editing().pasteShapeFromClipboard());
  ASSERT_EQ(controller.document().shapes().size(), 4u);
  // The offset is counted from the stored place, not from the previous paste, so both copies land
  // at 25 instead of drifting further each time. They are still separate objects, and the later
  // one ends up selected.
  EXPECT_EQ(controller.document().shapes()[2]->x, 25);
  EXPECT_EQ(controller.document().shapes()[3]->x, 25);
  EXPECT_NE(controller.document().shapes()[2], controller.document().shapes()[3]);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 3);

  // An emptied clipboard offers nothing to paste any more.
  MobileLabelEditing::shapeClipboard().reset();
  EXPECT_FALSE(MobileLabelEditing::shapeClipboardAvailable());
  EXPECT_FALSE(controller.editing().pasteShapeFromClipboard());
}

TEST_F(MobileSingleShapeOps, APastedSharedVariableIsReLinkedOrRegistered) {
  const auto variable = sharedVariable(QStringLiteral("lot"));
  controller.codes().setSharedLinkers({variable});
  box(10, 20)->dataLinkers = {variable};
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().duplicateSelectedShape();
  controller.editing().pasteShapeFromClipboard();
  // Pointer equality: the pasted shape holds the registered variable itself, so a change to that
  // variable reaches the shape too.
  EXPECT_EQ(controller.document().shapes().back()->dataLinkers.front(),
            variable);  // the registered one

  controller.codes().setSharedLinkers({});  // no longer registered
  controller.editing().pasteShapeFromClipboard();
  ASSERT_EQ(controller.codes().sharedLinkers().size(), 1u);
  EXPECT_EQ(controller.codes().sharedLinkers()[0]->name, QStringLiteral("lot"));
  // With nothing registered, the paste registers the variable it brings. Shape and list must share
  // one object, otherwise the shape would use a variable that the list does not know.
  EXPECT_EQ(controller.document().shapes().back()->dataLinkers.front(),
            controller.codes().sharedLinkers()[0]);
}

TEST_F(MobileSingleShapeOps, TheClipboardOutlivesTheEditorThatFilledIt) {
  // A weak pointer observes the variable without keeping it alive, so it shows whether something
  // else still owns it after the block ends.
  std::weak_ptr<MobileSharedVariableLinker> watched;
  {
    MobileLabelContentEditorController a;
    a.document().setLabelWidth(104);
    a.document().setLabelHeight(75);
    const auto variable = sharedVariable(QStringLiteral("batch"));
    watched = variable;
    a.codes().setSharedLinkers({variable});
    a.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::text, 20, 20, 10, 5)});
    writableShapesOf(a.document())[0]->dataLinkers = {variable};
    a.editing().setSelectedShapeIndex(0);
    a.editing().duplicateSelectedShape();
  }
  ASSERT_FALSE(watched.expired());  // kept alive by the clipboard
  MobileLabelContentEditorController b;
  b.document().setLabelWidth(104);
  b.document().setLabelHeight(75);
  // Editor b has no shared variables of its own, so the paste has to register the one carried by
  // the clipboard.
  ASSERT_TRUE(b.editing().pasteShapeFromClipboard());
  ASSERT_EQ(b.codes().sharedLinkers().size(), 1u);
  EXPECT_EQ(b.codes().sharedLinkers()[0]->name, QStringLiteral("batch"));
  EXPECT_EQ(b.document().shapes()[0]->dataLinkers[0], b.codes().sharedLinkers()[0]);
}

TEST_F(MobileSingleShapeOps, LabelAlignmentOfAShapeAndOfTheLegacyLayer) {
  box(10, 20, 20);
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().alignTextWidget(2);
  // A shape is placed by its middle: on a label 104 wide, a shape 20 wide touches the right edge
  // at 104 - 20 / 2 = 94.
  EXPECT_NEAR(controller.document().shapes()[0]->x, 94, 1e-9);
  controller.editing().alignTextWidget(2);  // already there: still one step
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  EXPECT_EQ(controller.editing().lastAlignType(), 2);

  controller.document().setHasTextWidget(true);
  controller.document().setTextWidthMm(20);
  controller.document().setTextHeightMm(5);
  controller.document().setTextXMm(3);
  controller.document().setTextYMm(3);
  // Index -2 stands for the legacy text layer, which lives in the document's own text fields and
  // not in the shape list.
  controller.editing().setSelectedShapeIndex(-2);
  controller.editing().alignTextWidget(4);
  // The layer is placed by its top edge, unlike a shape: centring a height of 5 on a label of 75
  // gives (75 - 5) / 2 = 35. The position panel has to show the same value.
  EXPECT_EQ(controller.document().textYMm(), 35);
  EXPECT_EQ(controller.editing().positionPanelY(), 35);
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  controller.editing().alignTextWidget(4);  // nearly equal: nothing recorded
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  controller.editing().alignTextWidget(8);
  EXPECT_EQ(controller.document().textAlign(), MobileTextAlign::right);
}
