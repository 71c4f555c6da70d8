// The draft store's operations in memory, and when they reach the disk.
#include "label_draft_fixture.h"

#include <QSignalSpy>

#include <functional>

namespace {
using StoreJson = nlohmann::ordered_json;

// Malformed text throws from parse and fails the test, so a typo in a literal can't pass as an
// empty snapshot.
StoreJson storeMap(const char *text) {
  return StoreJson::parse(text);
}
}  // namespace

class LabelDraftStoreOperations : public LabelDraftFixture {
 protected:
  void SetUp() override { store = startStore(); }
  // Declared in the derived class, so it is destroyed before the base fixture's members.
  std::unique_ptr<Store> store;
};

// An id is "draft_" plus the clock in microseconds, while the test clock moves in milliseconds.
// The second draft finds 1757943708123000 taken and gets 1757943708123001. One millisecond later
// the clock reads 1757943708124000, past both ids, and is used as it stands.
TEST_F(LabelDraftStoreOperations, DraftsMadeInOneMicrosecondGetNeighbouringIds) {
  const QString first = store->createNewDraft();
  const QString second = store->createNewDraft();
  EXPECT_EQ(first, QStringLiteral("draft_1757943708123000"));
  EXPECT_EQ(second, QStringLiteral("draft_1757943708123001"));
  EXPECT_EQ(store->currentDraftId(), second);
  clock.advance(1);
  EXPECT_EQ(store->createNewDraft(), QStringLiteral("draft_1757943708124000"));
}

// The name is trimmed and then compared with the placeholders of several languages, not just the
// current one. A match is stored as the empty name, so an unnamed draft has one stored form
// whatever language it was named in.
TEST_F(LabelDraftStoreOperations, RenamingToAnyPlaceholderStoresTheEmptyName) {
  const QString id = store->createNewDraft();
  store->saveSpecSnapshot(storeMap(R"({"labelWidth":50.0})"));
  const char *names[] = {"  Untitled Label ", "未命名标签", " Etiqueta sin título", "Nepojmenovaný štítek  "};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    // Starts each case from a real name. Without it the name would already be empty from the
    // second case on, and a rename that did nothing would pass.
    store->renameDraft(id, QStringLiteral("Box"));
    store->renameDraft(id, QString::fromUtf8(name));
    EXPECT_EQ(store->draft(id)->name, QString());
    // The spec was saved without labelName, yet it carries the key after the rename.
    EXPECT_EQ((*store->specSnapshot())["labelName"], "");
  }
  // The same name again changes nothing and writes nothing.
  flush(*store);
  // Created after the flush, so that neither the signals nor a pending write of the loop above
  // count here. " Untitled Label" normalises to the empty name the draft already has.
  QSignalSpy changes(store.get(), &Store::draftsChanged);
  store->renameDraft(id, QStringLiteral(" Untitled Label"));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(store->isWritePending());
}

TEST_F(LabelDraftStoreOperations, ARenameReachesTheSpecTheContentKeyAndTheRecoverySnapshot) {
  const QString id = store->createNewDraft();
  store->saveSpecSnapshot(storeMap(R"({"labelWidth":30})"));
  store->saveContentSnapshot(storeMap(R"({"labelName":"Old","shapes":[{"type":0}]})"));
  store->saveRecoverySnapshot(storeMap(R"({"labelName":"Old","shapes":[{"type":0},{"type":1}]})"));
  const auto heldRecovery = store->contentSnapshot();
  const qint64 updatedAt = store->draft(id)->updatedAt;
  // Moves the clock so that a rename that stamped updatedAt would show. It must keep the old time,
  // or renaming would reorder the list.
  clock.advance(1000);

  store->renameDraft(id, QStringLiteral("  New "));
  const LabelDraftRecord &record = *store->draft(id);
  EXPECT_EQ(record.name, QStringLiteral("New"));
  EXPECT_EQ((*record.spec)["labelName"], "New");
  EXPECT_EQ((*record.content)["labelName"], "New");
  EXPECT_EQ((*record.recoveryContent)["labelName"], "New");
  EXPECT_EQ(record.updatedAt, updatedAt);
  // The value handed out before stays as it was: a rename makes a new one.
  EXPECT_EQ((*heldRecovery)["labelName"], "Old");
  // Committing the resumed recovery snapshot keeps the new name.
  store->saveContentSnapshot(*store->contentSnapshot());
  // A commit takes the draft's name from the snapshot's labelName. Had the recovery snapshot kept
  // "Old", this commit would have undone the rename.
  EXPECT_EQ(store->draft(id)->name, QStringLiteral("New"));

  // A snapshot without the key is left without it, and no label format is made.
  const QString other = store->createNewDraft();
  store->saveContentSnapshot(storeMap(R"({"shapes":[]})"));
  store->saveRecoverySnapshot(storeMap(R"({"shapes":[{"type":2}]})"));
  store->renameDraft(other, QStringLiteral("Box"));
  EXPECT_FALSE(store->draft(other)->content->contains("labelName"));
  EXPECT_FALSE(store->draft(other)->recoveryContent->contains("labelName"));
  EXPECT_FALSE(store->draft(other)->spec);
}

// The first copy gets the suffix "Copy", later ones "Copy2", "Copy3" and so on, counted per source
// name. An unnamed source has an empty stored name, so its copies are built on the placeholder
// text: "Untitled Label Copy".
TEST_F(LabelDraftStoreOperations, DuplicatesAreNamedCopyThenCopyTwo) {
  const QString unnamed = store->createNewDraft();
  const QString boxId = store->createNewDraft();
  store->saveSpecSnapshot(storeMap(R"({"labelName":"Box","labelWidth":40})"));
  store->saveContentSnapshot(storeMap(R"({"labelName":"Box","shapes":[{"type":0}]})"));

  const struct {
    QString source;
    const char *name;
  } cases[] = {
      {unnamed, "Untitled Label Copy"},
      {unnamed, "Untitled Label Copy2"},
      {boxId, "Box Copy"},
      {boxId, "Box Copy2"},
      {boxId, "Box Copy3"},
  };
  // The order of the cases matters: each expected number depends on the copies that the earlier
  // rounds left in the same store.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto copyId = store->duplicateDraft(c.source);
    ASSERT_TRUE(copyId);
    EXPECT_EQ(store->draft(*copyId)->name, QString::fromUtf8(c.name));
    // Duplicating doesn't select the copy; the draft created last stays current.
    EXPECT_EQ(store->currentDraftId(), boxId);
  }
  // An unknown id is skipped without ending the batch, and the new ids come back in the order of
  // their sources. So copies[0] belongs to the box, whose three earlier copies make this one "Box
  // Copy4".
  const auto copies = store->duplicateDrafts({boxId, QStringLiteral("draft_0"), unnamed});
  ASSERT_EQ(copies.size(), 2);
  const LabelDraftRecord &copy = *store->draft(copies[0]);
  EXPECT_EQ(copy.name, QStringLiteral("Box Copy4"));
  // The copy's name has to be written into its spec and content too, since a later commit of
  // either would otherwise bring back "Box".
  EXPECT_EQ((*copy.spec)["labelName"], "Box Copy4");
  EXPECT_EQ((*copy.spec)["labelWidth"], 40);
  EXPECT_EQ((*copy.content)["labelName"], "Box Copy4");
  // Deep copies: the source's values are not shared.
  EXPECT_NE(copy.content.get(), store->draft(boxId)->content.get());
  EXPECT_EQ((*store->draft(boxId)->content)["labelName"], "Box");
  EXPECT_TRUE(copy.hasEverHadMeaningfulContent);
  EXPECT_FALSE(store->duplicateDraft(QStringLiteral("draft_0")));

  // An uncommitted copy is never dropped as uncommitted.
  store->setCurrentDraft(copies[0]);
  EXPECT_FALSE(store->deleteCurrentIfUncommitted());
}

// The source has only a recovery snapshot, that is, edits not yet committed. The copy gets neither
// these edits nor any content, but it still counts as having entered the content editor.
TEST_F(LabelDraftStoreOperations, ADuplicateShowsTheLastCommittedState) {
  const QString id = store->createNewDraft();
  store->saveRecoverySnapshot(storeMap(R"({"shapes":[{"type":0}]})"));
  const auto copyId = store->duplicateDraft(id);
  ASSERT_TRUE(copyId);
  const LabelDraftRecord &copy = *store->draft(*copyId);
  EXPECT_FALSE(copy.content);
  EXPECT_FALSE(copy.recoveryContent);
  EXPECT_FALSE(copy.spec);
  EXPECT_TRUE(copy.hasEnteredContentEditor);
}

TEST_F(LabelDraftStoreOperations, DeletingSeveralDraftsSkipsUnknownIdsAndWritesOnce) {
  const QString a = store->createNewDraft();
  const QString b = store->createNewDraft();
  const QString c = store->createNewDraft();
  // Lets the write caused by the three creations happen first, so that the count taken next is a
  // clean base for the deletion.
  advance(*store, 500);
  const int before = files->indexWrites();

  store->deleteDrafts({a, QStringLiteral("draft_42"), c});
  std::vector<QString> left;
  for (const auto &record : store->draftList()) {
    left.push_back(record.id);
  }
  EXPECT_EQ(left, std::vector<QString>{b});
  // The draft created last was current and is now deleted. The remaining draft isn't selected in
  // its place.
  EXPECT_EQ(store->currentDraftId(), QString());
  EXPECT_FALSE(store->currentDraft());
  advance(*store, 500);
  EXPECT_EQ(files->indexWrites(), before + 1);
  // A long further wait shows that the two deletions shared one write and that no second one was
  // queued.
  advance(*store, 5000);
  EXPECT_EQ(files->indexWrites(), before + 1);
}

// Each case makes a new current draft, prepares it and calls one of the conditional deletions. The
// rules differ: a spec alone keeps a draft from counting as empty, a recovery snapshot alone
// doesn't, and content saved once protects a draft even after it is cleared.
TEST_F(LabelDraftStoreOperations, LeavingAScreenDropsOnlyDraftsNotWorthKeeping) {
  const StoreJson empty = storeMap(R"({"shapes":[]})");
  const StoreJson full = storeMap(R"({"shapes":[{"type":3}]})");
  const struct {
    const char *name;
    std::function<void(Store &)> prepare;
    // The answer of the call; none for the one that answers nothing.
    std::function<std::optional<bool>(Store &)> leave;
    bool deleted;
  } cases[] = {
      {"empty: a spec only is kept", [](Store &s) { s.saveSpecSnapshot(storeMap(R"({"labelWidth":30})")); },
       [](Store &s) -> std::optional<bool> {
         s.deleteCurrentIfEmpty();
         return std::nullopt;
       },
       false},
      {"empty: a recovery snapshot does not count", [&](Store &s) { s.saveRecoverySnapshot(full); },
       [](Store &s) -> std::optional<bool> {
         s.deleteCurrentIfEmpty();
         return std::nullopt;
       },
       true},
      {"uncommitted", [](Store &) {},
       [](Store &s) -> std::optional<bool> { return s.deleteCurrentIfUncommitted(); }, true},
      {"committed", [](Store &s) { s.commitCurrentDraft(); },
       [](Store &s) -> std::optional<bool> { return s.deleteCurrentIfUncommitted(); }, false},
      {"never meaningful, leaving empty", [](Store &) {},
       [&](Store &s) -> std::optional<bool> { return s.deleteCurrentIfNeverMeaningful(&empty); }, true},
      {"never meaningful, leaving with an element", [](Store &) {},
       [&](Store &s) -> std::optional<bool> { return s.deleteCurrentIfNeverMeaningful(&full); }, false},
      {"once meaningful, leaving empty", [&](Store &s) { s.saveContentSnapshot(full); },
       [&](Store &s) -> std::optional<bool> { return s.deleteCurrentIfNeverMeaningful(&empty); }, false},
      {"never saved meaningful: a recovery snapshot does not count",
       [&](Store &s) { s.saveRecoverySnapshot(full); },
       [](Store &s) -> std::optional<bool> { return s.deleteCurrentIfNeverSavedMeaningful(); }, true},
      {"saved meaningful, then cleared",
       [&](Store &s) {
         s.saveContentSnapshot(full);
         // Clearing removes the content but not the record that there once was some, and that
         // record is what keeps the draft.
         s.clearContentSnapshot();
       },
       [](Store &s) -> std::optional<bool> { return s.deleteCurrentIfNeverSavedMeaningful(); }, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = store->createNewDraft();
    c.prepare(*store);
    const std::optional<bool> reported = c.leave(*store);
    EXPECT_EQ(store->draft(id) == nullptr, c.deleted);
    EXPECT_EQ(store->currentDraftId().isEmpty(), c.deleted);
    // A call without an answer falls back to the expected value here, so for it only the two
    // checks above decide.
    EXPECT_EQ(reported.value_or(c.deleted), c.deleted);
  }
  // Without a current draft nothing happens.
  store->setCurrentDraft(QStringLiteral("draft_0"));
  // The last case kept its draft, so the current one is deleted to leave the calls below nothing
  // to act on.
  store->deleteDraft(store->currentDraftId());
  EXPECT_FALSE(store->deleteCurrentIfUncommitted());
  EXPECT_FALSE(store->deleteCurrentIfNeverSavedMeaningful());
  EXPECT_FALSE(store->deleteCurrentIfNeverMeaningful(nullptr));
}

// A content commit replaces the recovery snapshot and sets the name from labelName, after trimming
// and the placeholder rule. The meaningful flag goes one way: neither a commit without shapes nor
// clearing the content takes it back.
TEST_F(LabelDraftStoreOperations, ContentCommitsNormaliseTheNameAndKeepTheMeaningfulFlag) {
  const QString id = store->createNewDraft();
  store->saveRecoverySnapshot(storeMap(R"({"shapes":[{"type":0}]})"));
  store->saveContentSnapshot(storeMap(R"({"labelName":" Untitled Label ","shapes":[{"type":0}]})"));
  const LabelDraftRecord &record = *store->draft(id);
  EXPECT_EQ(record.name, QString());
  EXPECT_EQ((*record.content)["labelName"], "");
  EXPECT_FALSE(record.recoveryContent);
  EXPECT_TRUE(record.hasEnteredContentEditor);
  EXPECT_TRUE(record.hasEverHadMeaningfulContent);

  store->saveContentSnapshot(storeMap(R"({"labelName":"Shelf","shapes":[]})"));
  EXPECT_EQ(store->draft(id)->name, QStringLiteral("Shelf"));
  EXPECT_TRUE(store->draft(id)->hasEverHadMeaningfulContent);

  store->saveSpecSnapshot(storeMap(R"({"labelName":" Crate ","labelWidth":50.0,"labelHeight":30})"));
  EXPECT_EQ(store->draft(id)->name, QStringLiteral("Crate"));
  EXPECT_EQ(store->draft(id)->width(), 50.0);
  // The height was stored as the integer 30 and the width as 50.0; both are read as floating
  // point.
  EXPECT_EQ(store->draft(id)->height(), 30.0);

  store->clearContentSnapshot();
  EXPECT_FALSE(store->contentSnapshot());
  // Clearing puts the draft back before the content editor, while its label setup stays.
  EXPECT_FALSE(store->draft(id)->hasEnteredContentEditor);
  EXPECT_TRUE(store->draft(id)->hasEverHadMeaningfulContent);
  EXPECT_TRUE(store->specSnapshot());
}

// The list orders by the time of the last change: storing again what a draft holds (the
// setup page's "Continue Editing" stores its label setup each time) is no change.
TEST_F(LabelDraftStoreOperations, StoringWhatTheDraftHoldsKeepsItsTimeOfChange) {
  const struct {
    const char *name;
    std::function<void(Store &)> store;
    // Whether updatedAt must change. The comparison comes after normalising: " Box " with width
    // 50.0 equals the stored "Box" and doesn't move the time, while width 60.0 does.
    bool moves;
  } cases[] = {
      {"the same setup",
       [](Store &s) { s.saveSpecSnapshot(storeMap(R"({"labelName":" Box ","labelWidth":50.0})")); }, false},
      {"another setup",
       [](Store &s) { s.saveSpecSnapshot(storeMap(R"({"labelName":"Box","labelWidth":60.0})")); }, true},
      {"the same content", [](Store &s) { s.saveContentSnapshot(storeMap(R"({"shapes":[{"type":0}]})")); },
       false},
      {"other content", [](Store &s) { s.saveContentSnapshot(storeMap(R"({"shapes":[]})")); }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = store->createNewDraft();
    store->saveSpecSnapshot(storeMap(R"({"labelName":"Box","labelWidth":50.0})"));
    store->saveContentSnapshot(storeMap(R"({"shapes":[{"type":0}]})"));
    const qint64 before = store->draft(id)->updatedAt;
    // Without this step a new stamp could equal the old one, and a wrongly moved time would go
    // unseen.
    clock.advance(60000);
    c.store(*store);
    EXPECT_EQ(store->draft(id)->updatedAt != before, c.moves);
  }
}

// The older draft is made at t and the newer at t+10. Entering the content editor on the older one
// at t+20 puts it first, so the order follows the last change and not the creation.
TEST_F(LabelDraftStoreOperations, TheListIsNewestFirst) {
  const QString older = store->createNewDraft();
  clock.advance(10);
  const QString newer = store->createNewDraft();
  clock.advance(10);
  store->setCurrentDraft(older);
  store->markContentEditorEntered();
  const auto list = store->draftList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, older);
  EXPECT_EQ(list[1].id, newer);
}

// A write waits for 500 ms without a change. The last save comes 900 ms after the first, so at the
// end of the loop 100 ms have passed since it; 399 more make 499 and nothing is written, and one
// more triggers the write.
TEST_F(LabelDraftStoreOperations, TenChangesAHundredMillisecondsApartAreWrittenOnce) {
  store->createNewDraft();
  advance(*store, 500);
  const int before = files->indexWrites();
  for (int i = 0; i < 10; ++i) {
    // The snapshot is the same each time, yet every save restarts the wait. Otherwise a write
    // would fall inside the loop, 500 ms after the first save.
    store->saveRecoverySnapshot(storeMap(R"({"shapes":[]})"));
    advance(*store, 100);
  }
  // 100 ms after the last change.
  advance(*store, 399);
  EXPECT_EQ(files->indexWrites(), before);
  advance(*store, 1);
  EXPECT_EQ(files->indexWrites(), before + 1);
  advance(*store, 5000);
  EXPECT_EQ(files->indexWrites(), before + 1);
}

TEST_F(LabelDraftStoreOperations, TheRegisteredStoreIsPermanentAndStartsItsRestore) {
  Store &registered = Store::instance();
  EXPECT_EQ(&Store::instance(), &registered);
  EXPECT_TRUE(registered.isRestoreFinished());
  // Drops the ordinary services. The store must survive this at the same address, as references
  // from instance() may still be held.
  core::ServiceLocator::instance().resetOrdinary();
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<Store>(), &registered);
}
