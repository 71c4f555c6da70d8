/*
 * Follows the font load from the system listing through SystemFontService and LabelSettingsManager
 * up to the editor. A manager starts loading in its constructor only while the static
 * startsFontLoad switch is on, so the tests turn it on just around construction and then wait on
 * the event loop for fontsReady(). They check what is listed, which signals are sent, and that a
 * destroyed manager is not touched by its unfinished load. Most use a fixed listing in place of
 * the installed fonts.
 */
#include "font_folder_fixture.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/services/system_font_service.h"
#include "platform/fonts/system_font_families.h"

#include <QSignalSpy>

#include <memory>

namespace font_startup_test {

// Installed families reported at once, as a listing program would print them.
class FixedFontListing : public platform::SystemFontFamilySource {
 public:
  explicit FixedFontListing(QStringList lines) : _lines(std::move(lines)) {}
  // There is no co_await in the body, so all names are delivered in one go; co_return is what
  // makes it a coroutine.
  QCoro::Task<> enumerate(std::function<void(const QString &)> onName) override {
    for (const QString &line : _lines)
      onName(line);
    co_return;
  }

 private:
  QStringList _lines;
};

std::unique_ptr<SystemFontService> fixedListing(QStringList lines) {
  return std::make_unique<SystemFontService>(std::make_shared<FixedFontListing>(std::move(lines)));
}

class FontStartUpTest : public FontFolderFixture {};

TEST_F(FontStartUpTest, TheSystemServiceKeepsTheFirstSpellingOfEachTrimmedName) {
  // "  FOO " and "foo" both reduce to the key of "Foo" and are dropped, " Bar\t" is trimmed to
  // "Bar", and blank lines vanish, which leaves three of the seven.
  SystemFontService service(std::make_shared<FixedFontListing>(
      QStringList{"Foo", "  FOO ", "", "   ", " Bar\t", "foo", QStringLiteral("微软雅黑")}));
  EXPECT_EQ(finishTask(service.getSystemFontFamilyNames()),
            (QStringList{"Foo", "Bar", QStringLiteral("微软雅黑")}));
}

TEST_F(FontStartUpTest, TheManagerFillsItsListOnceAndTellsItsListeners) {
  placeFont(kNotoMath, "Arial.ttf");
  // The switch is static and outlives the test, so its earlier value is put back as soon as the
  // manager is built.
  const bool startsBefore = LabelSettingsManager::startsFontLoad();
  LabelSettingsManager::setStartsFontLoad(true);
  LabelSettingsManager manager(fixedListing({"Arial", "Courier New", "courier new"}));
  LabelSettingsManager::setStartsFontLoad(startsBefore);
  // Connecting after construction loses no signal, because the load is still pending until the
  // event loop runs.
  QSignalSpy fontsChanged(&manager, &LabelSettingsManager::fontsChanged);
  QSignalSpy changed(&manager, &LabelSettingsManager::changed);
  EXPECT_EQ(LabelSettingsManager::pendingFontLoadCount(), 1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return manager.fontsReady(); }, 20000));
  EXPECT_EQ(LabelSettingsManager::pendingFontLoadCount(), 0);
  EXPECT_EQ(fontsChanged.count(), 1);
  EXPECT_EQ(changed.count(), 0);  // no setting changed
  // A reference, not a copy, so that the check after the import sees the new last entry.
  const QStringList &families = manager.fontRepository().fontFamilies;
  EXPECT_EQ(families.count("Arial"), 1);
  EXPECT_EQ(families.count("Courier New"), 1);
  // 13 preloaded families, "Arial" from the file and "Courier New" from the listing; the listed
  // "Arial" and "courier new" are duplicates.
  EXPECT_EQ(families.size(), 15);
  EXPECT_TRUE(log.has("INFO", "loadAllFonts [" + families.join(", ") + "] length is 15"))
      << log.text().toStdString();

  // The saved list names the preloaded families alone, also after an import.
  const QString picked = home.filePath("Imported.ttf");
  ASSERT_TRUE(QFile::copy(kNotoSans, picked));
  EXPECT_EQ(finishTask(manager.loadUserFont({PickedFontFile{picked, {}, {}}})), 1);
  EXPECT_EQ(fontsChanged.count(), 2);
  EXPECT_EQ(families.last(), "Imported");
  QStringList preloaded = FontRepository::preloadedFamilies();
  // The saved list has the order of the sorted family list, so the preloaded names are sorted the
  // same way before comparing.
  std::sort(preloaded.begin(), preloaded.end(),
            [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
  EXPECT_EQ(manager.serializableFonts(), preloaded);
}

TEST_F(FontStartUpTest, AManagerGoneBeforeItsFontsArriveIsLeftAlone) {
  // Several files give the load work that is still outstanding when the manager is destroyed.
  for (int i = 0; i < 3; ++i)
    placeFont(kNotoMath, QString("Late%1.ttf").arg(i));
  LabelSettingsManager::setStartsFontLoad(true);
  auto manager = std::make_unique<LabelSettingsManager>(fixedListing({"Arial"}));
  LabelSettingsManager::setStartsFontLoad(false);
  manager.reset();
  // The count drops with the manager itself, before the event loop has had a turn.
  EXPECT_EQ(LabelSettingsManager::pendingFontLoadCount(), 0);
  // Gives any step still queued the chance to run; one that carried on would write the log line
  // looked for next.
  testing_support::processEventsFor(10);
  EXPECT_FALSE(log.contains("loadAllFonts"));
}

TEST_F(FontStartUpTest, TheEditorsFontLoadDoesNotMarkTheDocumentUnsaved) {
  LabelSettingsManager::setStartsFontLoad(true);
  // The switch has to be on here, as the editor's settings manager is created along with it.
  ScopedLabelEditor scoped;
  LabelSettingsManager::setStartsFontLoad(false);
  LabelEditorController &editor = scoped.editor();
  QSignalSpy dirty(&editor, &LabelEditorController::documentDirtyChanged);
  LabelSettingsManager *settings = editor.settingsManager();
  EXPECT_EQ(&LabelSettingsManager::shared(), settings);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return settings->fontsReady(); }, 20000));
  EXPECT_EQ(dirty.count(), 0);
  // A setting that changes does mark it.
  settings->updatePrintAmount(2);
  // Shows that the spy does catch the signal, without which the count of 0 above would prove
  // little.
  EXPECT_EQ(dirty.count(), 1);
}

TEST_F(FontStartUpTest, TheRealListingAddsNoSecondSpellingOfAKnownFamily) {
  FontRepository repository;
  repository.initializePreloadedFonts();
  SystemFontService service;
  const QStringList installed = finishTask(service.getSystemFontFamilyNames());
  // The machine must have both families installed. They differ from the preloaded names at most in
  // case, so without them the merge would have no duplicate to reject.
  ASSERT_TRUE(installed.contains("Inter"));
  ASSERT_TRUE(installed.contains("Noto Sans"));
  repository.addSystemFontFamilies(installed);
  QSet<QString> keys;
  for (const QString &family : repository.fontFamilies)
    keys.insert(family.toLower());
  // Lower-casing merges spellings that differ only in case, so equal sizes mean that there are
  // none.
  EXPECT_EQ(keys.size(), repository.fontFamilies.size());
  EXPECT_EQ(repository.fontFamilies.count("Inter"), 1);
  EXPECT_FALSE(repository.fontFamilies.contains("Noto Sans"));  // "noto sans" is preloaded
  EXPECT_TRUE(repository.fontFamilies.contains("noto sans"));
}

}  // namespace font_startup_test
