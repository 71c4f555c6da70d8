/*
 * Runs edits through an editor fixture and checks what undo and redo then do to the elements, the
 * layer order, the label settings and the sidebar. Edits leave entries in the undo list, newest
 * first; undo takes the newest off and puts its inverse on the redo list, and redo goes the other
 * way. Most tests empty both lists after their setup, so that the entries they look at come from
 * the edits under test. The last test mixes random edits and compares the whole document state
 * before and after undoing and redoing everything.
 */
#include "editor_ops_fixture.h"

#include <QRandomGenerator>

#include <cmath>
#include <functional>
#include <map>

namespace {

class HistoryTest : public EditorOpsTest {
 protected:
  // Adds copies of the elements in one batch, as a paste does.
  std::vector<std::shared_ptr<TestElement>> pasteBatch(const QStringList &ids) {
    // Keeps the new elements alive for the caller, who can then compare their addresses or set
    // hooks on them. The number of ids decides what the closing call records: several give one
    // "multiAddition", one gives a plain "addition", and none gives no entry.
    std::vector<std::shared_ptr<TestElement>> made;
    history().beginAdditionBatch();
    for (const QString &id : ids) {
      auto element = std::make_shared<TestElement>(&editor, id, LabelWidgetType::unfilledBox);
      editor.addLabelItem(element, placed(id, 1500, 1500, 50, 50));
      made.push_back(element);
    }
    history().endAdditionBatch();
    return made;
  }
};

TEST_F(HistoryTest, EmptyListsDoNothingAndMarkNothing) {
  openFreshTab();
  history().undo();
  history().redo();
  EXPECT_FALSE(activeTabUnsaved());
  EXPECT_TRUE(history().undoList().isEmpty());
}

TEST_F(HistoryTest, UndoMovesTheInverseToRedoAndANewEditEmptiesRedo) {
  TestElement *box = addKind("box", LabelWidgetType::unfilledBox, 1000, 1000);
  // Empties the lists so that the two undos below can only meet the two moves.
  history().clear();
  box->updatePosition(1100, 1000);
  box->updatePosition(1200, 1000);
  history().undo();
  EXPECT_EQ(box->xPos(), 1100.0);
  history().undo();
  EXPECT_EQ(box->xPos(), 1000.0);
  history().redo();
  EXPECT_EQ(box->xPos(), 1100.0);
  // Two undos and one redo leave one inverse waiting. It must be there before the next move, or
  // the check that a new edit empties the list would prove nothing.
  EXPECT_EQ(history().redoList().size(), 1);
  box->updatePosition(1300, 1000);
  EXPECT_TRUE(history().redoList().isEmpty());
}

TEST_F(HistoryTest, ABatchOfThreeIsOneStepThatComesBackWithTheSameObjects) {
  history().clear();
  const auto made = pasteBatch({"p1", "p2", "p3"});
  ASSERT_EQ(undoTypes(), QStringList{"multiAddition"});
  history().undo();
  EXPECT_TRUE(layers().isEmpty());
  history().redo();
  EXPECT_EQ(layers(), (QStringList{"p1", "p2", "p3"}));
  // The addresses are compared, not just the uuids: redo has to put back the same objects rather
  // than build equal ones.
  for (const auto &element : made)
    EXPECT_EQ(registry().element(element->uuid()), element.get());
}

TEST_F(HistoryTest, ABatchOfOneIsAnAdditionAndAnEmptyBatchRecordsNothing) {
  history().clear();
  pasteBatch({"only"});
  EXPECT_EQ(undoTypes(), QStringList{"addition"});
  history().undo();
  ASSERT_EQ(history().redoList().size(), 1);
  // An empty batch must not count as a new edit. If it did, it would empty the redo list and the
  // undone addition could no longer be redone.
  pasteBatch({});
  EXPECT_TRUE(history().undoList().isEmpty());
  EXPECT_EQ(history().redoList().size(), 1);
}

TEST_F(HistoryTest, AnUndoneDeletionComesBackOnTopOfTheLayers) {
  for (const char *id : {"a", "b", "c"})
    addKind(id, LabelWidgetType::unfilledBox);
  registry().setCurrentWidgetController(registry().element("a"));
  editor.removeCurrentWidget();
  EXPECT_EQ(layers(), (QStringList{"b", "c"}));
  EXPECT_EQ(editor.sidebarContent()->content().kind, SidebarContent::Kind::labelSettings);
  history().undo();
  // "a" was at the bottom before its removal, but it returns on top: the deletion's undo gives
  // back the element, not its old layer.
  EXPECT_EQ(layers(), (QStringList{"b", "c", "a"}));
  history().redo();
  EXPECT_EQ(layers(), (QStringList{"b", "c"}));
}

TEST_F(HistoryTest, ALayerOrderKeepsALaterElementAboveTheListed) {
  for (const char *id : {"a", "b"})
    addKind(id, LabelWidgetType::unfilledBox);
  registry().setCurrentWidgetController(registry().element("a"));
  editor.bringToFront();
  EXPECT_EQ(layers(), (QStringList{"b", "a"}));
  // Takes a copy, because the list it comes from is cleared before the entry is used again.
  const UndoEntry recorded = history().undoList().first();
  ASSERT_EQ(recorded.type(), "layerOrder");
  // An element added later, then sent to the bottom.
  addKind("late", LabelWidgetType::unfilledBox);
  registry().setCurrentWidgetController(registry().element("late"));
  registry().bringToBack();
  EXPECT_EQ(layers(), (QStringList{"late", "b", "a"}));
  history().clear();
  // Puts back an entry that knows only a and b while the layers are late, b, a. Undo restores the
  // listed a, b and leaves the unlisted element above them, even though it was at the bottom. Redo
  // returns to the full order that stood just before the undo.
  history().addUndoItem(recorded);
  history().undo();
  EXPECT_EQ(layers(), (QStringList{"a", "b", "late"}));
  history().redo();
  EXPECT_EQ(layers(), (QStringList{"late", "b", "a"}));
}

TEST_F(HistoryTest, UndoingLabelSettingsKeepsTheSelectedElementsPanel) {
  TestElement *box = addKind("box", LabelWidgetType::unfilledBox);
  editor.updateBarcodePrintMode(BarcodePrintMode::command);
  // Selecting after the settings change makes the element's panel the one on show when the undo
  // runs, so the undo has a panel it could wrongly replace.
  editor.setCurrentWidgetController(box);
  history().undo();
  EXPECT_EQ(editor.settingsManager()->barcodePrintMode, BarcodePrintMode::image);
  EXPECT_EQ(editor.sidebarContent()->content().element, box);
  history().redo();
  EXPECT_EQ(editor.settingsManager()->barcodePrintMode, BarcodePrintMode::command);
  editor.clearSelection();
  history().undo();
  EXPECT_EQ(editor.sidebarContent()->content().kind, SidebarContent::Kind::labelSettings);
}

TEST_F(HistoryTest, ALoadedDocumentLeavesOneAdditionPerElementUpTo128) {
  struct Case {
    int elements;
    int entries;
  };
  // The second case goes past the cap: 200 additions leave 128 entries, and the newest, for e199,
  // is still first.
  for (const Case c : {Case{3, 3}, Case{200, 128}}) {
    editor.clearLabelItems();
    for (int i = 0; i < c.elements; ++i) {
      const QString id = QStringLiteral("e%1").arg(i);
      editor.addLabelItem(std::make_shared<TestElement>(&editor, id, LabelWidgetType::unfilledBox),
                          placed(id, 1000 + i, 1000, 50, 50));
    }
    ASSERT_EQ(history().undoList().size(), c.entries) << c.elements;
    EXPECT_EQ(history().undoList().first().elements.front()->uuid(),
              QStringLiteral("e%1").arg(c.elements - 1));
    EXPECT_TRUE(history().redoList().isEmpty());
  }
  // Of the 200, undo takes off the last 128, newest first; the first 72 stay.
  for (int i = 0; i < 129; ++i)
    history().undo();
  // There were 129 undos for 128 entries, so the last one found an empty list and did nothing. 200
  // - 128 = 72 elements remain, e0 to e71. The next redo therefore starts with e72, whose addition
  // was the last one undone.
  EXPECT_EQ(registry().labelItems.size(), 72);
  EXPECT_TRUE(registry().labelItems.contains("e71"));
  history().redo();
  EXPECT_EQ(layers().last(), "e72");
}

TEST_F(HistoryTest, AnUndoOfAMissingElementIsLoggedAndDropped) {
  TestElement *box = addKind("box", LabelWidgetType::unfilledBox);
  box->updatePosition(1200, 1000);
  // Removes the element directly in the registry, so the newest entry, the move, refers to an
  // element that is no longer there. The list is counted after this, so that the difference comes
  // from the undo alone.
  registry().removeAWidget(box);
  const int before = int(history().undoList().size());
  history().undo();
  EXPECT_EQ(history().undoList().size(), before - 1);
  EXPECT_TRUE(history().redoList().isEmpty());
}

// Equal maps, numbers within 1e-6 (a restored position passes through millimetres).
bool historyValuesNear(const nlohmann::ordered_json &a, const nlohmann::ordered_json &b) {
  // Numbers are compared before the types, because the JSON library keeps integers and floating
  // point values as different types: 1200 and 1200.0 would otherwise fail the type check below.
  if (a.is_number() && b.is_number())
    return std::abs(a.get<double>() - b.get<double>()) < 1e-6;
  if (a.type() != b.type() || a.size() != b.size())
    return false;
  if (a.is_object()) {
    // With the sizes already equal, finding each key of a in b is enough to show that the keys are
    // the same. Their order does not matter.
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !historyValuesNear(it.value(), b.at(it.key())))
        return false;
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!historyValuesNear(a[i], b[i]))
        return false;
    return true;
  }
  // Strings, booleans and nulls reach this line and must match exactly.
  return a == b;
}

// The document's state that undo must give back.
struct DocumentState {
  QStringList layers;
  std::map<QString, nlohmann::ordered_json> values;
  nlohmann::ordered_json settings;
  bool operator==(const DocumentState &other) const {
    // The settings must be exactly equal; only the element values get the numeric tolerance. The
    // size check lets the loop below look in one direction only.
    if (layers != other.layers || settings != other.settings || values.size() != other.values.size())
      return false;
    for (const auto &[id, stored] : values) {
      const auto it = other.values.find(id);
      if (it == other.values.end() || !historyValuesNear(stored, it->second))
        return false;
    }
    return true;
  }
};

// GoogleTest finds this by its name and argument type and calls it when a comparison fails, so
// that the message shows layers, settings and values in readable form.
void PrintTo(const DocumentState &s, std::ostream *out) {
  *out << s.layers.join(',').toStdString() << " | " << s.settings.dump() << "\n";
  for (const auto &[id, values] : s.values)
    *out << id.toStdString() << ": " << values.dump() << "\n";
}

TEST_F(HistoryTest, RandomEditsUndoneAndRedoneGiveTheStartAndTheEnd) {
  const auto state = [&] {
    DocumentState s;
    s.layers = layers();
    for (const QString &id : registry().labelItems.keys())
      s.values[id] = registry().element(id)->returnCopyValues();
    s.settings = editor.settingsManager()->toJson();
    return s;
  };
  for (const char *id : {"a", "b", "c"})
    addKind(id, LabelWidgetType::unfilledBox, 1000, 1000);
  history().clear();
  const DocumentState start = state();
  // The seed is fixed, so a failing sequence can be run again.
  QRandomGenerator random(20261216);
  // Numbers the new ids and is never reset, so an id is not used again after its element is
  // deleted, and history entries cannot mix up two objects.
  int made = 0;
  int steps = 0;
  const auto anyElement = [&]() -> WidgetSpecificController * {
    const QStringList ids = registry().labelItems.keys();
    return ids.isEmpty() ? nullptr : registry().element(ids[int(random.bounded(ids.size()))]);
  };
  // A copy as an element's own duplicate makes it: a new uuid, marked as a duplicate.
  const std::function<void(WidgetSpecificController *)> makeCopyable = [&](WidgetSpecificController *source) {
    // The hook holds a plain pointer to the element it is stored in. Each copy gets the hook as
    // well, so copies can be duplicated in later steps; the function has to be a std::function to
    // be able to name itself.
    source->copyCurrentWidget = [&, source] {
      const QString id = QStringLiteral("c%1").arg(made++);
      Json values = source->returnCopyValues();
      values["uuid"] = id.toStdString();
      values["isDuplicate"] = true;
      auto copy = std::make_shared<TestElement>(&editor, id, LabelWidgetType::unfilledBox);
      makeCopyable(copy.get());
      editor.addLabelItem(copy, values);
    };
  };
  for (const QString &id : registry().labelItems.keys())
    makeCopyable(registry().element(id));
  while (steps < 100) {
    WidgetSpecificController *element = anyElement();
    const int kind = int(random.bounded(12));
    // Kinds 0 to 7 need an element. On an empty document they are drawn again without counting as
    // a step; kinds 8 to 11 work without one, so the loop still gets to 100.
    if (!element && kind < 8)
      continue;
    ++steps;
    switch (kind) {
      case 0:
        element->updatePosition(1000 + random.bounded(500), 1000 + random.bounded(500));
        break;
      case 1:
        element->updateIsLocked(!element->isLocked());
        break;
      case 2:
        element->updateDescription(QStringLiteral("d%1").arg(steps));
        break;
      case 3: {
        const QStringList ids = registry().labelItems.keys().mid(0, 2);
        // The snapshot has to come before the moves, as it must hold the old positions.
        history().addMultiUpdateSnapshot(ids);
        for (const QString &id : ids)
          registry().element(id)->updatePosition(1200 + steps, 1200, false);
        break;
      }
      case 4:
        registry().setCurrentWidgetController(element);
        random.bounded(2) ? editor.bringToFront() : editor.bringToBack();
        break;
      case 5:
        registry().setCurrentWidgetController(element);
        random.bounded(2) ? editor.bringToNextLayer() : editor.bringToPreviousLayer();
        break;
      case 6:
        registry().setCurrentWidgetController(element);
        editor.removeCurrentWidget();
        break;
      case 7: {
        // Duplicates: the element alone, or a selection of two holding it.
        registry().collidingWidgets.clear();
        const QStringList ids = registry().labelItems.keys();
        if (ids.size() >= 2 && random.bounded(2)) {
          // The partner is the first id, or the last if the first is the element itself, so with
          // two or more ids the selection holds two different elements.
          registry().addCollidingWidget(element->uuid());
          registry().addCollidingWidget(ids.first() == element->uuid() ? ids.last() : ids.first());
        }
        editor.copySelectedWidgets(element);
        // Leaves no selection behind, since a later removal would take the selected elements
        // instead of the current one.
        registry().collidingWidgets.clear();
        break;
      }
      case 8: {
        // A new element from the toolbar: recorded once its focus pause is over.
        auto fresh = std::make_shared<TestElement>(&editor, QStringLiteral("t%1").arg(made++),
                                                   LabelWidgetType::unfilledBox);
        makeCopyable(fresh.get());
        editor.addLabelItem(fresh);
        // Lets the pause run out before the next step, so the addition enters the history ahead of
        // later edits.
        clock.advance(50);
        break;
      }
      case 9:
        for (const auto &pasted :
             pasteBatch({QStringLiteral("n%1").arg(made), QStringLiteral("n%1").arg(made + 1)}))
          makeCopyable(pasted.get());
        // Both ids were built from the old value, made and made + 1, so the counter moves on by
        // two.
        made += 2;
        break;
      case 10: {
        // The label dialog: the settings before, then the change.
        UndoEntry entry;
        entry.data["type"] = "label";
        entry.data["labelsetting"] = editor.settingsManager()->toJson();
        // The entry carries the settings as they were, so it is filled and added before the width
        // changes.
        history().addUndoItem(std::move(entry));
        editor.settingsManager()->updateLabelWidth(40 + steps);
        break;
      }
      default:
        editor.updateBarcodePrintMode(editor.settingsManager()->barcodePrintMode == BarcodePrintMode::image
                                          ? BarcodePrintMode::command
                                          : BarcodePrintMode::image);
        break;
    }
  }
  // At the cap the oldest entries are dropped, and undoing everything would then stop short of the
  // start state.
  ASSERT_LE(history().undoList().size(), UndoRedoController::maxUndoEntries);
  const DocumentState end = state();
  while (!history().undoList().isEmpty())
    history().undo();
  EXPECT_EQ(state(), start);
  EXPECT_TRUE(registryConsistent());
  // The redo list now holds the whole run, so emptying it must lead back to the end state.
  while (!history().redoList().isEmpty())
    history().redo();
  EXPECT_EQ(state(), end);
  EXPECT_TRUE(registryConsistent());
}

}  // namespace
