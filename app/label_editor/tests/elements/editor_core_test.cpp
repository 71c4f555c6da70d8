/*
 * Exercises the editor's state outside single elements: the undo list, adding and selecting
 * elements, label settings, shared data links and id generation. Elements added through the
 * fixture go to the editor, which records the addition, numbers descriptions and moves focus after
 * a delay. Tests that depend on that delay advance the fixture's clock by hand instead of waiting.
 * Most tests read the newest undo entry, which is at the front of the list.
 */
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/utils/id_editor.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace {

using Json = nlohmann::ordered_json;

class UndoListTest : public EditorFixture {};

TEST_F(UndoListTest, NewestFirstAndThe129thEntryDropsTheOldest) {
  UndoRedoController *undo = editor.undoRedoController();
  // Entries are numbered 0 to 128 and the list holds 128, so adding the last one pushes out number
  // 0. That leaves 128 at the front and 1 at the back.
  for (int i = 0; i < 129; ++i) {
    UndoEntry entry;
    entry.data = {{"type", "label"}, {"n", i}};
    undo->addUndoItem(std::move(entry));
  }
  // Fatal, because first() and last() must not be called on an empty list.
  ASSERT_EQ(undo->undoList().size(), 128);
  EXPECT_EQ(undo->undoList().first().data.at("n"), 128);
  EXPECT_EQ(undo->undoList().last().data.at("n"), 1);
  EXPECT_TRUE(editor.isDocumentDirty());
  EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
}

TEST_F(UndoListTest, MultiUpdateHoldsEachElementsValues) {
  TestTextElement *a = addText("a", 1000, 1000);
  TestTextElement *b = addText("b", 2000, 2000);
  editor.undoRedoController()->addMultiUpdateSnapshot({"a", "b"});
  // Moved after the snapshot on purpose: the entry must still say 1000, which shows that it holds
  // copied values and not a view of the live element.
  a->setXPos(1500);
  const UndoEntry &entry = editor.undoRedoController()->undoList().first();
  EXPECT_EQ(entry.type(), "multiUpdate");
  EXPECT_EQ(entry.data.at("widgets"), Json::array({"a", "b"}));
  const Json &values = entry.data.at("multiWidgetValues");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].at("uuid"), "a");
  EXPECT_EQ(values[0].at("allValues").at("values").at("xPos"), 1000.0);
  EXPECT_EQ(values[1].at("allValues").at("values").at("xPos"), b->xPos());
  // An id that is not in the editor throws instead of being left out of the entry.
  EXPECT_THROW(editor.undoRedoController()->addMultiUpdateSnapshot({"missing"}), std::out_of_range);
}

TEST_F(UndoListTest, AdditionsAndTheirBatch) {
  UndoRedoController *undo = editor.undoRedoController();
  TestTextElement *added = addText("a");
  ASSERT_EQ(undo->undoList().size(), 1);
  EXPECT_EQ(undo->undoList().first().type(), "addition");
  // An addition entry holds the element object itself, not just its values.
  EXPECT_EQ(undo->undoList().first().elements.front().get(), added);

  // Between begin and end, additions are collected without touching the list. The count stays 1
  // while b and c are added, then grows by a single entry that holds both.
  undo->beginAdditionBatch();
  addText("b");
  addText("c");
  EXPECT_EQ(undo->undoList().size(), 1);
  undo->endAdditionBatch();
  ASSERT_EQ(undo->undoList().size(), 2);
  EXPECT_EQ(undo->undoList().first().type(), "multiAddition");
  EXPECT_EQ(undo->undoList().first().elements.size(), 2u);
}

TEST_F(UndoListTest, AddingWithoutStoredValuesFocusesAfterFiftyMilliseconds) {
  TestTextElement *first = addText("a");
  int unhighlighted = 0;
  first->unHighLightWidget = [&unhighlighted] { ++unhighlighted; };
  // Puts the first element in the selection, so that the later focus change has something to
  // clear.
  editor.widgetManager()->addCollidingWidget("a");
  auto fresh = std::make_shared<TestTextElement>(&editor, "b");
  int focused = 0;
  fresh->requestFocus = [&focused] { ++focused; };
  // Passing no stored values marks the element as newly made, and that is what schedules the
  // focus.
  editor.addLabelItem(fresh);
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.last().get(), fresh.get());
  // One millisecond short of the delay nothing may have happened; the next one fires the focus,
  // which also unhighlights the old selection and empties it.
  clock.advance(49);
  EXPECT_EQ(focused, 0);
  clock.advance(1);
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(unhighlighted, 1);
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
}

TEST_F(UndoListTest, DuplicatesAreNumberedAfterTheirRestore) {
  addText("a")->updateDescription("Price 4", false);
  auto copy = std::make_shared<TestTextElement>(&editor, "b");
  // The restore first writes "Price 4"; the duplicate step then keeps the text and raises the
  // number to 5. In the other order the restore would overwrite the new number.
  editor.addLabelItem(copy, Json{{"values", {{"description", "Price 4"}}}, {"isDuplicate", true}});
  EXPECT_EQ(copy->description(), "Price 5");
  auto blank = std::make_shared<TestTextElement>(&editor, "c");
  editor.addLabelItem(blank, Json{{"values", {{"description", "  "}}}});
  // A description of blanks counts as none and gets the default text, numbered after the highest
  // one present, which is now 5.
  EXPECT_EQ(blank->description(), "Text Widget 6");
}

TEST_F(UndoListTest, GroupDragSkipsLockedAndTheDraggedElement) {
  TestTextElement *a = addText("a", 1000, 1000);
  TestTextElement *b = addText("b", 2000, 2000);
  TestTextElement *c = addText("c", 3000, 3000);
  c->updateIsLocked(true);
  for (const char *id : {"a", "b", "c"})
    editor.widgetManager()->addCollidingWidget(id);
  // The dragged element is left out because this call only carries the others along; including it
  // would apply its movement twice. Locked elements stay although they are selected.
  editor.draggingMultipleWidgets("a", 10, 20);
  EXPECT_EQ(a->xPos(), 1000.0);
  EXPECT_EQ(b->xPos(), 2010.0);
  EXPECT_EQ(b->yPos(), 2020.0);
  EXPECT_EQ(c->xPos(), 3000.0);
}

TEST_F(UndoListTest, EditorViewState) {
  editor.setZoom(4);
  EXPECT_EQ(editor.labelSnappingDistance(), 0.5);
  editor.updateCanvasRotation(90);
  // 45 is not accepted, and the previous 90 remains.
  editor.updateCanvasRotation(45);
  EXPECT_EQ(editor.canvasRotation(), 90);
}

TEST(LabelSettingsTest, TwentyOneKeysInOrder) {
  LabelSettingsManager settings;
  const char *keys[] = {"isContinuousPaper", "labelSeparateType", "printMode",    "numRows",
                        "numCols",           "rowsGaps",          "colsGaps",     "paperShape",
                        "paperCornerRadius", "labelWidth",        "labelHeight",  "paperWidth",
                        "manualPaperSize",   "paperLeftMargin",   "printDensity", "printSpeed",
                        "printAmount",       "printCopies",       "offsetTop",    "offsetLeft",
                        "barcodePrintMode"};
  const Json json = settings.toJson();
  ASSERT_EQ(json.size(), std::size(keys));
  int i = 0;
  for (auto it = json.begin(); it != json.end(); ++it)
    EXPECT_EQ(it.key(), keys[i++]);
  // The dump is searched because a comparison of values would not tell 104 from 104.0.
  EXPECT_EQ(json.dump().find("\"labelWidth\":104.0") != std::string::npos, true);
  EXPECT_EQ(json.at("barcodePrintMode"), "image");
  EXPECT_EQ(json.at("numRows"), 1);
}

TEST_F(UndoListTest, SharedVariablesOfTheDocument) {
  DataLinker *linker = editor.dataLinker();
  auto variable = std::make_shared<SharedVariableLinkInformation>();
  variable->updateSharedVariableName("lot");
  linker->addSharedLinker(variable);
  EXPECT_EQ(linker->getSharedLinker("lot"), variable);
  // An unknown name gives an empty pointer, so callers have to check the result.
  EXPECT_FALSE(linker->getSharedLinker("other"));
  // All three are moved off their defaults first, otherwise the reset below would prove nothing.
  linker->sharedExcelFilePath = "book.xlsx";
  linker->excelUseFirstRowAsHeader = false;
  linker->currentRecordIndex = 4;
  linker->removeAllLinkers();
  EXPECT_TRUE(linker->sharedLinkers.empty());
  EXPECT_TRUE(linker->sharedExcelFilePath.isEmpty());
  EXPECT_TRUE(linker->excelUseFirstRowAsHeader);
  EXPECT_EQ(linker->currentRecordIndex, 0);
}

class IdTest : public EditorFixture {};

TEST_F(IdTest, GeneratedIdsAreFreshVersionFourUuids) {
  // The fixed 4 opening the third group is the UUID version; the 8, 9, a or b opening the fourth
  // is the variant.
  static const QRegularExpression form(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  const QString id = IDEditor::generateID(editor);
  EXPECT_EQ(id.size(), 36);
  EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();

  addText("11111111-1111-4111-8111-111111111111");
  QStringList draws{"11111111-1111-4111-8111-111111111111", "11111111-1111-4111-8111-111111111111",
                    "22222222-2222-4222-8222-222222222222"};
  int calls = 0;
  // The injected source returns a taken id twice and then a free one, so the generator has to draw
  // three times. A fourth draw would run past the end of the list.
  const QString fresh = IDEditor::generateID(editor, [&] { return draws[calls++]; });
  EXPECT_EQ(fresh, "22222222-2222-4222-8222-222222222222");
  EXPECT_EQ(calls, 3);
}

TEST(IdStartupStringTest, FixedAcrossCallsAndRuns) {
  EXPECT_EQ(IDEditor::stringToSeed(), 478u);
  const QString text = IDEditor::generateRandomString();
  EXPECT_EQ(text.size(), 32);
  EXPECT_EQ(IDEditor::generateRandomString(), text);
  static const QRegularExpression alphabet(QStringLiteral("^[a-z0-9_-]{32}$"));
  EXPECT_TRUE(alphabet.match(text).hasMatch());
  // The generator is seeded, so every process draws this same text.
  EXPECT_EQ(text, QStringLiteral("xrl18v62dzmt5zrkjyjud9hxhw-utrpk"));
}

}  // namespace
