// The document keeps its shapes twice, as its parts write them and as everyone else reads them:
// after every change of the list both must hold the same shapes in the same order, or a panel
// would read (and draw, print, save) a shape the parts no longer edit.

#include "mobile_label_editor/document/mobile_shape_store.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>

namespace {

// Every shape gets the same remaining arguments, so x alone identifies a shape and a list of x
// values shows the order.
MobileShapePtr box(double x) {
  return std::make_shared<MobileShape>(MobileShapeType::rect, x, 10, 5, 5);
}

std::vector<double> xsOf(const MobileConstShapeList &shapes) {
  std::vector<double> xs;
  for (const MobileConstShapePtr &shape : shapes) {
    xs.push_back(shape->x);
  }
  return xs;
}

// Compares the stored pointers rather than the fields: two equal copies would pass a field check,
// yet an edit through one would not show in the other.
void expectBothListsAlike(const MobileShapeStore &store) {
  // The ASSERT leaves the helper when the sizes differ, so the loop below cannot index past the
  // end of the shorter list.
  ASSERT_EQ(store.read().size(), store.writable().size());
  for (std::size_t i = 0; i < store.read().size(); ++i) {
    EXPECT_EQ(store.read()[i].get(), store.writable()[i].get()) << "at " << i;
  }
}

}  // namespace

// Each case starts from a fresh store holding 1, 2, 3, so no case depends on the one before it.
TEST(MobileShapeStore, EveryChangeOfTheListKeepsTheReadListTheSameShapesInOrder) {
  struct Case {
    const char *name;
    std::function<void(MobileShapeStore &)> change;
    std::vector<double> xs;
  };
  // The target of a move is the index the shape ends up at: move(0, 2) turns 1, 2, 3 into 2, 3, 1.
  // An insert index is clamped to the list, while replace and move ignore an index outside it, and
  // 3 is already outside for three shapes.
  const Case cases[] = {
      {"assigned",
       [](MobileShapeStore &s) {
         s.assign({box(7), box(8)});
       },
       {7, 8}},
      {"inserted in the middle", [](MobileShapeStore &s) { s.insert(1, {box(9)}); }, {1, 9, 2, 3}},
      {"inserted past the end (clamped)", [](MobileShapeStore &s) { s.insert(99, {box(9)}); }, {1, 2, 3, 9}},
      {"inserted before the start (clamped)",
       [](MobileShapeStore &s) { s.insert(-4, {box(9)}); },
       {9, 1, 2, 3}},
      {"replaced", [](MobileShapeStore &s) { s.replace(2, box(9)); }, {1, 2, 9}},
      {"replaced out of range: nothing", [](MobileShapeStore &s) { s.replace(3, box(9)); }, {1, 2, 3}},
      {"moved down", [](MobileShapeStore &s) { s.move(0, 2); }, {2, 3, 1}},
      {"moved up", [](MobileShapeStore &s) { s.move(2, 0); }, {3, 1, 2}},
      {"moved out of range: nothing", [](MobileShapeStore &s) { s.move(0, 3); }, {1, 2, 3}},
      {"removed",
       [](MobileShapeStore &s) { s.removeIf([](const MobileShapePtr &p) { return p->x == 2; }); },
       {1, 3}},
      {"reordered",
       [](MobileShapeStore &s) {
         // The new order is built from the pointers the store handed out, because reorder accepts
         // only the shapes it holds.
         s.reorder({s.read()[2], s.read()[0], s.read()[1]});
       },
       {3, 1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MobileShapeStore store;
    store.assign({box(1), box(2), box(3)});
    c.change(store);
    EXPECT_EQ(xsOf(store.read()), c.xs);
    expectBothListsAlike(store);
  }
}

TEST(MobileShapeStore, AReorderThatIsNoPermutationOfTheHeldShapesChangesNothing) {
  MobileShapeStore store;
  store.assign({box(1), box(2), box(3)});
  // A copy of the list, so it still has the old order if a rejected reorder changed the store
  // after all.
  const MobileConstShapeList held = store.read();
  const MobileConstShapePtr foreign = box(1);  // equal fields, another object
  struct Case {
    const char *name;
    MobileConstShapeList order;
  };
  // Two of these orders have the right length of three and no null, so neither a size check nor a
  // null check would reject them: one names a shape twice and drops another, the other holds an
  // equal copy.
  const Case cases[] = {{"one missing", {held[0], held[1]}},
                        {"one twice", {held[0], held[0], held[2]}},
                        {"a shape the list does not hold", {foreign, held[1], held[2]}},
                        {"one too many", {held[0], held[1], held[2], held[2]}},
                        {"a null", {held[0], nullptr, held[2]}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(store.reorder(c.order));
    EXPECT_EQ(store.read(), held);
    expectBothListsAlike(store);
  }
}

TEST(MobileShapeStore, TheDocumentsShapeOrderSignalsOnlyWhenItReorders) {
  MobileLabelContentEditorController controller;
  MobileLabelDocument &document = controller.document();
  document.setShapes({box(1), box(2)});
  // Copied before the reorder: held[1] stays the shape made with x 2, wherever the document moves
  // it.
  const MobileConstShapeList held = document.shapes();
  QSignalSpy changed(&document, &MobileLabelDocument::shapesChanged);
  // One shape out of two is no permutation, so the call must return false and emit nothing.
  EXPECT_FALSE(document.setShapeOrder({held[0]}));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(document.setShapeOrder({held[1], held[0]}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(xsOf(document.shapes()), (std::vector<double>{2, 1}));
  // The parts write the reordered list: a change through it is what everyone reads.
  EXPECT_TRUE(document.changeShape(
      *document.shapes()[0], [](MobileShape &shape) { shape.x = 5; }, false));
  // The shape with x 2 is now first, and the change reaches it through the old pointer too, so it
  // was edited in place and not replaced by a copy.
  EXPECT_EQ(held[1]->x, 5.0);
}
