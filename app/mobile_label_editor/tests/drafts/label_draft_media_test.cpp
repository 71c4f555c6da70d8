// Pictures and PDF pages beside the draft files, and the drafts' thumbnails.
#include "label_draft_fixture.h"

#include <unistd.h>

namespace {
using MediaJson = nlohmann::ordered_json;

// Makes both the input and the expected text, so a picture that went to a file and back must
// encode to the very same characters.
std::string base64Of(const QByteArray &bytes) {
  return bytes.toBase64().toStdString();
}

// Bytes that differ per seed, with every byte value in them.
QByteArray mediaBytes(int seed, int size = 300) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) {
    // 7 is odd, so i * 7 runs through all 256 byte values before it repeats; the default 300 bytes
    // therefore hold each one, which a size below 256 would not. The seed shifts the start: seed 1
    // begins at 13, seed 2 at 26.
    bytes[i] = char((i * 7 + seed * 13) & 0xff);
  }
  return bytes;
}

MediaJson imageShape(const QByteArray &bytes) {
  MediaJson shape = MediaJson::object();
  shape["type"] = 8;
  shape["width"] = 20.0;
  shape["imageBase64"] = base64Of(bytes);
  return shape;
}

MediaJson pdfShape(const std::vector<QByteArray> &pages) {
  MediaJson shape = MediaJson::object();
  shape["type"] = 8;
  // An explicit null stands for no picture: a shape like this must yield page files but no image
  // file.
  shape["imageBase64"] = nullptr;
  MediaJson list = MediaJson::array();
  for (const auto &page : pages) {
    list.push_back(base64Of(page));
  }
  shape["pdfPages"] = std::move(list);
  return shape;
}

// The position in the vector matters: the store names media files after it, so the second shape's
// files start with shape_1_.
MediaJson contentOf(std::vector<MediaJson> shapes) {
  MediaJson content = MediaJson::object();
  content["labelName"] = "Media";
  content["shapes"] = MediaJson::array();
  for (auto &shape : shapes) {
    content["shapes"].push_back(std::move(shape));
  }
  return content;
}
}  // namespace

class LabelDraftMedia : public LabelDraftFixture {
 protected:
  // The key is the draft's id for its saved content and "recovery_" plus the id for its recovery
  // content. A missing file reads as empty bytes, so comparing with real picture bytes fails as it
  // should.
  QByteArray media(const QString &key, const QString &name) const {
    return readDraftsFile(QStringLiteral("media/") + key + QLatin1Char('/') + name);
  }
  // Sorted by name, so the result can be compared with a literal list; a folder that does not
  // exist gives an empty one.
  QStringList mediaNames(const QString &key) const {
    return QDir(draftsPath(QStringLiteral("media/") + key)).entryList(QDir::Files, QDir::Name);
  }
};

TEST_F(LabelDraftMedia, PicturesAndPagesAreFilesBesideTheDraftAndComeBackAsWritten) {
  const MediaJson content =
      contentOf({imageShape(mediaBytes(1)), pdfShape({mediaBytes(2), mediaBytes(3, 5000)})});
  const MediaJson recovery = contentOf({imageShape(mediaBytes(4))});
  QString id;
  {
    // This store is gone before the next one starts, so whatever the second one returns has come
    // from the disk.
    auto store = startStore();
    id = store->createNewDraft();
    store->saveContentSnapshot(content);
    store->saveRecoverySnapshot(recovery);
    ASSERT_TRUE(flush(*store));
  }
  EXPECT_EQ(mediaNames(id), (QStringList{"shape_0_image.bin", "shape_1_pdf_0.bin", "shape_1_pdf_1.bin"}));
  EXPECT_EQ(media(id, QStringLiteral("shape_0_image.bin")), mediaBytes(1));
  EXPECT_EQ(media(id, QStringLiteral("shape_1_pdf_0.bin")), mediaBytes(2));
  EXPECT_EQ(media(id, QStringLiteral("shape_1_pdf_1.bin")), mediaBytes(3, 5000));
  EXPECT_EQ(mediaNames(QStringLiteral("recovery_") + id), QStringList{"shape_0_image.bin"});
  EXPECT_EQ(media(QStringLiteral("recovery_") + id, QStringLiteral("shape_0_image.bin")), mediaBytes(4));
  const QByteArray file = readDraftsFile(id + QStringLiteral(".json"));
  // Compared as raw text, so the order of the keys counts too: the reference comes right after the
  // emptied field.
  EXPECT_TRUE(file.contains(R"("imageBase64":null,"imageBinaryRef":"shape_0_image.bin")"))
      << file.constData();
  EXPECT_TRUE(
      file.contains(R"("pdfPages":[],"pdfPageBinaryRefs":["shape_1_pdf_0.bin","shape_1_pdf_1.bin"])"));
  // The 5000-byte page alone would take 6668 characters as Base64, so a file this small cannot
  // hold it inline.
  EXPECT_LT(file.size(), 1000);

  auto restarted = startStore();
  restarted->setCurrentDraft(id);
  const MediaJson &hydrated = *restarted->committedContentSnapshot();
  EXPECT_EQ(hydrated["shapes"][0]["imageBase64"], content["shapes"][0]["imageBase64"]);
  // The reference stays in the shape beside the text read back from it.
  EXPECT_EQ(hydrated["shapes"][0]["imageBinaryRef"], "shape_0_image.bin");
  EXPECT_EQ(hydrated["shapes"][1]["pdfPages"], content["shapes"][1]["pdfPages"]);
  // contentSnapshot() prefers the recovery content while there is one; committedContentSnapshot()
  // above still gives the saved content.
  EXPECT_EQ((*restarted->contentSnapshot())["shapes"][0]["imageBase64"],
            recovery["shapes"][0]["imageBase64"]);
  // Written again as it came back: the same files, nothing inline.
  ASSERT_TRUE(flush(*restarted));
  EXPECT_EQ(readDraftsFile(id + QStringLiteral(".json")), file);
  EXPECT_EQ(media(id, QStringLiteral("shape_1_pdf_1.bin")), mediaBytes(3, 5000));
}

TEST_F(LabelDraftMedia, APageLessIsDeletedByTheNextWriteInEitherMode) {
  for (const bool conservative : {false, true}) {
    SCOPED_TRACE(conservative ? "conservative" : "normal");
    QDir(draftsPath()).removeRecursively();
    if (conservative) {
      // With the folder just emptied, this draft file has no index that lists it, which leaves the
      // restore incomplete and the store in its conservative mode. The assertion after the start
      // proves the mode was really entered.
      writeDraftsFile(QStringLiteral("draft_5.json"), "{}");
    }
    auto store = startStore();
    ASSERT_EQ(store->isRestoreComplete(), !conservative);
    const QString id = store->createNewDraft();
    store->saveContentSnapshot(contentOf({pdfShape({mediaBytes(1), mediaBytes(2), mediaBytes(3)})}));
    ASSERT_TRUE(flush(*store));
    EXPECT_EQ(mediaNames(id).size(), 3);
    store->saveContentSnapshot(contentOf({pdfShape({mediaBytes(1), mediaBytes(2)})}));
    ASSERT_TRUE(flush(*store));
    // Pages are numbered by position, so going from three to two leaves shape_0_pdf_2.bin without
    // a reference; it has to go even when the restore was incomplete.
    EXPECT_EQ(mediaNames(id), (QStringList{"shape_0_pdf_0.bin", "shape_0_pdf_1.bin"}));
    clock.advance(1);
  }
}

TEST_F(LabelDraftMedia, ReferencesOutsideTheMediaFolderAreNotRead) {
  writeDraftsFile(QStringLiteral("index.json"),
                  R"({"drafts":[{"id":"draft_1","name":"Refs"}],"currentDraftId":"draft_1"})");
  writeDraftsFile(
      QStringLiteral("draft_1.json"),
      R"({"content":{"shapes":[{"type":8,"imageBinaryRef":"../x.bin"},{"type":8,"imageBinaryRef":"a/b.bin"},)"
      R"({"type":8,"imageBinaryRef":"a\\b.bin"},{"type":8,"pdfPageBinaryRefs":["../x.bin","ok.bin",5,"a\\b.bin","gone.bin"]},)"
      R"({"type":8,"imageBinaryRef":"ok.bin"}]}})");
  // Each refused reference has a real file where it would lead, such as media/x.bin for "../x.bin"
  // seen from media/draft_1. A missing picture below thus shows that the reference was refused,
  // not that there was nothing to read.
  writeDraftsFile(QStringLiteral("media/x.bin"), "outside");
  writeDraftsFile(QStringLiteral("media/draft_1/a/b.bin"), "nested");
  writeDraftsFile(QStringLiteral("media/draft_1/a\\b.bin"), "backslash");
  writeDraftsFile(QStringLiteral("media/draft_1/ok.bin"), "ok");
  auto store = startStore();
  const MediaJson &shapes = (*store->committedContentSnapshot())["shapes"];
  // The first three shapes hold the parent path, the nested path and the backslash. Their
  // references stay in the content although nothing was read for them.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(shapes[i].contains("imageBase64"));
    EXPECT_TRUE(shapes[i].contains("imageBinaryRef"));
  }
  // Of the five entries only ok.bin gives a page: two names are refused, 5 is not a string and
  // gone.bin does not exist. The bad ones are skipped without losing the good one.
  EXPECT_EQ(shapes[3]["pdfPages"], MediaJson::array({base64Of("ok")}));
  EXPECT_EQ(shapes[4]["imageBase64"], base64Of("ok"));
}

TEST_F(LabelDraftMedia, TextThatIsNotBase64StaysInlineAndTheWriteGoesOn) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  MediaJson broken = imageShape(mediaBytes(1));
  broken["imageBase64"] = "data:image/png;base64,@@@";
  MediaJson brokenPdf = pdfShape({mediaBytes(2), mediaBytes(3)});
  brokenPdf["pdfPages"][1] = "%%%";
  store->saveContentSnapshot(contentOf({broken, imageShape(mediaBytes(4)), brokenPdf}));
  ASSERT_TRUE(flush(*store));
  // The second write meets the same bad values again, which the log counts below rely on.
  ASSERT_TRUE(flush(*store));
  EXPECT_EQ(store->lastPersistError(), std::nullopt);
  // The first page of the third shape is valid Base64 but gets no file either: one bad page keeps
  // the whole list inline, so a draft never holds half its pages as references.
  EXPECT_EQ(mediaNames(id), QStringList{"shape_1_image.bin"});
  const MediaJson file = MediaJson::parse(readDraftsFile(id + QStringLiteral(".json")).toStdString());
  const MediaJson &shapes = file["content"]["shapes"];
  EXPECT_EQ(shapes[0]["imageBase64"], "data:image/png;base64,@@@");
  EXPECT_FALSE(shapes[0].contains("imageBinaryRef"));
  EXPECT_EQ(shapes[1]["imageBinaryRef"], "shape_1_image.bin");
  EXPECT_EQ(shapes[2]["pdfPages"], brokenPdf["pdfPages"]);
  EXPECT_FALSE(shapes[2].contains("pdfPageBinaryRefs"));
  // One line per value for the whole run, not one per write.
  const QString console = consoleText();
  // The log names a value by the file it would have become, so the bad page is shape_2_pdf_1.bin,
  // its index within the list.
  EXPECT_EQ(console.count(QStringLiteral("key/文件=") + id + QStringLiteral("/shape_0_image.bin")), 1);
  EXPECT_EQ(console.count(QStringLiteral("key/文件=") + id + QStringLiteral("/shape_2_pdf_1.bin")), 1);

  // It comes back as it was.
  store.reset();
  auto restarted = startStore();
  restarted->setCurrentDraft(id);
  EXPECT_EQ((*restarted->committedContentSnapshot())["shapes"][0]["imageBase64"],
            "data:image/png;base64,@@@");
  EXPECT_EQ((*restarted->committedContentSnapshot())["shapes"][1]["imageBase64"], base64Of(mediaBytes(4)));
}

TEST_F(LabelDraftMedia, AFileThatCannotBeReadAtTheRestoreIsKept) {
  QString id;
  {
    auto store = startStore();
    id = store->createNewDraft();
    store->saveContentSnapshot(
        contentOf({imageShape(mediaBytes(1)), pdfShape({mediaBytes(2), mediaBytes(3)})}));
    ASSERT_TRUE(flush(*store));
  }
  for (const char *unreadable : {"shape_0_image.bin", "shape_1_pdf_1.bin"}) {
    SCOPED_TRACE(unreadable);
    // Set before the store starts, because the media files are read during the restore.
    files->failReads(QString::fromLatin1(unreadable));
    auto store = startStore();
    store->setCurrentDraft(id);
    const MediaJson &shapes = (*store->committedContentSnapshot())["shapes"];
    const bool imageRead = std::string(unreadable) != "shape_0_image.bin";
    // The draft file holds null in this field, and the null remains when the picture cannot be
    // read, so the key is there in both rounds.
    EXPECT_EQ(shapes[0]["imageBase64"].is_string(), imageRead);
    // One page that fails to read empties the whole list: the result is 0 pages, not the 1 that
    // could be read. This differs from a file that does not exist, which is merely skipped.
    EXPECT_EQ(shapes[1]["pdfPages"].size(), imageRead ? 0u : 2u);
    // The content in memory now lacks media that the disk still has. A write that took the gap for
    // a deletion would destroy files that only failed to read once.
    ASSERT_TRUE(flush(*store));
    EXPECT_EQ(mediaNames(id), (QStringList{"shape_0_image.bin", "shape_1_pdf_0.bin", "shape_1_pdf_1.bin"}));
    files->failReads({});
  }
  // With reads working again, the bytes themselves must have survived both rounds, not just the
  // file names.
  auto store = startStore();
  store->setCurrentDraft(id);
  const MediaJson &shapes = (*store->committedContentSnapshot())["shapes"];
  EXPECT_EQ(shapes[0]["imageBase64"], base64Of(mediaBytes(1)));
  EXPECT_EQ(shapes[1]["pdfPages"], MediaJson::array({base64Of(mediaBytes(2)), base64Of(mediaBytes(3))}));
}

// Thumbnails live in a folder beside label_drafts, not in it, so these tests need paths of their
// own.
class LabelDraftThumbnailFiles : public LabelDraftFixture {
 protected:
  QString thumbsPath(const QString &name = {}) const {
    const QString folder = documents.filePath(QStringLiteral("label_draft_thumbs"));
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
  }
  QStringList thumbNames() const { return QDir(thumbsPath()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(LabelDraftThumbnailFiles, AThumbnailReplacesTheOldOneAndIsIndexedByName) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  ASSERT_TRUE(QCoro::waitFor(store->saveThumbnail(id, "png-1")));
  // The number in the name is the clock's time in microseconds, hence the factor 1000.
  const QString first = thumbsPath(QStringLiteral("thumb_%1_%2.png").arg(id).arg(kStartMs * 1000));
  EXPECT_EQ(store->draft(id)->thumbPath, first);
  EXPECT_EQ(thumbNames(), QStringList{QFileInfo(first).fileName()});
  // Moves the clock so that the second thumbnail gets a different name; the list below then shows
  // that the old file was removed and not just overwritten.
  clock.advance(5);
  ASSERT_TRUE(QCoro::waitFor(store->saveThumbnail(id, "png-2")));
  const QString second = thumbsPath(QStringLiteral("thumb_%1_%2.png").arg(id).arg((kStartMs + 5) * 1000));
  EXPECT_EQ(thumbNames(), QStringList{QFileInfo(second).fileName()});
  QFile file(second);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("png-2"));
  // Lets the delayed index write run. The index keeps only the file name, while the record in
  // memory holds the full path.
  advance(*store, 500);
  EXPECT_EQ(indexJson()["drafts"][0]["thumbPath"], QFileInfo(second).fileName().toStdString());

  // An id that no draft has is answered with false.
  EXPECT_FALSE(QCoro::waitFor(store->saveThumbnail(QStringLiteral("draft_0"), "png")));
  store->clearThumbnail(id);
  EXPECT_EQ(store->draft(id)->thumbPath, std::nullopt);
  EXPECT_TRUE(thumbNames().isEmpty());
}

TEST_F(LabelDraftThumbnailFiles, AFailedWriteIsLoggedAndAnswersFalse) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  // The bytes go to a temporary name first, so the failure is set on that suffix and not on the
  // final .png.
  files->failWrites(QStringLiteral(".png.tmp"));
  EXPECT_FALSE(QCoro::waitFor(store->saveThumbnail(id, "png")));
  EXPECT_EQ(store->draft(id)->thumbPath, std::nullopt);
  EXPECT_TRUE(consoleText().contains(QStringLiteral("[InMemoryLabelDraftStore/saveThumbnail] id=") + id +
                                     QStringLiteral(" 写入失败: cannot write ")));
}

TEST_F(LabelDraftThumbnailFiles, ADraftDeletedWhileItsThumbnailIsWrittenGetsNone) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  // Keeps the worker waiting before it writes, so the deletion surely comes before the thumbnail
  // is finished. Without the hold the outcome would depend on thread timing.
  files->holdWrites(QStringLiteral(".png.tmp"));
  auto saving = store->saveThumbnail(id, "png");
  store->deleteDraft(id);
  files->releaseWrites();
  EXPECT_FALSE(QCoro::waitFor(std::move(saving)));
  // Hidden and system entries are listed as well, so a leftover temporary file would also fail the
  // test.
  EXPECT_TRUE(QDir(thumbsPath()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST_F(LabelDraftThumbnailFiles, ADuplicateGetsACopyUnlessItIsGoneFirst) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  store->saveSpecSnapshot(MediaJson::parse(R"({"labelName":"Box"})"));
  ASSERT_TRUE(QCoro::waitFor(store->saveThumbnail(id, "png")));
  const auto copyId = store->duplicateDraft(id);
  ASSERT_TRUE(copyId);
  waitForWrites(*store);
  // A copy's name ends in milliseconds, unlike the microseconds of saveThumbnail: 1757943708123
  // here against 1757943708123000 for the original.
  const QString copied = thumbsPath(QStringLiteral("thumb_%1_%2.png").arg(*copyId).arg(kStartMs));
  EXPECT_EQ(store->draft(*copyId)->thumbPath, copied);
  EXPECT_TRUE(QFileInfo::exists(copied));

  // From here on the copy is held back, so the second duplicate is deleted before its thumbnail is
  // written.
  files->holdWrites(QStringLiteral(".png.tmp"));
  const auto gone = store->duplicateDraft(id);
  ASSERT_TRUE(gone);
  store->deleteDraft(*gone);
  files->releaseWrites();
  waitForWrites(*store);
  // The two left are the original's thumbnail and the first duplicate's.
  EXPECT_EQ(thumbNames().size(), 2);
  EXPECT_FALSE(thumbNames().join(',').contains(*gone));
}

TEST_F(LabelDraftMedia, ALinkInPlaceOfAMediaFolderIsReplacedNotWrittenThrough) {
  QTemporaryDir outside;
  auto store = startStore();
  const QString id = store->createNewDraft();
  QDir().mkpath(draftsPath(QStringLiteral("media")));
  // The link sits exactly where the draft's media folder belongs, so a write that followed it
  // would land in the outside folder.
  ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                      QFile::encodeName(draftsPath(QStringLiteral("media/") + id)).constData()),
            0);
  store->saveContentSnapshot(contentOf({imageShape(mediaBytes(1))}));
  ASSERT_TRUE(flush(*store));
  EXPECT_FALSE(QFileInfo(draftsPath(QStringLiteral("media/") + id)).isSymLink());
  EXPECT_EQ(media(id, QStringLiteral("shape_0_image.bin")), mediaBytes(1));
  EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

TEST_F(LabelDraftMedia, RecoveryMediaJustWrittenOutliveACommitMadeDuringTheWrite) {
  auto store = startStore();
  const QString id = store->createNewDraft();
  store->saveRecoverySnapshot(contentOf({imageShape(mediaBytes(1))}));
  // Stops the flush at the index, which leaves time to save new content while that write is still
  // under way.
  files->holdWrites(QStringLiteral("index.json.tmp"));
  auto writing = store->flushNow();
  // The user saves while the files are written: the draft file on disk still names the
  // recovery media until the next write.
  store->saveContentSnapshot(contentOf({imageShape(mediaBytes(2))}));
  files->releaseWrites();
  ASSERT_TRUE(QCoro::waitFor(std::move(writing)));
  // The write keeps to the content it started with, so the draft file still refers to the recovery
  // picture. Cleaning up by the newer state in memory would delete a file that the draft on disk
  // needs.
  EXPECT_TRUE(readDraftsFile(id + QStringLiteral(".json")).contains("recoveryContent\":{"));
  EXPECT_EQ(media(QStringLiteral("recovery_") + id, QStringLiteral("shape_0_image.bin")), mediaBytes(1));
  // Saving the content ended the recovery state, and this write brings the draft file up to date;
  // only then may the recovery folder go.
  ASSERT_TRUE(flush(*store));
  EXPECT_FALSE(draftsFileExists(QStringLiteral("media/recovery_") + id));
  EXPECT_EQ(media(id, QStringLiteral("shape_0_image.bin")), mediaBytes(2));
}

TEST_F(LabelDraftThumbnailFiles, AStoredPathOutsideTheThumbnailsFolderIsNeverDeletedOrCopied) {
  QTemporaryDir elsewhere;
  // The name has the form of a thumbnail of draft_1, so only its folder tells it apart from a file
  // the store may delete.
  const QString victim = elsewhere.filePath(QStringLiteral("thumb_draft_1_5.png"));
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  // Without a thumbnails folder the stored path is taken as it stands.
  QFile blocker(thumbsPath());
  // A plain file under the folder's name keeps the thumbnails folder from existing during the
  // restore.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  writeDraftsFile(
      QStringLiteral("index.json"),
      QStringLiteral(
          R"({"drafts":[{"id":"draft_1","name":"Box","thumbPath":"%1"}],"currentDraftId":"draft_1"})")
          .arg(victim)
          .toUtf8());
  writeDraftsFile(QStringLiteral("draft_1.json"), R"({"content":{"shapes":[]}})");
  auto store = startStore();
  ASSERT_EQ(store->draft(QStringLiteral("draft_1"))->thumbPath, victim);
  // With the blocker gone the folder can be made again, so the duplicate's missing thumbnail is
  // not due to a blocked path.
  ASSERT_TRUE(QFile::remove(blocker.fileName()));
  const auto copyId = store->duplicateDraft(QStringLiteral("draft_1"));
  store->saveContentSnapshot(contentOf({imageShape(mediaBytes(1))}));
  store->deleteDraft(QStringLiteral("draft_1"));
  waitForWrites(*store);
  EXPECT_TRUE(QFileInfo::exists(victim));
  // The duplicate gets no thumbnail at all, neither a copy nor the outside path itself.
  EXPECT_EQ(store->draft(*copyId)->thumbPath, std::nullopt);
}
