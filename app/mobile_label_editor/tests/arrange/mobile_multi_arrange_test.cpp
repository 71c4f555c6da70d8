/*
 * Exercises actions on several selected shapes at once: aligning, distributing, deleting,
 * restacking, hiding, locking, copying, grouping and nudging. Each test fills the document, sets
 * the selected indexes and calls the editing object, then compares positions, selection and undo
 * count. Locked shapes run through many of the cases, since they can serve as a reference or stay
 * in the selection while not being moved or deleted. Shapes are addressed by list index, so the
 * selection has to be checked again after an action that reorders or adds shapes.
 */
#include "mobile_arrange_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <nlohmann/json.hpp>

namespace {
class MobileMultiArrange : public MobileArrangeFixture {};
}  // namespace

TEST_F(MobileMultiArrange, AlignAndDistributeEdgeCases) {
  struct Case {
    const char *name;
    double labelWidth;
    std::vector<std::pair<double, double>> boxes;  // left edge, width
    std::vector<bool> locked;
    bool distribute;
    std::vector<double> expectedLefts;
  };
  // With two boxes, the free 70 mm is split into three gaps of 70/3, and the box at 5 goes first
  // although it is listed second. With three, the outer boxes stay: lefts 0 and 80 leave gaps of
  // 30, which puts the middle at 40. In the overlapping case a 50 mm span holds 90 mm of boxes, so
  // the gap is -20 and the lefts are 0, 10 and 20.
  const Case cases[] = {
      {"left with a locked one", 100, {{10, 5}, {30, 5}}, {true, false}, false, {10, 10}},
      {"two split the free width in three",
       100,
       {{40, 20}, {5, 10}},
       {false, false},
       true,
       {10 + 140.0 / 3, 70.0 / 3}},
      {"three, middle locked", 100, {{0, 10}, {20, 10}, {80, 10}}, {false, true, false}, true, {0, 20, 80}},
      {"three, free middle", 100, {{0, 10}, {20, 10}, {80, 10}}, {false, false, false}, true, {0, 40, 80}},
      {"overlapping: negative gap",
       100,
       {{0, 30}, {10, 30}, {20, 30}},
       {false, false, false},
       true,
       {0, 10, 20}},
      {"overlap evened", 100, {{0, 30}, {2, 30}, {20, 30}}, {false, false, false}, true, {0, 10, 20}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setShapes({});
    // Emptied for each case, so that the count of one below belongs to that case's action alone.
    controller.document().clearUndoStack();
    label(c.labelWidth, 50);
    MobileIndexSet all;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      box(c.boxes[i].first, c.boxes[i].second)->locked = c.locked[i];
      all.insert(int(i));
    }
    // Only the indexes are set here, without switching multi-select mode on; aligning and
    // distributing work from the indexes.
    controller.editing().setMultiSelectedIndices(all);
    if (c.distribute) {
      controller.editing().distributeMultipleShapes(0);
    } else {
      controller.editing().alignMultipleShapes(0);
    }
    // Expected in every case, including those where no box ends up anywhere new.
    EXPECT_EQ(controller.document().undoStack().size(), 1u);
    for (std::size_t i = 0; i < c.expectedLefts.size(); ++i) {
      EXPECT_NEAR(leftOf(*controller.document().shapes()[i]), c.expectedLefts[i], 1e-9) << i;
    }
  }
}

TEST_F(MobileMultiArrange, AligningOnlyLockedShapesStillRecordsOneState) {
  box(10, 5)->locked = true;
  box(30, 5)->locked = true;
  select({0, 1});
  // Neither box may move, yet the call still adds its undo step.
  controller.editing().alignMultipleShapes(2);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_NEAR(leftOf(*controller.document().shapes()[0]), 10, 1e-9);
  EXPECT_NEAR(leftOf(*controller.document().shapes()[1]), 30, 1e-9);
  select({0});
  controller.editing().alignMultipleShapes(2);  // one member: nothing
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileMultiArrange, DeletingTwoTablesTakesTheirUnlockedTexts) {
  MobileShapeList list;
  for (const char *id : {"a", "b"}) {
    auto table = std::make_shared<MobileShape>(MobileShapeType::sheet, 30, 30, 20, 10);
    // The table's id; a text belongs to the table whose id its boundTableId repeats.
    table->sourceZnteUuid = QString::fromLatin1(id);
    list.push_back(table);
  }
  auto free = std::make_shared<MobileShape>(MobileShapeType::text, 30, 30, 5, 3);
  free->boundTableId = QStringLiteral("a");
  auto locked = std::make_shared<MobileShape>(MobileShapeType::text, 30, 30, 5, 3);
  locked->boundTableId = QStringLiteral("b");
  locked->locked = true;
  auto other = std::make_shared<MobileShape>(MobileShapeType::rect, 80, 30, 5, 3);
  list.insert(list.end(), {free, locked, other});
  controller.document().setShapes(list);
  select({0, 1});
  // The result counts the two selected tables, not the unlocked text that goes with the first. The
  // locked text stays even though its table is gone.
  EXPECT_EQ(controller.editing().deleteSelectedShapes(), 2);
  EXPECT_EQ(controller.document().shapes(), (MobileConstShapeList{locked, other}));
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_TRUE(controller.editing().isMultiSelectMode());
  // Index 0 now points at the locked text. Nothing is deleted, so no further undo step may appear.
  select({0});  // only the locked text
  EXPECT_EQ(controller.editing().deleteSelectedShapes(), 0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileMultiArrange, FrontAndBackKeepTheOrderInsideEachPart) {
  // The end of the list is the top of the stack, so b and c are in front from the start.
  const auto a = box(0, 5);
  const auto b = box(10, 5);
  const auto c = box(20, 5);
  select({1, 2});
  EXPECT_FALSE(controller.editing().moveSelectedShapesToFront());  // already on top
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_TRUE(controller.editing().moveSelectedShapesToBack());
  EXPECT_EQ(controller.document().shapes(), (MobileConstShapeList{b, c, a}));
  // The selection follows its shapes to their new indexes, from {1, 2} to {0, 1}.
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1}));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileMultiArrange, ShowHideLockCountOnlyTheChangedMembers) {
  box(0, 5);
  box(10, 5)->isVisible = false;
  // Index 7 has no shape. It must be left out of the counts and must not keep the selection from
  // covering all shapes.
  select({0, 1, 7});
  // Only the first box changes, as the second is hidden already. The repeated call changes nothing
  // and records nothing, so hiding and locking make the two steps expected below.
  EXPECT_EQ(controller.editing().setSelectedShapesVisibility(false), 1);
  EXPECT_EQ(controller.editing().setSelectedShapesVisibility(false), 0);
  EXPECT_EQ(controller.editing().setSelectedShapesLocked(true), 2);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  EXPECT_EQ(controller.editing().validSelectedShapeCount(), 2);
  EXPECT_TRUE(controller.editing().areAllShapesSelected());
}

TEST_F(MobileMultiArrange, CopiesNearTheRightEdgeAreShiftedBackAsAWhole) {
  label(100, 50);
  box(80, 10);
  box(88, 10);
  select({0, 1});
  // Set directly on the source shape, to show below that a copy does not inherit the group flag.
  writableShapesOf(controller.document())[0]->isGrouped = true;
  ASSERT_TRUE(controller.editing().duplicateSelectedShapes());
  ASSERT_EQ(controller.document().shapes().size(), 4u);
  const MobileShape &first = *writableShapesOf(controller.document())[2];
  const MobileShape &second = *writableShapesOf(controller.document())[3];
  // The boxes' centres are at 85 and 93, and their copies must keep that distance of 8.
  EXPECT_NEAR(second.x - first.x, 8, 1e-9);  // relative places kept
  // Moved by +5 the pair would end at 103 mm: pulled back together onto the label.
  EXPECT_LT(second.x + second.width / 2, 103 - 1e-6);
  EXPECT_LE(second.x + second.width / 2, 100 + 1e-9);
  EXPECT_NEAR(first.y, controller.document().shapes()[0]->y + 5,
              1e-9);  // nothing pulls it vertically
  EXPECT_FALSE(first.isGrouped);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{2, 3}));
  // The copies are held by the multi-selection, so no single shape is selected.
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
}

TEST_F(MobileMultiArrange, GroupingMakesIdsAndUngroupingReleasesTheWholeGroup) {
  box(0, 5);
  box(10, 5);
  box(20, 5);
  box(30, 5)->locked = true;
  select({0, 3});
  EXPECT_FALSE(controller.editing().canGroupSelectedShapes());  // a locked member
  select({0, 1, 2});
  ASSERT_TRUE(controller.editing().canGroupSelectedShapes());
  EXPECT_EQ(controller.editing().groupSelectedShapes(), 3);
  QStringList ids;
  for (int i = 0; i < 3; ++i) {
    // Must stop the test when the id is missing, because the next line dereferences it.
    ASSERT_TRUE(controller.document().shapes()[std::size_t(i)]->sourceZnteUuid);
    ids.append(*writableShapesOf(controller.document())[std::size_t(i)]->sourceZnteUuid);
  }
  // removeDuplicates returns how many entries it took out, so 0 means that the three ids differ.
  EXPECT_EQ(ids.removeDuplicates(), 0);
  // A member lists the ids of the whole group in shape order, its own included.
  EXPECT_EQ(controller.document().shapes()[1]->groupWith, ids);
  EXPECT_FALSE(controller.editing().canGroupSelectedShapes());  // grouped already
  select({1, 3});
  EXPECT_FALSE(controller.editing().canUngroupSelectedShapes());  // one not grouped
  // One member is enough to release all three, and the selection itself stays at that one shape.
  select({1});
  EXPECT_EQ(controller.editing().ungroupSelectedShapes(), 3);
  EXPECT_FALSE(controller.document().shapes()[0]->isGrouped);
  EXPECT_TRUE(controller.document().shapes()[2]->groupWith.isEmpty());
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{1}));
}

TEST_F(MobileMultiArrange, AGroupSurvivesTheSnapshotAndATapSelectsAllOfIt) {
  box(0, 5);
  box(10, 5);
  box(20, 5);
  select({0, 2});
  controller.editing().groupSelectedShapes();
  const auto snapshot = controller.document().createContentSnapshot();
  // A second controller knows only what the snapshot carries, so the group must be rebuilt from
  // that data.
  MobileLabelContentEditorController reopened;
  reopened.document().applyContentSnapshot(snapshot);
  reopened.editing().setIsMultiSelectMode(true);
  // Tapping the last box must bring in its partner at 0, but not the ungrouped box between them.
  reopened.editing().toggleShapeInMultiSelect(2);
  EXPECT_EQ(reopened.editing().multiSelectedIndices(), (MobileIndexSet{0, 2}));
}

TEST_F(MobileMultiArrange, NudgingMovesTheUnlockedMembersByOneMillimetre) {
  box(10, 5);
  box(30, 5)->locked = true;
  select({0, 1});
  controller.editing().moveMultipleShapes(QStringLiteral("right"));
  // An unknown direction moves nothing but still counts as a step, which is why two undo states
  // are expected.
  controller.editing().moveMultipleShapes(QStringLiteral("sideways"));  // (0, 0), still a step
  EXPECT_NEAR(leftOf(*controller.document().shapes()[0]), 11, 1e-9);
  EXPECT_NEAR(leftOf(*controller.document().shapes()[1]), 30, 1e-9);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  // Selecting all includes the locked box and leaves no single selection behind.
  controller.editing().selectAllShapes();
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
  EXPECT_TRUE(controller.editing().areAllShapesSelected());
}
