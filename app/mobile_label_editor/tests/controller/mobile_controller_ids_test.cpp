/*
 * Checks, through a controller whose clock is held still, how ids are made for shapes and how
 * grouped shapes are found by them. Each test loads shapes into the document and asks the editing
 * part by layer index; a generated id is written back into its shape. Ids are compared trimmed,
 * while an id already stored keeps its spacing. An index outside the layers gives an empty answer.
 */
#include "core/manual_clock.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <gtest/gtest.h>

namespace {
MobileShapePtr shapeWithId(std::optional<QString> id, bool grouped = false, QStringList groupWith = {}) {
  return std::make_shared<MobileShape>(
      MobileShapeType::rect, 0, 0, 5, 5,
      MobileShapeFields{
          .sourceZnteUuid = std::move(id), .isGrouped = grouped, .groupWith = std::move(groupWith)});
}

class MobileControllerIds : public testing::Test {
 protected:
  // Declared before `scoped` and the controller, since members are built in this order and
  // destroyed in reverse: the clock has to exist for as long as `scoped` refers to it.
  core::ManualClock clock{1767225600000};
  core::ScopedClock scoped{clock};
  MobileLabelContentEditorController controller;
  // Ids carry microseconds while the clock is set in milliseconds, so 1767225600000 becomes
  // 1767225600000000; the product needs 64 bits.
  const QString t = QString::number(1767225600000LL * 1000);
};
}  // namespace

TEST_F(MobileControllerIds, AShapeWithoutIdGetsTheTimeAndItsIndex) {
  controller.document().setShapes({shapeWithId({}), shapeWithId(QStringLiteral("   ")), shapeWithId({})});
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(2), QStringLiteral("mobile-%1-2").arg(t));
  EXPECT_EQ(controller.document().shapes()[2]->sourceZnteUuid, QStringLiteral("mobile-%1-2").arg(t));
  // Same microsecond, another index: another id. A blank id counts as none.
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(1), QStringLiteral("mobile-%1-1").arg(t));
  // A second call returns the stored id.
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(2), QStringLiteral("mobile-%1-2").arg(t));
}

TEST_F(MobileControllerIds, ATakenIdGetsTheFirstFreeSuffix) {
  // The blanks around the first id don't hide it: `-2` is taken by layer 0 and `-2-1` by layer 1,
  // so layer 2 gets `-2-2`.
  controller.document().setShapes({shapeWithId(QStringLiteral(" mobile-%1-2 ").arg(t)),
                                   shapeWithId(QStringLiteral("mobile-%1-2-1").arg(t)), shapeWithId({})});
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(2), QStringLiteral("mobile-%1-2-2").arg(t));
}

TEST_F(MobileControllerIds, AStoredIdIsReturnedTrimmedAndLeftAsStored) {
  controller.document().setShapes({shapeWithId(QStringLiteral("  desk-7 \t"))});
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(0), QStringLiteral("desk-7"));
  EXPECT_EQ(controller.document().shapes()[0]->sourceZnteUuid, QStringLiteral("  desk-7 \t"));
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(1), QString());
  EXPECT_EQ(controller.editing().ensurePersistentShapeId(-1), QString());
}

TEST_F(MobileControllerIds, PersistentGroupsInLayerOrder) {
  const QStringList group{QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3")};
  controller.document().setShapes(
      {shapeWithId(QStringLiteral("g2"), true, group), shapeWithId(QStringLiteral("lone")),
       shapeWithId(QStringLiteral(" g1 "), true, group), shapeWithId(QStringLiteral("g3"), true, group),
       shapeWithId(QStringLiteral("g3"), false, group)});
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(1), std::vector<int>{1});
  // Layer 2 matches `g1` once trimmed, and layer 4 stays out although its id is `g3`, because it
  // isn't marked as grouped. The result follows the layers, not the keys, whose order would give
  // 2, 0, 3.
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(3), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(0), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(5), std::vector<int>{});
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(-1), std::vector<int>{});

  // Grouped without keys: the shape alone.
  controller.document().setShapes({shapeWithId({}, true, {}), shapeWithId({}, true, {})});
  EXPECT_EQ(controller.editing().persistentGroupIndexesFor(1), std::vector<int>{1});
}
