/*
 * Follows a font import from the tap on the button through the file picker and the font store to
 * the toast that reports the outcome. A scripted picker supplies names and bytes, can hold the
 * button in its importing state behind a gate, and can throw. The store is the one shared with the
 * desktop editor, so the fixture swaps in a private fonts folder and a short family list and puts
 * the old values back at the end. Two tests delete the button in the middle of an import, which is
 * why it is held by a pointer that turns null. The last test leaves the button out and checks the
 * desktop picker itself.
 */
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/repositories/font_repository.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_label_editor_pages/panels/mobile_font_import_button.h"
#include "mobile_pages/toast_manager.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/tests/support/chosen_files_dialog.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"

#include "core/completion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Answers the font picker with the test's files, after the gate opens when one is set.
class ScriptedFontPicker final : public MobileFilePicker {
 public:
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QList<MobilePickedFile>>> pickFiles(QStringList extensions,
                                                                qint64 maxBytes) override {
    // Counted before the gate, so a picker that is still waiting already counts as one call.
    ++calls;
    askedExtensions = extensions;
    askedMaxBytes = maxBytes;
    // Without a gate the answer comes straight away. With one, the coroutine rests here until the
    // test completes it, and answer and the throwing flag are read only after that.
    if (gate) {
      co_await *gate;
    }
    if (throwing) {
      // An exception leaving a coroutine is handed to the code awaiting it, so the button meets it
      // at its own await.
      throw std::runtime_error("picker broke");
    }
    co_return answer;
  }

  std::optional<QList<MobilePickedFile>> answer;
  // Unset means no waiting. A test that sets it must also complete it, or the import never goes
  // on.
  std::optional<core::Completion> gate;
  bool throwing = false;
  int calls = 0;
  QStringList askedExtensions;
  qint64 askedMaxBytes = 0;
};

// The button in the phone window over the editors' font store, a private fonts folder
// and a font list of the test's own.
class FontImport : public PanelGallery {
 protected:
  FontImport() {
    // The order matters. The automatic font load is switched off before the store is first
    // touched, and loads already running are waited for; only then is the family list saved and
    // replaced. A load that finished later would overwrite the two test families.
    startsFontLoad = LabelSettingsManager::startsFontLoad();
    LabelSettingsManager::setStartsFontLoad(false);
    fonts();
    QTRY_VERIFY_WITH_TIMEOUT(LabelSettingsManager::pendingFontLoadCount() == 0, 30000);
    savedFamilies = fonts().fontFamilies;
    savedKeys = fonts().knownFamilyKeys;
    fonts().fontFamilies = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    fonts().knownFamilyKeys = {QStringLiteral("alpha"), QStringLiteral("beta")};
    previousHome = qgetenv("XDG_DATA_HOME");
    // The user fonts folder is found through this variable, so imported files land in the
    // temporary directory and not among the user's fonts.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    picker = std::make_shared<ScriptedFontPicker>();
    MobileFilePicker::setCurrent(picker);
    // The callback only counts, which lets the tests tell whether the button reported a finished
    // import to its owner.
    button = addRow(QString(), new MobileFontImportButton([this] { ++imported; }));
    endColumn();
  }
  ~FontImport() override {
    // Undoes the constructor's changes to shared state, as these objects live on for the tests
    // that follow in the same process.
    MobileFilePicker::setCurrent(nullptr);
    qputenv("XDG_DATA_HOME", previousHome);
    fonts().fontFamilies = savedFamilies;
    fonts().knownFamilyKeys = savedKeys;
    LabelSettingsManager::setStartsFontLoad(startsFontLoad);
  }

  // Returns the store itself by reference; assigning to its lists changes what the whole process
  // sees.
  static FontRepository &fonts() {
    return LabelEditorController::instance().settingsManager()->fontRepository();
  }
  static QByteArray fontBytes(const char *path) {
    QFile file(QString::fromLatin1(path));
    // A missing system font fails here with its path, instead of showing up later as an import
    // with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
  }
  // Taps and lets the import run to its end.
  void tapAndFinish() {
    button->click();
    // A button deleted during the import also ends the wait, since the pointer is then null and
    // must not be followed.
    EXPECT_TRUE(
        testing_support::processEventsUntil([this] { return !button || !button->importing(); }, 20000));
    flush();
  }
  QString toastText() const { return ToastManager::instance().text(); }
  std::optional<ToastType> toastType() const { return ToastManager::instance().currentType(); }

  QTemporaryDir home;
  QByteArray previousHome;
  std::shared_ptr<ScriptedFontPicker> picker;
  // Turns null by itself when the button is deleted, so the wait conditions can check it before
  // use.
  QPointer<MobileFontImportButton> button;
  int imported = 0;
  QStringList savedFamilies;
  QSet<QString> savedKeys;
  bool startsFontLoad = true;
};

}  // namespace

TEST_F(FontImport, ACancelledPickerChangesNothingAndShowsNoToast) {
  tapAndFinish();
  EXPECT_EQ(picker->calls, 1);
  // The request itself is checked too: the accepted extensions and the store's own size limit go
  // along to the picker, so that it need not read files the store would refuse.
  EXPECT_EQ(picker->askedExtensions, (QStringList{"ttf", "otf", "ttc"}));
  EXPECT_EQ(picker->askedMaxBytes, FontRepository::maxImportedFontSize);
  EXPECT_FALSE(ToastManager::instance().isShown());
  EXPECT_EQ(imported, 0);
  EXPECT_EQ(fonts().fontFamilies.size(), 2);
  picker->answer = QList<MobilePickedFile>{};  // a result without files
  // An empty list is not the same value as no answer, but the button treats both as a cancelled
  // choice.
  tapAndFinish();
  EXPECT_FALSE(ToastManager::instance().isShown());
  EXPECT_FALSE(button->importing());
}

TEST_F(FontImport, OnlyEmptyFilesGiveTheNoUsableErrorWithoutProgress) {
  // Both files have names but no bytes, which is how the picker hands over a file it did not read.
  // The button drops such entries itself and never reaches the store.
  picker->answer = QList<MobilePickedFile>{{"A.ttf", "/x/A.ttf", {}}, {"B.otf", "/x/B.otf", {}}};
  // Toasts are compared by the growth of this counter, as earlier tests may have created some
  // already.
  const int before = ToastManager::instance().entriesCreated();
  tapAndFinish();
  EXPECT_EQ(toastType(), ToastType::error);
  EXPECT_EQ(toastText(), i18n::tr(QStringLiteral("mobileFontImportNoUsableFile")));
  EXPECT_EQ(ToastManager::instance().entriesCreated(), before + 1);  // no progress toast first
  EXPECT_EQ(imported, 0);
}

TEST_F(FontImport, FilesTheStoreRefusesEndInTheNoUsableErrorAfterProgress) {
  // A family already listed in another case, too small, too large, a wrong extension.
  picker->answer =
      QList<MobilePickedFile>{{"bEtA.ttf", "", QByteArray(2048, 'x')},
                              {"Small.ttf", "", QByteArray(1023, 'x')},
                              {"Large.ttf", "", QByteArray(FontRepository::maxImportedFontSize + 1, 'x')},
                              {"Note.txt", "", QByteArray(2048, 'x')}};
  std::optional<ToastType> duringImport;
  // The store announces the change while the import is under way, so this records the toast of
  // that moment; by the end the error has taken its place.
  QObject::connect(LabelEditorController::instance().settingsManager(), &LabelSettingsManager::fontsChanged,
                   button, [&] { duringImport = toastType(); });
  tapAndFinish();
  EXPECT_EQ(duringImport, ToastType::progress);
  EXPECT_EQ(toastType(), ToastType::error);
  EXPECT_EQ(toastText(), i18n::tr(QStringLiteral("mobileFontImportNoUsableFile")));
  EXPECT_EQ(imported, 1);  // the import reached the store
  // "bEtA" is held against the known key "beta" without regard to case, so no third family
  // appears, and the other three files fall to the size and extension checks.
  EXPECT_EQ(fonts().fontFamilies, (QStringList{"Alpha", "Beta"}));
  EXPECT_FALSE(QDir(FontRepository::userFontsFolder()).exists(QStringLiteral("Small.ttf")));
}

TEST_F(FontImport, SizeBoundsAreInclusive) {
  // Made-up contents: the store takes the file in, the text renderer then refuses it.
  picker->answer =
      QList<MobilePickedFile>{{"Least.ttf", "", QByteArray(1024, 'x')},
                              {"Under.ttf", "", QByteArray(1023, 'x')},
                              {"Over.ttf", "", QByteArray(FontRepository::maxImportedFontSize + 1, 'x')}};
  // The least accepted size is 1024 bytes: Least.ttf is exactly that and is written, Under.ttf is
  // one byte short and is not. Over.ttf is one byte past the upper limit.
  tapAndFinish();
  const QDir folder(FontRepository::userFontsFolder());
  EXPECT_TRUE(folder.exists(QStringLiteral("Least.ttf")));
  EXPECT_FALSE(folder.exists(QStringLiteral("Under.ttf")));
  EXPECT_FALSE(folder.exists(QStringLiteral("Over.ttf")));
}

TEST_F(FontImport, ThreeNewFontsAreCountedAndListedAtTheEndAtOnce) {
  // Real fonts are needed here, since made-up bytes are taken into the folder but do not count as
  // usable families.
  const QByteArray noto = fontBytes("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
  const QByteArray inter = fontBytes("/usr/share/fonts/opentype/inter/Inter-Bold.otf");
  // The name's folders are dropped: nothing is written outside the fonts folder.
  picker->answer = QList<MobilePickedFile>{
      {"../../Escape.ttf", "", noto}, {"..\\..\\Second.otf", "", inter}, {"Third.ttf", "", noto}};
  tapAndFinish();
  EXPECT_EQ(toastType(), ToastType::success);
  EXPECT_EQ(toastText(), i18n::tr(QStringLiteral("mobileFontImportSuccess"), {{"count", "3"}}));
  EXPECT_EQ(toastText(), QStringLiteral("Imported 3 font(s)"));
  // The family names come from the file names, not from the font data: Noto Sans is sent twice, as
  // Escape and as Third, and is listed and counted under both. New names follow the existing ones
  // in the order they were picked.
  EXPECT_EQ(fonts().fontFamilies, (QStringList{"Alpha", "Beta", "Escape", "Second", "Third"}));
  EXPECT_EQ(imported, 1);
  const QString folder = FontRepository::userFontsFolder();
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Escape.ttf")));
  // Resolves the name as it was picked, two levels above the fonts folder, and expects no file
  // there; the next check looks for strays directly in the private home.
  EXPECT_FALSE(QFile::exists(QDir(folder).absoluteFilePath(QStringLiteral("../../Escape.ttf"))));
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(FontImport, ASecondTapWhileImportingDoesNothingAndTheButtonFades) {
  // Holds the picker open, so the button stays in the importing state for as long as the test
  // needs.
  picker->gate = core::Completion();
  picker->answer = QList<MobilePickedFile>{{"Gated.ttf", "", QByteArray(4096, 'x')}};
  button->click();
  EXPECT_TRUE(button->importing());
  button->click();
  // The second click came while the first was waiting, so the picker was asked only once.
  EXPECT_EQ(picker->calls, 1);
  // The fade runs over time, so the opacity is compared only after its full length has passed; the
  // same holds for the way back.
  advance(MobileFontImportButton::kFadeMs);
  EXPECT_NEAR(button->shownOpacity(), MobileFontImportButton::kImportingOpacity, 1e-9);
  saveScreen(QStringLiteral("font_import_button_importing"));
  picker->gate->complete();
  EXPECT_TRUE(testing_support::processEventsUntil([this] { return !button->importing(); }, 20000));
  advance(MobileFontImportButton::kFadeMs);
  EXPECT_NEAR(button->shownOpacity(), 1.0, 1e-9);
  // The callback runs once although the bytes are no real font: it says that the import has ended,
  // not that a family was added.
  EXPECT_EQ(imported, 1);
}

TEST_F(FontImport, LeavingWhileTheStoreImportsRemovesProgressAndReportsNothing) {
  picker->answer = QList<MobilePickedFile>{{"Late.ttf", "", QByteArray(4096, 'x')}};
  // The panel goes away while the store is still importing, before the count arrives.
  QObject::connect(LabelEditorController::instance().settingsManager(), &LabelSettingsManager::fontsChanged,
                   button, [&] { delete button.data(); });
  button->click();
  EXPECT_TRUE(testing_support::processEventsUntil([this] { return button.isNull(); }, 20000));
  flush();
  // The store does not depend on the button, so the file is written all the same. Only the
  // button's part is missing: the progress toast is removed, and neither result toast nor callback
  // follows.
  EXPECT_TRUE(QDir(FontRepository::userFontsFolder()).exists(QStringLiteral("Late.ttf")));
  EXPECT_FALSE(ToastManager::instance().isShown());
  EXPECT_EQ(imported, 0);
}

TEST_F(FontImport, LeavingWhileThePickerIsOpenShowsNothing) {
  picker->gate = core::Completion();
  picker->answer = QList<MobilePickedFile>{{"Never.ttf", "", QByteArray(4096, 'x')}};
  button->click();
  // The button goes while its import still waits for the picker. When the gate opens afterwards,
  // the answer must neither reach the store nor show a toast.
  delete button.data();
  picker->gate->complete();
  flush();
  EXPECT_FALSE(ToastManager::instance().isShown());
  EXPECT_FALSE(fonts().fontFamilies.contains(QStringLiteral("Never")));
}

TEST_F(FontImport, AFailureIsLoggedAndReported) {
  LogCapture log;
  // The picker throws instead of answering, and the button must turn that into a log line and an
  // error toast and leave its importing state.
  picker->throwing = true;
  tapAndFinish();
  EXPECT_TRUE(
      log.contains(QStringLiteral("[MobileFontImportButton.importUserFonts] 导入字体失败: picker broke")))
      << log.text().toStdString();
  EXPECT_EQ(toastType(), ToastType::error);
  EXPECT_EQ(toastText(), i18n::tr(QStringLiteral("mobileFontImportFailed")));
  EXPECT_EQ(toastText(), QStringLiteral("Font import failed. Please try again."));
  EXPECT_FALSE(button->importing());
}

TEST_F(FontImport, TheDesktopPickerHandsOverSeveralFilesWithTheirBytes) {
  auto dialog = std::make_shared<ui_widgets_test::ChosenFilesDialog>();
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  QTemporaryDir picked;
  // Writes a file of the wanted size and returns its full path; the file is closed when the
  // function ends, before the picker reads it.
  const auto write = [&](const QString &name, qint64 size) {
    QFile file(picked.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    return file.fileName();
  };
  // With a limit of 4096 bytes, the 2048 of One.ttf fit and the 4097 of Big.otf are one too many.
  // Gone.ttf is named but never written.
  dialog->files = QStringList{write("One.ttf", 2048), write("Big.otf", 4097), picked.filePath("Gone.ttf")};
  DesktopMobileFilePicker desktop;
  Awaited<std::optional<QList<MobilePickedFile>>> result = start(desktop.pickFiles({"ttf", "otf"}, 4096));
  EXPECT_TRUE(testing_support::processEventsUntil([&] { return result.done(); }, 20000));
  ASSERT_TRUE(result.get().has_value());
  const QList<MobilePickedFile> &files = *result.get();
  // Files that could not be taken stay in the list with empty bytes, so the order and number of
  // the chosen files are kept and the receiver decides what to do with them.
  ASSERT_EQ(files.size(), 3);
  EXPECT_EQ(files[0].name, QStringLiteral("One.ttf"));
  EXPECT_EQ(files[0].bytes.size(), 2048);
  EXPECT_TRUE(files[1].bytes.isEmpty());  // over the limit: not read
  EXPECT_TRUE(files[2].bytes.isEmpty());  // unreadable

  // No file list now stands for a dismissed dialog, which has to arrive as an empty optional and
  // not as an empty list.
  dialog->files.reset();  // cancelled
  Awaited<std::optional<QList<MobilePickedFile>>> cancelled = start(desktop.pickFiles({"ttf"}, -1));
  EXPECT_TRUE(testing_support::processEventsUntil([&] { return cancelled.done(); }, 20000));
  EXPECT_FALSE(cancelled.get().has_value());
  // The dialog is set for the whole process, so it is taken out again before other tests run.
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
}
