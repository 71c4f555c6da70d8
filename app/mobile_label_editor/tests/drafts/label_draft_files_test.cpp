// The draft files on disk: what a flush writes, byte for byte, what a restart reads
// back, and what happens to damaged files.
#include "core/service_locator.h"
#include "label_draft_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"

#include <QSignalSpy>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {
using FilesJson = nlohmann::ordered_json;

// Local time is UTC while it lives.
class ScopedUtc {
 public:
  // The old value is read before TZ is overwritten. qgetenv gives an empty array for an unset
  // variable as well as an empty one, so a separate flag remembers which it was.
  ScopedUtc() : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", "UTC");
    // The C library keeps the zone it has read, so it has to be told to read TZ again after each
    // change.
    tzset();
  }
  // Puts back the exact earlier state, unset included, so that tests running later in the same
  // process see the zone they started with.
  ~ScopedUtc() {
    if (_had) {
      qputenv("TZ", _old);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  QByteArray _old;
  bool _had;
};

// The text in extra goes in right behind the last field, so it must begin with a comma, as in
// ,"x":1. Nothing is escaped, so id and name must be valid inside a JSON string as they are.
QByteArray entryJson(const char *id, const char *name, const char *extra = "") {
  return QStringLiteral(
             R"({"id":"%1","name":"%2","updatedAt":"2025-09-15T13:41:48.123","hasEnteredContentEditor":true,"hasEverHadMeaningfulContent":true,"thumbPath":null%3})")
      .arg(QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(extra))
      .toUtf8();
}

// The entries are joined as raw text, which lets a test list something that is no entry at all,
// such as 5. Without a current id the key is still written, with null.
QByteArray indexOf(const QList<QByteArray> &entries, const char *current = nullptr) {
  return "{\"drafts\":[" + entries.join(',') +
         "],\"currentDraftId\":" + (current ? QByteArray("\"") + current + "\"" : QByteArray("null")) + "}";
}
}  // namespace

class LabelDraftFiles : public LabelDraftFixture {
 protected:
  // Times in the index are written without a zone, so the expected strings hold only while local
  // time is fixed. As a fixture member it covers each test from before its body until after it.
  ScopedUtc utc;
};

TEST_F(LabelDraftFiles, ANewRenamedDraftIsWrittenHalfASecondLaterExactly) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  store->renameDraft(id, QStringLiteral("  Box "));
  // One millisecond short of the delay nothing may be on disk yet; the single millisecond below
  // completes the 500.
  advance(*store, 499);
  EXPECT_FALSE(draftsFileExists(QStringLiteral("index.json")));
  advance(*store, 1);
  // The id is the creation time in microseconds, 1757943708123 ms followed by 000, and updatedAt
  // is the same moment as text. The name has lost the blanks around it.
  EXPECT_EQ(
      readDraftsFile(QStringLiteral("index.json")),
      QByteArray(
          R"({"drafts":[{"id":"draft_1757943708123000","name":"Box","updatedAt":"2025-09-15T13:41:48.123",)"
          R"("hasEnteredContentEditor":false,"hasEverHadMeaningfulContent":false,"thumbPath":null}],)"
          R"("currentDraftId":"draft_1757943708123000"})"));
  // A snapshot the draft does not have is written as null, so the three keys are present even in
  // an empty draft.
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1757943708123000.json")),
            QByteArray(R"({"spec":null,"content":null,"recoveryContent":null})"));
  // The bytes go to a .tmp file that is then renamed to the final name, so none may be left after
  // a successful write.
  EXPECT_FALSE(draftsFileExists(QStringLiteral("index.json.tmp")));
  EXPECT_EQ(store->lastPersistError(), std::nullopt);
#ifdef Q_OS_UNIX
  // Drafts can hold passwords, so neither the group nor other users may have read permission on
  // the file.
  EXPECT_EQ(
      QFile::permissions(draftsPath(QStringLiteral("index.json"))) & (QFile::ReadOther | QFile::ReadGroup),
      0);
#endif
}

TEST_F(LabelDraftFiles, RealsStayRealsAndPasswordsAreEncryptedOnDisk) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  // One number is a real and one an integer: 50.0 must not be shortened to 50, nor 30 turned into
  // 30.0.
  store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":50.0,"labelHeight":30})"));
  store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[],"rfidKillPassword":"ABCD1234"})"));
  ASSERT_TRUE(flush(*store));
  const QByteArray bytes = readDraftsFile(id + QStringLiteral(".json"));
  // Only the marker before the encrypted value is compared; the line below checks that the
  // password itself appears nowhere in the file.
  EXPECT_TRUE(bytes.startsWith(
      R"({"spec":{"labelWidth":50.0,"labelHeight":30},"content":{"shapes":[],"rfidKillPassword":"ZNTRF1:)"))
      << bytes.constData();
  EXPECT_FALSE(bytes.contains("ABCD1234"));
  // The store's own value is not touched by the encryption.
  EXPECT_EQ((*store->committedContentSnapshot())["rfidKillPassword"], "ABCD1234");

  // The first store is gone before the second starts, so what is read next can only come from the
  // disk.
  store.reset();
  auto restarted = startStore();
  // The snapshot getters take no id and answer for the current draft, so the draft is selected
  // first.
  restarted->setCurrentDraft(id);
  EXPECT_EQ((*restarted->committedContentSnapshot())["rfidKillPassword"], "ABCD1234");
  EXPECT_TRUE((*restarted->specSnapshot())["labelWidth"].is_number_float());
  EXPECT_TRUE(restarted->draft(id)->hasEverHadMeaningfulContent);
}

// One time has microseconds and no zone, the other milliseconds and a Z; under UTC both name the
// same second.
TEST_F(LabelDraftFiles, AMicrosecondTimeComesBackAsWritten) {
  writeDraftsFile(QStringLiteral("index.json"),
                  indexOf({R"({"id":"draft_7","name":"Box","updatedAt":"2025-09-15T13:41:48.123456"})",
                           R"({"id":"draft_8","name":"Crate","updatedAt":"2025-09-15T13:41:48.120Z"})"}));
  auto store = startStore();
  ASSERT_TRUE(store->draft(QStringLiteral("draft_7")));
  // Times are held as microseconds since 1970, so the last three digits, 456, survive the load.
  EXPECT_EQ(store->draft(QStringLiteral("draft_7"))->updatedAt, 1757943708123456);
  EXPECT_EQ(store->draft(QStringLiteral("draft_8"))->updatedAt, 1757943708120000);
  ASSERT_TRUE(flush(*store));
  const FilesJson index = indexJson();
  EXPECT_EQ(index["drafts"][0]["updatedAt"], "2025-09-15T13:41:48.123456");
  // The fraction gets six digits only when there are microseconds to show: 120000 ends in 000 and
  // is written as .120. The Z it was read with is not written back.
  EXPECT_EQ(index["drafts"][1]["updatedAt"], "2025-09-15T13:41:48.120");
}

TEST_F(LabelDraftFiles, ARestartRestoresNamesFlagsOrderAndTheCurrentDraft) {
  {
    // This test goes through the shared instance and not a local store, because the restart below
    // is made by dropping it from the service locator.
    Store &store = Store::instance();
    store.setFileSystem(files);
    const QString first = store.createNewDraft();
    store.saveSpecSnapshot(FilesJson::parse(R"({"labelName":"First","labelWidth":40.0})"));
    // The clock moves between the drafts so that they carry different update times, which a
    // mixed-up restore would show.
    clock.advance(10);
    const QString second = store.createNewDraft();
    store.saveContentSnapshot(FilesJson::parse(R"({"labelName":"Second","shapes":[{"type":0}]})"));
    clock.advance(10);
    store.createNewDraft();
    store.saveRecoverySnapshot(FilesJson::parse(R"({"shapes":[]})"));
    // The third draft was made last, so selecting the second proves that the current draft is read
    // from the index and is not simply the newest.
    store.setCurrentDraft(second);
    Q_UNUSED(first);
    ASSERT_TRUE(flush(store));
  }
  // The list is copied, as the records in the store go away with it on the next line.
  const auto before = Store::instance().draftList();
  // With the old instance removed, the next call to instance() has to build a new store, which
  // knows only what the flush left on disk.
  core::ServiceLocator::instance().remove<Store>({}, /*force=*/true);

  Store &restarted = Store::instance();
  const auto after = restarted.draftList();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].updatedAt, before[i].updatedAt);
    EXPECT_EQ(after[i].hasEnteredContentEditor, before[i].hasEnteredContentEditor);
    EXPECT_EQ(after[i].hasEverHadMeaningfulContent, before[i].hasEverHadMeaningfulContent);
    // For the three snapshots only their presence is compared here, not their contents.
    EXPECT_EQ(bool(after[i].spec), bool(before[i].spec));
    EXPECT_EQ(bool(after[i].content), bool(before[i].content));
    EXPECT_EQ(bool(after[i].recoveryContent), bool(before[i].recoveryContent));
    EXPECT_FALSE(after[i].contentReadFailed);
  }
  // This name was not given through a rename; it came from the labelName in the content snapshot.
  EXPECT_EQ(restarted.currentDraft()->name, QStringLiteral("Second"));
  EXPECT_TRUE(restarted.isRestoreComplete());
}

// Damage inside the index costs only the damaged entries. None of these cases leaves a draft file
// that the list fails to name, so the restore still counts as complete.
TEST_F(LabelDraftFiles, TheIndexRestoresWithoutItsDamagedParts) {
  const struct {
    const char *name;
    // No value means that no index is written at all, while an empty array gives an index file of
    // zero bytes.
    std::optional<QByteArray> index;
    std::vector<QString> listed;
  } cases[] = {
      {"no index", std::nullopt, {}},
      {"an empty index", QByteArray(), {}},
      {"no drafts key", R"({"currentDraftId":"draft_1"})", {}},
      {"entries that are no map or lack a safe id",
       indexOf({"5", R"({"name":"x"})", R"({"id":""})", R"({"id":"a.b"})", R"({"id":"a b"})", R"({"id":7})",
                entryJson("draft_1", "One")}),
       {QStringLiteral("One")}},
      {"an id listed twice",
       indexOf({entryJson("draft_1", "One"), entryJson("draft_1", "Again")}),
       {QStringLiteral("One")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so the index of the previous case has to go first.
    QDir(draftsPath()).removeRecursively();
    if (c.index) {
      writeDraftsFile(QStringLiteral("index.json"), *c.index);
    }
    auto store = startStore();
    std::vector<QString> names;
    for (const auto &record : store->draftList()) {
      names.push_back(record.name);
    }
    // Ids that are empty, no string, or contain a dot or a blank are skipped, and of two entries
    // with the same id the first wins: One is listed, Again is not.
    EXPECT_EQ(names, c.listed);
    EXPECT_TRUE(store->isRestoreFinished());
    EXPECT_TRUE(store->isRestoreComplete());
  }
}

// When the index as a whole is unusable, the list is rebuilt from the draft files, so names and
// flags must come from the snapshots inside them.
TEST_F(LabelDraftFiles, ACorruptIndexIsSetAsideAndTheIntactDraftsAreListedAgain) {
  const struct {
    const char *name;
    QByteArray index;
    const char *line;
    // Whether lastPersistError is still set after the restore: it is for text that does not parse,
    // but not for valid JSON of the wrong type.
    bool errorKept;
  } cases[] = {
      {"not JSON", R"({"drafts":[)",
       "[LabelDraftStore/_restoreFromDisk] "
       "草稿索引解析失败，已隔离留证并放弃本次还原；用户会看到空列表但草稿文件仍在磁盘上。"
       "path=",
       true},
      {"a list", "[1,2]",
       "[LabelDraftStore/_restoreFromDisk] 草稿索引顶层不是 "
       "Map（实际类型=array），已隔离留证并放弃本次还原。path=",
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QDir(draftsPath()).removeRecursively();
    writeDraftsFile(QStringLiteral("index.json"), c.index);
    // The picture is stored beside the draft: the shape only names its file, and the store has to
    // put the bytes back when it loads the draft.
    writeDraftsFile(QStringLiteral("draft_1.json"),
                    R"({"spec":{"labelName":"Shelf","labelWidth":40},"content":{"shapes":[{"imageBinaryRef":)"
                    R"("shape_0_image.bin"}]},"recoveryContent":null})");
    writeDraftsFile(QStringLiteral("media/draft_1/shape_0_image.bin"), "png");
    // One file cut off in the middle and one that parses but is no map: neither can be listed, and
    // neither may be lost.
    writeDraftsFile(QStringLiteral("draft_2.json"), R"({"spec":{"labelWi)");
    writeDraftsFile(QStringLiteral("draft_3.json"), "[]");
    auto store = startStore();
    // The draft whose file is intact comes back; the damaged ones stay on disk unlisted.
    ASSERT_EQ(store->draftList().size(), 1u);
    const LabelDraftRecord &shelf = *store->draft(QStringLiteral("draft_1"));
    // No index entry supplied this name; it is the labelName of the spec. Likewise the flag below
    // follows from the content that was found.
    EXPECT_EQ(shelf.name, QStringLiteral("Shelf"));
    EXPECT_TRUE(shelf.hasEnteredContentEditor);
    ASSERT_TRUE(shelf.content);
    // The three bytes png from the media file, as Base64 in the loaded shape.
    EXPECT_EQ((*shelf.content)["shapes"][0]["imageBase64"], "cG5n");
    // Asking for the notice also clears it, so the second call returns false.
    EXPECT_TRUE(store->takeIndexSetAsideNotice());
    EXPECT_FALSE(store->takeIndexSetAsideNotice()) << "told once";
    // The damaged index keeps its bytes under a name that ends in the clock's milliseconds.
    const QString quarantined = QStringLiteral("index.json.corrupt.%1").arg(clock.nowMs());
    EXPECT_EQ(readDraftsFile(quarantined), c.index);
    EXPECT_TRUE(consoleText().contains(QString::fromUtf8(c.line) + draftsPath(QStringLiteral("index.json"))));
    // Never a restore that saw every draft: nothing is cleaned up in this run.
    EXPECT_FALSE(store->isRestoreComplete());
    EXPECT_EQ(store->lastPersistError().has_value(), c.errorKept);

    const QString made = store->createNewDraft();
    // Two flushes in a row, since the unlisted files must also survive one that follows a
    // successful write.
    ASSERT_TRUE(flush(*store));
    ASSERT_TRUE(flush(*store));
    EXPECT_EQ(readDraftsFile(QStringLiteral("draft_2.json")), QByteArray(R"({"spec":{"labelWi)"));
    EXPECT_EQ(readDraftsFile(QStringLiteral("draft_3.json")), QByteArray("[]"));
    EXPECT_EQ(readDraftsFile(QStringLiteral("media/draft_1/shape_0_image.bin")), QByteArray("png"));
    EXPECT_TRUE(draftsFileExists(quarantined));
    const FilesJson index = indexJson();
    // The recovered draft and the new one, in that order; the damaged two do not slip into the new
    // index.
    ASSERT_EQ(index["drafts"].size(), 2u);
    EXPECT_EQ(index["drafts"][0]["id"], "draft_1");
    EXPECT_EQ(index["drafts"][1]["id"], made.toStdString());
    // The next case runs at another time, so its set-aside name cannot be confused with this one.
    clock.advance(1);
  }
}

TEST_F(LabelDraftFiles, AnUnreadableDraftFileIsSetAsideAndWhatIsAddedNowIsKept) {
  // Three listed drafts with three states on disk: draft_1 parses but is no map, draft_2 has no
  // file, draft_3 is cut off. The unknown key x in an entry must do no harm.
  writeDraftsFile(QStringLiteral("index.json"),
                  indexOf({entryJson("draft_1", "Broken"), entryJson("draft_2", "Gone", R"(,"x":1)"),
                           entryJson("draft_3", "Torn")},
                          "draft_1"));
  writeDraftsFile(QStringLiteral("draft_1.json"), "[]");
  writeDraftsFile(QStringLiteral("draft_3.json"), R"({"spec":{"labelWidth":)");
  writeDraftsFile(QStringLiteral("media/draft_3/shape_0_image.bin"), "old picture");
  writeDraftsFile(QStringLiteral("media/recovery_draft_3/shape_1_image.bin"), "old recovery");
  auto store = startStore();
  // The set-aside name is built from the clock, which the test controls, so it can be worked out
  // here.
  const QString aside = QStringLiteral(".json.corrupt.%1").arg(clock.nowMs());
  ASSERT_EQ(store->draftList().size(), 3u);
  const LabelDraftRecord &broken = *store->draft(QStringLiteral("draft_1"));
  EXPECT_EQ(broken.name, QStringLiteral("Broken"));
  EXPECT_TRUE(broken.contentReadFailed);
  // The name still comes from the index, but no snapshot may be made up for a file that could not
  // be read.
  EXPECT_FALSE(broken.spec || broken.content || broken.recoveryContent);
  // The record keeps the full path of the renamed file.
  EXPECT_EQ(broken.setAsidePath, draftsPath(QStringLiteral("draft_1") + aside));
  EXPECT_TRUE(store->draft(QStringLiteral("draft_3"))->contentReadFailed);
  // A missing file is no failure: the draft comes back without snapshots.
  const LabelDraftRecord &gone = *store->draft(QStringLiteral("draft_2"));
  EXPECT_FALSE(gone.contentReadFailed);
  EXPECT_FALSE(gone.spec || gone.content);
  EXPECT_EQ(store->currentDraftId(), QStringLiteral("draft_1"));
  // Two drafts could not be read, so the restore is incomplete; the index itself was fine, hence
  // no notice about it.
  EXPECT_FALSE(store->isRestoreComplete());
  EXPECT_FALSE(store->takeIndexSetAsideNotice());
  EXPECT_TRUE(consoleText().contains(
      QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                     "草稿内容读取失败 → 进入保守模式，原文件已改名留证。id=draft_1")));
  // The unreadable files and the media they name, untouched under new names.
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1") + aside), QByteArray("[]"));
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_3") + aside), QByteArray(R"({"spec":{"labelWidth":)"));
  // The picture folders move along with the draft file, into a folder named after the set-aside
  // file plus .media. Left in place, the old pictures could be overwritten by those of the next
  // save.
  EXPECT_EQ(
      readDraftsFile(QStringLiteral("draft_3") + aside + QStringLiteral(".media/draft_3/shape_0_image.bin")),
      QByteArray("old picture"));
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_3") + aside +
                           QStringLiteral(".media/recovery_draft_3/shape_1_image.bin")),
            QByteArray("old recovery"));
  EXPECT_FALSE(draftsFileExists(QStringLiteral("media/draft_3")));

  // An unlisted file and a deleted draft give the next flush something to clean up, which it must
  // not do after an incomplete restore.
  writeDraftsFile(QStringLiteral("draft_9.json"), "{}");
  store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":20})"));
  // Both snapshots go to draft_1, the current draft, whose old file now has another name; its
  // normal name is therefore free for a fresh file.
  store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[{"type":0,"textContent":"new"}]})"));
  store->deleteDraft(QStringLiteral("draft_2"));
  ASSERT_TRUE(flush(*store));
  ASSERT_TRUE(flush(*store));
  EXPECT_TRUE(draftsFileExists(QStringLiteral("draft_9.json"))) << "conservative mode";
  // Three drafts less the deleted one.
  EXPECT_EQ(indexJson()["drafts"].size(), 2u);
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1") + aside), QByteArray("[]"));

  // What was added is there after a restart, beside the old file.
  store.reset();
  // The restart happens at a later time, so a file set aside now would get a new name and not
  // replace the old one.
  clock.advance(5);
  auto restarted = startStore();
  restarted->setCurrentDraft(QStringLiteral("draft_1"));
  const LabelDraftRecord &again = *restarted->draft(QStringLiteral("draft_1"));
  // The fresh draft_1.json is readable, so the earlier failure does not stick to the draft.
  EXPECT_FALSE(again.contentReadFailed);
  ASSERT_TRUE(again.content);
  EXPECT_EQ((*again.content)["shapes"][0]["textContent"], "new");
  EXPECT_EQ((*again.spec)["labelWidth"], 20);
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1") + aside), QByteArray("[]"));
}

// The draft has no snapshot to take a name from. A page that opened with an empty name would write
// that over the name in the index on its first save.
TEST_F(LabelDraftFiles, AnUnreadableDraftKeepsTheNameOfItsIndexWhenItIsSavedAgain) {
  writeDraftsFile(QStringLiteral("index.json"), indexOf({entryJson("draft_1", "Shelf A")}, "draft_1"));
  writeDraftsFile(QStringLiteral("draft_1.json"), "[]");
  auto &locator = core::ServiceLocator::instance();
  // The controllers are not handed a store, so the one restored from this test's files has to be
  // the one registered in the locator.
  locator.remove<InMemoryLabelDraftStore>({}, /*force=*/true);
  Store &store = locator.put<InMemoryLabelDraftStore>(startStore());
  ASSERT_TRUE(store.draft(QStringLiteral("draft_1"))->contentReadFailed);
  {
    // The setup page opens the draft and its Save writes what it shows.
    MobileLabelEditorController setup;
    setup.onInit();
    EXPECT_EQ(setup.labelName(), QStringLiteral("Shelf A"));
    // The snapshot is what the page currently shows, so the name it picked up on opening is part
    // of the save.
    store.saveSpecSnapshot(setup.createSpecSnapshot());
    setup.onClose();
  }
  {
    // So does the editor opened on it.
    MobileLabelContentEditorController editor;
    editor.onInit();
    EXPECT_EQ(editor.document().labelName(), QStringLiteral("Shelf A"));
    editor.onClose();
  }
  ASSERT_TRUE(flush(store));
  EXPECT_EQ(store.draft(QStringLiteral("draft_1"))->name, QStringLiteral("Shelf A"));
  EXPECT_EQ(indexJson()["drafts"][0]["name"], "Shelf A");
  // The store is registered for the whole process; removing it keeps it out of the tests that
  // follow.
  locator.remove<InMemoryLabelDraftStore>({}, /*force=*/true);
}

TEST_F(LabelDraftFiles, AnUnreadableDraftThatCannotBeSetAsideIsKeptAndItsEditsAreReportedUnsaved) {
  writeDraftsFile(QStringLiteral("index.json"), indexOf({entryJson("draft_1", "Broken")}, "draft_1"));
  writeDraftsFile(QStringLiteral("draft_1.json"), "[]");
  // The one rename to the set-aside name fails, so the unreadable file stays where a save of
  // draft_1 would write.
  files->failRenames(QStringLiteral(".corrupt.%1").arg(clock.nowMs()), 1);
  auto store = startStore();
  const LabelDraftRecord &broken = *store->draft(QStringLiteral("draft_1"));
  EXPECT_TRUE(broken.contentReadFailed);
  // Without a path the store knows that the old file still occupies the normal name and must not
  // be written over.
  EXPECT_FALSE(broken.setAsidePath);
  // Untouched, nothing is lost: the flush goes through.
  ASSERT_TRUE(flush(*store));
  EXPECT_TRUE(consoleText().contains(
      QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] 草稿内容读取失败 → "
                     "进入保守模式，该草稿本轮不写盘以免覆盖磁盘上的完好数据。id=draft_1")));

  // From here on the draft holds something that exists only in memory, so skipping its file can no
  // longer pass as success.
  store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[{"type":0,"textContent":"new"}]})"));
  EXPECT_FALSE(flush(*store)) << "an edit that cannot be written is a failed save";
  ASSERT_TRUE(store->lastPersistError());
  // The error names the draft, so the user can be told which one is not saved.
  EXPECT_TRUE(store->lastPersistError()->contains(QStringLiteral("draft_1")));
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1.json")), QByteArray("[]"));
}

TEST_F(LabelDraftFiles, AFileNamedByAnUnsafeIdMakesTheRestoreConservative) {
  // The entry a.b is dropped because of its id, but here its file exists as well. That file
  // belongs to no listed draft, which is what makes the restore incomplete.
  writeDraftsFile(QStringLiteral("index.json"),
                  indexOf({R"({"id":"a.b","name":"Dot"})", entryJson("draft_1", "One")}));
  writeDraftsFile(QStringLiteral("a.b.json"), "{}");
  writeDraftsFile(QStringLiteral("draft_1.json"), "{}");
  auto store = startStore();
  ASSERT_EQ(store->draftList().size(), 1u);
  EXPECT_FALSE(store->isRestoreComplete());
  EXPECT_TRUE(
      consoleText().contains(QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                                            "草稿目录里存在未被索引收录的 a.b.json，本次还原不完整 → "
                                            "进入保守模式（不再清理孤儿）。孤儿 id=a.b，已还原 1 份")));
  // The flush itself succeeds; being conservative only means that unlisted files are left alone.
  ASSERT_TRUE(flush(*store));
  EXPECT_TRUE(draftsFileExists(QStringLiteral("a.b.json")));
}

TEST_F(LabelDraftFiles, AFolderThatCannotBeListedMakesTheRestoreConservative) {
  writeDraftsFile(QStringLiteral("index.json"), indexOf({entryJson("draft_1", "One")}));
  // Without the folder's contents the store cannot tell whether a draft file is missing from the
  // index, so it has to assume that one is.
  files->failLists(QStringLiteral("label_drafts"));
  auto store = startStore();
  // The index could be read, so its draft is listed all the same; only the cleaning up is given
  // up.
  EXPECT_EQ(store->draftList().size(), 1u);
  EXPECT_FALSE(store->isRestoreComplete());
  EXPECT_TRUE(
      consoleText().contains(QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                                            "核对草稿目录失败，按最保守处理（保留孤儿）。错误=cannot list ") +
                             draftsPath() + QStringLiteral(": Permission denied")));
}

// A kill while a new label is still being set up leaves its empty draft on disk: the
// next start does not list it, and its file goes with the next write.
TEST_F(LabelDraftFiles, ADraftThatNeverHeldAnEditIsNotListedAfterAKill) {
  QString empty;
  QString named;
  QString sized;
  QString recovered;
  {
    auto store = startStore();
    named = store->createNewDraft();
    // Each of the first three drafts gets exactly one kind of edit: a name, a spec or a recovery
    // snapshot. Any one of them is enough to keep a draft.
    store->renameDraft(named, QStringLiteral("Box"));
    sized = store->createNewDraft();
    store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":50.0,"labelHeight":30.0})"));
    recovered = store->createNewDraft();
    store->saveRecoverySnapshot(FilesJson::parse(R"({"shapes":[{"type":0}]})"));
    // Made last, so it is also the current draft at the moment of the kill.
    empty = store->createNewDraft();
    // The write comes from the timer and not from an explicit flush, as it would while the user is
    // still on the page.
    advance(*store, Store::kFlushDelayMs);
    ASSERT_TRUE(draftsFileExists(empty + QStringLiteral(".json")));
  }  // killed: nothing on the way out
  auto restarted = startStore();
  std::vector<std::string> listed;
  for (const auto &record : restarted->draftList()) {
    listed.push_back(record.id.toStdString());
  }
  // Both lists are sorted because this test asks which drafts are listed, not in what order.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> kept{named.toStdString(), sized.toStdString(), recovered.toStdString()};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(listed, kept);
  EXPECT_EQ(restarted->draft(empty), nullptr);
  // The index on disk still names the empty draft as current, and that id must not survive the
  // draft.
  EXPECT_NE(restarted->currentDraftId().toStdString(), empty.toStdString());
  // Nothing is edited after the restart: leaving out a draft has to schedule the write that
  // removes it from the index and the disk.
  advance(*restarted, Store::kFlushDelayMs);
  EXPECT_EQ(indexJson()["drafts"].size(), 3u);
  EXPECT_FALSE(draftsFileExists(empty + QStringLiteral(".json")));
}

// Unlike a damaged index, a missing one does not lead to a list rebuilt from the files. The file
// found marks the restore as incomplete, which protects it from the next flush.
TEST_F(LabelDraftFiles, DraftFilesWithoutAnIndexAreKept) {
  writeDraftsFile(QStringLiteral("draft_1.json"), "{}");
  auto store = startStore();
  EXPECT_TRUE(store->draftList().empty());
  EXPECT_FALSE(store->isRestoreComplete());
  store->createNewDraft();
  ASSERT_TRUE(flush(*store));
  EXPECT_TRUE(draftsFileExists(QStringLiteral("draft_1.json")));
}

TEST_F(LabelDraftFiles, AnEntryFieldOfTheWrongTypeIsReadAsAbsent) {
  // All five fields of the first entry have a wrong type, yet its id is valid, so the draft itself
  // must be kept.
  writeDraftsFile(
      QStringLiteral("index.json"),
      indexOf(
          {R"({"id":"draft_1","name":5,"updatedAt":5,"hasEnteredContentEditor":"yes","hasEverHadMeaningfulContent":1,"thumbPath":7})",
           entryJson("draft_2", "Later")}));
  writeDraftsFile(
      QStringLiteral("draft_1.json"),
      R"({"spec":{"labelName":"From spec"},"content":{"shapes":[{"type":0}]},"recoveryContent":null})");
  writeDraftsFile(QStringLiteral("draft_2.json"), "{}");
  auto store = startStore();
  ASSERT_EQ(store->draftList().size(), 2u);
  const LabelDraftRecord &damaged = *store->draft(QStringLiteral("draft_1"));
  // What the entry cannot supply comes from elsewhere: the name from the spec, the time from the
  // clock in microseconds, and both flags from the content with its one shape.
  EXPECT_EQ(damaged.name, QStringLiteral("From spec"));
  EXPECT_EQ(damaged.updatedAt, kStartMs * 1000);
  EXPECT_TRUE(damaged.hasEnteredContentEditor);
  EXPECT_TRUE(damaged.hasEverHadMeaningfulContent);
  EXPECT_EQ(damaged.thumbPath, std::nullopt);
  // A damaged entry must not affect the ones behind it.
  EXPECT_EQ(store->draft(QStringLiteral("draft_2"))->name, QStringLiteral("Later"));
  EXPECT_EQ(store->lastPersistError(), std::nullopt);
  EXPECT_TRUE(store->isRestoreComplete());
  // One message names all the bad fields of the entry, instead of one message for each.
  EXPECT_EQ(consoleText().count(QStringLiteral("id=draft_1, 字段=name,updatedAt,hasEnteredContentEditor,"
                                               "hasEverHadMeaningfulContent,thumbPath")),
            1);
  // The index is written back right 500 ms later.
  advance(*store, 500);
  const FilesJson index = indexJson();
  ASSERT_EQ(index["drafts"].size(), 2u);
  EXPECT_EQ(index["drafts"][0]["name"], "From spec");
  EXPECT_EQ(index["drafts"][0]["hasEnteredContentEditor"], true);
}

// Restoring a name can change what is held, and then the store has to save by itself, without an
// edit by the user.
TEST_F(LabelDraftFiles, PlaceholderAndStrayNamesAreNormalisedAndWrittenBack) {
  const struct {
    const char *name;
    QByteArray entry;
    QByteArray file;
    const char *restoredName;
    // Whether the restore alone leads to a write. This does not simply follow from the name: a
    // blank entry filled from the content causes none, while a placeholder inside the content
    // causes one even though the name stays Box.
    bool rewritten;
  } cases[] = {
      {"a placeholder name", entryJson("draft_1", "Untitled Label"), "{}", "", true},
      {"a plain name", entryJson("draft_1", "Box"), R"({"spec":{"labelName":"Box"}})", "Box", false},
      {"no name: from the label format", R"({"id":"draft_1"})", R"({"spec":{"labelName":" Crate "}})",
       "Crate", true},
      {"from the content", entryJson("draft_1", ""), R"({"spec":{},"content":{"labelName":"Shelf"}})",
       "Shelf", false},
      {"a placeholder in the content", entryJson("draft_1", "Box"),
       R"({"content":{"labelName":"未命名标签"}})", "Box", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QDir(draftsPath()).removeRecursively();
    writeDraftsFile(QStringLiteral("index.json"), indexOf({c.entry}));
    writeDraftsFile(QStringLiteral("draft_1.json"), c.file);
    auto store = startStore();
    ASSERT_TRUE(store->draft(QStringLiteral("draft_1")));
    EXPECT_EQ(store->draft(QStringLiteral("draft_1"))->name, QString::fromUtf8(c.restoredName));
    // Counted after the restore, so that only writes caused by the timer show up below.
    const int before = files->indexWrites();
    advance(*store, 499);
    EXPECT_EQ(files->indexWrites(), before);
    advance(*store, 1);
    // Exactly one write at 500 ms where something was changed, and none where the files were
    // already right.
    EXPECT_EQ(files->indexWrites(), before + (c.rewritten ? 1 : 0));
    if (c.rewritten) {
      EXPECT_EQ(indexJson()["drafts"][0]["name"], c.restoredName);
    }
  }
}

TEST_F(LabelDraftFiles, AFlushAskedForBeforeTheRestoreRunsAfterIt) {
  writeDraftsFile(QStringLiteral("index.json"), indexOf({entryJson("draft_1", "Kept")}, "draft_1"));
  writeDraftsFile(QStringLiteral("draft_1.json"), R"({"spec":{"labelWidth":20}})");
  // The store is set up by hand here, because the flush has to be asked for before onInit starts
  // the restore.
  Store store;
  store.setFileSystem(files);
  auto pending = store.flushNow();
  // At this point the store holds no drafts; a write now would replace the index on disk with an
  // empty list.
  EXPECT_EQ(files->indexWrites(), 0);
  store.onInit();
  // The waiting flush completes only once the restore has run, so it writes the restored drafts.
  EXPECT_TRUE(QCoro::waitFor(std::move(pending)));
  const FilesJson index = indexJson();
  ASSERT_EQ(index["drafts"].size(), 1u);
  EXPECT_EQ(index["drafts"][0]["name"], "Kept");
  EXPECT_EQ(index["currentDraftId"], "draft_1");
  // The file held only a spec; after the flush the two missing snapshots are written out as null.
  EXPECT_EQ(readDraftsFile(QStringLiteral("draft_1.json")),
            QByteArray(R"({"spec":{"labelWidth":20},"content":null,"recoveryContent":null})"));
}

// The same folder is flushed twice, once after a complete restore and once after an incomplete
// one, and the two runs differ only in the stray draft_5.json.
TEST_F(LabelDraftFiles, DeletedDraftsLoseTheirFilesOnlyInNormalMode) {
  for (const bool conservative : {false, true}) {
    SCOPED_TRACE(conservative ? "conservative" : "normal");
    QDir(draftsPath()).removeRecursively();
    QTemporaryDir outside;
    // Opening the file for writing creates it; it stands for data outside the drafts folder that
    // the link below leads to.
    QFile(outside.filePath(QStringLiteral("keep.bin"))).open(QIODevice::WriteOnly);
    writeDraftsFile(QStringLiteral("index.json"),
                    indexOf({entryJson("draft_1", "Deleted"), entryJson("draft_2", "Kept")}));
    writeDraftsFile(QStringLiteral("draft_1.json"),
                    R"({"content":{"shapes":[]},"recoveryContent":{"shapes":[]}})");
    writeDraftsFile(QStringLiteral("draft_2.json"),
                    R"({"content":{"shapes":[]},"recoveryContent":{"shapes":[]}})");
    writeDraftsFile(QStringLiteral("media/draft_1/shape_0_image.bin"), "a");
    writeDraftsFile(QStringLiteral("media/recovery_draft_1/shape_0_image.bin"), "b");
    writeDraftsFile(QStringLiteral("media/draft_2/shape_0_image.bin"), "c");
    writeDraftsFile(QStringLiteral("media/recovery_draft_2/shape_0_image.bin"), "d");
    writeDraftsFile(QStringLiteral("draft_6.json.tmp"), "half");
    writeDraftsFile(QStringLiteral("index.json.corrupt.5"), "old");
    // A link named like the media folder of a draft that does not exist, so a clean-up treats it
    // as a stray. Following it would delete the files outside.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(draftsPath(QStringLiteral("media/draft_77"))).constData()),
              0);
    if (conservative) {
      // No entry lists this draft, and that alone turns the restore conservative. The .tmp file,
      // the old set-aside index and the link do not, as the other run shows.
      writeDraftsFile(QStringLiteral("draft_5.json"), "{}");
    }
    auto store = startStore();
    ASSERT_EQ(store->isRestoreComplete(), !conservative);
    store->deleteDraft(QStringLiteral("draft_1"));
    store->setCurrentDraft(QStringLiteral("draft_2"));
    // Committing drops the recovery snapshot of draft_2, which leaves its recovery folder without
    // a user. The snapshot saved next has no pictures, so the old one in the normal folder is
    // unused as well.
    store->commitCurrentDraft();
    store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[]})"));
    ASSERT_TRUE(flush(*store));

    const bool gone = !conservative;
    EXPECT_EQ(draftsFileExists(QStringLiteral("draft_1.json")), !gone);
    EXPECT_EQ(draftsFileExists(QStringLiteral("media/draft_1")), !gone);
    EXPECT_EQ(draftsFileExists(QStringLiteral("media/recovery_draft_1")), !gone);
    EXPECT_EQ(draftsFileExists(QStringLiteral("media/draft_77")), !gone);
    // The committed draft has no recovery snapshot left: its media folder goes too.
    EXPECT_EQ(draftsFileExists(QStringLiteral("media/recovery_draft_2")), !gone);
    // The kept draft's folder stays; its unused old picture went with the write.
    EXPECT_TRUE(draftsFileExists(QStringLiteral("media/draft_2")));
    // Expected in both modes: this picture belongs to a draft that was just written, so removing
    // it does not depend on knowing every draft.
    EXPECT_FALSE(draftsFileExists(QStringLiteral("media/draft_2/shape_0_image.bin")));
    // Leftover .tmp files and indexes set aside earlier are not part of the clean-up, even in
    // normal mode.
    EXPECT_TRUE(draftsFileExists(QStringLiteral("draft_6.json.tmp")));
    EXPECT_TRUE(draftsFileExists(QStringLiteral("index.json.corrupt.5")));
    // A link is removed, never what it points to.
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep.bin"))));
  }
}

TEST_F(LabelDraftFiles, AFailedWriteKeepsTheOldFile) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":1})"));
  ASSERT_TRUE(flush(*store));
  const QString name = id + QStringLiteral(".json");
  const QByteArray old = readDraftsFile(name);
  // The new width is only in memory so far, so each case below decides whether it reaches the
  // disk.
  store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":2})"));
  const QByteArray fresh = R"({"spec":{"labelWidth":2},"content":null,"recoveryContent":null})";

  const struct {
    const char *name;
    std::function<void()> inject;
    bool written;
    // The expected bytes under the final name and under the .tmp name. A failed write leaves the
    // old file; one failed rename is made good by a second try; after two the final name reads
    // empty, but the new bytes are still in the .tmp file.
    QByteArray target;
    QByteArray temporary;
  } cases[] = {
      {"the write fails", [&] { files->failWrites(name + QStringLiteral(".tmp")); }, false, old, {}},
      {"the first rename fails", [&] { files->failRenames(name, 1); }, true, fresh, {}},
      {"both renames fail", [&] { files->failRenames(name, 2); }, false, {}, fresh},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The case in which both renames fail can leave this file behind, and it must not be mistaken
    // for the result of another case.
    QFile::remove(draftsPath(name + QStringLiteral(".tmp")));
    c.inject();
    QSignalSpy errors(store.get(), &Store::lastPersistErrorChanged);
    EXPECT_EQ(flush(*store), c.written);
    EXPECT_EQ(readDraftsFile(name), c.target);
    if (!c.temporary.isEmpty()) {
      EXPECT_EQ(readDraftsFile(name + QStringLiteral(".tmp")), c.temporary);
    }
    if (c.written) {
      EXPECT_EQ(store->lastPersistError(), std::nullopt);
    } else {
      ASSERT_TRUE(store->lastPersistError());
      // The message names the file that could not be written.
      EXPECT_TRUE(store->lastPersistError()->contains(name)) << store->lastPersistError()->toStdString();
      EXPECT_GE(errors.count(), 1);
    }
    // The next flush writes everything again.
    ASSERT_TRUE(flush(*store));
    EXPECT_EQ(readDraftsFile(name), fresh);
    EXPECT_EQ(store->lastPersistError(), std::nullopt);
    // The old bytes are put back behind the store's back, so the next case again starts from width
    // 1 on disk and width 2 in memory.
    writeDraftsFile(name, old);
  }
}

// The drafts are written on a thread of their own while the next is encoded: a draft whose
// write fails still stops the flush there, as one written after the other would.
TEST_F(LabelDraftFiles, AFailedDraftStopsTheFlushAtThatDraft) {
  auto store = startStore();
  for (int i = 0; i < 6; ++i) {
    // A new draft becomes the current one, so each snapshot lands in the draft made just before
    // it.
    store->createNewDraft();
    store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":1})"));
  }
  ASSERT_TRUE(flush(*store));
  QStringList names;
  for (const auto &record : store->draftList()) {
    // The names are taken in list order, which is the order the drafts are written in and the one
    // the index i below relies on.
    names.push_back(record.id + QStringLiteral(".json"));
  }
  ASSERT_EQ(names.size(), 6);
  QHash<QString, QByteArray> old;
  for (const QString &name : names) {
    old[name] = readDraftsFile(name);
  }
  const QByteArray oldIndex = readDraftsFile(QStringLiteral("index.json"));
  // All six drafts now differ from their files, so an unchanged file later means that it was not
  // written.
  for (const auto &record : store->draftList()) {
    store->setCurrentDraft(record.id);
    store->saveSpecSnapshot(FilesJson::parse(R"({"labelWidth":2})"));
  }
  // With 2 the failure falls in the middle: drafts 0 and 1 are written before it, drafts 3 to 5
  // must not be started.
  const int failing = 2;
  files->failWrites(names[failing] + QStringLiteral(".tmp"));
  EXPECT_FALSE(flush(*store));
  ASSERT_TRUE(store->lastPersistError());
  EXPECT_TRUE(store->lastPersistError()->contains(names[failing]))
      << store->lastPersistError()->toStdString();
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    // True on both sides for drafts 2 to 5, which keep their old bytes, and false on both for 0
    // and 1.
    EXPECT_EQ(readDraftsFile(names[i]) == old[names[i]], i >= failing);
    // Counts attempts on the .tmp file, failed ones included. The first flush made one for each
    // draft; the second adds one for drafts 0 to 2 and none for 3 to 5.
    EXPECT_EQ(files->writesOf(names[i] + QStringLiteral(".tmp")), i <= failing ? 2 : 1);
  }
  // The index that lists them is not written over either.
  EXPECT_EQ(readDraftsFile(QStringLiteral("index.json")), oldIndex);
  // The failure was injected once, so this flush gets through and writes the drafts the last one
  // did not reach.
  ASSERT_TRUE(flush(*store));
  for (const QString &name : names) {
    EXPECT_NE(readDraftsFile(name), old[name]);
  }
}

TEST_F(LabelDraftFiles, WithoutAPassPhraseAPasswordFailsTheFlushNotTheProgram) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  // Content without a password is saved while the configuration is still whole, to have a good
  // file that the failure could damage.
  store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[]})"));
  ASSERT_TRUE(flush(*store));
  const QByteArray old = readDraftsFile(id + QStringLiteral(".json"));
  // Takes the pass phrase out of the configuration while the store is running, so the next
  // password cannot be encrypted.
  writeConfig(false);
  store->saveContentSnapshot(FilesJson::parse(R"({"shapes":[],"rfidAccessNewPassword":"12345678"})"));
  EXPECT_FALSE(flush(*store));
  ASSERT_TRUE(store->lastPersistError());
  // The error names the missing setting, and the flush reports it by returning false.
  EXPECT_TRUE(store->lastPersistError()->contains(QStringLiteral("rfidFieldKeyPassphrase")));
  EXPECT_EQ(readDraftsFile(id + QStringLiteral(".json")), old);
  // The password never reaches the disk or the log in the clear.
  EXPECT_FALSE(consoleText().contains(QStringLiteral("12345678")));
}

TEST_F(LabelDraftFiles, WithoutADocumentsFolderTheDraftsStayInMemory) {
  // A plain file with the name of the drafts folder keeps that folder from being created or read.
  QFile blocker(documents.filePath(QStringLiteral("label_drafts")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto store = startStore();
  // Finished only means that the attempt is over, so the store can be used; it does not mean that
  // the drafts were read.
  EXPECT_TRUE(store->isRestoreFinished());
  ASSERT_TRUE(store->lastPersistError());
  const QString id = store->createNewDraft();
  // The failed flush must leave the new draft in memory and still current.
  EXPECT_FALSE(flush(*store));
  EXPECT_EQ(store->currentDraftId(), id);
  // The next flush tries again. The restore never saw what the folder holds now, so
  // nothing in it counts as stray.
  ASSERT_TRUE(QFile::remove(blocker.fileName()));
  // These files appear after the failed restore and belong to no draft the store knows, so in
  // normal mode they would be removed as strays.
  writeDraftsFile(QStringLiteral("draft_1.json"), "{}");
  writeDraftsFile(QStringLiteral("media/draft_1/shape_0_image.bin"), "a");
  EXPECT_TRUE(flush(*store));
  EXPECT_TRUE(draftsFileExists(id + QStringLiteral(".json")));
  EXPECT_TRUE(draftsFileExists(QStringLiteral("draft_1.json")));
  EXPECT_TRUE(draftsFileExists(QStringLiteral("media/draft_1/shape_0_image.bin")));
  // A later successful flush does not make up for the restore that failed, so the store stays
  // conservative.
  EXPECT_FALSE(store->isRestoreComplete());
}
