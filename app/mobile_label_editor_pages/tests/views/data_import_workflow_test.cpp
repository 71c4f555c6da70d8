// Batch data from a CSV file or the clipboard, through the editing screen: the picker,
// the dialogs, the binding, every toast, and what a refused or abandoned run leaves.
#include "core/completion.h"
#include "mobile_label_editor/data/mobile_data_import_service.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/mobile_clipboard_import_dialog.h"
#include "mobile_label_editor_pages/mobile_csv_import_dialog.h"
#include "mobile_label_editor_pages/mobile_data_import_dialog.h"
#include "mobile_label_editor_pages/mobile_data_import_workflow.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "mobile_label_editor_pages/text_line_cut.h"
#include "shell/widgets/switch_widget.h"
#include "support/editor_chrome_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
using Workflow = MobileDataImportWorkflow;

// A data-file picker that answers with a scripted file, or waits until the test lets it.
class ScriptedCsvPicker final : public MobileFilePicker {
 public:
  // Empty means the user cancelled the picker.
  std::optional<MobilePickedFile> answer;
  // When set, pickDataFile suspends until the test completes it, which gives the test time to
  // change things while the picker is open.
  std::optional<core::Completion> gate;
  QStringList asked;
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<MobilePickedFile>> pickDataFile(QStringList extensions) override {
    // Recorded before any waiting, so a test can read the requested extensions even while the pick
    // is pending.
    asked = extensions;
    if (gate) {
      // The task waits on its own copy, which completes together with the member it was copied
      // from.
      const core::Completion waiting = *gate;
      co_await waiting;
    }
    // A copy: the task would move a member it is handed.
    const std::optional<MobilePickedFile> copy = answer;
    co_return copy;
  }
};

// Opens the editor on a 104 x 75 mm label and drives the import through its real dialogs. A test
// starts the task, looks at the dialog, answers it, lets frames pass with settle() and then checks
// toast, document and undo stack.
class DataImportWorkflow : public EditorChromeFixture {
 protected:
  DataImportWorkflow() {
    // The cache is shared by the whole process. Clearing it before and after each case lets tests
    // count its keys exactly.
    MobileExcelCache::clear();
    open(104, 75);
    picker = std::make_shared<ScriptedCsvPicker>();
    MobileFilePicker::setCurrent(picker);
  }
  ~DataImportWorkflow() override {
    // An empty reader brings back the default, the system clipboard, which one of the tests below
    // depends on.
    Workflow::setClipboardReader({});
    MobileFilePicker::setCurrent(nullptr);
    MobileExcelCache::clear();
  }

  // A text, a barcode, a locked text and a rectangle: targets #1 and #2.
  void twoTargets() {
    auto locked = shape(MobileShapeType::text, 60, 40, 30, 6);
    locked->locked = true;
    controller->document().setShapes(
        {text(QStringLiteral("before")), code128(), locked, shape(MobileShapeType::rect, 80, 60, 10, 10)});
    settleDocument();
  }
  // Gives a clean baseline: no undo steps and no unsaved changes, so whatever is found later came
  // from the import. It also drops the selection, so a test that needs one must select after this
  // call.
  void settleDocument() {
    controller->editing().setSelectedShapeIndex(-1);
    controller->document().clearUndoStack();
    controller->document().setHasUnsavedChanges(false);
    frame();
  }
  static MobileShapePtr text(const QString &content) {
    auto made = shape(MobileShapeType::text, 20, 10, 30, 6);
    made->textContent = content;
    return made;
  }
  static MobileShapePtr code128() {
    auto made = shape(MobileShapeType::barcode, 50, 30, 40, 12);
    made->barcodeData = QStringLiteral("12345678");
    return made;
  }
  static MobileShapePtr ean13() {
    auto made = shape(MobileShapeType::barcode, 50, 30, 40, 12);
    made->barcodeType = QStringLiteral("EAN13");
    made->barcodeData = QStringLiteral("590123412345");
    // Twelve digits, the EAN-13 data without its check digit, with a constant linker holding the
    // same value. A refused import can then be checked to have kept that very linker.
    made->dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("590123412345"))};
    return made;
  }
  void pick(const QByteArray &bytes, const QString &name = QStringLiteral("items.csv")) {
    // The path stays empty and the bytes are handed over directly; tests that need a file on disk
    // set the answer themselves with a path and no bytes.
    picker->answer = MobilePickedFile{name, QString(), bytes};
  }
  void clipboard(const QString &text) {
    // The text is captured by value, so the reader does not depend on the caller's string.
    // Captures live in the lambda and not in the coroutine, so the installed reader has to stay in
    // place while its task runs.
    Workflow::setClipboardReader([text]() -> QCoro::Task<QString> { co_return text; });
  }

  static MobileDataImportDialog *importDialog() {
    return qobject_cast<MobileDataImportDialog *>(MobileFunctionalDialog::shown());
  }
  // Null when no import dialog is open or when the open one holds the clipboard content, so one
  // check covers both the dialog and its kind.
  static MobileCsvImportContent *csvContent() {
    MobileDataImportDialog *dialog = importDialog();
    return dialog ? qobject_cast<MobileCsvImportContent *>(dialog->contentScroll()->widget()) : nullptr;
  }
  static MobileClipboardImportContent *clipboardContent() {
    MobileDataImportDialog *dialog = importDialog();
    return dialog ? qobject_cast<MobileClipboardImportContent *>(dialog->contentScroll()->widget()) : nullptr;
  }
  // CSV and clipboard data are both bound through an Excel linker. The result is null unless the
  // shape has exactly one linker and it is of that type, so a leftover linker beside the new one
  // also shows as a failure.
  static std::shared_ptr<const MobileExcelLinker> excelOf(const MobileShape &shape) {
    return shape.dataLinkers.size() == 1
               ? std::dynamic_pointer_cast<const MobileExcelLinker>(shape.dataLinkers[0])
               : nullptr;
  }
  static QString tr(const char *key) { return i18n::tr(QString::fromLatin1(key)); }
  // The document as the user would save it, to compare before and after a refused run.
  std::string documentNow() const {
    // Each shape adds its text, its barcode data and its number of linkers; the ean13() shape, for
    // instance, ends in "|590123412345|1;". Position, size and QR data take no part in the
    // comparison.
    std::string all;
    for (const MobileShapePtr &s : writableShapesOf(controller->document())) {
      all += s->textContent.toStdString() + "|" + s->barcodeData.toStdString() + "|" +
             std::to_string(s->dataLinkers.size()) + ";";
    }
    return all;
  }
  // Valid only after settleDocument(), since it expects an empty undo stack and no unsaved changes
  // as well as equal contents.
  void expectUnchanged(const std::string &before) {
    EXPECT_EQ(documentNow(), before);
    EXPECT_TRUE(controller->document().undoStack().empty());
    EXPECT_FALSE(controller->document().hasUnsavedChanges());
  }

  std::shared_ptr<ScriptedCsvPicker> picker;
};
}  // namespace

TEST_F(DataImportWorkflow, CsvColumnsAreMappedOntoTheFillableShapesAndBoundInOneStep) {
  twoTargets();
  pick("name,code,note\nPen,590123412345,blue\nInk,4006381333931,black\n");
  // The task runs at once up to the point where it waits for the dialog's answer, so the dialog
  // can be inspected without letting a frame pass. It is kept in a variable to ask later whether
  // it has finished.
  QCoro::Task<> run = Workflow::importCsv(page, controller);
  EXPECT_EQ(picker->asked, (QStringList{QStringLiteral("csv"), QStringLiteral("txt")}));
  MobileCsvImportContent *content = csvContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(importDialog()->titleLabel()->text(), tr("mobileImportCsvTitle"));
  ASSERT_EQ(content->columnCount(), 3);
  EXPECT_TRUE(content->headerSwitch()->value());
  EXPECT_EQ(content->columnTitleLabel(1)->fullText(), QStringLiteral("code"));
  EXPECT_EQ(content->columnSampleLabel(0)->fullText(), QStringLiteral("Pen \u00B7 Ink"));
  // Column i starts at the i-th target; the third has none. The locked text and the
  // rectangle are no targets.
  EXPECT_EQ(content->targetDropdown(0)->items(), (QStringList{tr("mobileImportDoNotBind"), "#1", "#2"}));
  EXPECT_EQ(content->targetDropdown(0)->shownText(), QStringLiteral("#1"));
  EXPECT_EQ(content->targetDropdown(1)->shownText(), QStringLiteral("#2"));
  EXPECT_EQ(content->targetDropdown(2)->shownText(), tr("mobileImportDoNotBind"));
  saveScreen(QStringLiteral("csv_import_dialog_header"));

  importDialog()->onConfirm();
  settle();
  ASSERT_TRUE(run.isReady());
  EXPECT_EQ(toast(), QStringLiteral("Bound 2 fields"));
  EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
  const auto &shapes = controller->document().shapes();
  EXPECT_EQ(shapes[0]->textContent, QStringLiteral("Pen"));
  EXPECT_EQ(shapes[1]->barcodeData, QStringLiteral("590123412345"));
  const auto linker = excelOf(*shapes[1]);
  ASSERT_NE(linker, nullptr);
  // The linker's path is a key into MobileExcelCache made from a prefix and the picked name, and
  // not the place of a file on disk.
  EXPECT_TRUE(linker->filePath.startsWith(QStringLiteral("csv_")));
  EXPECT_TRUE(linker->filePath.endsWith(QStringLiteral("_items.csv")));
  EXPECT_TRUE(linker->isCsvSnapshot());
  EXPECT_EQ(linker->columnIndex, 1);
  EXPECT_TRUE(linker->useFirstRowAsHeader);
  // Records count from 0 and leave out the header: record 0 is the Pen row shown on the label,
  // record 1 is the Ink row.
  EXPECT_EQ(linker->getDisplayData(1), QStringLiteral("4006381333931"));
  // The snapshot keeps every row, the header too.
  ASSERT_NE(MobileExcelCache::get(linker->filePath), nullptr);
  EXPECT_TRUE(shapes[2]->dataLinkers.empty());
  // Two shapes were filled, yet a single undo takes both back.
  EXPECT_EQ(controller->document().undoStack().size(), 1u);
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
}

TEST_F(DataImportWorkflow, TheHeaderSwitchRetitlesTheColumnsAndMovesTheSamples) {
  twoTargets();
  // The second header cell is blank and there are four data rows, one more than the samples show,
  // so "green" must not appear.
  pick("name,,note\nPen,1,blue\nInk,2,black\nCap,3,red\nNib,4,green\n");
  QCoro::Task<> run = Workflow::importCsv(page, controller);
  MobileCsvImportContent *content = csvContent();
  ASSERT_NE(content, nullptr);
  // A blank header cell gives the column its number; three data rows at most.
  EXPECT_EQ(content->columnTitleLabel(0)->fullText(), QStringLiteral("name"));
  EXPECT_EQ(content->columnTitleLabel(1)->fullText(), tr("mobileImportColumn") + QStringLiteral(" 2"));
  EXPECT_EQ(content->columnSampleLabel(2)->fullText(), QStringLiteral("blue \u00B7 black \u00B7 red"));

  // With the header off, the first row counts as data: the samples move up by one to name, Pen,
  // Ink, and every title becomes a number.
  content->toggleHeader();
  flush();
  EXPECT_FALSE(content->headerSwitch()->value());
  EXPECT_EQ(content->columnTitleLabel(0)->fullText(), tr("mobileImportColumn") + QStringLiteral(" 1"));
  EXPECT_EQ(content->columnSampleLabel(0)->fullText(), QStringLiteral("name \u00B7 Pen \u00B7 Ink"));
  // Lets the switch's knob finish its slide, so the saved picture shows it at rest.
  advance(ui_widgets::SwitchWidget::KnobMs);
  // The choices outlive the rebuild.
  EXPECT_EQ(content->targetDropdown(1)->shownText(), QStringLiteral("#2"));
  saveScreen(QStringLiteral("csv_import_dialog_no_header"));

  importDialog()->onConfirm();
  settle();
  ASSERT_TRUE(run.isReady());
  const auto linker = excelOf(*writableShapesOf(controller->document())[0]);
  ASSERT_NE(linker, nullptr);
  EXPECT_FALSE(linker->useFirstRowAsHeader);
  // Record 0 is now the former header row, so the shape shows the word "name" itself.
  EXPECT_EQ(controller->document().shapes()[0]->textContent, QStringLiteral("name"));
}

TEST_F(DataImportWorkflow, ATargetBelongsToOneColumnAndNoMappingIsRefused) {
  twoTargets();
  const std::string before = documentNow();
  pick("a,b,c\n1,2,3\n");
  QCoro::Task<> run = Workflow::importCsv(page, controller);
  MobileCsvImportContent *content = csvContent();
  ASSERT_NE(content, nullptr);
  // Both arguments count from 0: column index 2, and entry 1 of the menu, which is "#1". Entry 0
  // is the choice not to bind.
  content->chooseEntry(2, 1);  // column 3 takes column 1's target
  EXPECT_EQ(content->targetDropdown(2)->shownText(), QStringLiteral("#1"));
  EXPECT_EQ(content->targetDropdown(0)->shownText(), tr("mobileImportDoNotBind"));
  EXPECT_EQ(content->targetDropdown(1)->shownText(), QStringLiteral("#2"));
  // Column 0 already lost its target to column 2, so clearing columns 1 and 2 leaves no mapping at
  // all. Confirming then ends the run with a toast and an untouched document.
  content->chooseEntry(1, 0);
  content->chooseEntry(2, 0);
  importDialog()->onConfirm();
  settle();
  ASSERT_TRUE(run.isReady());
  EXPECT_EQ(toast(), QStringLiteral("Bind at least one field to a component"));
  expectUnchanged(before);
}

TEST(MobileCsvImportChoiceTest, TheMappingTurnsRoundInColumnOrder) {
  // Four columns and two targets: the numbers 5 and 2 are shape indexes, handed out in the given
  // order to columns 0 and 1, and the remaining columns start unbound.
  MobileCsvImportChoice choice = MobileCsvImportChoice::preset(4, {5, 2});
  EXPECT_EQ(choice.targetByColumn, (std::vector<std::optional<int>>{5, 2, std::nullopt, std::nullopt}));
  // Shape 5 moves from column 0 to column 3. The next two calls name columns -1 and 4, outside
  // 0..3, and must change nothing, so shape 2 stays with column 1.
  choice.choose(3, 5);
  choice.choose(-1, 2);
  choice.choose(4, 2);
  // Pairs are (shape, column), the reverse of how the choice is stored; unbound columns are left
  // out.
  EXPECT_EQ(choice.columnByShape(), (std::vector<std::pair<int, int>>{{2, 1}, {5, 3}}));
  choice.choose(1, std::nullopt);
  EXPECT_EQ(choice.columnByShape(), (std::vector<std::pair<int, int>>{{5, 3}}));
}

TEST_F(DataImportWorkflow, ALabelWithoutFillableShapesIsRefusedBeforeAnyDialog) {
  auto locked = text(QStringLiteral("fixed"));
  locked->locked = true;
  // None of these can be filled: the only text is locked and the others are neither text nor code.
  // The picker has a valid file ready, so the refusal is due to the label alone.
  controller->document().setShapes(
      {locked, shape(MobileShapeType::line, 20, 20, 30, 1), shape(MobileShapeType::rect, 40, 40, 10, 10),
       shape(MobileShapeType::image, 60, 40, 10, 10), shape(MobileShapeType::sheet, 80, 50, 20, 10)});
  settleDocument();
  const std::string before = documentNow();
  pick("a\n1\n");
  QCoro::Task<> run = Workflow::importCsv(page, controller);
  settle();
  ASSERT_TRUE(run.isReady());
  EXPECT_EQ(importDialog(), nullptr);
  EXPECT_EQ(toast(), QStringLiteral("Add at least one text or barcode component first"));
  expectUnchanged(before);
}

TEST_F(DataImportWorkflow, FilesThatCannotBeImportedAreToldAndChangeNothing) {
  twoTargets();
  const std::string before = documentNow();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A file far beyond the limit (sparse, so it costs no disk): refused by its size.
  const QString huge = folder.filePath(QStringLiteral("huge.csv"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The cast is needed because 4 << 30 is 2^32, which does not fit a 32-bit int.
    ASSERT_TRUE(file.resize(qint64(4) << 30));
  }
  const QString oneTooMany = folder.filePath(QStringLiteral("over.csv"));
  {
    QFile file(oneTooMany);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(MobileCsvParser::kMaxBytes + 1, 'a'));
  }
  // Cases with bytes are given in memory, the others by path. A lone byte-order mark is three
  // bytes long, so it passes as a readable file and is refused for having no data, unlike the file
  // without bytes. The row limit is crossed with line feeds only, far below the byte limit.
  const struct {
    const char *what;
    MobilePickedFile file;
    const char *toast;
  } cases[] = {
      {"no bytes", {QStringLiteral("a.csv"), QString(), QByteArray()}, "Unable to read the selected file"},
      {"missing file",
       {QStringLiteral("gone.csv"), folder.filePath(QStringLiteral("gone.csv")), {}},
       "Unable to read the selected file"},
      {"4 GiB file",
       {QStringLiteral("huge.csv"), huge, {}},
       "The file exceeds the 10 MB or 100,000 row limit"},
      {"one byte over",
       {QStringLiteral("over.csv"), oneTooMany, {}},
       "The file exceeds the 10 MB or 100,000 row limit"},
      {"too many rows",
       {QStringLiteral("r.csv"), QString(), QByteArray(MobileCsvParser::kMaxRows + 1, '\n')},
       "The file exceeds the 10 MB or 100,000 row limit"},
      {"open quote",
       {QStringLiteral("q.csv"), QString(), QByteArray("a,\"b\n")},
       "Invalid CSV. Check its encoding, quotes, and delimiter."},
      {"neither UTF-8 nor GBK",
       {QStringLiteral("x.csv"), QString(), QByteArray("\xff\xfe\xff")},
       "Invalid CSV. Check its encoding, quotes, and delimiter."},
      {"byte-order mark only",
       {QStringLiteral("b.csv"), QString(), QByteArray("\xEF\xBB\xBF")},
       "The CSV contains no importable data"},
  };
  for (const auto &c : cases) {
    // Several cases expect the same text, so a toast left from the case before could pass for a
    // new one.
    ToastManager::instance().dismiss();
    picker->answer = c.file;
    QCoro::Task<> run = Workflow::importCsv(page, controller);
    settle();
    EXPECT_TRUE(run.isReady()) << c.what;
    EXPECT_EQ(importDialog(), nullptr) << c.what;
    EXPECT_EQ(toast(), QString::fromUtf8(c.toast)) << c.what;
    EXPECT_EQ(ToastManager::instance().currentType(), ToastType::error) << c.what;
    expectUnchanged(before);
  }
}

TEST_F(DataImportWorkflow, AFileOnDiskAtTheLimitAndALoneLineFeedOpenTheDialog) {
  twoTargets();
  QTemporaryDir folder;
  const QString atLimit = folder.filePath(QStringLiteral("limit.txt"));
  {
    QFile file(atLimit);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exactly the limit, the counterpart of the file one byte over it in the test above: this one
    // must still open. Without a delimiter or line end it is a single cell, hence one column.
    file.write(QByteArray(MobileCsvParser::kMaxBytes, 'a'));
  }
  // The first file has a path and no name, the second a name and bytes only. A lone line feed
  // still makes one row with one empty cell, so it counts as data with one column.
  const MobilePickedFile files[] = {{QString(), atLimit, {}}, {QStringLiteral("lf.csv"), QString(), "\n"}};
  for (const MobilePickedFile &file : files) {
    picker->answer = file;
    QCoro::Task<> run = Workflow::importCsv(page, controller);
    ASSERT_NE(csvContent(), nullptr) << file.name.toStdString();
    EXPECT_EQ(csvContent()->columnCount(), 1);
    importDialog()->onCancel();
    settle();
    EXPECT_TRUE(run.isReady());
  }
  EXPECT_TRUE(controller->document().undoStack().empty());
}

TEST_F(DataImportWorkflow, CancelledOrClosedDialogsAndClosedScreensEndWithoutAWord) {
  twoTargets();
  const std::string before = documentNow();
  pick("a,b\n1,2\n");
  // Cancel and the close button answer no.
  for (const bool byCloseButton : {false, true}) {
    QCoro::Task<> run = Workflow::importCsv(page, controller);
    ASSERT_NE(importDialog(), nullptr) << byCloseButton;
    if (byCloseButton) {
      importDialog()->closeButton()->click();
    } else {
      importDialog()->cancelButton()->click();
    }
    settle();
    EXPECT_TRUE(run.isReady());
    EXPECT_FALSE(ToastManager::instance().isShown());
  }
  // The screen closes while the dialog is open: the dialog goes with it.
  {
    // A separate widget stands in for the screen so that it can be deleted while the page and its
    // controller live on for the checks afterwards.
    auto *screen = new QWidget(window.get());
    QCoro::Task<> run = Workflow::importCsv(screen, controller);
    ASSERT_NE(importDialog(), nullptr);
    delete screen;
    settle();
    EXPECT_EQ(importDialog(), nullptr);
    // The run must come to an end although nobody answered the dialog; a task left waiting would
    // show here.
    EXPECT_TRUE(run.isReady());
    EXPECT_FALSE(ToastManager::instance().isShown());
  }
  // The screen closes while the picker is open.
  picker->gate = core::Completion();
  auto *screen = new QWidget(window.get());
  const QPointer<QWidget> context(screen);
  QCoro::Task<> run = Workflow::importCsv(context, controller);
  EXPECT_FALSE(run.isReady());
  // The screen goes first and the picker answers afterwards, so the run resumes with a picked file
  // but without a screen to show a dialog on.
  delete screen;
  picker->gate->complete();
  settle();
  EXPECT_TRUE(run.isReady());
  EXPECT_EQ(importDialog(), nullptr);
  EXPECT_FALSE(ToastManager::instance().isShown());
  expectUnchanged(before);
  // Neither the cancelled dialogs nor the closed screens may leave a snapshot registered: it is
  // made only once an import is confirmed.
  EXPECT_TRUE(MobileExcelCache::keys().isEmpty());
}

TEST(MobileDataImportLines, ClipboardLinesAreSplitAtEveryLineEndTrimmedAndBlankOnesDropped) {
  // The input mixes \r\n, \r and \n as line ends. " a " loses its spaces, the tab before d goes,
  // and the line of spaces disappears, which leaves four entries.
  EXPECT_EQ(Workflow::clipboardLines(QStringLiteral(" a \r\nb\rc\n   \n\td\n")),
            (QStringList{"a", "b", "c", "d"}));
  EXPECT_TRUE(Workflow::clipboardLines(QStringLiteral(" \r\n\n")).isEmpty());
  EXPECT_TRUE(Workflow::clipboardLines(QString()).isEmpty());
}

TEST_F(DataImportWorkflow, TheClipboardDialogPreviewsTwentyLinesAndOffersCreatingTextsOnlyWhenAllowed) {
  QStringList lines;
  for (int i = 1; i <= 25; ++i) {
    // Padded with zeros to four digits: SKU-0001 to SKU-0025.
    lines << QStringLiteral("SKU-%1").arg(i, 4, 10, QLatin1Char('0'));
  }
  clipboard(lines.join(QStringLiteral("\r\n")));
  for (const bool allow : {true, false}) {
    QCoro::Task<> run = Workflow::pasteLines(page, controller, allow);
    MobileClipboardImportContent *content = clipboardContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(importDialog()->titleLabel()->text(), tr("mobileImportClipboardTitle"));
    EXPECT_EQ(content->previewLines(), lines.mid(0, 20));
    ASSERT_NE(content->moreRowsNote(), nullptr);
    // 25 lines less the 20 in the preview.
    EXPECT_EQ(content->moreRowsNote()->text(), QStringLiteral("5 more rows"));
    if (allow) {
      ASSERT_NE(content->batchChoice(), nullptr);
      EXPECT_TRUE(content->batchChoice()->isChecked());
      EXPECT_EQ(content->createTextsChoice()->text(), QStringLiteral("Create multiple text components"));
      // The plain text naming the mode and the pair of choices exclude each other: with only one
      // mode available there is nothing to choose.
      EXPECT_EQ(content->modeText(), nullptr);
      saveScreen(QStringLiteral("clipboard_import_dialog_create_choice"));
      QScrollBar *bar = importDialog()->contentScroll()->verticalScrollBar();
      EXPECT_GT(bar->maximum(), 0);
      // The content is taller than its scroll area, so the note about further rows comes into the
      // picture only after scrolling to the end.
      bar->setValue(bar->maximum());
      EXPECT_TRUE(content->moreRowsNote()->isVisible());
      saveScreen(QStringLiteral("clipboard_import_dialog_more_rows"));
    } else {
      EXPECT_EQ(content->batchChoice(), nullptr);
      EXPECT_EQ(content->createTextsChoice(), nullptr);
      EXPECT_EQ(content->modeText()->text(), QStringLiteral("Bind as batch print data (recommended)"));
      saveScreen(QStringLiteral("clipboard_import_dialog_bind_only"));
    }
    importDialog()->onCancel();
    settle();
    EXPECT_TRUE(run.isReady());
  }
  // Twenty lines or fewer: no note.
  clipboard(lines.mid(0, 20).join(QLatin1Char('\n')));
  QCoro::Task<> run = Workflow::pasteLines(page, controller, true);
  ASSERT_NE(clipboardContent(), nullptr);
  EXPECT_EQ(clipboardContent()->moreRowsNote(), nullptr);
  importDialog()->onCancel();
  settle();
  EXPECT_TRUE(controller->document().undoStack().empty());
}

TEST_F(DataImportWorkflow, PastedLinesBindToTheSelectedShapeOrANewText) {
  const struct {
    const char *what;
    bool selectImage;
    bool selectText;
  } cases[] = {{"nothing selected", false, false},
               {"an image selected", true, false},
               {"a text selected", false, true}};
  for (const auto &c : cases) {
    // Shapes are set anew for each case, so the undo stack and the shape count start from the same
    // state every time.
    controller->document().setShapes(
        {text(QStringLiteral("before")), shape(MobileShapeType::image, 70, 50, 20, 20)});
    settleDocument();
    controller->editing().setSelectedShapeIndex(c.selectImage ? 1 : c.selectText ? 0 : -1);
    clipboard(QStringLiteral("Pen\nInk\n"));
    QCoro::Task<> run = Workflow::pasteLines(page, controller, true);
    ASSERT_NE(importDialog(), nullptr) << c.what;
    // Confirmed without touching the choices, so the preselected one applies: bind as batch data.
    importDialog()->onConfirm();
    settle();
    EXPECT_TRUE(run.isReady());
    EXPECT_EQ(toast(), QStringLiteral("Batch data bound")) << c.what;
    EXPECT_EQ(ToastManager::instance().currentType(), ToastType::success);
    const auto &shapes = controller->document().shapes();
    // An image cannot hold the lines, so it is treated like no selection: a new text is appended
    // as third shape, at index 2. A selected text is filled in place and the count stays at two.
    ASSERT_EQ(shapes.size(), c.selectText ? 2u : 3u) << c.what;
    const MobileShape &bound = c.selectText ? *shapes[0] : *shapes[2];
    EXPECT_EQ(bound.type, MobileShapeType::text);
    EXPECT_EQ(bound.textContent, QStringLiteral("Pen")) << c.what;
    const auto linker = excelOf(bound);
    ASSERT_NE(linker, nullptr);
    EXPECT_TRUE(linker->isClipboardSnapshot());
    // Clipboard lines have no header row, so record 0 is the first line, Pen, and record 1 the
    // second.
    EXPECT_EQ(linker->getDisplayData(1), QStringLiteral("Ink"));
    EXPECT_EQ(controller->document().undoStack().size(), 1u) << c.what;
    EXPECT_TRUE(controller->document().hasUnsavedChanges());
  }
}

TEST_F(DataImportWorkflow, ALineThatIsNoDataForTheSelectedCodeKeepsTheCodeAsItWas) {
  controller->document().setShapes({ean13()});
  settleDocument();
  controller->editing().setSelectedShapeIndex(0);
  const std::string before = documentNow();
  // Kept to compare the pointer itself afterwards: the linker must be the same object and not an
  // equal one made again.
  const MobileDataLinkerPtr linkerBefore = writableShapesOf(controller->document())[0]->dataLinkers[0];
  // The first line is a valid EAN-13 number and only the second is not. One bad line anywhere is
  // enough to refuse the whole binding, even though the label would have shown the first.
  clipboard(QStringLiteral("4006381333931\nnot digits\n"));
  QCoro::Task<> run = Workflow::pasteLines(page, controller, false);
  ASSERT_NE(importDialog(), nullptr);
  importDialog()->onConfirm();
  settle();
  EXPECT_TRUE(run.isReady());
  EXPECT_EQ(toast(),
            QStringLiteral("The scanned value is invalid for this symbology. Existing data was kept."));
  expectUnchanged(before);
  EXPECT_EQ(controller->document().shapes()[0]->dataLinkers[0], linkerBefore);
  // The snapshot stays registered all the same.
  EXPECT_EQ(MobileExcelCache::keys().size(), 1);
  EXPECT_TRUE(MobileExcelCache::keys().front().startsWith(QStringLiteral("clipboard_")));
}

TEST_F(DataImportWorkflow, CreatingTextsPlacesWhatFitsAndTellsWhatDidNot) {
  // Why 18 fit on 104 x 75 mm: tops run 1, 9, ... 65, nine per column, as a tenth at 73 would
  // leave only 2 mm. Columns start at 1 and 38 mm; a third at 75 would end at 110, past the right
  // edge.
  const struct {
    int lines;
    int created;
    const char *toast;
  } cases[] = {{18, 18, "Content created"}, {20, 18, "Canvas space is limited. Created 18 of 20 items."}};
  for (const auto &c : cases) {
    controller->document().setShapes({});
    settleDocument();
    QStringList lines;
    for (int i = 0; i < c.lines; ++i) {
      lines << QStringLiteral("Line %1").arg(i + 1);
    }
    clipboard(lines.join(QLatin1Char('\n')));
    QCoro::Task<> run = Workflow::pasteLines(page, controller, true);
    MobileClipboardImportContent *content = clipboardContent();
    ASSERT_NE(content, nullptr);
    content->createTextsChoice()->click();
    importDialog()->onConfirm();
    settle();
    EXPECT_TRUE(run.isReady());
    EXPECT_EQ(toast(), QString::fromUtf8(c.toast));
    // A partial result is reported as an error, yet the texts that did fit stay on the label.
    EXPECT_EQ(ToastManager::instance().currentType(),
              c.created == c.lines ? ToastType::success : ToastType::error);
    const auto &shapes = controller->document().shapes();
    ASSERT_EQ(int(shapes.size()), c.created);
    // 35 mm wide, from 1 mm down in 8 mm steps; the second column at 38 mm.
    EXPECT_DOUBLE_EQ(shapes[0]->width, 35);
    // x and y are the shape's centre, so half the size is taken off to get the left and top edges.
    EXPECT_DOUBLE_EQ(shapes[0]->x - shapes[0]->width / 2, 1);
    EXPECT_DOUBLE_EQ(shapes[8]->y - shapes[8]->height / 2, 65);
    EXPECT_DOUBLE_EQ(shapes[9]->x - shapes[9]->width / 2, 38);
    EXPECT_DOUBLE_EQ(shapes[9]->y - shapes[9]->height / 2, 1);
    // Lines fill the first column from top to bottom before the second, and those that find no
    // room are the last ones: 19 and 20.
    EXPECT_EQ(shapes[17]->textContent, QStringLiteral("Line 18"));
    // All created texts together make one undo step.
    EXPECT_EQ(controller->document().undoStack().size(), 1u);
  }
}

TEST_F(DataImportWorkflow, CreatedTextsStartBelowTheSelectedShape) {
  controller->document().setShapes({shape(MobileShapeType::rect, 30, 20, 20, 10)});
  settleDocument();
  controller->editing().setSelectedShapeIndex(0);
  clipboard(QStringLiteral("one\ntwo"));
  QCoro::Task<> run = Workflow::pasteLines(page, controller, true);
  ASSERT_NE(clipboardContent(), nullptr);
  clipboardContent()->createTextsChoice()->click();
  importDialog()->onConfirm();
  settle();
  const auto &shapes = controller->document().shapes();
  ASSERT_EQ(shapes.size(), 3u);
  // The rectangle is centred on (30, 20) and measures 20 x 10, so its left edge is at 20 and its
  // bottom at 25. The first text lines up with that edge 2 mm below, at 27, and the next follows 8
  // mm further down, at 35.
  EXPECT_DOUBLE_EQ(shapes[1]->x - shapes[1]->width / 2, 20);
  EXPECT_DOUBLE_EQ(shapes[1]->y - shapes[1]->height / 2, 27);
  EXPECT_DOUBLE_EQ(shapes[2]->y - shapes[2]->height / 2, 35);
}

TEST_F(DataImportWorkflow, AnEmptyClipboardOrAScreenClosedDuringTheReadChangesNothing) {
  controller->document().setShapes({text(QStringLiteral("before"))});
  settleDocument();
  const std::string before = documentNow();
  // The clipboard is not empty, but each of its lines is blank after trimming, so it is treated
  // like one without text.
  clipboard(QStringLiteral(" \r\n \t\n"));
  QCoro::Task<> empty = Workflow::pasteLines(page, controller, true);
  settle();
  EXPECT_TRUE(empty.isReady());
  EXPECT_EQ(toast(), QStringLiteral("The clipboard has no text lines to import"));
  // Removed so that the check for no toast at the end of the test is about the second run only.
  ToastManager::instance().dismiss();

  core::Completion reading;
  auto *screen = new QWidget(window.get());
  const QPointer<QWidget> context(screen);
  Workflow::setClipboardReader([reading]() -> QCoro::Task<QString> {
    // Copied into a local before waiting: the local belongs to the coroutine and stays valid while
    // it is suspended, whatever happens to the lambda.
    const core::Completion waiting = reading;
    co_await waiting;
    co_return QStringLiteral("Pen\nInk");
  });
  QCoro::Task<> closed = Workflow::pasteLines(context, controller, true);
  // The read is still pending here. It delivers two good lines afterwards, so only the missing
  // screen can keep the dialog from opening.
  delete screen;
  reading.complete();
  settle();
  EXPECT_TRUE(closed.isReady());
  EXPECT_EQ(importDialog(), nullptr);
  EXPECT_FALSE(ToastManager::instance().isShown());
  expectUnchanged(before);
}

TEST_F(DataImportWorkflow, TheSystemClipboardIsReadByDefault) {
  controller->document().setShapes({});
  settleDocument();
  // Later cases of this process expect the clipboard as they found it.
  struct ClipboardCleared {
    // Done in a destructor so that it also happens when a failed ASSERT leaves the test early.
    ~ClipboardCleared() { QGuiApplication::clipboard()->clear(); }
  } cleared;
  // No reader is set in this test, so the text has to come through the real clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard\r\nsecond"));
  QCoro::Task<> run = Workflow::pasteLines(page, controller, false);
  ASSERT_NE(clipboardContent(), nullptr);
  EXPECT_EQ(clipboardContent()->previewLines(), (QStringList{"from the clipboard", "second"}));
  importDialog()->onCancel();
  settle();
  EXPECT_TRUE(run.isReady());
}

TEST_F(DataImportWorkflow, TheDialogStaysWithinItsShareOfTheScreenAndScrollsItsContent) {
  controller->document().setShapes({text(QStringLiteral("a"))});
  settleDocument();
  // Forty columns, c1 to c40, make more rows in the dialog than fit on the screen. The file has a
  // header line and no data, which is still enough to open the dialog.
  QByteArray wide = "c1";
  for (int c = 2; c <= 40; ++c) {
    wide += ",c" + QByteArray::number(c);
  }
  pick(wide + "\n");
  QCoro::Task<> run = Workflow::importCsv(page, controller);
  flush();
  MobileDataImportDialog *dialog = importDialog();
  ASSERT_NE(dialog, nullptr);
  // One pixel of tolerance on top of the rounded share.
  EXPECT_LE(dialog->panel()->height(),
            qRound(window->height() * MobileDataImportDialog::kMaxHeightShare) + 1);
  EXPECT_GT(dialog->contentScroll()->verticalScrollBar()->maximum(), 0);
  // The buttons stay in the panel, below the content.
  EXPECT_TRUE(dialog->confirmButton()->isVisible());
  // Both positions are mapped into the panel, since the button and the scroll area may have
  // different parents and their own coordinates could not be compared.
  EXPECT_GT(dialog->confirmButton()->mapTo(dialog->panel(), QPoint(0, 0)).y(),
            dialog->contentScroll()->mapTo(dialog->panel(), QPoint(0, 0)).y());
  dialog->onCancel();
  settle();
  EXPECT_TRUE(run.isReady());
}

TEST_F(DataImportWorkflow, TheDataSourceMenusStartTheImportsWithOrWithoutCreatingTexts) {
  auto qr = shape(MobileShapeType::qrCode, 50, 30, 20, 20);
  controller->document().setShapes({text(QStringLiteral("before")), qr});
  settleDocument();
  controller->editing().setSelectedShapeIndex(1);
  clipboard(QStringLiteral("Q-1\nQ-2"));

  // The code panel's menu binds the lines to its element; it offers no texts.
  DataSourceConfigParams params;
  // The lambda shares ownership of the shape, and the checks below read the same object to see
  // that the binding reached it.
  params.getShape = [qr] { return qr; };
  params.showImportEntries = true;
  // The menu is driven directly through its commands, without being opened on screen. It has the
  // page as parent, but is deleted by hand at the end of the test.
  auto *codeMenu = new DataSourceConfig(controller, std::move(params), page);
  QCoro::Task<> pasting = codeMenu->chooseMenuEntry(DataSourceConfig::pasteCommand);
  ASSERT_NE(clipboardContent(), nullptr);
  EXPECT_EQ(clipboardContent()->createTextsChoice(), nullptr);
  importDialog()->onConfirm();
  settle();
  EXPECT_EQ(toast(), QStringLiteral("Batch data bound"));
  ASSERT_NE(excelOf(*qr), nullptr);
  EXPECT_TRUE(excelOf(*qr)->isClipboardSnapshot());
  EXPECT_EQ(qr->qrData, QStringLiteral("Q-1"));

  // The picker has no answer here, which counts as cancelled, so the import ends without a dialog.
  // The extensions it was asked for are the proof that the command started it.
  QCoro::Task<> importing = codeMenu->chooseMenuEntry(DataSourceConfig::csvCommand);
  settle();
  EXPECT_EQ(picker->asked, (QStringList{QStringLiteral("csv"), QStringLiteral("txt")}));

  // The text panel's menu also offers one text per line.
  picker->asked.clear();
  controller->editing().setSelectedShapeIndex(0);
  auto *textPanel = new TextDataConfigPanel(page);
  QCoro::Task<> textPaste = textPanel->handleDataSourceMenuTap(DataSourceConfig::pasteCommand);
  ASSERT_NE(clipboardContent(), nullptr);
  ASSERT_NE(clipboardContent()->createTextsChoice(), nullptr);
  importDialog()->onCancel();
  settle();
  QCoro::Task<> textCsv = textPanel->handleDataSourceMenuTap(DataSourceConfig::csvCommand);
  settle();
  // The list was emptied before, so these extensions come from the text panel's own import and not
  // from the code panel's.
  EXPECT_EQ(picker->asked, (QStringList{QStringLiteral("csv"), QStringLiteral("txt")}));
  delete textPanel;
  delete codeMenu;
  flush();
}
