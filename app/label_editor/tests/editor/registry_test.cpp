/*
 * Checks how the element registry selects, orders, deletes, groups, names and replaces elements. A
 * rubber band selection takes two calls: one notes the positions when the drag starts, the next
 * tests the band, fills the list of selected uuids and picks the current element. That list and
 * the current element are shared state that select all, grouping, deletion and the snapping guides
 * then work from. Layers are listed from bottom to top, so a newly added element comes last.
 */
#include "editor_ops_fixture.h"

#include <QSignalSpy>

#include <map>
#include <vector>

namespace {

class RegistryTest : public EditorOpsTest {
 protected:
  // Selects by rubber band over the positions as they are now.
  QStringList band(double left, double top, double right, double bottom) {
    // Starts a new drag each time. Tests that go on with the same drag call the collision check
    // directly instead.
    registry().updateCurrentWidgetsPositions();
    registry().checkForCollisions(left, top, right, bottom);
    return registry().collidingWidgets;
  }
};

// One band, given by its edges, and whether it should select anything at all; which element it
// hits is not part of the case.
struct BandCase {
  const char *name;
  double left, top, right, bottom;
  bool hit;
};

TEST_F(RegistryTest, RubberBandHitsBodiesNotBoundingBoxes) {
  // A large box, a 100 x 100 box turned 45 degrees about its anchor (a diamond from
  // x 1929.3 to 2070.7, y 2000 to 2141.4) and a horizontal line.
  addKind("big", LabelWidgetType::unfilledBox, 3000, 3000, 1000, 1000);
  addKind("turned", LabelWidgetType::unfilledBox, 2000, 2000, 100, 100, 45);
  LineWidgetController *line = addLine("line", 4900, 4900, 300, 0);
  // The line cases depend on this exact place and on a height of zero, so the test stops here if
  // the line was set up differently.
  ASSERT_EQ(line->yPos(), 4900.0);
  ASSERT_EQ(line->height(), 0.0);
  ASSERT_EQ(line->width(), 300.0);
  // Only outlines count for an unfilled box, so a band wholly inside it misses. For the turned
  // box, at y 2015 the diamond reaches only from x 1985 to 2015, so a band ending at x 1945 misses
  // although it lies within the bounding box. At y 2020 its left edge is at x 1980, inside the
  // band from 1960 to 1990, which is a hit.
  const std::vector<BandCase> cases = {
      {"inside the large box, touching nothing", 3200, 3200, 3300, 3300, false},
      {"across the large box's edge", 3950, 3200, 4100, 3300, true},
      {"around the large box", 2990, 2990, 4010, 4010, true},
      {"the turned box's bounding corner only", 1935, 2005, 1945, 2015, false},
      {"across the turned box's edge", 1960, 2020, 1990, 2050, true},
      {"the line lying on the band's top edge", 5000, 4900, 5100, 5000, true},
      {"just below the line", 5000, 4901, 5100, 5000, false},
  };
  // The same elements serve all cases, so a miss that follows a hit also shows that a new band
  // drops the earlier selection.
  for (const BandCase &c : cases) {
    const QStringList selected = band(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(!selected.isEmpty(), c.hit) << c.name << ": " << selected.join(',').toStdString();
  }
}

TEST_F(RegistryTest, BandTakesLockedButSelectAllDoesNotAndNeitherTakesHidden) {
  addKind("free", LabelWidgetType::unfilledBox, 1000, 1000);
  addKind("locked", LabelWidgetType::unfilledBox, 1200, 1000)->updateIsLocked(true, false);
  addKind("hidden", LabelWidgetType::unfilledBox, 1400, 1000)->updateIsVisible(false, false);
  // The hits are listed from the top layer down: "locked" was added after "free", so it comes
  // first.
  EXPECT_EQ(band(900, 900, 1600, 1200), (QStringList{"locked", "free"}));
  registry().selectAllWidgets();
  EXPECT_EQ(registry().collidingWidgets, QStringList{"free"});
  EXPECT_EQ(registry().currentWidgetController(), registry().element("free"));
}

TEST_F(RegistryTest, TheLastOfThePositionsHitBecomesCurrentAndIsFocusedPerHit) {
  TestElement *a = addKind("a", LabelWidgetType::unfilledBox, 1000, 1000);
  TestElement *b = addKind("b", LabelWidgetType::unfilledBox, 1050, 1050);
  int focusA = 0, focusB = 0, highlightA = 0;
  a->requestFocus = [&] { ++focusA; };
  b->requestFocus = [&] { ++focusB; };
  a->highLightWidget = [&] { ++highlightA; };
  EXPECT_EQ(band(900, 900, 1300, 1300), (QStringList{"b", "a"}));
  EXPECT_EQ(registry().currentWidgetController(), b);
  // Two hits make two focus requests, and both go to b, the element that ends up current. The
  // other hit, a, is highlighted but not focused.
  EXPECT_EQ(focusB, 2);
  EXPECT_EQ(focusA, 0);
  EXPECT_EQ(highlightA, 1);
  // Geometry is read live: moved away since the drag began, a is missed.
  registry().updateCurrentWidgetsPositions();
  // The move comes after the positions were noted, where a is still at 1000. A check against those
  // noted positions would select it again.
  a->setXPos(6000);
  registry().checkForCollisions(900, 900, 1300, 1300);
  EXPECT_EQ(registry().collidingWidgets, QStringList{"b"});
}

TEST_F(RegistryTest, WithinOneDragOnlyElementsTakenInOrLetGoAreAskedAgain) {
  TestElement *a = addKind("a", LabelWidgetType::unfilledBox, 1000, 1000);
  TestElement *b = addKind("b", LabelWidgetType::unfilledBox, 1200, 1000);
  TestElement *far = addKind("far", LabelWidgetType::unfilledBox, 3000, 3000);
  std::map<QString, int> shown, hidden;
  for (TestElement *element : {a, b, far}) {
    // The uuid is copied into each hook, while the counters are shared by reference and so can be
    // cleared between the steps.
    element->highLightWidget = [&shown, id = element->uuid()] { ++shown[id]; };
    element->unHighLightWidget = [&hidden, id = element->uuid()] { ++hidden[id]; };
  }
  // The drag starts: every element is asked once.
  EXPECT_EQ(band(900, 900, 1150, 1150), QStringList{"a"});
  // One call for each element: a is inside the band and is highlighted, b and far are outside and
  // are told to drop their highlight.
  EXPECT_EQ(shown["a"] + hidden["b"] + hidden["far"], 3);
  // The band grows over b: only b is asked.
  shown.clear();
  // Clearing also removes the keys that reading with [] creates, which matters because the whole
  // maps are compared below: an extra entry for a would fail the test.
  hidden.clear();
  registry().checkForCollisions(900, 900, 1350, 1150);
  EXPECT_EQ(registry().collidingWidgets, (QStringList{"b", "a"}));
  EXPECT_EQ(shown, (std::map<QString, int>{{"b", 1}}));
  EXPECT_TRUE(hidden.empty());
  // Anything else the registry does in between (here select all) and every element is
  // asked again: far loses the highlight select all gave it.
  registry().selectAllWidgets();
  // Drops the calls made by select all itself, so that only those of the next check are counted.
  // That check uses the same band as before, yet every element has to be asked.
  shown.clear();
  hidden.clear();
  registry().checkForCollisions(900, 900, 1350, 1150);
  EXPECT_EQ(shown["a"] + shown["b"], 2);
  EXPECT_EQ(hidden["far"], 1);
}

// The move is a pointer to a member function, so that one loop can run all four moves;
// notifications is the expected number of change signals.
struct LayerCase {
  const char *name;
  const char *current;
  void (WidgetManager::*move)();
  QStringList after;
  int notifications;
};

TEST_F(RegistryTest, LayerMovesAtTheEndsAndTheirNotifications) {
  // At the ends the moves differ: a single step that cannot go further is silent, while a move to
  // the very back or front signals once even if the order stays the same.
  const std::vector<LayerCase> cases = {
      {"previous on the bottom", "a", &WidgetManager::bringToPreviousLayer, {"a", "b", "c"}, 0},
      {"next on the top", "c", &WidgetManager::bringToNextLayer, {"a", "b", "c"}, 0},
      {"back on the bottom", "a", &WidgetManager::bringToBack, {"a", "b", "c"}, 1},
      {"front on the top", "c", &WidgetManager::bringToFront, {"a", "b", "c"}, 1},
      {"next from the bottom", "a", &WidgetManager::bringToNextLayer, {"b", "a", "c"}, 1},
      {"previous from the top", "c", &WidgetManager::bringToPreviousLayer, {"a", "c", "b"}, 1},
      {"front from the bottom", "a", &WidgetManager::bringToFront, {"b", "c", "a"}, 1},
      {"back from the top", "c", &WidgetManager::bringToBack, {"c", "a", "b"}, 1},
  };
  for (const LayerCase &c : cases) {
    // Each case starts again from a, b, c, as the previous one may have reordered them.
    registry().clearLabelItems();
    for (const char *id : {"a", "b", "c"})
      addKind(id, LabelWidgetType::unfilledBox);
    registry().setCurrentWidgetController(registry().element(c.current));
    // Created after the elements are added and one is made current, so that signals from the setup
    // are not counted.
    QSignalSpy spy(&registry(), &WidgetManager::changed);
    (registry().*c.move)();
    EXPECT_EQ(layers(), c.after) << c.name;
    EXPECT_EQ(spy.count(), c.notifications) << c.name;
  }
}

TEST_F(RegistryTest, DeletingASelectionLeavesTheCurrentElementOutsideIt) {
  for (const char *id : {"a", "b", "c"})
    addKind(id, LabelWidgetType::unfilledBox);
  registry().addCollidingWidget("a");
  registry().addCollidingWidget("b");
  registry().setCurrentWidgetController(registry().element("c"));
  QStringList removed;
  bool panelShown = false;
  // The selection wins over the current element: a and b go, while c stays in the layers but is no
  // longer current. The first callback receives the removed elements, the second asks for the
  // panel to be shown.
  registry().removeCurrentWidget(
      [&](const WidgetManager::Elements &elements) {
        for (const auto &element : elements)
          removed.append(element->uuid());
      },
      [&] { panelShown = true; });
  EXPECT_EQ(removed, (QStringList{"a", "b"}));
  EXPECT_EQ(layers(), QStringList{"c"});
  EXPECT_EQ(registry().currentWidgetController(), nullptr);
  EXPECT_TRUE(registry().collidingWidgets.isEmpty());
  EXPECT_TRUE(panelShown);
}

TEST_F(RegistryTest, GroupingNamesEarlierGroupMembersButRewritesOnlyTheSelected) {
  TestElement *a = addKind("A", LabelWidgetType::unfilledBox);
  TestElement *b = addKind("B", LabelWidgetType::unfilledBox);
  TestElement *c = addKind("C", LabelWidgetType::unfilledBox);
  for (TestElement *member : {b, c}) {
    // Sets up an earlier group of B and C by hand, without selecting them.
    member->setIsGrouped(true);
    member->setGroupWith({"B", "C"});
  }
  registry().addCollidingWidget("A");
  registry().addCollidingWidget("B");
  registry().groupWidgets();
  // Only A and B are selected, but B brings in the names of its earlier group, so C is listed too.
  // C itself is not selected and keeps its old list.
  EXPECT_EQ(a->groupWith(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(b->groupWith(), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(a->isGrouped());
  EXPECT_EQ(c->groupWith(), (QStringList{"B", "C"}));
  registry().setCurrentWidgetController(a);
  // Cancelling follows the list of the current element, which names A, B and C, so C is released
  // as well although its own list never named A.
  registry().cancelGroupWidgets();
  for (TestElement *member : {a, b, c}) {
    EXPECT_FALSE(member->isGrouped()) << member->uuid().toStdString();
    EXPECT_TRUE(member->groupWith().isEmpty()) << member->uuid().toStdString();
  }
}

TEST_F(RegistryTest, ADuplicateIsNumberedFromItsDescriptionWithoutTheTrailingNumber) {
  struct Case {
    const char *source;
    const char *copyStartsWith;
  };
  for (const Case &c : {Case{"Word 12", "Word "}, Case{"Lot 7 12", "Lot 7 "}}) {
    auto copy = std::make_shared<TestTextElement>(&editor, QString("copy of ") + c.source);
    // The duplicate mark in the values is what makes the registry give the copy a new number. Only
    // the last number is replaced: "Lot 7 12" keeps its 7.
    editor.addLabelItem(copy, Json{{"values", {{"description", c.source}}}, {"isDuplicate", true}});
    EXPECT_TRUE(copy->description().startsWith(c.copyStartsWith)) << copy->description().toStdString();
    EXPECT_NE(copy->description(), c.source);
    const QString number = copy->description().mid(int(strlen(c.copyStartsWith)));
    bool isNumber = false;
    // The conversion also fails on empty text, so a copy left without a number is caught here.
    number.toInt(&isNumber);
    EXPECT_TRUE(isNumber) << copy->description().toStdString();
  }
}

TEST_F(RegistryTest, TwoSelectedElementsMakeNoGuidesAndKeepEarlierOnes) {
  addKind("a", LabelWidgetType::unfilledBox, 1000, 1000);
  addKind("b", LabelWidgetType::unfilledBox, 1000, 1300);
  registry().setCurrentWidgetController(registry().element("a"));
  editor.updateSnappingLines();
  const std::vector<SnapGuide> guides = registry().snappingLines;
  // With no guides to begin with, the comparison at the end would hold even if they had been
  // wiped.
  ASSERT_FALSE(guides.empty());
  registry().addCollidingWidget("a");
  registry().addCollidingWidget("b");
  // Moves a away from its old place, so guides worked out anew would differ from the saved ones.
  registry().element("a")->setXPos(1500);
  editor.updateSnappingLines();
  EXPECT_EQ(registry().snappingLines, guides);
}

TEST_F(RegistryTest, RemovingAnObjectLeavesAnotherUnderItsUuid) {
  auto first = std::make_shared<TestElement>(&editor, "x", LabelWidgetType::qrCode);
  editor.addLabelItem(first, placed("x", 1000, 1000, 100, 100));
  auto second = std::make_shared<TestElement>(&editor, "x", LabelWidgetType::dataMatrix);
  registry().replaceLabelItem("x", second);
  // The first object is no longer registered, though its uuid is in use by the second. Removal has
  // to compare the object; going by uuid alone would take out the wrong element.
  registry().removeAWidget(first.get());
  EXPECT_EQ(registry().element("x"), second.get());
  EXPECT_EQ(layers(), QStringList{"x"});
  EXPECT_TRUE(registryConsistent());
  registry().removeAWidget(second.get());
  EXPECT_EQ(registry().labelItems.size(), 0);
  EXPECT_TRUE(registry().labelItemsDisplay.isEmpty());
}

}  // namespace
