/*
 * Exercises the undo and redo stacks of a label document through the controller's public calls. A
 * recorded state is a copy of the document from before a change; undo puts it back and moves the
 * current document to the redo stack. Because edits change live shapes and linkers in place, many
 * tests check that such an edit cannot reach a recorded state. Others cover what a step restores,
 * such as shared variables, selection and RFID content, and what it leaves alone. The last ones
 * cover changes that are recorded after the fact or through the document itself.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_undo_fixture.h"

#include <QSignalSpy>

#include <cmath>

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

class MobileUndo : public MobileUndoFixture {};

// The 129 pushes record widths 104, 101, 102 and so on up to 228, while the live width ends at
// 229. The limit of 128 drops the 104, which leaves 101 at the front.
TEST_F(MobileUndo, TheStackKeepsTheNewest128StatesAndUndoesBackToTheFirstChange) {
  for (int i = 1; i <= 129; ++i) {
    edit([&] { controller.document().setLabelWidth(100 + i); });
  }
  EXPECT_EQ(controller.document().undoStack().size(), 128u);
  // The oldest state (the document before the first change, width 104) is gone.
  EXPECT_EQ(controller.document().undoStack().front()->labelWidth, 101.0);
  // Each undo takes one state from the back and adds one to the redo stack, so 128 of them end at
  // width 101 with 128 steps to redo.
  for (int i = 0; i < 128; ++i) {
    controller.document().undo();
  }
  EXPECT_EQ(controller.document().labelWidth(), 101.0);
  EXPECT_FALSE(controller.document().canUndo());
  EXPECT_TRUE(controller.document().canRedo());
  EXPECT_EQ(controller.document().redoStack().size(), 128u);
  controller.document().undo();  // nothing left: nothing changes
  EXPECT_EQ(controller.document().labelWidth(), 101.0);
  EXPECT_EQ(controller.document().redoStack().size(), 128u);
}

TEST_F(MobileUndo, StacksAndFlagsThroughRecordUndoAndRedo) {
  // A change after an undo empties the redo stack.
  edit([&] { controller.document().setLabelHeight(30); });
  // Leaves one step to redo, which the next edit has to discard: redoing height 30 over the new 40
  // would bring back a branch that was given up.
  controller.document().undo();
  EXPECT_TRUE(controller.document().canRedo());
  edit([&] { controller.document().setLabelHeight(40); });
  EXPECT_FALSE(controller.document().canRedo());
  EXPECT_TRUE(controller.document().redoStack().empty());
  EXPECT_TRUE(controller.document().canUndo());

  // Undo on an empty undo stack leaves the redo stack as it is.
  controller.document().undo();
  // Asserted, since the next undo tests the empty case only if this stack really is empty.
  ASSERT_TRUE(controller.document().undoStack().empty());
  ASSERT_EQ(controller.document().redoStack().size(), 1u);
  controller.document().undo();
  EXPECT_EQ(controller.document().redoStack().size(), 1u);
  EXPECT_TRUE(controller.document().canRedo());

  // Redo on an empty redo stack likewise.
  controller.document().redo();
  // The redo brings back 40 and returns a state to the undo stack; the second redo finds nothing
  // and must not add another.
  EXPECT_EQ(controller.document().labelHeight(), 40.0);
  controller.document().redo();
  EXPECT_EQ(controller.document().labelHeight(), 40.0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileUndo, UndoThenRedoGivesBackTheSameDocumentAndStackSizes) {
  // The document gets one of each kind of content that a copy could lose: a shared variable used
  // by both a shape and the RFID data, a constant source, picture bytes and a text layer.
  auto shared = variable(QStringLiteral("code"), QStringLiteral("A1"));
  controller.codes().setSharedLinkers({shared});
  auto first = textShape(QStringLiteral("one"));
  first->dataLinkers = {shared, std::make_shared<MobileConstLinker>(QStringLiteral("-x"))};
  auto picture = std::make_shared<MobileShape>(MobileShapeType::image, 30, 20, 10, 10);
  picture->imageBytes = QByteArray("not a real picture");
  controller.document().setShapes({first, picture});
  // Restoring the sources does not go through an edit, so the mirror is brought in line by hand
  // before the first state is recorded.
  controller.codes().restoreRfidDataLinkers({shared});
  controller.codes().resyncRfidMirror();
  controller.document().setHasTextWidget(true);
  controller.document().setTextContent(QStringLiteral("layer"));

  // Two edits, so the undo below stops at a state in the middle of the history and not at its
  // start.
  edit([&] { controller.document().setLabelName(QStringLiteral("first")); });
  edit([&] {
    writableShapesOf(controller.document())[0]->x = 44;
    controller.document().setTextRotationDeg(90);
    controller.document().setPrintSpeed(6);
  });
  const std::string before = dump();
  const std::size_t undoSize = controller.document().undoStack().size();
  const std::size_t redoSize = controller.document().redoStack().size();

  controller.document().undo();
  // Shows that the undo changed something; without this, the equal dumps after the redo would
  // prove nothing.
  EXPECT_NE(dump(), before);
  controller.document().redo();
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(controller.document().undoStack().size(), undoSize);
  EXPECT_EQ(controller.document().redoStack().size(), redoSize);
}

// A state needs copies at every depth. The edit reaches the shape, a number inside its nested
// merge list and a linker held by pointer; a copy of the shape alone would still share that linker
// and see "b".
TEST_F(MobileUndo, EditingTheLiveDocumentInPlaceNeverReachesAState) {
  auto shape = textShape(QStringLiteral("one"));
  shape->tableMerges = {{0, 0, 1, 1}};
  shape->dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("a"))};
  controller.document().setShapes({shape});
  edit([&] {
    shape->x = 50;
    shape->tableMerges[0][2] = 9;
    heldCast<MobileConstLinker>(shape->dataLinkers[0])->constData = QStringLiteral("b");
  });
  controller.document().undo();
  // The shape is fetched again, because the local pointer still refers to the object edited above,
  // which is no longer in the document.
  const MobileShape &restored = *writableShapesOf(controller.document())[0];
  EXPECT_EQ(restored.x, 10.0);
  EXPECT_EQ(restored.tableMerges[0][2], 1);
  EXPECT_EQ(restored.dataLinkers[0]->getDisplayData(), QStringLiteral("a"));
  EXPECT_NE(controller.document().shapes()[0], shape);

  // The restored shapes are edited in place too: the redo state stays as recorded.
  writableShapesOf(controller.document())[0]->x = 70;
  // The redo gives 50, the value at the time of the undo. The 70 was written to the restored shape
  // and is lost with it.
  controller.document().redo();
  EXPECT_EQ(controller.document().shapes()[0]->x, 50.0);
}

// A state may have a second owner when undo takes it. Making it live without a copy would let the
// next edit in place alter the other owner's history.
TEST_F(MobileUndo, AStateStillHeldByTheTextSheetIsNotEditedThroughTheLiveDocument) {
  controller.document().setShapes({textShape(QStringLiteral("one"))});
  edit([&] { writableShapesOf(controller.document())[0]->x = 30; });
  // The sheet saves both stacks before its first change; cancelling puts them back.
  const MobileEditorStateList saved = controller.document().undoStack();
  controller.document().undo();
  writableShapesOf(controller.document())[0]->x = 99;  // an edit of the sheet, in place
  // Puts the saved list back as a cancel would. The undo that follows uses the very state that was
  // live a moment ago, and 10 shows that the 99 did not reach it.
  controller.document().restoreUndoHistory({saved, controller.document().redoStack()});
  controller.document().undo();
  EXPECT_EQ(controller.document().shapes()[0]->x, 10.0);
}

// While the sheet is open, only the push before its first edit records. Typing "a", "ab" and "abc"
// gives three pushes but one state, taken while the text was empty, so a single undo clears it
// all.
TEST_F(MobileUndo, OneOpeningOfTheTextSheetIsOneStep) {
  controller.editing().setIsTextSheetOpen(true);
  // Cleared here so that the check after the loop shows the push itself marking the document.
  controller.document().setHasUnsavedChanges(false);
  const QString typed[] = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")};
  for (const QString &text : typed) {
    controller.document().pushUndoState();
    controller.editing().markTextSheetTransactionStarted();  // the sheet marks its first edit
    controller.document().setTextContent(text);
  }
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  controller.document().undo();
  EXPECT_EQ(controller.document().textContent(), QString());

  // With the sheet closed every call records.
  controller.editing().setIsTextSheetOpen(false);
  // The undo emptied the stack, so the two states counted here are both from these calls.
  controller.document().pushUndoState();
  controller.document().pushUndoState();
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
}

TEST_F(MobileUndo, RecordingMarksTheDocumentChangedUnlessAStateIsBeingApplied) {
  // The applying flag holds back only the unsaved mark; the state is still recorded.
  controller.document().setIsApplyingState(true);
  controller.document().pushUndoState();
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  controller.document().setIsApplyingState(false);
  controller.document().pushUndoState();
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  // Undo itself leaves the flag to the change watcher.
  controller.document().setHasUnsavedChanges(false);
  controller.document().undo();
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
}

// Every place that used a variable must point to one object again after an undo. With separate
// copies, changing the variable in one place would leave the others with old data.
TEST_F(MobileUndo, SharedVariablesComeBackAsTheOneRegisteredInstance) {
  auto shared = variable(QStringLiteral("code"), QStringLiteral("A1"));
  // This one is reachable only through a shape's sources and is missing from the registered list.
  auto loose = variable(QStringLiteral("loose"), QStringLiteral("L"));
  controller.codes().setSharedLinkers({shared});
  auto a = textShape(QStringLiteral("a"));
  auto b = textShape(QStringLiteral("b"));
  a->dataLinkers = {shared, loose};
  b->dataLinkers = {shared};
  controller.document().setShapes({a, b});
  controller.codes().restoreRfidDataLinkers({shared});

  edit([&] { controller.document().setLabelWidth(60); });
  controller.document().undo();

  // Read after the undo, as the instances from before it are not the ones now in use.
  const auto &live = controller.codes().sharedLinkers();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0]->name, QStringLiteral("code"));
  EXPECT_EQ(live[1]->name, QStringLiteral("loose"));  // not registered before: registered now
  const auto &shapes = controller.document().shapes();
  // These compare pointers and not names: equal names on two copies would not be enough.
  EXPECT_EQ(shapes[0]->dataLinkers[0], live[0]);
  EXPECT_EQ(shapes[1]->dataLinkers[0], live[0]);
  EXPECT_EQ(controller.codes().rfidDataLinkers()[0], live[0]);
  EXPECT_EQ(shapes[0]->dataLinkers[1], live[1]);
  // The data of the variable came back with it.
  EXPECT_EQ(live[0]->getDisplayData(), QStringLiteral("A1"));
}

// The recorded state has selection 1, start record 1 and bank EPC. Everything is then changed
// without another push, so each check below shows either a value from the state or one that the
// undo left alone.
TEST_F(MobileUndo, WhatUndoRestoresAndWhatItLeaves) {
  controller.document().setShapes({textShape(QStringLiteral("a")), textShape(QStringLiteral("b"))});
  controller.editing().setSelectedShapeIndex(1);
  controller.document().setExcelStartRecord(1);
  {
    // The settings are taken as a copy, changed and handed back whole.
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    rfid.memoryBank = QStringLiteral("EPC");
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  // An empty change still records, which marks the point the undo returns to.
  edit([&] {});
  controller.editing().setSelectedShapeIndex(0);
  controller.editing().setMultiSelectedIndices({0, 1});
  controller.editing().setIsMultiSelectMode(true);
  controller.editing().setActiveToolIndex(3);
  controller.editing().setPanelMode(2);
  controller.document().setExcelStartRecord(7);
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    rfid.memoryBank = QStringLiteral("USER");
    controller.codes().restoreRfidSettings(std::move(rfid));
  }

  controller.document().undo();
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  // The list of selected shapes is emptied and not restored, since its indices belong to the
  // document being replaced; the mode, the tool and the panel stay as they are.
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_TRUE(controller.editing().isMultiSelectMode());
  EXPECT_EQ(controller.editing().activeToolIndex(), 3);
  EXPECT_EQ(controller.editing().panelMode(), 2);
  EXPECT_EQ(controller.document().excelStartRecord(), 7);
  // The RFID settings are content: a step gives back those it was taken with.
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
}

TEST_F(MobileUndo, ATextLayerIndexPastTheStatesShapesIsClampedToTheirCount) {
  controller.document().setShapes(
      {textShape(QStringLiteral("a")), textShape(QStringLiteral("b")), textShape(QStringLiteral("c"))});
  // Seven is past the three shapes. After the undo it becomes 3, the shape count, which is one
  // past the last shape's index.
  controller.document().setTextLayerIndex(7);
  edit([&] { controller.document().setTextLayerIndex(1); });
  controller.document().undo();
  EXPECT_EQ(controller.document().textLayerIndex(), 3);
}

TEST_F(MobileUndo, UndoTellsTheViewsAndSyncsThePanel) {
  auto turned = textShape(QStringLiteral("a"), 50, 40);
  turned->rotation = 90;  // 20 x 5, shown 5 x 20
  controller.document().setShapes({turned});
  controller.editing().setSelectedShapeIndex(0);
  // The edit drops the selection, so the undo has to restore index 0 before it syncs the panel, or
  // there would be no shape to show.
  edit([&] { controller.editing().setSelectedShapeIndex(-1); });
  // Created after the edit, whose refresh may signal too, so it counts the undo's signals alone.
  // qOverload picks the form of the signal that carries an id.
  QSignalSpy ids(&controller, qOverload<const QString &>(&MobileLabelContentEditorController::updated));
  const int revision = controller.codes().rfidRevision();

  controller.document().undo();
  ASSERT_EQ(ids.count(), 1);
  EXPECT_EQ(ids.at(0).at(0).toString(), QStringLiteral("textRotation"));
  EXPECT_GT(controller.codes().rfidRevision(), revision);
  // The centre is 50, 40 and the turned box 5 x 20, so the corner is 50 - 2.5 = 47.5 and 40 - 10 =
  // 30.
  EXPECT_EQ(controller.editing().positionPanelX(), 47.5);
  EXPECT_EQ(controller.editing().positionPanelY(), 30.0);
  EXPECT_EQ(controller.editing().positionPanelWidth(), 5.0);
  EXPECT_EQ(controller.editing().positionPanelHeight(), 20.0);
}

TEST_F(MobileUndo, StateCopiesSharePicturesAndDropTheCropCache) {
  auto picture = std::make_shared<MobileShape>(MobileShapeType::image, 30, 20, 10, 10);
  picture->imageBytes = QByteArray(1024, 'p');
  picture->pdfPages = {QByteArray(64, 'a'), QByteArray(64, 'b')};
  picture->croppedImageBytes = QByteArray("cached");
  picture->cropCacheKey = QStringLiteral("key");
  controller.document().setShapes({picture});
  controller.document().pushUndoState();
  const MobileShape &copy = *controller.document().undoStack().back()->shapes[0];
  // Equal addresses mean that the state shares the picture's buffer. constData is needed for this,
  // as a non-const data() call would detach a shared QByteArray and make the copy the test rules
  // out.
  EXPECT_EQ(copy.imageBytes->constData(), picture->imageBytes->constData());
  EXPECT_EQ(copy.pdfPages[1].constData(), picture->pdfPages[1].constData());
  // The cropped picture and its key are only a cache, so a state does not carry them.
  EXPECT_FALSE(copy.croppedImageBytes);
  EXPECT_FALSE(copy.cropCacheKey);
}

TEST_F(MobileUndo, EveryStateOfALargePictureSharesTheLiveBuffer) {
  auto picture = std::make_shared<MobileShape>(MobileShapeType::image, 30, 20, 10, 10);
  // With a copy in each state, 128 states of 20 MiB would take 2560 MiB.
  picture->imageBytes = QByteArray(20 * 1024 * 1024, '\x5a');
  controller.document().setShapes({picture});
  for (int i = 0; i < 128; ++i) {
    // The pushes just reach the stack's limit without dropping a state. No undo runs, so picture
    // is still the live shape to compare with.
    edit([&] { writableShapesOf(controller.document())[0]->x = 30 + i; });
  }
  ASSERT_EQ(controller.document().undoStack().size(), 128u);
  for (const auto &state : controller.document().undoStack()) {
    ASSERT_TRUE(state->shapes[0]->imageBytes);
    EXPECT_EQ(state->shapes[0]->imageBytes->constData(), picture->imageBytes->constData());
  }
}

// An edit of something shared in place is recorded by a store that sees it already made:
// the undo state the store pushes is the document before the edit, so undo takes it back.
TEST_F(MobileUndo, AChangeInPlaceThenRecordedUndoesToTheDocumentBeforeTheChange) {
  // Looks the shape up on each call, because an undo puts other shape objects in the document.
  const auto widthNow = [&] { return writableShapesOf(controller.document()).front()->width; };
  // The afterUndo width is read only where the store pushes. With nothing taken beforehand, the
  // store's push sees the width already at 12, so undo gives 12 and not 8.
  const struct {
    const char *name;
    bool storePushes;
    bool taken;
    double afterUndo;
  } cases[] = {
      {"the store records: undo gives the width before the edit", true, true, 8},
      {"nothing taken before: the store's own state stays", true, false, 12},
      {"the store records nothing: the stack is as it was", false, true, 12},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 8, 6)});
    controller.document().pushUndoState();  // an earlier step, so the stack is never empty
    const std::size_t depth = controller.document().undoStack().size();
    // The state from before the edit has to be taken here, ahead of the write; a null one tells
    // the recording to leave the store's own state in place.
    const auto before = c.taken ? controller.document().beginInPlaceChange() : nullptr;
    writableShapesOf(controller.document()).front()->width = 12;  // the edit, in place
    controller.document().recordInPlaceChange(before, [&] {
      if (c.storePushes) {
        controller.document().pushUndoState();
      }
    });
    // The depth grows by at most one: the earlier state takes the place of the store's push and is
    // not added to it.
    EXPECT_EQ(controller.document().undoStack().size(), depth + (c.storePushes ? 1 : 0));
    if (c.storePushes) {
      controller.document().undo();
      EXPECT_EQ(widthNow(), c.afterUndo);
    }
  }
  // The two in one.
  controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 8, 6)});
  // Takes the state, runs the edit and then the recording in one call, so a caller cannot get the
  // order wrong: 8 becomes 20, and undo gives 8.
  controller.document().changeInPlaceThenRecord(
      [&] { writableShapesOf(controller.document()).front()->width = 20; },
      [&] { controller.document().pushUndoState(); });
  EXPECT_EQ(widthNow(), 20);
  controller.document().undo();
  EXPECT_EQ(widthNow(), 8);
}

// A panel's control on one shape changes it through the document: one step recorded before
// it (none when the caller recorded its own), and nothing at all for a shape the document
// does not hold (a copy, or one already removed).
TEST_F(MobileUndo, AShapeChangedThroughTheDocumentIsRecordedBeforeTheChange) {
  struct Case {
    const char *name;
    bool held;
    bool record;
    bool changed;
    std::size_t steps;
  };
  const Case cases[] = {{"recorded by the change", true, true, true, 1},
                        {"recorded by the caller", true, false, true, 0},
                        {"a shape the document does not hold", false, true, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setShapes({textShape(QStringLiteral("held"))});
    // Emptied so that the expected steps can be compared with the whole stack size.
    controller.document().clearUndoStack();
    // The copy has the same content as the held shape, so the document must tell them apart by
    // identity, not by value.
    const MobileShapePtr copy = std::make_shared<MobileShape>(*writableShapesOf(controller.document())[0]);
    const MobileShape &target = c.held ? *writableShapesOf(controller.document())[0] : *copy;
    EXPECT_EQ(controller.document().changeShape(
                  target, [](MobileShape &shape) { shape.x = 42; }, c.record),
              c.changed);
    // Checked before the undo, which replaces the document's shapes. For the copy, both it and the
    // held shape must still be at 10.
    EXPECT_EQ(target.x, c.changed ? 42.0 : 10.0);
    EXPECT_EQ(controller.document().shapes()[0]->x, c.changed ? 42.0 : 10.0);
    ASSERT_EQ(controller.document().undoStack().size(), c.steps);
    if (c.steps > 0) {
      controller.document().undo();
      EXPECT_EQ(controller.document().shapes()[0]->x, 10.0) << "the step holds the shape before the change";
    }
  }
}

// The RFID content is the holder's sources or, with none, its text: an undo step gives back
// both, so an undo past the RFID's first data leaves no RFID data behind, and a redo brings
// it back.
TEST_F(MobileUndo, AnUndoGivesBackTheRfidContentOfItsStep) {
  struct Case {
    const char *name;
    QString textBefore;  // the holder's text without sources when the step was recorded
    QString afterUndo;
  };
  const Case cases[] = {
      {"no RFID data before the step", {}, {}},
      {"text without sources before the step", QStringLiteral("E200"), QStringLiteral("E200")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has an editor of its own, so RFID data from the first cannot carry over into the
    // second.
    MobileLabelContentEditorController editor;
    editor.codes().restoreRfidText(c.textBefore);
    editor.codes().resyncRfidMirror();
    // One step is recorded by hand, before both the width and the RFID content change, so a single
    // undo has to take back the two together.
    editor.document().pushUndoState();
    editor.document().setLabelWidth(60);
    // The text is emptied first, so that activating the RFID fills in its default data in both
    // cases, even where "E200" was set.
    editor.codes().restoreRfidText({});
    editor.codes().ensureRfidActive();
    ASSERT_EQ(editor.codes().rfidDisplayData(), QStringLiteral("123ABC"));

    editor.document().undo();
    EXPECT_EQ(editor.codes().rfidDisplayData(), c.afterUndo);
    // RFID counts as active exactly when the restored content is not empty, so the first case must
    // end inactive.
    EXPECT_EQ(editor.codes().rfidActive(), !c.afterUndo.isEmpty());
    EXPECT_EQ(editor.codes().rfidSettings().dataList.front().data, c.afterUndo) << "the row mirrors it";
    // The undo has to save the current RFID content for the redo, or the default data could not
    // come back along with width 60.
    editor.document().redo();
    EXPECT_EQ(editor.codes().rfidDisplayData(), QStringLiteral("123ABC"));
    EXPECT_EQ(editor.document().labelWidth(), 60.0);
  }
}
