/*
 * Drives an ExcelSourceConfigView through GoogleTest cases: typing a row filter, switching header,
 * sheet and column, picking and importing files, and refusing damaged ones. The fixture points the
 * app's documents folder at a temporary directory and installs a scripted file picker. Each linker
 * the panel reports is appended to a list, and the tests read the newest entry to see what the
 * host would receive. Two kinds of waiting occur: delays taken from the core clock are stepped
 * with advance, while parses in a worker need the real event loop to turn until a condition holds.
 * The workbook cache, picker and configuration are process-wide, so the fixture resets them around
 * each test.
 */
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "core/app_config.h"
#include "core/service_locator.h"
#include "data_panels/data_panels_support.h"
#include "i18n/app_localization.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_pages/toast_view.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"
#include "support/formatted_workbook.h"
#include "testing/config_defaults.h"

#include <xlsxwriter.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers each pick with the next scripted file (none once they run out); a pick with
// a filter can be made to fail, as a platform without custom filters does.
class ScriptedDataPicker : public MobileFilePicker {
 public:
  // Answers as a cancelled pick does; the scripted files are handed out by pickDataFile alone.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<MobilePickedFile>> pickDataFile(QStringList extensions) override {
    // Recorded before the throw below, so a refused filtered request is in the list too and a test
    // can see both the first attempt and the retry.
    asked.append(extensions);
    // Thrown before a file is taken from the script, so the retry without a filter still gets the
    // file meant for this pick. Inside a coroutine the exception surfaces where the task is
    // awaited, not at the call.
    if (failFiltered && !extensions.isEmpty()) {
      throw std::runtime_error("custom filters are not supported");
    }
    if (files.empty()) {
      co_return std::nullopt;
    }
    // Copied out before the erase, which would leave a reference to the front element dangling.
    MobilePickedFile file = files.front();
    files.erase(files.begin());
    co_return file;
  }
  std::vector<MobilePickedFile> files;
  // The extensions of each request in order; an empty list stands for a request for any file.
  QList<QStringList> asked;
  bool failFiltered = false;
};

// Fixture that owns the temporary folder, the picker script and the list of reported linkers. It
// is a subclass of the gallery, whose window and column the panel is built into.
class ExcelSource : public PanelGallery {
 protected:
  // The base is built before editor() is called, and the temporary folder before the body runs, so
  // both can be used here. The cache is cleared at this end as well as in the destructor, so data
  // cached by another suite in the same process cannot satisfy a lookup.
  ExcelSource() : controller(editor()) {
    MobileExcelCache::clear();
    EXPECT_TRUE(
        testing_support::installDefaultsConfig(documents.filePath(QStringLiteral("zantor.json")),
                                               {{"phoneDocumentsDir", documents.path().toStdString()}}));
    picker = std::make_shared<ScriptedDataPicker>();
    MobileFilePicker::setCurrent(picker);
  }
  // The body runs while the members still exist. The panel's callback captures this and appends to
  // changes, so the central widget is replaced and events are flushed first; only then are the
  // picker, cache and configuration taken away.
  ~ExcelSource() override {
    window->setCentralWidget(new QWidget);
    flush();
    MobileFilePicker::setCurrent(nullptr);
    MobileExcelCache::clear();
    core::AppConfig::setCurrent(nullptr);
  }

  // Builds the panel around the given linker and keeps a plain pointer to it in view. The callback
  // records each reported linker, so changes stays empty as long as the panel has merely been
  // shown.
  ExcelSourceConfigView *show(std::shared_ptr<MobileExcelLinker> linker) {
    view = addRow(QString(), new ExcelSourceConfigView(std::move(linker), [this](const auto &changed) {
                    changes.push_back(changed);
                  }));
    endColumn();
    return view;
  }
  // Sets the file, sheet and zero-based column and leaves the rest at its defaults, which the
  // tests rely on: the first row is a header and no rows are selected.
  static std::shared_ptr<MobileExcelLinker> linkerOf(const QString &path, const QString &sheet,
                                                     int column = 0) {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = path;
    linker->sheetName = sheet;
    linker->columnIndex = column;
    return linker;
  }
  // Types into the filter's keyboard sheet as the user does.
  void typeFilter(const QString &text) {
    QTest::mouseClick(view->filterField(), Qt::LeftButton);
    // A failed ASSERT returns from this helper only; the calling test goes on, with the filter
    // untouched.
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    // Hands over the whole text as one change, not key by key, so the commit below yields the
    // filter for the complete input.
    controller.editing().onTextSheetChanged(text);
    controller.editing().commitTextSheet();
    flush();
  }
  // Turns the event loop until the condition holds: a parse in a worker ends with an
  // event. A loaded machine can keep the worker waiting, so the bound is generous time,
  // not a count of turns (turns can end at once when events keep coming).
  template <class Condition>
  bool runUntil(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the first turn, so one that already holds returns at once and
    // no event is processed.
    while (!condition() && waited.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
      // processEvents leaves deferred deletions alone, so widgets given up through deleteLater
      // would otherwise pile up during the wait.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Asked once more after the loop: a condition met in the last turn counts, and a timeout gives
    // false, which the callers' ASSERT_TRUE reports.
    return condition();
  }
  // Gives an empty string when no toast is up or the view is of another type, so a missing toast
  // shows as a failed comparison and not as a null dereference.
  QString toastText() {
    auto *card = qobject_cast<ToastView *>(ToastManager::instance().view());
    return card ? card->text() : QString();
  }
  // Writes a real file for the tests that parse one: sheet Stock with a header and four data rows
  // in two columns, and sheet Notes with a header and one row.
  static bool writeWorkbook(const QString &path) {
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    if (!book) {
      return false;
    }
    lxw_worksheet *stock = workbook_add_worksheet(book, "Stock");
    const char *rows[][2] = {
        {"Item", "Code"}, {"bolt", "B-1"}, {"nut", "N-2"}, {"washer", "W-3"}, {"pin", "P-4"}};
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 2; ++c) {
        worksheet_write_string(stock, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
      }
    }
    lxw_worksheet *notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(notes, 0, 0, "Note", nullptr);
    worksheet_write_string(notes, 1, 0, "keep dry", nullptr);
    // The library writes the file on close, so this result is what tells whether the workbook
    // reached the disk, for example when the folder does not exist. It also frees the book, after
    // which the sheet pointers are dead.
    return workbook_close(book) == LXW_NO_ERROR;
  }

  MobileLabelContentEditorController &controller;
  QTemporaryDir documents;
  std::shared_ptr<ScriptedDataPicker> picker;
  // Null until show is called; not owned here. The widgets the panel hands out are fetched anew
  // after a change, since a rebuild may replace them.
  ExcelSourceConfigView *view = nullptr;
  // Reported linkers, oldest first. Adding one can move the elements, so a reference to back()
  // must not be kept across another change.
  std::vector<std::shared_ptr<MobileExcelLinker>> changes;
};

}  // namespace

// The column has nine data rows, which bounds what the filter accepts. Rows are numbered from 1,
// with the header not counted.
TEST_F(ExcelSource, TheRowFilterKeepsRowsOfTheDataAndShowsThemNormalised) {
  cacheWorkbook(QStringLiteral("/data/parts.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("Part"), 9)}}});
  show(linkerOf(QStringLiteral("/data/parts.xlsx"), QStringLiteral("Sheet1")));
  // The cases run in turn on the same panel, so each also shows that new text replaces the old
  // filter. In the first, 5-3 is read as 3 to 5, the full-width comma separates 8 from 10, 10 is
  // dropped as beyond row 9 and x is ignored, leaving 3, 4, 5, 8, shown as "3-5, 8". In the last,
  // nothing valid is left and the result is the same as an empty filter.
  const struct {
    const char *name;
    QString typed;
    std::vector<int> rows;
    QString shown;
  } cases[] = {
      {"ranges, full-width comma and junk",
       QStringLiteral("5-3, 8，10 x"),
       {3, 4, 5, 8},
       QStringLiteral("3-5, 8")},
      {"empty keeps all rows", QString(), {}, QString()},
      {"duplicates and spaces", QStringLiteral("2 2  1 - 2"), {1, 2}, QStringLiteral("1-2")},
      {"zero and beyond the data", QStringLiteral("0, 12-20"), {}, QString()},
  };
  for (const auto &c : cases) {
    typeFilter(c.typed);
    // Must be an ASSERT: back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(changes.empty()) << c.name;
    EXPECT_EQ(changes.back()->selectedRows, c.rows) << c.name;
    EXPECT_EQ(view->filterText(), c.shown) << c.name;
    EXPECT_EQ(view->filterField()->shownText(), c.shown) << c.name;
  }
  // Typed again because the last case left no filter. The preview takes the first selected row,
  // r3, and the count is that of the four selected rows, not of the nine in the column.
  typeFilter(QStringLiteral("5-3, 8，10 x"));
  EXPECT_EQ(view->previewValue()->text(), QStringLiteral("Preview: r3"));
  EXPECT_EQ(view->previewRows()->text(),
            QStringLiteral("4 data rows. One row is used for each printed label."));
  // The host's data stays as it was: every change is a new linker.
  EXPECT_NE(changes.back(), view->linker() == changes.back() ? nullptr : changes.back());
}

// Without a loaded column there is no row count to clip to, so the limit is the 1048576 rows a
// sheet can hold.
TEST_F(ExcelSource, AnUnloadedColumnBoundsTheFilterByTheRowsASheetHolds) {
  // A pasted table whose data is not cached (yet): the filter is shown all the same.
  show(linkerOf(QStringLiteral("/data/clipboard_1700000000.csv"), QStringLiteral("Clipboard")));
  // Showing an uncached file starts a reload. The filter is typed once that has ended, so its
  // outcome cannot interfere with the change under test.
  ASSERT_TRUE(runUntil([&] { return !view->isBusy(); }));
  typeFilter(QStringLiteral("1-2000000"));
  // Guards the back() calls that follow.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back()->selectedRows.size(), std::size_t(ExcelSourceConfigView::kMaxSheetRows));
  EXPECT_EQ(changes.back()->selectedRows.back(), 1048576);
  EXPECT_EQ(view->filterText(), QStringLiteral("1-1048576"));
  // A billion rows typed in one keystroke is still bounded.
  typeFilter(QStringLiteral("1-1000000000"));
  EXPECT_EQ(changes.back()->selectedRows.size(), std::size_t(ExcelSourceConfigView::kMaxSheetRows));
}

// The column holds ten cells: a header and nine values. With the header on, the data is rows 1 to
// 9; with it off, the first cell becomes row 1 and the data runs to 10.
TEST_F(ExcelSource, TheHeaderSwitchCountsTheFirstCellAsDataWithoutTouchingTheRows) {
  cacheWorkbook(QStringLiteral("/data/ten.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("H"), 9)}}});
  show(linkerOf(QStringLiteral("/data/ten.xlsx"), QStringLiteral("Sheet1")));
  EXPECT_EQ(view->maxDataRow(), 9);
  EXPECT_EQ(view->linker()->rowCount(), 9);
  QTest::mouseClick(view->headerSwitch(), Qt::LeftButton);
  flush();
  // One click has to report one change; a second report would mean the host stores the same edit
  // twice.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes.back()->useFirstRowAsHeader);
  EXPECT_EQ(view->maxDataRow(), 10);
  EXPECT_EQ(changes.back()->rowCount(), 10);
  EXPECT_TRUE(changes.back()->selectedRows.empty());

  // Row 10 is accepted because the header is off at this point; with nine data rows it would be
  // dropped. Switching the header back on leaves the selection as typed and merely counts fewer
  // records.
  typeFilter(QStringLiteral("2, 10"));
  QTest::mouseClick(view->headerSwitch(), Qt::LeftButton);
  flush();
  EXPECT_TRUE(changes.back()->useFirstRowAsHeader);
  EXPECT_EQ(changes.back()->selectedRows, (std::vector<int>{2, 10}));
  EXPECT_EQ(changes.back()->rowCount(), 1);  // record 10 lies beyond 9 data rows
}

TEST_F(ExcelSource, SheetsAndColumnsFallBackToTheFirst) {
  const QString path = QStringLiteral("/data/two.xlsx");
  const auto data =
      cacheWorkbook(path, {{QStringLiteral("Wide"),
                            {numberedColumn(QStringLiteral("A"), 2), numberedColumn(QStringLiteral("B"), 2),
                             numberedColumn(QStringLiteral("C"), 2)}},
                           {QStringLiteral("Narrow"), {numberedColumn(QStringLiteral("Only"), 2)}}});
  // Index 2 is the third column, C, which the second sheet does not have.
  show(linkerOf(path, QStringLiteral("Wide"), 2));
  EXPECT_EQ(view->columnDropdown()->items(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(view->columnDropdown()->selectedIndex(), 2);
  // Calls the dropdown's own handler with the index of Narrow, which skips opening the menu but
  // takes the same path from there on.
  view->sheetDropdown()->params().onChanged(1);
  flush();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes.back()->sheetName, QStringLiteral("Narrow"));
  // Narrow has a single column, so the old index 2 would point past its end and falls back to 0.
  EXPECT_EQ(changes.back()->columnIndex, 0);
  EXPECT_EQ(view->columnDropdown()->items(), QStringList{"Only"});

  // A file applied with a sheet it no longer has: its first sheet.
  auto stale = linkerOf(QStringLiteral("/data/old.xlsx"), QStringLiteral("Gone"), 1);
  // The list of changes is not reset here, so the checks below depend on applyResolvedFile adding
  // a newer entry.
  view->setLinker(stale);
  ASSERT_TRUE(view->applyResolvedFile(path, data));
  EXPECT_EQ(changes.back()->sheetName, QStringLiteral("Wide"));
  // Sheet and column fall back separately: Gone is replaced by the first sheet, while column 1
  // exists in Wide and is kept.
  EXPECT_EQ(changes.back()->columnIndex, 1);
  EXPECT_EQ(view->sheetDropdown()->shownText(), QStringLiteral("Wide"));

  // Data without sheets is refused.
  auto empty = std::make_shared<ExcelCacheData>();
  EXPECT_FALSE(view->applyResolvedFile(QStringLiteral("/data/none.xlsx"), empty));
  // The path itself is cached, yet null data is refused: the panel goes by the data passed in.
  EXPECT_FALSE(view->applyResolvedFile(path, nullptr));
}

// Covers the check on the picked file's extension and the second request made when the filtered
// one throws.
TEST_F(ExcelSource, OnlyDataFilesArePickedWhateverTheirCase) {
  const QString upper = documents.filePath(QStringLiteral("DATA.XLSX"));
  ASSERT_TRUE(writeWorkbook(upper));
  show(std::make_shared<MobileExcelLinker>());
  picker->files = {
      MobilePickedFile{QStringLiteral("data.csv"), documents.filePath(QStringLiteral("data.csv")), {}}};
  runInBackground(view->pickFile());
  // A flush is enough: the file is refused by its type before any parse. data.csv was not even
  // written, and the toast still speaks of the type and not of a file that is gone.
  flush();
  EXPECT_EQ(toastText(), QStringLiteral("Only .xlsx or .xml data files are supported"));
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(picker->asked.first(), (QStringList{"xlsx", "xml"}));

  // A platform that cannot filter is asked again for any file.
  picker->failFiltered = true;
  picker->files = {MobilePickedFile{QStringLiteral("DATA.XLSX"), upper, {}}};
  runInBackground(view->pickFile());
  // This pick goes through a real import, with its parse in a worker, so the event loop has to
  // turn until the change arrives.
  ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(picker->asked.last(), QStringList());
  EXPECT_EQ(QFileInfo(changes.back()->filePath).dir().dirName(), QStringLiteral("excel_imports"));
  // No further events are processed first, so the busy state has to be over by the turn in which
  // the change is reported.
  EXPECT_FALSE(view->isBusy());
}

// Two paths can deliver the same import: the awaited loader and a watch that looks into the cache
// at intervals. Here the loader takes 5000 ms and the cache is filled after about 200, so the
// watch gets there first.
TEST_F(ExcelSource, AnImportThatLandsWhileTheCallIsPendingIsTakenByTheWatch) {
  // The workbook writer does not create folders, so this one has to exist before the file is
  // written.
  QDir(documents.path()).mkpath(QStringLiteral("excel_imports"));
  const QString landed = documents.filePath(QStringLiteral("excel_imports/stock_1700000000000_0.xlsx"));
  ASSERT_TRUE(writeWorkbook(landed));
  show(std::make_shared<MobileExcelLinker>());
  // A coroutine lambda reads its captures from the lambda object, not from the coroutine's frame,
  // so the callable has to outlive the pending task. The path is captured by value.
  auto slowLoader = [landed]() -> QCoro::Task<QString> {
    co_await core::clock().delay(5000);
    co_return landed;
  };
  // The second argument is the picked name. The watch has only that to go by while the loader is
  // pending, and the imported file carries it as the start of its longer name.
  runInBackground(view->applyFile(slowLoader, QStringLiteral("stock.xlsx")));
  flush();
  EXPECT_TRUE(view->isBusy());
  EXPECT_TRUE(view->isWatching());
  // Checked as a pointer because the row is there while a parse is pending; the select button is
  // disabled meanwhile, so a second pick cannot start.
  ASSERT_NE(view->parsingRow(), nullptr);
  EXPECT_FALSE(view->selectButton()->isEnabled());

  advance(200);
  EXPECT_TRUE(changes.empty());  // nothing in the cache yet
  // The file was on disk from the start, but the watch takes it only now that its data is in the
  // cache.
  cacheWorkbook(landed, {{QStringLiteral("Stock"), {numberedColumn(QStringLiteral("Item"), 4)}}});
  advance(200);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes.back()->filePath, landed);
  EXPECT_EQ(changes.back()->sheetName, QStringLiteral("Stock"));
  // The watch's success ends the busy state although the loader has not returned yet.
  EXPECT_FALSE(view->isWatching());
  EXPECT_FALSE(view->isBusy());

  // The awaited call ends later and applies the same file again: an equal linker.
  advance(5000);
  // The late result is reported as well, as a second linker with equal content, so a host may get
  // the same source twice and must cope with it.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes.back()->toJson(), changes.front()->toJson());
}

// Tests both sides of the limit: still watching after 99 intervals, stopped after one more.
TEST_F(ExcelSource, AWatchThatFindsNothingStopsAfterAHundredTicks) {
  show(std::make_shared<MobileExcelLinker>());
  // An hour outlasts the hundred ticks, so it is the watch's own limit that ends it and not the
  // loader's return.
  auto endless = []() -> QCoro::Task<QString> {
    co_await core::clock().delay(3600 * 1000);
    co_return QString();
  };
  runInBackground(view->applyFile(endless, QStringLiteral("missing.xlsx")));
  advance(99 * ExcelSourceConfigView::kWatchIntervalMs);
  EXPECT_TRUE(view->isWatching());
  advance(ExcelSourceConfigView::kWatchIntervalMs);
  EXPECT_FALSE(view->isWatching());
  EXPECT_TRUE(changes.empty());
}

// The panel's layout depends on the linked file: pasted lines get a title and no file controls,
// while the csv_ snapshot gets its sheet list and file name.
TEST_F(ExcelSource, SnapshotsAndMissingColumnsShowWhatTheyHave) {
  cacheWorkbook(QStringLiteral("/data/clipboard_1700000000.csv"),
                {{QStringLiteral("Clipboard"), {numberedColumn(QStringLiteral("Pasted"), 3)}}});
  show(linkerOf(QStringLiteral("/data/clipboard_1700000000.csv"), QStringLiteral("Clipboard")));
  ASSERT_NE(view->clipboardTitle(), nullptr);
  EXPECT_EQ(view->clipboardTitle()->text(), QStringLiteral("Paste multiple lines"));
  // Null means that the control was not built at all, not merely hidden.
  EXPECT_EQ(view->selectButton(), nullptr);
  EXPECT_EQ(view->sheetDropdown(), nullptr);
  EXPECT_EQ(view->headerSwitch(), nullptr);
  ASSERT_NE(view->filterField(), nullptr);
  // With no filter the preview is the first data row.
  EXPECT_EQ(view->previewValue()->text(), QStringLiteral("Preview: r1"));

  cacheWorkbook(QStringLiteral("/data/csv_1700000000.csv"),
                {{QStringLiteral("CSV"), {numberedColumn(QStringLiteral("Lot"), 3)}}});
  // The panel is reused with a new linker, so the control pointers are asked for again rather than
  // carried over.
  view->setLinker(linkerOf(QStringLiteral("/data/csv_1700000000.csv"), QStringLiteral("CSV")));
  EXPECT_EQ(view->clipboardTitle(), nullptr);
  ASSERT_NE(view->sheetDropdown(), nullptr);
  EXPECT_EQ(view->sheetDropdown()->shownText(), QStringLiteral("CSV"));
  EXPECT_EQ(view->fileNameLabel()->text(), QStringLiteral("csv_1700000000.csv"));

  // Cached, but the sheet lacks the column: the controls, nothing to preview.
  cacheWorkbook(QStringLiteral("/data/short.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("A"), 3)}}});
  // Column 4 does not exist in a sheet of one column. The dropdown shows the first entry, but the
  // preview stays empty with 0 rows, since merely showing a linker does not move its column.
  view->setLinker(linkerOf(QStringLiteral("/data/short.xlsx"), QStringLiteral("Sheet1"), 4));
  ASSERT_NE(view->sheetDropdown(), nullptr);
  EXPECT_EQ(view->columnDropdown()->selectedIndex(), 0);
  EXPECT_EQ(view->previewValue()->text(), QStringLiteral("Preview: "));
  EXPECT_EQ(view->previewRows()->text(),
            QStringLiteral("0 data rows. One row is used for each printed label."));
  // The hint is for a file without data; here the data is cached and only the column is absent.
  EXPECT_EQ(view->missingHint(), nullptr);
}

// Showing the linker starts the reload by itself. When it finds no file the hint replaces the
// sheet controls, and no change is reported, so the host keeps its link.
TEST_F(ExcelSource, AFileThatIsGoneShowsTheMissingHintAfterItsReload) {
  auto linker = linkerOf(documents.filePath(QStringLiteral("gone.xlsx")), QStringLiteral("Sheet1"));
  show(linker);
  ASSERT_TRUE(runUntil([&] { return !view->isBusy(); }));
  flush();
  ASSERT_NE(view->missingHint(), nullptr);
  EXPECT_EQ(view->missingHint()->text(),
            QStringLiteral("File \"gone.xlsx\" was not found or failed to parse. Please select it again."));
  EXPECT_EQ(view->sheetDropdown(), nullptr);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ExcelSource, AWorkbookPickedEndToEnd) {
  const QString source = documents.filePath(QStringLiteral("stock.xlsx"));
  ASSERT_TRUE(writeWorkbook(source));
  show(std::make_shared<MobileExcelLinker>());
  EXPECT_EQ(view->fileNameLabel()->text(), QStringLiteral("No File Selected"));
  picker->files = {MobilePickedFile{QStringLiteral("stock.xlsx"), source, {}}};
  runInBackground(view->pickFile());
  // Waits for both: the change to arrive and the panel to come to rest, so that the dropdowns read
  // next show the imported workbook.
  ASSERT_TRUE(runUntil([&] { return !changes.empty() && !view->isBusy(); }));
  flush();
  // A copy, not a reference, because the list grows before the path is compared with the second
  // import.
  const QString imported = changes.back()->filePath;
  EXPECT_EQ(QFileInfo(imported).absolutePath(),
            QDir(documents.filePath(QStringLiteral("excel_imports"))).absolutePath());
  EXPECT_TRUE(QFileInfo::exists(imported));
  EXPECT_EQ(view->sheetDropdown()->items(), (QStringList{"Stock", "Notes"}));
  EXPECT_EQ(view->columnDropdown()->items(), (QStringList{"Item", "Code"}));

  view->columnDropdown()->params().onChanged(1);
  flush();
  // Rows 2 and 3 are nut and washer; with column 1 chosen, the first of them previews as its code,
  // N-2.
  typeFilter(QStringLiteral("2-3"));
  EXPECT_EQ(view->previewValue()->text(), QStringLiteral("Preview: N-2"));
  EXPECT_EQ(view->previewRows()->text(),
            QStringLiteral("2 data rows. One row is used for each printed label."));
  // This reference dies when another change makes the vector grow, so it is read in full before
  // the next pick.
  const auto &last = changes.back();
  EXPECT_EQ(last->filePath, imported);
  EXPECT_EQ(last->sheetName, QStringLiteral("Stock"));
  EXPECT_EQ(last->columnIndex, 1);
  EXPECT_EQ(last->selectedRows, (std::vector<int>{2, 3}));

  // The same name picked again gets a name of its own beside the first.
  picker->files = {MobilePickedFile{QStringLiteral("stock.xlsx"), source, {}}};
  // The list already has entries, so waiting for it to be non-empty would return at once; the
  // second import shows as growth beyond this count.
  const std::size_t before = changes.size();
  runInBackground(view->pickFile());
  ASSERT_TRUE(runUntil([&] { return changes.size() > before && !view->isBusy(); }));
  EXPECT_NE(changes.back()->filePath, imported);
  EXPECT_TRUE(QFileInfo(changes.back()->filePath).completeBaseName().startsWith(QStringLiteral("stock_")));
  EXPECT_EQ(changes.back()->columnIndex, 1);  // kept: the sheet has it
}

// The picker gives bytes and an empty path, as happens where a file has no place in the file
// system, so the import has to start from those bytes.
TEST_F(ExcelSource, PickedBytesWithoutAPathAreImportedFromAPrivateCopy) {
  const QString source = documents.filePath(QStringLiteral("bytes.xlsx"));
  ASSERT_TRUE(writeWorkbook(source));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  show(std::make_shared<MobileExcelLinker>());
  // A name with folders in it never leaves the private folder.
  picker->files = {MobilePickedFile{QStringLiteral("../../evil/bytes.xlsx"), QString(), file.readAll()}};
  runInBackground(view->pickFile());
  ASSERT_TRUE(runUntil([&] { return !changes.empty() && !view->isBusy(); }));
  // Just the last part of the given name is used, and since it is free in the import folder it
  // gets no suffix.
  EXPECT_EQ(QFileInfo(changes.back()->filePath).fileName(), QStringLiteral("bytes.xlsx"));
  EXPECT_EQ(QFileInfo(changes.back()->filePath).dir().dirName(), QStringLiteral("excel_imports"));
  // Seen from a folder directly under documents, ../../evil would be this sibling of documents.
  EXPECT_FALSE(QDir(documents.filePath(QStringLiteral("../evil"))).exists());
}

TEST_F(ExcelSource, AFailedImportShowsItsReasonAloneAndChangesNothing) {
  const QString notAWorkbook = documents.filePath(QStringLiteral("broken.xlsx"));
  QFile broken(notAWorkbook);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // An .xlsx file is a zip package, so this text has the right extension but fails in the parser,
  // past the check on the name.
  broken.write("not a zip");
  broken.close();
  const QString csv = documents.filePath(QStringLiteral("table.csv"));
  // Creates an empty file; the temporary QFile closes it at the end of the statement.
  QFile(csv).open(QIODevice::WriteOnly);
  const struct {
    const char *name;
    QString path;
    QString toast;
  } cases[] = {
      {"gone", documents.filePath(QStringLiteral("gone.xlsx")), QStringLiteral("The file no longer exists.")},
      {"not a data file", csv, QStringLiteral("Only .xlsx or .xml data files are supported")},
      {"does not parse", notAWorkbook,
       QStringLiteral("Failed to parse the data file. Make sure it is a valid .xlsx or .xml file.")},
  };
  auto original = linkerOf(QString(), QStringLiteral("Sheet1"));
  show(original);
  for (const auto &c : cases) {
    // Removes the previous case's toast, so the text read below belongs to this case.
    ToastManager::instance().dismiss();
    const QString path = c.path;
    runInBackground(view->applyFile([path]() { return MobileExcelCache::importFile(path); }));
    ASSERT_TRUE(runUntil([&] { return !view->isBusy(); })) << c.name;
    EXPECT_EQ(toastText(), c.toast) << c.name;
    EXPECT_TRUE(changes.empty()) << c.name;
    // Compares pointers: the panel must still hold the very object it was shown, not an equal
    // copy.
    EXPECT_EQ(view->linker(), original) << c.name;
  }
}

// Follows one file through the cache: not loaded, loaded, altered on disk and deleted.
TEST_F(ExcelSource, TheCacheKnowsWhetherItsDataStillMatchesTheFile) {
  const QString path = documents.filePath(QStringLiteral("live.xlsx"));
  ASSERT_TRUE(writeWorkbook(path));
  EXPECT_FALSE(MobileExcelCache::isValid(path));
  auto loaded = start(MobileExcelCache::load(path));
  // The parse runs in a worker, so the task finishes only while the event loop turns.
  ASSERT_TRUE(runUntil([&] { return loaded.done(); }));
  ASSERT_NE(loaded.get(), nullptr);
  EXPECT_EQ(loaded.get()->sheetNames, (QStringList{"Stock", "Notes"}));
  EXPECT_TRUE(MobileExcelCache::isValid(path));
  ASSERT_EQ(MobileExcelCache::cachedFiles().size(), 1u);
  // Touched on disk: no longer valid; gone: no longer listed once the cache changes.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Set back by an hour, which no coarse file time can hide. An older time counts as a change too,
  // so the check is not merely whether the file is newer.
  file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
  file.close();
  EXPECT_FALSE(MobileExcelCache::isValid(path));
  QFile::remove(path);
  cacheWorkbook(QStringLiteral("/data/elsewhere.xlsx"),
                {{QStringLiteral("S"), {numberedColumn(QStringLiteral("A"), 1)}}});
  // The workbook cached just above has no file on disk either, so neither of the two is listed.
  EXPECT_TRUE(MobileExcelCache::cachedFiles().empty());
  auto none = start(MobileExcelCache::load(QString()));
  // Checked without turning the event loop: an empty path has to finish at once, with null.
  ASSERT_TRUE(none.done());
  EXPECT_EQ(none.get(), nullptr);
}

// Saves one picture of each state of the panel; the name in the table becomes the name of the
// picture.
TEST_F(ExcelSource, Screens) {
  const struct {
    const char *name;
    std::function<void()> setUp;
  } screens[] = {
      {"excel_source_config_no_file", [&] { show(std::make_shared<MobileExcelLinker>()); }},
      {"excel_source_config_parsing",
       [&] {
         show(std::make_shared<MobileExcelLinker>());
         runInBackground(view->applyFile(
             []() -> QCoro::Task<QString> {
               // An hour's delay keeps the panel in its parsing state while the picture is taken.
               co_await core::clock().delay(3600 * 1000);
               co_return QString();
             },
             QStringLiteral("stock.xlsx")));
       }},
      {"excel_source_config_missing",
       [&] {
         show(linkerOf(documents.filePath(QStringLiteral("gone.xlsx")), QStringLiteral("Sheet1")));
         runUntil([&] { return !view->isBusy(); });
       }},
      {"excel_source_config_loaded",
       [&] {
         const QString path = documents.filePath(QStringLiteral("inventory.xlsx"));
         writeWorkbook(path);
         for (const char *other : {"price_list.xlsx", "suppliers.xlsx"}) {
           const QString otherPath = documents.filePath(QString::fromLatin1(other));
           // Written to disk as well as cached, since the cache lists files that exist.
           writeWorkbook(otherPath);
           cacheWorkbook(otherPath, {{QStringLiteral("S"), {numberedColumn(QStringLiteral("X"), 1)}}});
         }
         cacheWorkbook(
             path,
             {{QStringLiteral("Stock"),
               {numberedColumn(QStringLiteral("Item"), 20), numberedColumn(QStringLiteral("Code"), 20)}},
              {QStringLiteral("Notes"), {numberedColumn(QStringLiteral("Note"), 2)}}});
         show(linkerOf(path, QStringLiteral("Stock"), 1));
         typeFilter(QStringLiteral("1-10, 15"));
       }},
      {"excel_source_config_clipboard",
       [&] {
         cacheWorkbook(QStringLiteral("/data/clipboard_1700000000.csv"),
                       {{QStringLiteral("Clipboard"), {numberedColumn(QStringLiteral("Pasted"), 6)}}});
         show(linkerOf(QStringLiteral("/data/clipboard_1700000000.csv"), QStringLiteral("Clipboard")));
         typeFilter(QStringLiteral("2-4"));
       }},
  };
  for (const auto &screen : screens) {
    // The old panel is dropped and flushed away first, so its pending work and widgets do not
    // reach into the next screen.
    window->setCentralWidget(new QWidget);
    flush();
    // The gallery adds rows through panel and column, so both are replaced before the set-up calls
    // show; the old ones went with the central widget.
    panel = new QWidget;
    // The style sheet selects by this name, which keeps the background from applying to the child
    // widgets.
    panel->setObjectName(QStringLiteral("panelGallery"));
    panel->setStyleSheet(QStringLiteral("#panelGallery { background: #1E1E1E; }"));
    column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    window->setCentralWidget(panel);
    changes.clear();
    screen.setUp();
    flush();
    // A row whose minimum width is too large would push the window wider than the phone's 390.
    EXPECT_EQ(window->width(), 390) << screen.name;
    saveScreen(QString::fromLatin1(screen.name));
  }
}

// A workbook whose first sheet is hidden and whose cells are formatted, picked on the
// phone: the sheet list leaves the hidden sheet out, the source starts on the sheet the
// workbook opens on (as the desktop's link does), and the preview and every record
// print what the sheet shows.
TEST_F(ExcelSource, APickedWorkbookOffersItsVisibleSheetsAndShowsItsCellsAsTheSheetDoes) {
  const QString source = documents.filePath(QStringLiteral("formatted.xlsx"));
  ASSERT_TRUE(formatted_workbook::write(source));
  show(std::make_shared<MobileExcelLinker>());
  picker->files = {MobilePickedFile{QStringLiteral("formatted.xlsx"), source, {}}};
  runInBackground(view->pickFile());
  // The toast is printed on failure because a refused import reports its reason there.
  ASSERT_TRUE(runUntil([&] { return !changes.empty() && !view->isBusy(); })) << toastText().toStdString();
  flush();
  ASSERT_NE(view->sheetDropdown(), nullptr);
  EXPECT_EQ(view->sheetDropdown()->items(), formatted_workbook::visibleSheets());
  EXPECT_EQ(changes.back()->sheetName, formatted_workbook::openingSheet());
  EXPECT_EQ(view->sheetDropdown()->shownText(), formatted_workbook::openingSheet());
  EXPECT_EQ(view->previewValue()->text(),
            QStringLiteral("Preview: ") + formatted_workbook::shownTexts().front());
  // Records count from 0, unlike the rows typed into the filter, and cover each data row here
  // because no filter is set.
  QStringList printed;
  for (int record = 0; record < changes.back()->rowCount(); ++record)
    printed.append(changes.back()->getDisplayData(record));
  EXPECT_EQ(printed, formatted_workbook::shownTexts());
}

// A workbook the reader refuses is refused in the user's language, in each of the
// four, never by a text key or the reader's English; the source stays as it was.
TEST_F(ExcelSource, ADamagedWorkbookIsRefusedInTheUsersLanguage) {
  const QString whole = documents.filePath(QStringLiteral("whole.xlsx"));
  ASSERT_TRUE(formatted_workbook::write(whole));
  QFile wholeFile(whole);
  ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = wholeFile.readAll();
  // Two kinds of damage: the half file lacks the directory a zip keeps at its end, and the other
  // has a zip's first signature followed by filler.
  const struct {
    const char *name;
    QByteArray bytes;
  } damaged[] = {
      {"cut in half", bytes.left(bytes.size() / 2)},
      {"a zip of no workbook", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')},
  };
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
          std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  // Removes the localization when the test ends, also when an ASSERT returns early, so it does not
  // stay registered for later tests.
  struct Restore {
    ~Restore() { core::ServiceLocator::instance().remove<Localization>({}, /*force=*/true); }
  } restore;
  auto original = linkerOf(QString(), QStringLiteral("Sheet1"));
  show(original);
  QStringList seen;
  for (int language = 0; language < 4; ++language) {
    // Blocks until the language is in place; the expected text on the next line is looked up in
    // it.
    QCoro::waitFor(localization.setLanguage(language));
    const QString expected = i18n::tr(QStringLiteral("mobileExcelParseFailed"));
    for (const auto &c : damaged) {
      SCOPED_TRACE(std::string(c.name) + " in " +
                   i18n::AppLocalization::localeCodeFor(language).toStdString());
      // The count of toasts so far, 0 to 7, gives each round a path of its own, so no round can
      // meet a result from an earlier one.
      const QString path = documents.filePath(QStringLiteral("damaged %1.xlsx").arg(seen.size()));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.bytes);
      file.close();
      ToastManager::instance().dismiss();
      runInBackground(view->applyFile([path]() { return MobileExcelCache::importFile(path); }));
      ASSERT_TRUE(runUntil([&] { return !view->isBusy(); }));
      const QString toast = toastText();
      EXPECT_EQ(toast, expected);
      EXPECT_FALSE(toast.contains(QStringLiteral("excel"))) << "a text key: " << toast.toStdString();
      EXPECT_TRUE(changes.empty());
      EXPECT_EQ(view->linker(), original);
      seen.append(toast);
    }
  }
  // Eight toasts, two for each language, have to shrink to four; a language that fell back to
  // another's text would leave fewer.
  seen.removeDuplicates();
  EXPECT_EQ(seen.size(), 4) << "not a text of its own in each language: " << seen.join(" | ").toStdString();
}
