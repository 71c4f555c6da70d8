// The status bar's translation workbook commands and the import dialog: what opens
// the dialog and what refuses a workbook before it, the entries and the choice, the
// fades and closings on the clock, and what Confirm writes where.
#include "support/localization_support.h"
#include "support/pages_support.h"

#include "settings_pages/select_import_language.h"
#include "settings_pages/status_bar.h"

#include "i18n/app_localization.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using pages_test::settle;
using settings_pages::SelectImportLanguage;
using settings_pages::StatusBar;

// The desktop's file dialogs answered by the test: the file to open and the place to
// save (none: the user cancelled), with what the save dialog was offered.
class AnsweredFileDialogs final : public ui_widgets::NativeFileDialog {
 public:
  // Answers at once from `open`, with a list of one file or nullopt for a cancel. Just the first
  // group's extensions are kept, and each call overwrites those of the call before.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> groups, QString,
                                                    bool) override {
    openTypes = groups.isEmpty() ? QStringList() : groups.front().extensions;
    std::optional<QStringList> answer;
    if (open) {
      answer = QStringList{*open};
    }
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                       QList<ui_widgets::FileTypeGroup>) override {
    // Names pile up over the whole test, exports included, so tests look at the last one or
    // compare counts.
    suggested << suggestedName;
    std::optional<QString> answer = save;
    co_return answer;
  }
  std::optional<QString> open;
  std::optional<QString> save;
  QStringList openTypes;
  QStringList suggested;
};

// A file that can't be opened reads as empty bytes, so a comparison with a shipped table fails
// instead of stopping the test.
QByteArray fileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a StatusBar at the bottom of a plain host widget, with its file dialogs answered from
// `dialogs`. A test sets `open` or `save` first and then runs a command, because the answer is
// read at the moment the dialog is asked for.
class ImportDialogTest : public pages_test::PagesTest {
 protected:
  ImportDialogTest() {
    // The services are registered before the bar is built, so whatever it looks up while being
    // built or shown is already there.
    auto &locator = core::ServiceLocator::instance();
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>());
    locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    // `dialogs` has its value here already: member initialisers run before the constructor body.
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialogs);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    bar = new StatusBar;
    // The layout makes the bar a child of host, so the fixture's raw pointer owns nothing.
    column->addWidget(bar);
    show(host);
  }
  // The file dialog setting is static and outlives the fixture. Resetting it keeps these answers
  // from reaching the next test.
  ~ImportDialogTest() override { ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr); }

  // Fits commands that finish within settle(): the clock is not advanced before the result is
  // taken.
  QString run(QCoro::Task<QString> command) {
    RunningTask<QString> running(std::move(command));
    settle();
    return running.take();
  }
  // The workbook the export writes, at dir/book.xlsx.
  QString exportedWorkbook() {
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    // This answer stays set after the return, so a later Confirm would be sent to book.xlsx unless
    // the test changes or resets `save`.
    dialogs->save = path;
    EXPECT_EQ(run(bar->exportLocalizationFromExcel()), QString());
    return path;
  }
  SelectImportLanguage *openDialogOn(const QString &workbook) {
    dialogs->open = workbook;
    // A refused workbook fails this check but does not end the test, so callers assert the
    // returned dialog before using it.
    EXPECT_EQ(run(bar->importLocalizationFromExcel()), QString());
    return bar->importDialog();
  }
  // Null also when the overlay holds something other than a DialogTips. The overlay is shared, so
  // a tip from an earlier step must be hidden before a test can tell that no new one came.
  static shell::DialogTips *tip() {
    return qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  }

  std::shared_ptr<AnsweredFileDialogs> dialogs = std::make_shared<AnsweredFileDialogs>();
  QTemporaryDir dir;
  StatusBar *bar = nullptr;
};

// Export through the status bar, import every language through the dialog: each
// table written is the shipped one, byte for byte, beside the workbook by default.
TEST_F(ImportDialogTest, ExportThenImportThroughTheDialogWritesTheShippedTables) {
  // A cancelled save ends the export with nothing written and no tip.
  EXPECT_EQ(run(bar->exportLocalizationFromExcel()), "No file selected");
  // The name was offered before the cancel, so the list holds this one entry.
  EXPECT_EQ(dialogs->suggested, QStringList{"localization.xlsx"});
  EXPECT_FALSE(tip());
  const QString workbook = exportedWorkbook();
  ASSERT_TRUE(tip());
  EXPECT_TRUE(tip()->iconType());
  // In the order of the dialog's entries, since the same index picks the code here and the choice
  // in onChange: entry 1 is ZH and must give zh.json.
  const QStringList codes{"en", "zh", "cs", "es"};
  for (int entry = 0; entry < codes.size(); ++entry) {
    SCOPED_TRACE(codes[entry].toStdString());
    SelectImportLanguage *dialog = openDialogOn(workbook);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogs->openTypes, QStringList{"xlsx"});
    dialog->onChange(entry, dialog->languageCodes()[entry]);
    // Differs from the suggested place on purpose of the check below: for zh the dialog offers
    // zh.json beside the workbook, while the answer is out/zh.json, and the answer must win.
    const QString target = dir.filePath(QStringLiteral("out/") + codes[entry] + QStringLiteral(".json"));
    QDir().mkpath(QFileInfo(target).path());
    dialogs->save = target;
    // Held in a variable because run() takes tasks with a QString result. It lives to the end of
    // the pass, through the closing of the dialog.
    RunningTask<void> confirming(dialog->importLanguage());
    settle();
    // The last entry, because the exports and earlier passes have left their names in the list.
    EXPECT_EQ(dialogs->suggested.last(), dir.filePath(codes[entry] + QStringLiteral(".json")));
    QFile shipped(QStringLiteral(":/i18n/") + codes[entry] + QStringLiteral(".json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fileBytes(target) == shipped.readAll());
    ASSERT_TRUE(tip());
    EXPECT_TRUE(tip()->iconType());
    EXPECT_TRUE(tip()->showMessage().contains(target)) << tip()->showMessage().toStdString();
    // Confirm has started the closing; once this time is over the dialog is gone and the next pass
    // opens a fresh one.
    advance(SelectImportLanguage::animationDurationMs);
    EXPECT_FALSE(bar->importDialog());
  }
}

TEST_F(ImportDialogTest, TheImportRefusesWhatIsNoTranslationWorkbookBeforeTheDialogOpens) {
  const QString notZip = dir.filePath(QStringLiteral("notes.xlsx"));
  {
    // The block ends the life of the QFile, which closes and flushes it before the import reads
    // the file.
    QFile file(notZip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a workbook");
  }
  const QString threeSheets = dir.filePath(QStringLiteral("three.xlsx"));
  ASSERT_TRUE(localization_test::writeSheets(threeSheets, {{"Sheet1", {}}, {"en&zh", {}}, {"en&cs", {}}}));
  struct Case {
    const char *what;
    // nullopt stands for a cancel, the one case that returns an error without showing a tip.
    std::optional<QString> picked;
    QStringList inError;  // what the error (and the tip) must say
    bool tipShown;
  };
  const QList<Case> cases{
      {"cancelled pick", std::nullopt, {"No file selected"}, false},
      {"missing file", dir.filePath(QStringLiteral("gone.xlsx")), {"gone.xlsx"}, true},
      {"not a workbook", notZip, {"notes.xlsx"}, true},
      {"three sheets", threeSheets, {"Sheet1", "en&zh", "en&cs"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the tip of the case before, which would otherwise count as this one's.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    dialogs->open = c.picked;
    const QString error = run(bar->importLocalizationFromExcel());
    for (const QString &part : c.inError) {
      EXPECT_TRUE(error.contains(part)) << error.toStdString();
    }
    EXPECT_FALSE(bar->importDialog());
    ASSERT_EQ(tip() != nullptr, c.tipShown);
    if (tip()) {
      EXPECT_FALSE(tip()->iconType());
      EXPECT_EQ(tip()->showMessage(), error);
    }
  }
}

TEST_F(ImportDialogTest, TheDialogListsTheSheetsAndKeepsTheChoice) {
  const QString sixSheets = dir.filePath(QStringLiteral("six.xlsx"));
  ASSERT_TRUE(localization_test::writeSheets(
      sixSheets,
      {{"Sheet1", {}}, {"en&zh", {}}, {"foo", {}}, {"en&xen&cs", {}}, {"en&fr", {}}, {"notes", {}}}));
  SelectImportLanguage *dialog = openDialogOn(sixSheets);
  ASSERT_TRUE(dialog);
  // EN comes first, then the sheets after Sheet1, up to four entries in all, so en&fr and notes
  // get none. Each "en&" is dropped wherever it stands: en&xen&cs becomes xcs, then XCS.
  EXPECT_EQ(dialog->languageCodes(), (QStringList{"EN", "ZH", "FOO", "XCS"}));
  EXPECT_EQ(dialog->sheetNames().size(), 6);
  EXPECT_EQ(dialog->selectedIndex(), 0);
  EXPECT_EQ(dialog->languageList()->displayText(), "EN");
  dialog->onChange(2, QStringLiteral("FOO"));
  EXPECT_EQ(dialog->selectedIndex(), 2);
  EXPECT_EQ(dialog->languageList()->displayText(), "FOO");
  // The drop-down's report of its own opening changes nothing.
  dialog->onChange(0, QString::fromLatin1(ui_widgets::WidgetList::OpeningValue));
  // The call above carried index 0, so a choice still at 2 shows that the opening value was
  // ignored.
  EXPECT_EQ(dialog->selectedIndex(), 2);
  // A click on the backdrop does nothing: the window behind stays covered.
  pages_test::click(window.get());
  QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Long enough for a closing fade to finish, so a dialog still present was never told to close.
  advance(SelectImportLanguage::fadeDurationMs);
  EXPECT_EQ(bar->importDialog(), dialog);
  EXPECT_TRUE(dialog->isShown());
  // Sheets without a text to import: said at once, nothing asked or written.
  pages_test::click(dialog->confirmButton());
  settle();
  ASSERT_TRUE(tip());
  EXPECT_FALSE(tip()->iconType());
  EXPECT_TRUE(tip()->showMessage().contains(QLatin1String("FOO"))) << tip()->showMessage().toStdString();
  // This workbook was written by the test helper and not exported, so an empty list means no save
  // dialog was opened at all.
  EXPECT_TRUE(dialogs->suggested.isEmpty());
  EXPECT_EQ(bar->importDialog(), dialog);
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  // The same check with the real drop-down: opening it must leave the choice at 2.
  dialog->languageList()->open();
  advance(SelectImportLanguage::fadeDurationMs);
  EXPECT_EQ(dialog->selectedIndex(), 2);
  pages_test::saveScreen(window.get(), QStringLiteral("select_import_language_list"));
}

TEST_F(ImportDialogTest, TheDialogFadesInAndCancelLeavesAfterTheFadeWritingNothing) {
  const QString workbook = exportedWorkbook();
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  SelectImportLanguage *dialog = openDialogOn(workbook);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isShown());
  // isShown() is true from the start of the fade, while the opacity is still close to zero.
  EXPECT_LT(dialog->opacity(), 0.1);
  advance(SelectImportLanguage::fadeDurationMs);
  // The fade ends at 0.99, not at full opacity.
  EXPECT_DOUBLE_EQ(dialog->opacity(), 0.99);
  EXPECT_EQ(dialog->geometry().size(), window->size());
  EXPECT_EQ(dialog->cardRect().size(), QSizeF(350, 220));
  pages_test::saveScreen(window.get(), QStringLiteral("select_import_language"));
  // The export has already asked once, so the count is compared instead of expecting an empty
  // list.
  const int asked = int(dialogs->suggested.size());
  pages_test::click(dialog->cancelButton());
  EXPECT_FALSE(dialog->isShown());
  // Stops 20 ms short of the end, where the dialog must still exist; the next 20 ms remove it.
  // Together the two steps pin the duration.
  advance(SelectImportLanguage::fadeDurationMs - 20);
  EXPECT_EQ(bar->importDialog(), dialog);
  advance(20);
  EXPECT_FALSE(bar->importDialog());
  EXPECT_EQ(int(dialogs->suggested.size()), asked);
  // The name Confirm would have suggested for the preselected EN, beside the workbook.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("en.json"))));
}

TEST_F(ImportDialogTest, ConfirmWritesOnlyWhereTheUserSaysAndReportsAFailedWrite) {
  SelectImportLanguage *dialog = openDialogOn(exportedWorkbook());
  ASSERT_TRUE(dialog);
  advance(SelectImportLanguage::fadeDurationMs);
  shell::ShowDialogTips::overlayControllers().hideOverlay();
  // A cancelled save writes nothing and leaves the dialog for another choice.
  dialogs->save.reset();
  pages_test::click(dialog->confirmButton());
  settle();
  EXPECT_EQ(bar->importDialog(), dialog);
  EXPECT_TRUE(dialog->isShown());
  EXPECT_FALSE(tip());
  // The exported workbook is still the sole file in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});
  // A target that cannot be written: the failure tip, and the dialog closes anyway,
  // 280 ms after its fade starts.
  dialogs->save = dir.path();
  // The answer is now the temporary folder itself, and a folder can't be written as a file.
  pages_test::click(dialog->confirmButton());
  settle();
  ASSERT_TRUE(tip());
  EXPECT_FALSE(tip()->iconType());
  EXPECT_EQ(tip()->showMessage(), SelectImportLanguage::kWriteFailed);
  EXPECT_FALSE(dialog->isShown());
  // After Confirm the dialog goes after animationDurationMs, where Cancel takes fadeDurationMs.
  // With 280 ms it is still there at 260.
  advance(SelectImportLanguage::animationDurationMs - 20);
  EXPECT_EQ(bar->importDialog(), dialog);
  advance(20);
  EXPECT_FALSE(bar->importDialog());
}

}  // namespace
