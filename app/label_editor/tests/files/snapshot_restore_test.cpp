// The document snapshot: what a save writes back of what the editor did not understand,
// restoring a snapshot (cancelled, with dropped entries, failing), and the values the
// editor puts into the label settings.
#include "file_flows_fixture.h"

#include "label_editor/services/serialization_manager.h"
#include "testing/log_capture.h"

namespace {

// Drives restores and saves through the editor itself and compares the JSON that comes out with
// the JSON that went in.
class SnapshotRestore : public FileFlowsFixture {
 protected:
  // An entry with no usable uuid whose values cannot be read: neither restored nor kept.
  static Json brokenEntry() {
    // The uuid is a number, not a string, and `values` holds none to fall back on.
    return Json{{"uuid", 7}, {"values", {{"widgetType", "Line"}, {"groupWith", "none"}}}, {"type", "update"}};
  }
  static Json futureEntry(const char *uuid) {
    // The widget type is unknown to the editor, but the uuid is a proper string, so the entry can
    // be carried through a save unchanged.
    return Json{{"uuid", uuid}, {"values", {{"widgetType", "hologram"}, {"uuid", uuid}}}, {"type", "update"}};
  }
  // With no `cancelled` given, the restore gets an empty function and runs to its end.
  void restore(const Json &snapshot, std::function<bool()> cancelled = {}) {
    run(editor.restoreFromSnapshot(snapshot, std::move(cancelled)));
  }
  void saveTo(const QString &file) {
    // The save writes to the current path, so setting it first chooses the target file.
    files()->currentFilePath = file;
    run(editor.saveLabelEditorFile());
  }
};

TEST_F(SnapshotRestore, WhatTheEditorDoesNotKnowIsWrittenBackOnce) {
  Json doc = document(Json::object(), {textEntry("t1", 4000, 4000), futureEntry("future-1")});
  doc["zUnknown"] = {{"nested", {1, 2}}};
  const QString file = path("keep.znte");
  writeDocument(file, doc);
  ASSERT_TRUE(run(files()->retrieveStateFromFile(file)));
  saveTo(file);
  // The second save shows that carried entries are not added again: after both saves the file
  // still holds two entries, not three.
  saveTo(file);
  const Json saved = readDocument(file);
  EXPECT_EQ(saved.at("zUnknown"), doc["zUnknown"]);
  const Json &entries = saved.at("widgetobjects");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].at("uuid"), "t1");
  EXPECT_EQ(entries[1], futureEntry("future-1"));
}

TEST_F(SnapshotRestore, AfterANewDocumentNothingOfThePreviousIsWritten) {
  Json doc = document(Json::object(), {futureEntry("future-1")});
  doc["zUnknown"] = 1;
  writeDocument(path("old.znte"), doc);
  ASSERT_TRUE(run(files()->retrieveStateFromFile(path("old.znte"))));
  // Clearing must also forget the unknown key and the unknown entry remembered from old.znte;
  // otherwise they would turn up in new.znte.
  editor.clearAllStatus();
  saveTo(path("new.znte"));
  const Json saved = readDocument(path("new.znte"));
  EXPECT_FALSE(saved.contains("zUnknown"));
  EXPECT_TRUE(saved.at("widgetobjects").empty());
}

TEST_F(SnapshotRestore, TheResolutionIsWrittenAsItsIndex) {
  profile.index = 2;
  // The result is dropped: the call matters for what it leaves in the label settings, which the
  // next line serializes.
  editor.tphDpi();
  EXPECT_EQ(editor.serializeCurrentState().at("labelsetting").at("tphDpi"), 2);
}

TEST_F(SnapshotRestore, DroppedEntriesAreReportedOncePerCount) {
  // The two broken entries stand around a good one, so the count of 2 also shows that a bad entry
  // does not end the restore.
  const Json twoDropped =
      document(Json::object(), {brokenEntry(), textEntry("t1", 4000, 4000), brokenEntry()});
  const Json threeDropped = document(Json::object(), {brokenEntry(), brokenEntry(), brokenEntry()});
  restore(twoDropped);
  // The Chinese log text says that 2 components could be neither restored nor passed through and
  // were skipped.
  EXPECT_TRUE(logged("[LabelEditorController.restoreFromSnapshot] 有 2 个组件无法还原且无法透传，已跳过"));
  restore(twoDropped);
  const QString two =
      "2 element(s) in this file could not be read and were skipped. Save the file to keep the repaired "
      "content.";
  // Two restores with the same count of 2 give one toast. The count of 3 below differs from it, so
  // it is reported again.
  EXPECT_EQ(toasts, QStringList{two});
  restore(threeDropped);
  ASSERT_EQ(toasts.size(), 2);
  EXPECT_TRUE(toasts[1].startsWith("3 element(s)"));
  EXPECT_EQ(files()->restoreDepth, 0);
}

TEST_F(SnapshotRestore, ACancelledRestoreStopsWhereItIsAndRemembersNothing) {
  Json entries = Json::array();
  for (int i = 0; i < 5; ++i)
    entries.push_back(textEntry(QStringLiteral("e%1").arg(i), 4000 + i * 10, 4000));
  const Json snapshot = document(Json::object(), entries);
  int asked = 0;
  int notified = 0;
  QObject::connect(&editor, &LabelEditorController::changed, [&] { ++notified; });
  // The first question answers false and lets e0 in; the second answers true, so the restore stops
  // with one of the five elements.
  restore(snapshot, [&] { return ++asked > 1; });
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 1);
  EXPECT_NE(editor.widgetManager()->element("e0"), nullptr);
  // A partial restore must not become the base for merging, since it does not match the whole
  // snapshot.
  EXPECT_EQ(editor.mergeBase(), nullptr);
  EXPECT_EQ(files()->restoreDepth, 0);
  // A restore that runs to its end remembers the snapshot and notifies last.
  const int before = notified;
  restore(snapshot);
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 5);
  ASSERT_NE(editor.mergeBase(), nullptr);
  EXPECT_EQ(*editor.mergeBase(), snapshot);
  EXPECT_GT(notified, before);
}

TEST_F(SnapshotRestore, ABadSnapshotFailsAndTheRestoreDepthComesBack) {
  // The three faults in turn: no `labelsetting`, a `widgetobjects` that is a string, and an array
  // whose entry is the number 3 instead of an object.
  const Json bad[] = {
      Json{{"widgetobjects", Json::array()}},
      Json{{"labelsetting", Json::object()}, {"widgetobjects", "x"}},
      Json{{"labelsetting", Json::object()}, {"widgetobjects", {3}}},
  };
  for (const Json &snapshot : bad) {
    // The task is held here instead of going through run(), because take() is where its exception
    // comes out. It fails without any clock step.
    RunningTask<void> task(editor.restoreFromSnapshot(snapshot, {}));
    ASSERT_TRUE(task.done());
    EXPECT_THROW(task.take(), LabelDocumentFormatError) << snapshot.dump();
    EXPECT_EQ(files()->restoreDepth, 0);
  }
  // Nothing marks the document unsaved while a restore runs, and afterwards it does again.
  tabs()->addTab();
  // Depth goes 0 to 1 here and back to 0 at the first end. The second, unmatched end must leave it
  // at 0, not -1, or the document could not be marked reliably afterwards.
  files()->beginTabRestore();
  editor.markDocumentDirty();
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  files()->endTabRestore();
  files()->endTabRestore();
  EXPECT_EQ(files()->restoreDepth, 0);
  editor.markDocumentDirty();
  EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
}

// Tab 0 holds one element and a path, tab 1 two elements and no path, so a mix-up of the two shows
// in the count as well as in the path.
TEST_F(SnapshotRestore, ASwitchKeepsEachTabsDocument) {
  const QString first = path("first.znte");
  writeDocument(first, document({{"labelWidth", 50.0}}, {textEntry("a", 4000, 4000)}));
  run(files()->openFileDirectly(first));
  tabs()->addTab();
  addText("b", 4000, 4000);
  addText("c", 4000, 4000);
  run(tabs()->switchTab(0));
  EXPECT_EQ(editor.settingsManager()->labelWidth, 50.0);
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 1);
  EXPECT_EQ(files()->currentFilePath, first);
  run(tabs()->switchTab(1));
  EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 2);
  EXPECT_TRUE(files()->currentFilePath.isEmpty());
  EXPECT_FALSE(files()->isAutoSaveRunning());
}

}  // namespace
