/*
 * Drives the tab manager through opening, switching, reordering, closing and saving tabs, and
 * checks the tab list, the canvas and the files on disk. The tabs share one canvas: leaving a tab
 * keeps its elements in that tab's snapshot, and switching back rebuilds them piece by piece on a
 * clock the tests move. run takes a task to its end, while RunningTask starts one and leaves it
 * pending until stepClock, which is how overlapping operations are staged. Scripted answers and
 * the file writer must be set before the task that uses them. The close question answers Cancel
 * unless a test changes it.
 */
#include "topbar/tabs_fixture.h"

#include "i18n/app_localization.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace {

class TabManagerTest : public TabsFixture {};

// The number in a title comes from a running count and not from the tabs now open: three tabs take
// Untitled, Untitled 2 and Untitled 3, and once they are closed the next is still Untitled 4.
TEST_F(TabManagerTest, UntitledTitlesCountOnAndClosingNeverLowersTheCounter) {
  EXPECT_TRUE(tabs()->showWelcome());
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  EXPECT_FALSE(tabs()->showWelcome());
  EXPECT_EQ(titles(), (QStringList{"Untitled", "Untitled 2", "Untitled 3"}));
  EXPECT_EQ(tabs()->activeIndex(), 2);
  // Ids are random version 4 UUIDs.
  EXPECT_EQ(QUuid::fromString(tabs()->tabs()[0].id).version(), QUuid::Random);
  // These tabs hold no elements, so they close without the question; otherwise the scripted Cancel
  // would keep them open.
  run(tabs()->closeAllTabs());
  EXPECT_TRUE(tabs()->tabs().isEmpty());
  EXPECT_TRUE(tabs()->showWelcome());
  tabs()->addTab();
  EXPECT_EQ(titles(), QStringList{"Untitled 4"});
}

// Each tab has its own element count and uuid prefix, so the canvas tells whose elements it holds:
// four elements beginning with d0 can only be the last tab's.
TEST_F(TabManagerTest, QuickClicksEndOnTheLastTabAndOvertakenSwitchesDoNothing) {
  untitledWith(1, "a");
  untitledWith(2, "b");
  untitledWith(3, "c");
  untitledWith(4, "d");
  run(tabs()->switchTab(0));
  QList<int> shown;
  // Records the active index at each change signal, so that a brief visit to index 2 would be
  // noticed and not just the final state.
  QObject::connect(tabs(), &TabManager::changed, &context, [&] { shown << tabs()->activeIndex(); });
  // Three clicks in a row: the first stops restoring, the second never runs.
  RunningTask<void> first(tabs()->switchTab(1));
  RunningTask<void> second(tabs()->switchTab(2));
  RunningTask<void> third(tabs()->switchTab(3));
  // The switches wait on the test clock between steps. Moving it lets the overtaken ones return
  // and the last one complete.
  testing_support::stepClock(clock, 500);
  ASSERT_TRUE(first.done() && second.done() && third.done());
  EXPECT_EQ(tabs()->activeIndex(), 3);
  EXPECT_EQ(elementCount(), 4);
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.front()->uuid(), "d0");
  EXPECT_FALSE(tabs()->restoringTabId());
  EXPECT_TRUE(tabs()->canvasIsTrustworthy());
  EXPECT_FALSE(shown.contains(2));
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last(), 3);
  // The overtaken restore took no snapshot of its half-built canvas.
  EXPECT_EQ(tabs()->tabs()[1].snapshot->at("widgetobjects").size(), 2u);
}

// Tab 1 is active after the set-up, so the indexes cover the active tab, the first index past the
// end, one far past it and a negative one.
TEST_F(TabManagerTest, SwitchingToTheActiveTabOrPastTheEndDoesNothing) {
  untitledWith(1);
  untitledWith(2);
  // An unchanged generation shows that no restore was even started, which the element count alone
  // could not tell from a restore that ended in the same state.
  const int generation = tabs()->restoreGeneration();
  for (int index : {1, 2, 7, -1}) {
    RunningTask<void> task(tabs()->switchTab(index));
    EXPECT_TRUE(task.done()) << index;
  }
  EXPECT_EQ(tabs()->restoreGeneration(), generation);
  EXPECT_EQ(tabs()->activeIndex(), 1);
  EXPECT_EQ(elementCount(), 2);
}

TEST_F(TabManagerTest, ADirtyWritableTabIsSavedWhenClosedWithoutAQuestion) {
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  addText("added", 4500, 4500);
  editor.markDocumentDirty();
  ASSERT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
  // Also when inactive: its snapshot is written.
  tabs()->addTab();
  // The file tab is now in the background, so the second element can reach the disk only through
  // the snapshot. Cancel is the scripted answer, so a question would also have blocked this close.
  EXPECT_TRUE(run(tabs()->closeTab(0)));
  EXPECT_EQ(questionsAsked, 0);
  EXPECT_EQ(readDocument(file)["widgetobjects"].size(), 2u);
  // The new tab is plain Untitled: opening a file does not use up a number of the untitled count.
  EXPECT_EQ(titles(), QStringList{"Untitled"});
}

// The answer decides the outcome: Discard closes the tab, Cancel keeps it, and SaveAs opens one
// save dialog. No file name is scripted for that dialog, so the tab stays open in that case too.
TEST_F(TabManagerTest, AnUntitledTabWithElementsAsksBeforeClosing) {
  struct Case {
    Answer answer;
    bool closed;
    int saveDialogs;
  };
  const Case cases[] = {{Answer::Discard, true, 0}, {Answer::Cancel, false, 0}, {Answer::SaveAs, false, 1}};
  for (const Case &c : cases) {
    // The previous case may have left tabs with elements behind. Discard lets them go; with Cancel
    // still set they would stay and upset the indexes and counts below.
    answer = Answer::Discard;
    run(tabs()->closeAllTabs());
    // Reset only after the clean-up, which may itself have asked questions.
    questionsAsked = 0;
    dialogs->saves = 0;
    untitledWith(1);
    tabs()->addTab();  // a second tab, so the first is not the last
    run(tabs()->switchTab(0));
    // Set last, so that the set-up above does not consume or depend on the answer under test.
    answer = c.answer;
    EXPECT_EQ(run(tabs()->closeTab(0)), c.closed) << int(c.answer);
    testing_support::stepClock(clock, 500);
    EXPECT_EQ(questionsAsked, 1);
    EXPECT_EQ(int(tabs()->tabs().size()), c.closed ? 1 : 2);
    EXPECT_EQ(dialogs->saves, c.saveDialogs);
    EXPECT_FALSE(tabs()->tabs().first().isClosing);
  }
}

// Having elements is what makes an untitled tab worth asking about, not the dirty mark. With
// nothing on the canvas the mark is ignored by both the unsaved check and the close.
TEST_F(TabManagerTest, AnEmptyUntitledTabClosesWithoutAQuestionEvenWhenDirty) {
  tabs()->addTab();
  tabs()->markUnsaved();
  EXPECT_FALSE(tabs()->hasAnyUnsavedChanges());
  EXPECT_TRUE(run(tabs()->closeTab(0)));
  EXPECT_EQ(questionsAsked, 0);
}

// Ids are compared because indexes shift. With tabs A B C D and D active, closing A leaves D
// active although its index drops from 3 to 2.
TEST_F(TabManagerTest, TheActiveIndexAfterAClose) {
  struct Case {
    int active;
    int closed;
    int nowActive;  // the tab's index before the close
  };
  // Closing the active third of four shows the one that moved into its place;
  // closing the active last shows the new last; closing another keeps the active one.
  const Case cases[] = {{2, 2, 3}, {3, 3, 2}, {3, 0, 3}, {0, 2, 0}};
  for (const Case &c : cases) {
    run(tabs()->closeAllTabs());
    QStringList ids;
    for (int i = 0; i < 4; ++i)
      ids << tabs()->addTab();
    run(tabs()->switchTab(c.active));
    ASSERT_TRUE(run(tabs()->closeTab(c.closed)));
    EXPECT_EQ(tabs()->activeTabId(), ids[c.nowActive]) << c.active << " " << c.closed;
  }
}

// With no tab left to switch to, the close itself has to clear the canvas and the current file
// path. activeTab is then null, so callers must check it.
TEST_F(TabManagerTest, ClosingTheOnlyTabEmptiesTheCanvasAndShowsTheWelcome) {
  const QString file = documentWith("only.znte", {"a", "b"});
  run(files()->openFileDirectly(file));
  ASSERT_EQ(elementCount(), 2);
  EXPECT_TRUE(run(tabs()->closeTab(0)));
  EXPECT_EQ(elementCount(), 0);
  EXPECT_TRUE(tabs()->showWelcome());
  EXPECT_TRUE(files()->currentFilePath.isEmpty());
  EXPECT_EQ(tabs()->activeTab(), nullptr);
}

// The target is the tab's final index: moving A from 0 to 2 in A B C D gives B C A D. Moving D
// from 3 to 0 gives D A B C, so an active B goes from 1 to 2. Equal indexes and a source past the
// end, such as 5, change nothing.
TEST_F(TabManagerTest, ReorderKeepsTheActiveDocumentActive) {
  struct Case {
    int active;
    int from;
    int to;
    int nowActive;
  };
  const Case cases[] = {{0, 0, 2, 2}, {1, 3, 0, 2}, {2, 0, 3, 1}, {1, 2, 3, 1}, {1, 1, 1, 1}, {1, 5, 0, 1}};
  for (const Case &c : cases) {
    run(tabs()->closeAllTabs());
    for (int i = 0; i < 4; ++i)
      tabs()->addTab();
    run(tabs()->switchTab(c.active));
    const QString activeId = tabs()->activeTabId();
    tabs()->reorderTab(c.from, c.to);
    EXPECT_EQ(tabs()->activeIndex(), c.nowActive) << c.from << "->" << c.to;
    EXPECT_EQ(tabs()->activeTabId(), activeId);
  }
}

TEST_F(TabManagerTest, ATabThatIsClosingIsNotMoved) {
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  const QString moving = tabs()->tabs()[0].id;
  // Kept pending on purpose: run would finish the close, and there would be no closing tab left to
  // try to move.
  RunningTask<bool> closing(tabs()->closeTab(0));
  ASSERT_TRUE(tabs()->isClosingTab(moving));
  tabs()->reorderTab(0, 2);
  EXPECT_EQ(tabs()->tabs()[0].id, moving);
  testing_support::stepClock(clock, 500);
  EXPECT_TRUE(closing.done());
}

TEST_F(TabManagerTest, ClosingTheSameTabTwiceClosesItOnce) {
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  const QString id = tabs()->tabs()[1].id;
  // The first close is still waiting when the second arrives. The second answers false at once, so
  // one tab of three goes and not two.
  RunningTask<bool> first(tabs()->closeTabById(id));
  RunningTask<bool> second(tabs()->closeTabById(id));
  EXPECT_TRUE(second.done());
  EXPECT_FALSE(second.take());
  testing_support::stepClock(clock, 500);
  ASSERT_TRUE(first.done());
  EXPECT_TRUE(first.take());
  EXPECT_EQ(tabs()->tabs().size(), 2);
}

TEST_F(TabManagerTest, ADirtyReadOnlyTabCountsAsUnsavedAndSaveAllSavesItUnderANewName) {
  const QString file = documentWith("locked.znte", {"a"});
  // Must be in place before the file is opened, since the probe's refusal for this one path is
  // what makes the document read-only.
  label_editor::FilesController::setAppendProbe([file](const QString &p) { return p != file; });
  run(files()->openFileDirectly(file));
  ASSERT_TRUE(files()->isReadOnly);
  EXPECT_FALSE(tabs()->hasAnyUnsavedChanges());
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  EXPECT_TRUE(tabs()->hasAnyUnsavedChanges());
  // The name is given without an extension; the saved file and the tab title carry .znte.
  dialogs->saveAnswer = path("copy");
  EXPECT_TRUE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_EQ(dialogs->saves, 1);
  EXPECT_EQ(readDocument(path("copy.znte"))["widgetobjects"].size(), 2u);
  // The locked original still has its single element, so the edit went only to the copy.
  EXPECT_EQ(readDocument(file)["widgetobjects"].size(), 1u);
  EXPECT_EQ(tabs()->activeTab()->title, "copy.znte");
  EXPECT_FALSE(tabs()->hasAnyUnsavedChanges());
}

TEST_F(TabManagerTest, ACancelledSaveDialogStopsSaveAll) {
  untitledWith(1);
  ASSERT_TRUE(tabs()->hasAnyUnsavedChanges());
  // An empty answer stands for a cancelled dialog. Save all must then report false and leave the
  // tab unsaved, so its edits are not taken for written.
  dialogs->saveAnswer.reset();
  EXPECT_FALSE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_TRUE(tabs()->hasAnyUnsavedChanges());
}

// The elements a tab switch brings back are not additions the user could take back:
// the history starts empty and Undo takes nothing off.
TEST_F(TabManagerTest, ASwitchRecordsNoAdditionsAndUndoTakesNothingOff) {
  untitledWith(2, "two");
  // Marked clean before the tab is left, so an unsaved mark seen later can only come from the
  // switch or the undo.
  tabs()->setActiveTabUnsaved(false);
  tabs()->addTab();
  run(tabs()->switchTab(0));
  ASSERT_EQ(elementCount(), 2);
  const auto &history = *editor.undoRedoController();
  EXPECT_TRUE(history.undoList().isEmpty());
  EXPECT_TRUE(history.redoList().isEmpty());
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  editor.undoRedoController()->undo();
  EXPECT_EQ(elementCount(), 2);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
}

TEST_F(TabManagerTest, TheViewComesBackAfterASwitchAndANewTabShowsTheInitialView) {
  untitledWith(1);
  std::optional<QTransform> applied;
  int applications = 0;
  // Stands in for the view and copies the saved transform at the moment it is applied. An empty
  // value means the initial view. It is installed after the first tab exists, so only later
  // applications are counted.
  editor.canvasCommands.applyRestoredTransform = [&] {
    applied = editor.savedCanvasTransform;
    ++applications;
  };
  const QTransform panned = QTransform::fromScale(2, 2).translate(-300, 120);
  // Set while the first tab is active, so adding a tab must store it with the first one and clear
  // it for the new one.
  editor.savedCanvasTransform = panned;
  tabs()->addTab();
  EXPECT_FALSE(applied.has_value());  // the new tab: the initial view
  EXPECT_EQ(applications, 1);
  editor.savedCanvasTransform = QTransform::fromTranslate(5, 5);
  run(tabs()->switchTab(0));
  ASSERT_TRUE(applied.has_value());
  EXPECT_EQ(*applied, panned);
  run(tabs()->switchTab(1));
  EXPECT_EQ(*applied, QTransform::fromTranslate(5, 5));
}

// A write that fails must keep the tab's edits: save all answers false and the program
// stays open.
TEST_F(TabManagerTest, SaveAllKeepsATabWhoseWriteFailedUnsavedAndAnswersFalse) {
  const QString failing = documentWith("failing.znte", {"a"});
  const QString good = documentWith("good.znte", {"g"});
  run(files()->openFileDirectly(failing));
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  // Opening the second file sends the first to the background, so the failing write goes through
  // its snapshot, as the log line below confirms.
  run(files()->openFileDirectly(good));
  addText("h", 4500, 4500);
  editor.markDocumentDirty();
  // Fails for one path only and passes the others to the real write. The failing tab comes first,
  // so the good file's two elements show that save all goes on after a failure.
  label_editor_interpret_file::setWriter([failing](QString p, QByteArray bytes) -> QCoro::Task<void> {
    if (p == failing)
      throw LabelFileWriteError("disk full", 28);
    label_editor_interpret_file::writeWholeFile(p, bytes);
    co_return;
  });
  EXPECT_FALSE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_TRUE(tabs()->tabs()[0].hasUnsavedChanges);
  EXPECT_FALSE(tabs()->tabs()[1].hasUnsavedChanges);
  EXPECT_TRUE(tabs()->hasAnyUnsavedChanges());
  EXPECT_EQ(readDocument(good)["widgetobjects"].size(), 2u);
  EXPECT_EQ(readDocument(failing)["widgetobjects"].size(), 1u);
  EXPECT_TRUE(logged(QStringLiteral("[TabManager._writeSnapshotToFile] 写回快照失败: ") + failing));
  EXPECT_TRUE(notices.contains(i18n::tr(QStringLiteral("saveFail"))));
}

TEST_F(TabManagerTest, SaveAllWritesAFileThatDisappearedAnewAtItsPath) {
  const QString file = documentWith("gone.znte", {"a"});
  run(files()->openFileDirectly(file));
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  // Removed while its tab is open and dirty, so the tab is the only place that still has the
  // content.
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_TRUE(run(tabs()->saveAllUnsavedFileTabs()));
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(readDocument(file)["widgetobjects"].size(), 2u);
  EXPECT_FALSE(tabs()->hasAnyUnsavedChanges());
}

TEST_F(TabManagerTest, AnInactiveTabWhoseWriteFailedStaysOpenWithItsEdits) {
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  tabs()->addTab();
  label_editor_interpret_file::setWriter(
      [](QString, QByteArray) -> QCoro::Task<void> { throw LabelFileWriteError("read-only medium", 30); });
  // Cleared so that the failure notice found below belongs to this close.
  notices.clear();
  EXPECT_FALSE(run(tabs()->closeTab(0)));
  ASSERT_EQ(tabs()->tabs().size(), 2);
  EXPECT_TRUE(tabs()->tabs()[0].hasUnsavedChanges);
  // The closing mark must be taken back after a failure, because a tab that keeps it refuses to be
  // moved or closed again.
  EXPECT_FALSE(tabs()->tabs()[0].isClosing);
  EXPECT_TRUE(notices.contains(i18n::tr(QStringLiteral("saveFail"))));
  // Its edits are still there to switch back to.
  label_editor_interpret_file::setWriter({});
  run(tabs()->switchTab(0));
  EXPECT_EQ(elementCount(), 2);
}

TEST_F(TabManagerTest, ANewTabDuringARunningRestoreStaysEmpty) {
  untitledWith(6, "big");
  tabs()->addTab();
  // The restore yields to the event loop between elements: the clock is not moved, so
  // it stops after the first few.
  RunningTask<void> switching(tabs()->switchTab(0));
  ASSERT_FALSE(switching.done());
  ASSERT_LT(elementCount(), 6);
  // Arrives in the middle of the restore, which must then stop adding elements; otherwise the rest
  // of the six would land in the new tab.
  const QString fresh = tabs()->addTab();
  EXPECT_EQ(tabs()->activeTabId(), fresh);  // the tab shows at once
  testing_support::stepClock(clock, 500);
  EXPECT_TRUE(switching.done());
  EXPECT_EQ(tabs()->activeTabId(), fresh);
  EXPECT_EQ(elementCount(), 0);
  EXPECT_TRUE(tabs()->canvasIsTrustworthy());
  // The document the restore was bringing back is intact in its tab.
  run(tabs()->switchTab(0));
  // All six return, so the half-built canvas was not stored over the tab's snapshot when the new
  // tab took over.
  EXPECT_EQ(elementCount(), 6);
}

TEST_F(TabManagerTest, SaveAsOfASnapshotLeavesNoFileWhenTheWriteFails) {
  untitledWith(1);
  tabs()->addTab();  // the first tab now lives in its snapshot
  dialogs->saveAnswer = path("new");
  label_editor_interpret_file::setWriter(
      [](QString, QByteArray) -> QCoro::Task<void> { throw LabelFileWriteError("no space", 28); });
  EXPECT_FALSE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_FALSE(QFile::exists(path("new.znte")));
  EXPECT_TRUE(logged(QStringLiteral("[TabManager._saveSnapshotAs] 另存快照失败: ") + path("new.znte")));
  // The tab may take the new path only after a successful write; until then it stays an untitled
  // one.
  EXPECT_FALSE(tabs()->tabs()[0].filePath.has_value());
}

TEST_F(TabManagerTest, SaveAsAsksBeforeOverwritingTheNameWithTheExtensionAdded) {
  struct Case {
    bool overwrite;
    bool saved;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    // A new folder per case, so the file saved by one case cannot be the existing file of another.
    QTemporaryDir folder;
    untitledWith(1);
    const QString taken = folder.filePath(QStringLiteral("taken.znte"));
    writeFile(taken, "old");
    dialogs->questions.clear();
    // No file called taken exists, only taken.znte. Looking for a clash before the extension is
    // added would miss it and overwrite the old content unasked.
    dialogs->saveAnswer = folder.filePath(QStringLiteral("taken"));
    dialogs->confirmAnswer = c.overwrite;
    EXPECT_EQ(run(tabs()->saveAllUnsavedFileTabs()), c.saved) << c.overwrite;
    EXPECT_EQ(dialogs->questions, QStringList{i18n::tr(QStringLiteral("fileExistsOverwrite"))});
    if (c.saved)
      EXPECT_EQ(readDocument(taken)["widgetobjects"].size(), 1u);
    else
      EXPECT_EQ(readBytes(taken), "old");
    // After a declined overwrite the tab still has unsaved elements. Without Discard it would stay
    // open, and the next case would have two tabs to save.
    answer = Answer::Discard;
    run(tabs()->closeAllTabs());
  }
}

TEST_F(TabManagerTest, ADeclinedOverwriteCanBeAcceptedOnTheNextSaveAll) {
  untitledWith(1);
  const QString taken = path("again.znte");
  writeFile(taken, "old");
  dialogs->saveAnswer = path("again");
  dialogs->confirmAnswer = false;
  EXPECT_FALSE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_EQ(readBytes(taken), "old");
  // The scripted dialog hands its answer over once.
  dialogs->saveAnswer = path("again");
  dialogs->confirmAnswer = true;
  EXPECT_TRUE(run(tabs()->saveAllUnsavedFileTabs()));
  EXPECT_EQ(dialogs->questions.size(), 2);
  EXPECT_EQ(readDocument(taken)["widgetobjects"].size(), 1u);
  EXPECT_FALSE(tabs()->hasAnyUnsavedChanges());
}

TEST_F(TabManagerTest, ACloseWithoutAWayToAskKeepsTheTab) {
  // An empty function removes the question. The tab has elements and nobody can be asked, so the
  // close answers false and does not drop them.
  tabs()->setUnsavedCloseQuestion({});
  untitledWith(1);
  EXPECT_FALSE(run(tabs()->closeTab(0)));
  EXPECT_EQ(tabs()->tabs().size(), 1);
}

}  // namespace
