/*
 * Follows the editor controller from start-up to close: what onInit loads, when an edit is kept as
 * a recovery snapshot, what going to the background does, and what clearing and undo restore.
 * Route arguments and stored snapshots have to be in place before onInit, which reads them and
 * starts the watching of edits. From then on an edit marks the document as changed and starts a
 * two-second wait, after which the open draft gets a recovery snapshot. Tests move the manual
 * clock instead of waiting, and call onClose to end the controller's work.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_lifecycle_fixture.h"

#include "transport/report_listener.h"

namespace {
using Json = nlohmann::ordered_json;
using Controller = MobileLabelContentEditorController;

std::shared_ptr<const Json> routeOf(const char *text) {
  return std::make_shared<const Json>(Json::parse(text));
}
}  // namespace

class MobileEditorStartUp : public MobileLifecycleFixture {};

// The route gives width and height alone; one column, one row, speed 4 and density 10 are the
// defaults for keys it leaves out. Setting up a label is not an edit, so there is no undo step and
// no unsaved mark.
TEST_F(MobileEditorStartUp, ANewLabelTakesItsSizeFromTheRouteArguments) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.document().setRouteArguments(routeOf(R"({"width": 50.0, "height": 30.0})"));
  controller.onInit();
  EXPECT_EQ(controller.document().labelWidth(), 50.0);
  EXPECT_EQ(controller.document().labelHeight(), 30.0);
  EXPECT_EQ(controller.document().labelName(), QString());
  EXPECT_EQ(controller.document().numCols(), 1);
  EXPECT_EQ(controller.document().numRows(), 1);
  EXPECT_EQ(controller.document().printSpeed(), 4.0);
  EXPECT_EQ(controller.document().printDensity(), 10.0);
  EXPECT_EQ(controller.document().textXMm(), 15.0);
  EXPECT_EQ(controller.document().textYMm(), 12.5);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.onClose();
}

// The name mentions the upper limit, but a negative radius is refused too. A refused value leaves
// the default of 1, it is not moved to the nearest allowed one: 50 gives 1.0, not 49.9.
TEST_F(MobileEditorStartUp, TheRouteRadiusIsTakenOnlyBelowFifty) {
  const struct {
    const char *route;
    double radius;
  } cases[] = {
      {R"({"labelCornerRadius": 50})", 1.0},
      {R"({"labelCornerRadius": -1})", 1.0},
      {R"({"labelCornerRadius": 49.9})", 49.9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.route);
    Controller controller;
    controller.document().setRouteArguments(routeOf(c.route));
    controller.onInit();
    EXPECT_EQ(controller.document().labelCornerRadius(), c.radius);
    controller.onClose();
  }
}

TEST_F(MobileEditorStartUp, ADraftsSpecSnapshotWinsOverTheRouteArguments) {
  store().openDraft(QStringLiteral("d1"));
  // The snapshot is stored in the open draft, so openDraft comes first. Its keys differ from those
  // of the route: labelWidth and labelName here, width and name there.
  store().saveSpecSnapshot(Json::parse(R"({"labelWidth": 70, "labelName": "Stored"})"));
  Controller controller;
  controller.document().setRouteArguments(routeOf(R"({"width": 50.0})"));
  controller.onInit();
  // The arguments then count as overrides of what the stored layout gave.
  EXPECT_EQ(controller.document().labelWidth(), 50.0);
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Stored"));  // no "name": the stored one stays
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_TRUE(controller.document().undoStack().empty());
  controller.onClose();
}

// A readable recovery snapshot is preferred to the committed content; it leaves the document
// marked as changed and stays in the store. An unreadable one is dropped and the committed content
// is loaded as a clean document. If that cannot be read either, the editor starts with an empty
// canvas, again unmarked.
TEST_F(MobileEditorStartUp, RecoverySnapshotsAreRestoredOrFallBack) {
  // Valid JSON, but x is a string where a shape needs a number, so the failure comes from reading
  // the shape and not from parsing the text.
  const Json unreadable = Json::parse(R"({"shapes": [{"type": 0, "x": "bad"}]})");
  const Json committed = labelWithText("committed");
  const Json recovered = labelWithText("recovered");
  const struct {
    const char *name;
    std::optional<Json> committed;
    Json recovery;
    QString text;  // of the first shape, "" for none
    bool dirty;
    bool recoveryKept;
    const char *logged;
  } cases[] = {
      {"readable", committed, recovered, QStringLiteral("recovered"), true, true, nullptr},
      {"unreadable", committed, unreadable, QStringLiteral("committed"), false, false,
       "Message: [MobileLabelContentEditorController/recovery] 恢复快照解析失败，回退到正式内容: "},
      {"both unreadable", unreadable, unreadable, QString(), false, false,
       "Message: [MobileLabelContentEditorController/recovery] 正式内容也无法解析，使用空画布: "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for this case, so that no draft or snapshot of the previous one is found.
    core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);
    store().openDraft(QStringLiteral("d1"));
    if (c.committed) {
      store().saveContentSnapshot(*c.committed);
    }
    store().saveRecoverySnapshot(c.recovery);
    Controller controller;
    // Filled in before onInit on purpose: the last case has to show that falling back to an empty
    // canvas removes linkers that were there, not merely that none were added.
    controller.codes().setSharedLinkers({std::make_shared<MobileSharedVariableLinker>(
        QStringLiteral("v"), std::make_shared<MobileConstLinker>(QStringLiteral("x")))});
    controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("E2"))});
    controller.onInit();
    EXPECT_EQ(
        controller.document().shapes().empty() ? QString() : controller.document().shapes()[0]->textContent,
        c.text);
    EXPECT_EQ(controller.document().hasUnsavedChanges(), c.dirty);
    EXPECT_EQ(store().hasRecoverySnapshot(), c.recoveryKept);
    // The console text grows over the cases, which is why the two expected messages are different
    // ones.
    if (c.logged) {
      EXPECT_TRUE(consoleText().contains(QString::fromUtf8(c.logged))) << consoleText().toStdString();
    }
    if (c.text.isEmpty()) {
      EXPECT_TRUE(controller.codes().sharedLinkers().empty());
      EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());
    }
    controller.onClose();
  }
}

class MobileSpecOverrides : public MobileLifecycleFixture {};

// Goes through one controller step by step, so each part starts from what the one before left.
// onInit is not called, and the setters used here leave the unsaved mark alone.
TEST_F(MobileSpecOverrides, OnlyARealDifferenceIsApplied) {
  Controller controller;
  controller.document().setLabelName(QStringLiteral("Shelf"));
  // Repeats what the document already holds, defaults included, so nothing may be applied: the
  // call returns false and leaves neither a step nor a mark.
  const Json current = Json::parse(R"({"name": "Shelf", "width": 104.0, "height": 75.0, "labelShape": 0,
      "labelCornerRadius": 1.0, "numCols": 1, "numRows": 1, "colsGaps": 0.0, "rowsGaps": 2.0,
      "paperWidth": 0.0, "paperLeftMargin": 0.0, "isContinuousPaper": false, "printCopies": 1,
      "printSpeed": 4.0, "printDensity": 10.0})");
  EXPECT_FALSE(controller.document().applyLatestSpecOverrides(current, true, true));
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());

  Json nearly = current;
  // A difference of 1e-10 is taken as equal, so noise from calculating with doubles does not turn
  // into an edit.
  nearly["printSpeed"] = 4.0 + 1e-10;
  nearly["numCols"] = 1.7;  // the integer part is what counts
  EXPECT_FALSE(controller.document().applyLatestSpecOverrides(nearly, true, true));

  Json radius = current;
  // A radius of 60 is out of range and is ignored by itself; the width in the same map is still
  // applied. The call returns true because of the width, and one undo step covers it.
  radius["labelCornerRadius"] = 60;
  radius["width"] = 80.0;
  EXPECT_TRUE(controller.document().applyLatestSpecOverrides(radius, true, true));
  EXPECT_EQ(controller.document().labelWidth(), 80.0);
  EXPECT_EQ(controller.document().labelCornerRadius(), 1.0);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  // Brings the width back to 104 and leaves one redo state, which the end of this test relies on.
  controller.document().undo();
  EXPECT_EQ(controller.document().labelWidth(), 104.0);

  // Reset so that the last checks show what the call with both flags false does: values change,
  // but no step is recorded and no mark is set.
  controller.document().setHasUnsavedChanges(false);
  // Differs from the default of 4, so a missing print key being filled with its default would be
  // noticed.
  controller.document().setPrintSpeed(2);
  controller.document().setExcelStartRecord(5);
  const Json renamed = Json::parse(R"({"name": "Bin", "width": 90})");
  EXPECT_TRUE(controller.document().applyLatestSpecOverrides(renamed, false, false));
  EXPECT_EQ(controller.document().labelName(), QStringLiteral("Bin"));
  EXPECT_EQ(controller.document().labelWidth(), 90.0);
  EXPECT_EQ(controller.document().printSpeed(), 2.0);  // no defaults for missing print keys
  // Back from 5 to 1, although the map has no key for it.
  EXPECT_EQ(controller.document().excelStartRecord(), 1);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  // Nothing recorded: the redo state of the undo above is still there.
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_EQ(controller.document().redoStack().size(), 1u);
}

class MobileRecoverySnapshots : public MobileLifecycleFixture {};

// An RFID setting is an edit of the label like any other: marked, and kept in the
// recovery snapshot two seconds later.
TEST_F(MobileRecoverySnapshots, AnRfidSettingIsKeptTwoSecondsLater) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  // Taken after onInit, so that the expected time is counted from the edit itself.
  const qint64 editedAt = clock.nowMs() - startMs;
  controller.codes().setRfidKillPassword(QStringLiteral("A1B2C3D4"));
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  // One millisecond short of the two seconds, then exactly on it: together the two checks fix the
  // delay.
  clock.advance(1999);
  EXPECT_TRUE(recoverySavedAtMs.empty());
  clock.advance(1);
  ASSERT_EQ(recoverySavedAtMs.size(), 1u);
  EXPECT_EQ(recoverySavedAtMs[0], editedAt + 2000);
  // Nothing was committed to this draft, so the content it returns is the recovery snapshot.
  EXPECT_EQ((*store().contentSnapshot())["rfidKillPassword"], "A1B2C3D4");
  controller.onClose();
}

// Each edit restarts the wait. The edits come at 0, 1000 and so on up to 9000 ms, so the single
// snapshot is due at 9000 + 2000 = 11000. It holds the last width, 60 + 9 = 69.
TEST_F(MobileRecoverySnapshots, EditsOneSecondApartGiveOneSnapshotTwoSecondsAfterTheLast) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  for (int second = 0; second < 10; ++second) {
    controller.document().setLabelWidth(60 + second);
    clock.advance(1000);
  }
  EXPECT_TRUE(recoverySavedAtMs.empty());
  // The loop ended at 10000; this reaches 10999, just before the snapshot is due.
  clock.advance(999);
  EXPECT_TRUE(recoverySavedAtMs.empty());
  clock.advance(1);
  ASSERT_EQ(recoverySavedAtMs.size(), 1u);
  EXPECT_EQ(recoverySavedAtMs[0], 11000);
  EXPECT_EQ((*store().contentSnapshot())["labelWidth"], 69.0);
  // No further edit, so no further snapshot: the timer does not repeat.
  clock.advance(10000);
  EXPECT_EQ(recoverySavedAtMs.size(), 1u);
  controller.onClose();
}

// Two ways to get no snapshot. Without an open draft the edit is still marked as unsaved, but
// there is nowhere to keep it.
TEST_F(MobileRecoverySnapshots, NoDraftOrAClosedRouteWritesNone) {
  {
    Controller controller;
    controller.onInit();
    controller.document().setLabelWidth(60);
    EXPECT_TRUE(controller.document().hasUnsavedChanges());
    clock.advance(5000);
    controller.onClose();
  }
  store().openDraft(QStringLiteral("d1"));
  {
    Controller controller;
    controller.onInit();
    controller.document().setLabelWidth(60);
    // Closed 500 ms before the snapshot is due. The clock then runs well past that time, which
    // would show a timer that outlived the close.
    clock.advance(1500);
    controller.onClose();
    clock.advance(5000);
  }
  EXPECT_TRUE(recoverySavedAtMs.empty());
  EXPECT_FALSE(store().hasRecoverySnapshot());
}

// Going to the background does not wait for the two seconds, because the system may end the
// program there: the snapshot is taken and handed to the writer during the call. This needs
// unsaved changes and the state paused or hidden; inactive and resumed write nothing.
TEST_F(MobileRecoverySnapshots, PausedOrHiddenWithUnsavedChangesStoresAndFlushes) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  controller.didChangeAppLifecycleState(AppLifecycleState::paused);
  EXPECT_EQ(writes, 0);  // nothing unsaved

  controller.document().setLabelWidth(61);
  controller.didChangeAppLifecycleState(AppLifecycleState::inactive);
  controller.didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(store().hasRecoverySnapshot());

  controller.didChangeAppLifecycleState(AppLifecycleState::paused);
  EXPECT_EQ(writes, 1);
  // The writer has to receive the recovery content, not just be called, so the width is looked up
  // in what it was given.
  ASSERT_TRUE(writtenRecovery);
  EXPECT_EQ((*writtenRecovery)["labelWidth"], 61.0);
  // The pending timer was cancelled: no second snapshot later.
  clock.advance(5000);
  EXPECT_EQ(recoverySavedAtMs.size(), 1u);

  // A writer that answers false is different from one that throws: it is reported with its own
  // message, and the call still returns normally.
  writerAnswer = false;
  controller.document().setLabelWidth(62);
  controller.didChangeAppLifecycleState(AppLifecycleState::hidden);
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(consoleText().contains(
      QStringLiteral("Message: [MobileLabelContentEditorController/lifecycle] 后台恢复快照落盘失败")));
  controller.onClose();
}

TEST_F(MobileRecoverySnapshots, AWriterErrorIsLoggedAndEditingGoesOn) {
  // Replaces the fixture's writer, so writes is not counted here. The co_return that is never
  // reached makes the lambda a coroutine: the exception is then carried by the task and surfaces
  // where it is awaited, not at the call itself.
  store().setWriter([](const std::map<QString, Store::Draft> &) -> QCoro::Task<bool> {
    throw std::runtime_error("disk full");
    co_return true;
  });
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  controller.document().setLabelWidth(61);
  controller.didChangeAppLifecycleState(AppLifecycleState::paused);
  const QString console = consoleText();
  EXPECT_TRUE(console.contains(
      QStringLiteral("Message: [MobileLabelContentEditorController/lifecycle] 后台恢复快照落盘异常: ")));
  EXPECT_TRUE(console.contains(QStringLiteral("disk full")));
  // The snapshot was put into the store before the write was tried, so it survives in memory
  // although the writer failed.
  EXPECT_TRUE(store().hasRecoverySnapshot());
  controller.onClose();
}

class MobileClearAllContent : public MobileLifecycleFixture {};

// Clearing removes the content: shapes, shared and RFID linkers and the text layer. Label size and
// print speed belong to the specification and stay. The clearing is an undo step that holds the
// linkers too, although they live in codes() and not in document().
TEST_F(MobileClearAllContent, ClearingKeepsTheSpecAndUndoBringsTheContentBack) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  auto shared = std::make_shared<MobileSharedVariableLinker>(
      QStringLiteral("v"), std::make_shared<MobileConstLinker>(QStringLiteral("x")));
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 20, 5);
  // The same linker object sits in the shape and in the shared list, which the check after the
  // undo depends on.
  shape->dataLinkers = {shared};
  controller.document().setShapes({shape});
  controller.codes().setSharedLinkers({shared});
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("E2"))});
  controller.document().setHasTextWidget(true);
  controller.document().setTextContent(QStringLiteral("layer"));
  controller.document().setLabelWidth(80);
  controller.document().setPrintSpeed(3);
  // Lets the snapshot for the edits above be taken now. With mark and list reset afterwards, what
  // is seen later comes from the clearing.
  clock.advance(5000);
  controller.document().setHasUnsavedChanges(false);
  recoverySavedAtMs.clear();

  controller.document().clearAllContent();
  EXPECT_TRUE(controller.document().shapes().empty());
  EXPECT_TRUE(controller.codes().sharedLinkers().empty());
  EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());
  EXPECT_FALSE(controller.document().hasTextWidget());
  EXPECT_EQ(controller.document().textContent(), QString());
  EXPECT_EQ(controller.document().labelWidth(), 80.0);
  EXPECT_EQ(controller.document().printSpeed(), 3.0);
  EXPECT_TRUE(controller.document().canUndo());

  // The clearing is an edit with a snapshot of its own; it is waited out so that the one counted
  // at the end belongs to the undo.
  clock.advance(5000);
  controller.document().setHasUnsavedChanges(false);
  recoverySavedAtMs.clear();
  controller.document().undo();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  // Compares pointers, not contents. After the undo the shape must again refer to the object in
  // the shared list; with two equal copies, a change to the shared variable would no longer reach
  // the shape.
  EXPECT_EQ(controller.document().shapes()[0]->dataLinkers[0], controller.codes().sharedLinkers()[0]);
  EXPECT_EQ(controller.codes().rfidDataLinkers().size(), 1u);
  EXPECT_TRUE(controller.document().hasTextWidget());
  // The watcher saw the restore: changed, and a recovery snapshot 2 s later.
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  clock.advance(2000);
  EXPECT_EQ(recoverySavedAtMs.size(), 1u);
  controller.onClose();
}

// Loading a state goes through the same setters as an edit, so it would look like one to the
// watcher. The first two cases call functions that must prevent this themselves; the third sets
// the applying flag by hand around plain setters.
TEST_F(MobileClearAllContent, ApplyingAStateMarksNothing) {
  store().openDraft(QStringLiteral("d1"));
  Controller controller;
  controller.onInit();
  const struct {
    const char *name;
    std::function<void(Controller &)> apply;
  } cases[] = {
      {"content snapshot",
       [](Controller &c) { c.document().applyContentSnapshot(labelWithText("applied")); }},
      {"layout snapshot", [](Controller &c) { c.applySpecSnapshot(Json::parse(R"({"labelWidth": 33})")); }},
      {"undo state restore under the flag",
       [](Controller &c) {
         // Has to be set before the first setter and taken back after the last one; a setter
         // outside the pair counts as an edit.
         c.document().setIsApplyingState(true);
         c.document().setLabelWidth(44);
         c.document().refreshShapes();
         c.document().setIsApplyingState(false);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setHasUnsavedChanges(false);
    c.apply(controller);
    EXPECT_FALSE(controller.document().hasUnsavedChanges());
    // Well past the two-second wait. The list is not cleared between the cases, so it has to stay
    // empty through all three.
    clock.advance(5000);
    EXPECT_TRUE(recoverySavedAtMs.empty());
  }
  controller.onClose();
}
