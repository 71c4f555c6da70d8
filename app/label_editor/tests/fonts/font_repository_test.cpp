/*
 * Drives one FontRepository through its three sources of families: files already in the user
 * folder, names reported by the system, and files picked for import. They share one list and one
 * set of lower-case keys, so most cases check that a family already known is not listed twice.
 * Other cases fix the size limits, the skipping or failing of unusable files, and the order of the
 * list. Files are real fonts or junk of an exact size, and the coroutines are run to their end
 * through finishTask or RunningTask.
 */
#include "font_folder_fixture.h"

#include "label_editor/repositories/font_repository.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>

namespace font_repository_test {

class FontRepositoryTest : public FontFolderFixture {
 protected:
  // The repository member is constructed with the fixture object, before the base SetUp redirects
  // XDG_DATA_HOME. The tests therefore hold only while the repository looks up its folder later
  // than in its constructor.
  void SetUp() override {
    FontFolderFixture::SetUp();
    repository.initializePreloadedFonts();
  }

  void load(const QString &path) { finishTask(repository.loadFontFile(path)); }
  // Counts without regard to case, so "Bar" and "BAR" side by side give 2 and fail the check.
  bool listedOnce(const QString &name) const {
    return std::count_if(
               repository.fontFamilies.begin(), repository.fontFamilies.end(),
               [&](const QString &entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; }) == 1;
  }

  FontRepository repository;
};

TEST_F(FontRepositoryTest, StartsWithThePreloadedFamiliesInOrder) {
  const QStringList expected = {
      "Inter",          "Inter-Bold",       "Inter-Medium",      "Inter-SemiBold", "noto sans",
      "noto sans-Bold", "noto sans-Medium", "noto sans-Regular", "zantor-chn",     "zantor-en",
      "noto serif",     "noto serif-Bold",  "noto serif-Regular"};
  EXPECT_EQ(repository.fontFamilies, expected);
  EXPECT_TRUE(repository.addedFontFamilies.isEmpty());
  EXPECT_EQ(repository.knownFamilyKeys.size(), 13);
  // Keys are the lower-case form of the listed names: "noto sans-Bold" is known as "noto
  // sans-bold".
  EXPECT_TRUE(repository.knownFamilyKeys.contains("noto sans-bold"));
  EXPECT_EQ(repository.fontFileExtensions, (QStringList{".ttf", ".otf", ".ttc"}));
}

// An empty listedAs means that the file must leave the family list as it was.
struct LoadCase {
  const char *name;
  QString fileName;
  qint64 junkSize;  // 0: a real font file
  std::optional<QString> listedAs;
  bool errorLogged;
};

TEST_F(FontRepositoryTest, LoadingOneFileFollowsTheExtensionSizeAndKeyRules) {
  // The cases share one repository and one folder, so a name listed by an earlier case stays known
  // in the later ones. At 1023 bytes a file is dropped silently, while at 1024 it reaches the
  // renderer, whose refusal is logged.
  const LoadCase cases[] = {
      {"extension compared in lower case", "MyFont.TTF", 0, QStringLiteral("MyFont"), false},
      {"one byte too small", "Small.ttf", 1023, std::nullopt, false},
      {"large enough but no font", "Junk.ttf", 1024, std::nullopt, true},
      {"a preloaded family's key", "inter.ttf", 0, std::nullopt, false},
      {"no font extension", "Notes.txt", 0, std::nullopt, false},
      {"blanks around the ampersand", "A  &  B.otf", 0, QStringLiteral("A & B"), false},
  };
  for (const LoadCase &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path =
        c.junkSize ? writeJunk(inFolder(c.fileName), c.junkSize) : placeFont(kNotoMath, c.fileName);
    const QStringList before = repository.fontFamilies;
    load(path);
    if (c.listedAs) {
      EXPECT_EQ(repository.fontFamilies.size(), before.size() + 1);
      EXPECT_EQ(repository.fontFamilies.last(), *c.listedAs);
      EXPECT_EQ(repository.addedFontFamilies.last(), *c.listedAs);
      // The key comes from the base name as it stands, while the listed name has its blanks
      // reduced: "A  &  B.otf" is listed as "A & B" but its key keeps the double blanks.
      EXPECT_TRUE(repository.knownFamilyKeys.contains(QFileInfo(c.fileName).completeBaseName().toLower()));
      // The face to render with is named by the font's own data, whatever the file is called.
      EXPECT_EQ(repository.renderFamilyFor(*c.listedAs), "Noto Sans Math");
    } else {
      EXPECT_EQ(repository.fontFamilies, before);
    }
    // The log gathers over all cases, so the full path is searched for to tie a message to its
    // case.
    EXPECT_EQ(log.contains("Error loading font file " + path), c.errorLogged) << log.text().toStdString();
  }
  // A missing file changes nothing and logs nothing.
  load(inFolder("Gone.ttf"));
  EXPECT_FALSE(repository.knownFamilyKeys.contains("gone"));
  EXPECT_FALSE(log.contains("Gone.ttf"));
  // A name whose size cannot be read (a folder) is logged and ignored.
  QDir().mkpath(inFolder("Folder.ttf"));
  load(inFolder("Folder.ttf"));
  EXPECT_TRUE(log.contains("Error getting file stat for Folder.ttf")) << log.text().toStdString();
  EXPECT_FALSE(repository.knownFamilyKeys.contains("folder"));
}

TEST_F(FontRepositoryTest, TextPaintedWithAUserFamilyUsesTheRegisteredFace) {
  load(placeFont(kNotoMath, "MyFont.ttf"));
  ASSERT_EQ(repository.fontFamilies.last(), "MyFont");
  const QFontInfo registered(QFont(repository.renderFamilyFor("MyFont")));
  EXPECT_EQ(registered.family(), "Noto Sans Math");
  // The renderer itself knows no family of the file's base name.
  EXPECT_NE(QFontInfo(QFont("MyFont")).family(), "Noto Sans Math");
  // A name that belongs to no loaded file comes back unchanged.
  EXPECT_EQ(repository.renderFamilyFor("Some System Family"), "Some System Family");
}

TEST_F(FontRepositoryTest, StartUpLoadsTheFolderBeforeTheSystemMergeAndSortsEverything) {
  // Placed ahead of the merge below, so that the system's "Arial" meets a key that is already
  // taken.
  placeFont(kNotoSans, "Arial.ttf");
  placeFont(kInterBold, "Foo.otf");
  placeFont(kNotoMath, "Foo.ttf");
  placeFont(kNotoMath, "zeta.ttf");
  // Links are followed: a link to a font loads; a link to a pipe, and the pipe, are
  // not regular files and are passed over without reading.
  ASSERT_EQ(::mkfifo(inFolder("Pipe.ttf").toLocal8Bit().constData(), 0600), 0);
  // Opening a pipe for reading blocks until a writer appears, so a load that tried it would hang
  // here.
  ASSERT_TRUE(QFile::link(inFolder("Pipe.ttf"), inFolder("PipeLink.ttf")));
  ASSERT_TRUE(QFile::link(kNotoMath, inFolder("Linked.ttf")));
  finishTask(repository.loadUserFontsFromAppSupport());

  // The same base name twice: the first listed (by name, Foo.otf) is the one loaded.
  EXPECT_TRUE(listedOnce("Foo"));
  // Foo.otf holds Inter Bold and Foo.ttf holds Noto Sans Math, so the render family tells which of
  // the two was loaded.
  EXPECT_TRUE(repository.renderFamilyFor("Foo").startsWith("Inter"))
      << repository.renderFamilyFor("Foo").toStdString();
  EXPECT_TRUE(listedOnce("Linked"));
  EXPECT_FALSE(repository.knownFamilyKeys.contains("pipe"));
  EXPECT_FALSE(repository.knownFamilyKeys.contains("pipelink"));

  // Of these eight names two are new. "Arial" is known from its file, "BAR" repeats "Bar", "
  // Spaced  " is trimmed to "Spaced", the blank names are dropped, and "INTER" and "noto sans"
  // match preloaded keys.
  repository.addSystemFontFamilies({"Arial", "Bar", "BAR", "  Spaced  ", "", "   ", "INTER", "noto sans"});
  EXPECT_TRUE(listedOnce("Arial"));
  EXPECT_TRUE(listedOnce("Bar"));
  EXPECT_TRUE(repository.fontFamilies.contains("Bar"));  // the first spelling
  EXPECT_TRUE(repository.fontFamilies.contains("Spaced"));
  EXPECT_TRUE(listedOnce("Inter"));
  EXPECT_TRUE(listedOnce("noto sans"));
  QStringList sorted = repository.fontFamilies;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
  EXPECT_EQ(repository.fontFamilies, sorted);
  // This list keeps the order of arrival and is not sorted with the other: first the four from the
  // folder, then the two from the system.
  EXPECT_EQ(repository.addedFontFamilies, (QStringList{"Arial", "Foo", "Linked", "zeta", "Bar", "Spaced"}));

  // An import after start stands at the end; the list is not sorted again.
  const QString picked = home.filePath("Aardvark.ttf");
  ASSERT_TRUE(QFile::copy(kNotoMath, picked));
  // With no bytes and no length given, the import works from the file at the path. The result 1 is
  // the number of families added.
  EXPECT_EQ(finishTask(repository.importUserFonts({PickedFontFile{picked, {}, {}}})), 1);
  EXPECT_EQ(repository.fontFamilies.last(), "Aardvark");
}

TEST_F(FontRepositoryTest, AnEmptyMergeStillSorts) {
  repository.addSystemFontFamilies({});
  EXPECT_EQ(repository.fontFamilies.first(), "Inter");
  EXPECT_EQ(repository.fontFamilies.at(4), "noto sans");
  // The list starts out ending in "noto serif-Regular", so this is the check that shows the sort
  // took place; the first and fifth entries are the same before it.
  EXPECT_EQ(repository.fontFamilies.last(), "zantor-en");
  EXPECT_TRUE(repository.addedFontFamilies.isEmpty());
}

TEST_F(FontRepositoryTest, AMissingFolderIsCreatedWithItsParents) {
  // SetUp only works out the path, so the folder must still be absent for the test to mean
  // anything.
  ASSERT_FALSE(QFileInfo::exists(folder));
  finishTask(repository.loadUserFontsFromAppSupport());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(repository.fontFamilies.size(), 13);
}

TEST_F(FontRepositoryTest, ImportSkipsWhatItCannotUseAndCountsWhatItAdds) {
  QDir().mkpath(folder);
  // Makes "Arial" a known key, which the second picked file then runs into.
  repository.addSystemFontFamilies({"Arial"});
  const QByteArray font = readAll(kNotoMath);
  // Each entry breaks one rule. The first needs its name cut at the backslash, since otherwise the
  // base name would be the whole Windows path and count as new. The last carries a small real
  // font, so it is the stated length, one byte over the limit, that rules it out.
  const QList<PickedFontFile> skipped = {
      {"C:\\Users\\me\\inter.ttf", font, font.size()},    // a preloaded family
      {"/picked/Arial.ttf", font, font.size()},           // listed by the system
      {"/picked/Readme.txt", font, font.size()},          // not a font extension
      {"/picked/.ttf", font, font.size()},                // no base name
      {QString(), font, font.size()},                     // bytes without a path
      {"/picked/Tiny.ttf", QByteArray(1023, 'x'), 1023},  // too small
      {"/picked/Huge.ttf", font, 33554433},               // too large
  };
  const QStringList before = folderEntries();
  EXPECT_EQ(finishTask(repository.importUserFonts(skipped)), 0);
  EXPECT_EQ(folderEntries(), before);

  // The second path mixes both separators and must yield "Picked.ttf". The first is skipped
  // without stopping the import of the one after it.
  const QList<PickedFontFile> oneNew = {{"C:\\Fonts\\inter.ttf", font, font.size()},
                                        {"C:\\Fonts\\sub/Picked.ttf", font, font.size()}};
  EXPECT_EQ(finishTask(repository.importUserFonts(oneNew)), 1);
  EXPECT_EQ(folderEntries(), before + QStringList{"Picked.ttf"});
  EXPECT_EQ(readAll(inFolder("Picked.ttf")), font);
  EXPECT_EQ(repository.fontFamilies.last(), "Picked");
}

struct ImportSizeCase {
  const char *name;
  qint64 length;
  bool written;
};

TEST_F(FontRepositoryTest, ImportTakesLengthsFrom1024To32MiB) {
  // 32 MiB is 32 * 1024 * 1024 = 33554432 bytes, and both limits are themselves accepted.
  const ImportSizeCase cases[] = {
      {"smallest", 1024, true}, {"largest", 33554432, true}, {"one above", 33554433, false}};
  for (const ImportSizeCase &c : cases) {
    SCOPED_TRACE(c.name);
    // From disk: the length is the file's own (sparse, so cheap to make).
    const QString source = home.filePath(QString("Size%1.ttf").arg(c.length));
    {
      // The inner block closes the file before the import opens it.
      QFile file(source);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(c.length));
    }
    // The result counts families listed, not files copied, so it is 0 even where the file is
    // written to the folder.
    EXPECT_EQ(finishTask(repository.importUserFonts({PickedFontFile{source, {}, {}}})), 0);
    // QFileInfo::size() gives 0 for a file that does not exist, which stands here for "not
    // written".
    EXPECT_EQ(QFileInfo(inFolder(QFileInfo(source).fileName())).size(), c.written ? c.length : 0);
    // Junk that is written is tried, refused by the renderer and logged.
    EXPECT_EQ(log.contains("Error loading font file " + inFolder(QFileInfo(source).fileName())), c.written);
  }
}

TEST_F(FontRepositoryTest, AFailedImportEndsWithAnErrorAndLeavesNoHalfFile) {
  QDir().mkpath(folder);
  const QByteArray font = readAll(kNotoMath);
  // The target name is taken by a folder: the copy cannot be written.
  QDir().mkpath(inFolder("Blocked.ttf"));
  const QList<PickedFontFile> files = {{"/picked/First.ttf", font, font.size()},
                                       {"/picked/Blocked.ttf", font, font.size()},
                                       {"/picked/Never.ttf", font, font.size()}};
  // The files are handled in order: First.ttf is copied, Blocked.ttf throws, and Never.ttf is not
  // reached.
  EXPECT_THROW(finishTask(repository.importUserFonts(files)), std::runtime_error);
  // What was copied before stays, and nothing after the failure was written.
  EXPECT_EQ(folderEntries(), (QStringList{"Blocked.ttf", "First.ttf"}));
  // First is listed although the call threw, so each file has to be loaded before the next one is
  // copied.
  EXPECT_TRUE(listedOnce("First"));
  // Cleaning up after the failed copy must not remove what already held the name.
  EXPECT_TRUE(QFileInfo(inFolder("Blocked.ttf")).isDir());

  // A picked file that can be neither measured nor read.
  EXPECT_THROW(finishTask(repository.importUserFonts({PickedFontFile{home.filePath("Missing.ttf"), {}, {}}})),
               std::runtime_error);
}

TEST_F(FontRepositoryTest, AStartUpLoadAndAnImportOfTheSameFamilyListItOnce) {
  placeFont(kNotoMath, "Same.ttf");
  const QString picked = home.filePath("Same.ttf");
  ASSERT_TRUE(QFile::copy(kNotoMath, picked));
  // Both tasks are started before the event loop runs, so their steps can interleave. Both use the
  // key "same" and the same file name in the folder, and whichever comes second must find the
  // family known.
  RunningTask<void> startUp(repository.loadUserFontsFromAppSupport());
  RunningTask<int> import(repository.importUserFonts({PickedFontFile{picked, {}, {}}}));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return startUp.done() && import.done(); }, 20000));
  startUp.take();
  import.take();
  EXPECT_TRUE(listedOnce("Same"));
  EXPECT_EQ(repository.addedFontFamilies, QStringList{"Same"});
}

TEST_F(FontRepositoryTest, StartUpLoadsOneFileAtATimeWhileTheEventLoopRuns) {
  // Gives Probe00.ttf to Probe19.ttf, taking the two fonts in turn; the base names make twenty
  // separate families.
  for (int i = 0; i < 20; ++i)
    placeFont(i % 2 ? kNotoMath : kNotoSans, QString("Probe%1.ttf").arg(i, 2, 10, QLatin1Char('0')));
  RunningTask<void> startUp(repository.loadUserFontsFromAppSupport());
  // A probe on the event loop: between two of its turns at most one family appears.
  QList<qsizetype> seen;
  QTimer probe;
  // An interval of 0 lets the timer fire on each turn of the event loop.
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] { seen.append(repository.fontFamilies.size()); });
  probe.start();
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return startUp.done(); }, 20000));
  probe.stop();
  startUp.take();
  EXPECT_EQ(repository.addedFontFamilies.size(), 20);
  // The list grows from 13 to 33. In steps of one that takes 21 different sizes, and the last may
  // be missed because the probe stops once the load is done. A jump such as 14 to 16 would mean
  // that two files were loaded without a return to the loop.
  ASSERT_GE(seen.size(), 20);
  for (qsizetype i = 1; i < seen.size(); ++i)
    EXPECT_LE(seen.at(i) - seen.at(i - 1), 1) << "turn " << i;
}

}  // namespace font_repository_test
