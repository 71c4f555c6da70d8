/*
 * Checks how a draft's thumbnail is found again from a stored path that may come from another
 * platform or folder. A stored path is first cut down to its file name, then looked up among the
 * files of the thumbnail folder, with the newest numbered file of the same draft as fallback. The
 * last test takes this through a whole store: the full path lives in memory, the bare name goes to
 * the index, and a real content change removes the file.
 */
#include "label_draft_fixture.h"

#include "mobile_label_editor/drafts/label_draft_thumbnail_path.h"

#include <unistd.h>

namespace {
// ASSERT needs a void function and leaves only this helper, so after a failed open the calling
// test still runs on.
void touchFile(const QString &path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png");
}
}  // namespace

// Both separators must work on every host, since Qt on Unix takes a backslash as part of the name.
// Blank text and a path ending in a separator have no file name and give nothing.
TEST(LabelDraftThumbnailPath, StoredPathsOfAnyPlatformReduceToTheFileName) {
  const struct {
    std::optional<QString> path;
    std::optional<QString> name;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {QStringLiteral("   "), std::nullopt},
      {QStringLiteral(R"(C:\Users\x\label_draft_thumbs\thumb_d_5.png)"), QStringLiteral("thumb_d_5.png")},
      {QStringLiteral(" /data/label_draft_thumbs/thumb_d_5.png "), QStringLiteral("thumb_d_5.png")},
      {QStringLiteral("thumb_d_5.png"), QStringLiteral("thumb_d_5.png")},
      {QStringLiteral("/data/label_draft_thumbs/"), std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path.value_or(QStringLiteral("<none>")).toStdString());
    EXPECT_EQ(LabelDraftThumbnailPath::fileName(c.path), c.name);
  }
}

TEST(LabelDraftThumbnailPath, TheStoredFileElseTheNewestNumberedOne) {
  QTemporaryDir folder;
  const QString dir = folder.path();
  for (const char *name : {"thumb_d1_100.png", "thumb_d1_2000.png", "thumb_d1_x.png", "thumb_d12_9000.png",
                           "thumb_d2_300.PNG", "other.png"}) {
    touchFile(dir + QLatin1Char('/') + QString::fromLatin1(name));
  }
  // A folder and, below, a symbolic link with higher numbers than any real file of d1. If either
  // were listed, it would win over thumb_d1_2000.png.
  QDir(dir).mkdir(QStringLiteral("thumb_d1_99999.png"));
  ASSERT_EQ(::symlink("thumb_d1_100.png",
                      QFile::encodeName(dir + QStringLiteral("/thumb_d1_50000.png")).constData()),
            0);
  auto &disk = *LabelDraftFileSystem::disk();
  const QStringList names = LabelDraftThumbnailPath::listFileNames(disk, dir);
  EXPECT_EQ(names.size(), 6);
  EXPECT_FALSE(names.contains(QStringLiteral("thumb_d1_99999.png")));
  EXPECT_FALSE(names.contains(QStringLiteral("thumb_d1_50000.png")));
  EXPECT_TRUE(LabelDraftThumbnailPath::listFileNames(disk, dir + QStringLiteral("/missing")).isEmpty());

  const struct {
    const char *id;
    std::optional<QString> stored;
    // A stored file that exists wins even over a newer one; a missing one, such as number 7, gives
    // way to 2000. The 9000 of d12 must not match d1, and "x" is no number.
    std::optional<QString> resolved;
  } cases[] = {
      {"d1", QStringLiteral(R"(C:\x\thumb_d1_100.png)"), QStringLiteral("thumb_d1_100.png")},
      {"d1", QStringLiteral("thumb_d1_7.png"), QStringLiteral("thumb_d1_2000.png")},
      {"d1", std::nullopt, QStringLiteral("thumb_d1_2000.png")},
      {"d2", std::nullopt, QStringLiteral("thumb_d2_300.PNG")},
      {"d3", QStringLiteral("other.png"), QStringLiteral("other.png")},
      {"d3", std::nullopt, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.stored.value_or(QStringLiteral("<none>")).toStdString());
    const auto resolved =
        LabelDraftThumbnailPath::resolve(disk, names, dir, QString::fromLatin1(c.id), c.stored);
    EXPECT_EQ(resolved,
              c.resolved ? std::optional<QString>(dir + QLatin1Char('/') + *c.resolved) : std::nullopt);
  }
  // The names still list files of d1, but a name alone isn't enough: the file must exist in the
  // given folder.
  EXPECT_EQ(LabelDraftThumbnailPath::resolve(disk, names, dir + QStringLiteral("/missing"),
                                             QStringLiteral("d1"), std::nullopt),
            std::nullopt);
}

class LabelDraftThumbnails : public LabelDraftFixture {};

TEST_F(LabelDraftThumbnails, AStoredWindowsPathIsResolvedAndWrittenBackBare) {
  const QString thumbs = documents.filePath(QStringLiteral("label_draft_thumbs"));
  QDir().mkpath(thumbs);
  // Has to exist before the store starts, because the restore looks for it on disk.
  touchFile(thumbs + QStringLiteral("/thumb_draft_1_5.png"));
  writeDraftsFile(
      QStringLiteral("index.json"),
      R"({"drafts":[{"id":"draft_1","name":"Box","thumbPath":"C:\\Users\\x\\label_draft_thumbs\\thumb_draft_1_5.png"}],"currentDraftId":"draft_1"})");
  writeDraftsFile(QStringLiteral("draft_1.json"), R"({"content":{"shapes":[{"type":0}]}})");
  auto store = startStore();
  EXPECT_EQ(store->draft(QStringLiteral("draft_1"))->thumbPath,
            thumbs + QStringLiteral("/thumb_draft_1_5.png"));
  // No edit was made: restoring alone leads to the write that replaces the Windows path.
  advance(*store, 500);
  EXPECT_EQ(indexJson()["drafts"][0]["thumbPath"], "thumb_draft_1_5.png");

  // An equivalent commit keeps the thumbnail; a different one drops it and its file.
  store->saveContentSnapshot(Json::parse(R"({"shapes":[{"type":0.0}]})"));
  // JSON numbers compare by value, so type 0.0 equals the stored 0 and the thumbnail still fits.
  EXPECT_TRUE(store->currentDraft()->thumbPath);
  EXPECT_TRUE(QFileInfo::exists(thumbs + QStringLiteral("/thumb_draft_1_5.png")));
  store->saveContentSnapshot(Json::parse(R"({"shapes":[{"type":1}]})"));
  EXPECT_FALSE(store->currentDraft()->thumbPath);
  EXPECT_FALSE(QFileInfo::exists(thumbs + QStringLiteral("/thumb_draft_1_5.png")));
}
