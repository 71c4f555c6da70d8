// The spreadsheet pieces: the record navigator, the file row with its menu and the
// file dialog, the data preview (states, pages, search, cell choice, filter button)
// and the row filter dialog; the dialog's spreadsheet panel end to end on a real
// workbook printed to the simulated printer.
#include "data_linking_views/data_linking_fixture.h"
#include "data_linking_views/excel_sheet_support.h"
#include "data_linking_views/field_typing.h"
#include "support/print_support.h"
#include "support/workbook_files.h"

#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/data_linking_excel_overlay.h"
#include "label_editor/views/data_linking/excel_data_preview.h"
#include "label_editor/views/data_linking/excel_row_filter_dialog.h"
#include "label_editor/views/data_linking/linker_excel_file_widget.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/excel_record_navigator.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <deque>
#include <limits>

namespace {

using excel_sheet_support::cacheSheets;
using excel_sheet_support::gridSheet;

// Answers the open dialog from a queue (none: cancelled), or fails.
class AnsweringFileDialog : public ui_widgets::NativeFileDialog {
 public:
  // Used from the front, one answer per call. A nullopt entry means the same as an empty queue, a
  // cancelled dialog, but lets a test place the cancel between two picks.
  std::deque<std::optional<QString>> answers;
  bool fail = false;
  int calls = 0;
  QList<ui_widgets::FileTypeGroup> lastGroups;

  // The call is counted and its type groups kept before the failure is thrown, so a failing call
  // is still recorded, and it leaves the queue as it was. The exception leaves through the task
  // and reaches whoever awaits it.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> typeGroups, QString,
                                                    bool) override {
    ++calls;
    lastGroups = typeGroups;
    if (fail)
      throw std::runtime_error("no dialog service");
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    co_return answer ? std::optional<QStringList>(QStringList{*answer}) : std::nullopt;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString, QList<ui_widgets::FileTypeGroup>) override {
    co_return std::nullopt;
  }
};

// The link under test is excel, while the file path, the cached sheets, the row filter and the
// record index are shared state read from linker(). Most tests put sheets straight into the cache
// with no file on disk. Those that exercise reading write a workbook with writeParts and wait with
// waitForRead.
class ExcelPanelTest : public DataLinkingViewsTest {
 protected:
  std::shared_ptr<ExcelLinkInformation> excel;
  // Shared with the dialog hook installed in SetUp, so a test can go on queueing answers after the
  // widgets have started using it.
  std::shared_ptr<AnsweringFileDialog> files = std::make_shared<AnsweringFileDialog>();
  int failureNotices = 0;
  QTemporaryDir dir;

  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    window->resize(700, 900);
    // These two hooks are static and outlive the test. The second captures this, so TearDown must
    // clear both before the fixture goes away.
    ui_widgets::DesktopFileDialog::setNativeFileDialog(files);
    ui_widgets::DesktopFileDialog::setFailureNotice([this] { ++failureNotices; });
    excel = link(std::make_shared<ExcelLinkInformation>());
    linker().setCurrentLinker(excel);
  }
  void TearDown() override {
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    ui_widgets::DesktopFileDialog::setFailureNotice({});
    DataLinkingViewsTest::TearDown();
  }

  QString path(const QString &name) const { return dir.filePath(name); }
  // Writes a one-column sheet named Parts with the title SKU in row 0 and the SKUs below it, so
  // sheet row 2 holds B-2. rows may be at most 8, the length of the SKU table.
  bool writeParts(const QString &file, int rows = 5) {
    std::vector<std::vector<const char *>> cells{{"SKU"}};
    static const char *kSkus[] = {"A-1", "B-2", "C-3", "D-4", "E-5", "F-6", "G-7", "H-8"};
    for (int i = 0; i < rows; ++i)
      cells.push_back({kSkus[i]});
    return workbook_files::writeTextSheet(file, "Parts", cells);
  }
  // Waits until the fixture's own link is not loading, or returns false at the time limit. It is
  // also true at once when no read was started, so call it after the action that starts one.
  bool waitForRead() {
    return testing_support::processEventsUntil([this] { return !excel->isLoading(); }, 20000);
  }
  // Selects a cell without a preview. Columns count from 0 and the field name is built from the
  // index, so column 0 becomes Column_0, the same key the sheet data uses.
  void selectColumn(int row, int column, const QString &sheet) {
    excel->setCellSelection(CellSelection{row, column, QStringLiteral("Column_%1").arg(column), sheet});
  }
};

// ---- record navigator ----

TEST_F(ExcelPanelTest, NavigatorTakesNoSpaceWithoutASheetOrRecords) {
  // Zero height is how the bar hides itself when there is nothing to step through. A sheet of 1
  // row has only its title and so no records, while 6 rows give 5 records and the full height.
  auto *bar = mount(new ExcelRecordNavigator(linker()));
  EXPECT_EQ(bar->height(), 0);
  cacheSheets(linker(), path("titles.xlsx"), {{"S", gridSheet(1, 2)}});  // the title row alone
  bar->refresh();
  EXPECT_EQ(bar->height(), 0);
  cacheSheets(linker(), path("titles.xlsx"), {{"S", gridSheet(6, 2)}});
  bar->refresh();
  EXPECT_EQ(bar->height(), ExcelRecordNavigator::TopGap + ExcelRecordNavigator::RowHeight);
}

TEST_F(ExcelPanelTest, NavigatorButtonsFieldAndCallback) {
  // Six rows less the title row make the five records behind the "/ 5" shown below.
  cacheSheets(linker(), path("five.xlsx"), {{"S", gridSheet(6, 2)}});
  int moves = 0;
  auto *bar = mount(new ExcelRecordNavigator(linker(), [&] { ++moves; }));
  settle();
  EXPECT_EQ(bar->field()->text(), "1");
  EXPECT_EQ(bar->totalLabel()->text(), "/ 5");
  EXPECT_FALSE(bar->firstButton()->navEnabled());
  EXPECT_FALSE(bar->previousButton()->navEnabled());
  EXPECT_TRUE(bar->nextButton()->navEnabled());
  click(bar->previousButton());
  click(bar->firstButton());
  EXPECT_EQ(linker().currentRecordIndex, 0);
  EXPECT_EQ(moves, 0);  // grey buttons are inert

  click(bar->nextButton());
  EXPECT_EQ(linker().currentRecordIndex, 1);
  click(bar->lastButton());
  EXPECT_EQ(linker().currentRecordIndex, 4);
  EXPECT_FALSE(bar->nextButton()->navEnabled());
  click(bar->firstButton());
  EXPECT_EQ(linker().currentRecordIndex, 0);
  // Next, last and first each moved once. The two clicks on grey buttons earlier add nothing to
  // the count.
  EXPECT_EQ(moves, 3);  // after every move

  struct Typed {
    const char *text;
    int record;  // shown afterwards, 1-based
  };
  // The order matters, as each entry starts from the record the one before it left. 0 is raised to
  // 1 and 99 lowered to 5. The twenty-digit number does not fit in 64 bits, so the field goes back
  // to record 3, set just before. The largest 64-bit value is still a number and is lowered to 5.
  const Typed typed[] = {
      {"0", 1}, {"99", 5}, {"3", 3}, {"99999999999999999999", 3}, {"9223372036854775807", 5}};
  for (const Typed &t : typed) {
    typeInto(bar->field(), QString::fromLatin1(t.text));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(bar->field()->text(), QString::number(t.record)) << t.text;
    EXPECT_EQ(linker().currentRecordIndex, t.record - 1) << t.text;
  }
  typeInto(bar->field(), QStringLiteral("a2b"));  // letters are dropped as typed
  EXPECT_EQ(bar->field()->text(), "2");

  typeInto(bar->field(), QString());
  // Leaving an empty field is no move. The field shows the current record again, which is still 5
  // from the last entry of the table.
  bar->field()->clearFocus();
  settle();
  EXPECT_EQ(bar->field()->text(), "5");
}

TEST_F(ExcelPanelTest, NavigatorFollowsMovesElsewhereUnlessBeingTyped) {
  cacheSheets(linker(), path("five.xlsx"), {{"S", gridSheet(6, 2)}});
  auto *bar = mount(new ExcelRecordNavigator(linker()));
  settle();
  // gotoRecord counts from 0 while the field counts from 1, so index 3 is shown as 4.
  linker().gotoRecord(3);
  settle();
  EXPECT_EQ(bar->field()->text(), "4");
  bar->field()->setFocus();
  bar->field()->setText(QStringLiteral("2"));
  linker().gotoRecord(1);
  settle();
  EXPECT_EQ(bar->field()->text(), "2");  // the user's typing stays
}

TEST_F(ExcelPanelTest, DataAreaShowsTheNavigatorForSpreadsheetDataOnly) {
  cacheSheets(linker(), path("five.xlsx"), {{"S", gridSheet(6, 2)}});
  // The link needs a chosen cell to count as spreadsheet data for the element. Row 1 is the first
  // row below the title.
  selectColumn(1, 0, "S");
  auto *area = mount(new SideBarDataArea(*element, true));
  settle();
  ASSERT_NE(area->recordNavigator(), nullptr);
  // isVisibleTo asks whether the widget would show if the area were shown, so the check tests the
  // navigator's own state and not that of the window around it.
  EXPECT_TRUE(area->recordNavigator()->isVisibleTo(area));
  EXPECT_EQ(area->recordNavigator()->totalLabel()->text(), "/ 5");
  excel->changeIsLinked(false);
  element->updateData(false);
  settle();
  EXPECT_FALSE(area->recordNavigator()->isVisibleTo(area));
}

// Surrounding spaces are ignored and the largest signed 64-bit value is accepted. One above it,
// one below the smallest, a decimal point, letters or blank text give no number at all, rather
// than a wrapped or partly read one.
TEST(ExcelRecordNumber, ReadsDigitsWithin64Bits) {
  EXPECT_EQ(ExcelRecordNavigator::readRecordNumber(" 12 "), 12);
  EXPECT_EQ(ExcelRecordNavigator::readRecordNumber("9223372036854775807"),
            std::numeric_limits<qint64>::max());
  for (const char *bad : {"", "  ", "9223372036854775808", "-9223372036854775809", "1.0", "x"})
    EXPECT_EQ(ExcelRecordNavigator::readRecordNumber(QString::fromLatin1(bad)), std::nullopt) << bad;
}

// ---- file row and menu ----

TEST_F(ExcelPanelTest, FileRowWithoutCacheOpensTheDialogAtOnce) {
  // With nothing cached there is no menu to offer, so the trigger has no chevron and a click goes
  // straight to the file dialog. Once a file has been read the same trigger turns into a reload
  // button with a chevron.
  auto *row = mount(new LinkerExcelFileWidget(excel));
  EXPECT_EQ(row->fileLabel()->text(), "No File Selected");
  EXPECT_FALSE(row->trigger()->chevron());
  EXPECT_EQ(row->trigger()->label(), "Link File");
  const QString parts = path("parts.xlsx");
  ASSERT_TRUE(writeParts(parts));
  // The answer has to be queued before the click, because an empty queue would count as a cancel.
  files->answers.push_back(parts);
  click(row->trigger());
  ASSERT_TRUE(waitForRead());
  EXPECT_EQ(files->calls, 1);
  ASSERT_EQ(files->lastGroups.size(), 1);
  EXPECT_EQ(files->lastGroups.front().label, "Excel");
  EXPECT_EQ(files->lastGroups.front().extensions, QStringList{"xlsx"});
  EXPECT_FALSE(overlays().shown1());
  EXPECT_EQ(linker().sharedExcelFilePath, parts);
  EXPECT_EQ(excel->sheetNames(), QStringList{"Parts"});
  settle();
  EXPECT_EQ(row->fileLabel()->text(), "parts.xlsx");
  EXPECT_EQ(row->trigger()->label(), "Reload File");
  EXPECT_TRUE(row->trigger()->chevron());

  // Cancel and failure change nothing; a failure tells the user.
  const ExcelCacheEntry before = linker().getExcelCache(parts);
  files->answers.push_back(std::nullopt);
  row->pickNewFile();
  settle();
  files->fail = true;
  row->pickNewFile();
  settle();
  // Only the failing call is reported. The cancel before it leaves the count alone, since
  // cancelling is a normal choice.
  EXPECT_EQ(failureNotices, 1);
  EXPECT_EQ(linker().sharedExcelFilePath, parts);
  EXPECT_EQ(linker().getExcelCache(parts), before);
}

// Tells apart the two ways a file can be chosen. Choosing the file that is already current means
// read it again, while switching to another cached file that has not changed on disk keeps its
// parsed entry. A reread entry compares unequal even though the contents are the same, which is
// how the test sees the difference.
TEST_F(ExcelPanelTest, PickingTheSameFileRereadsItAnotherCachedFileIsReused) {
  const QString parts = path("parts.xlsx");
  const QString stock = path("stock.xlsx");
  ASSERT_TRUE(writeParts(parts));
  ASSERT_TRUE(writeParts(stock, 3));
  auto *row = mount(new LinkerExcelFileWidget(excel));
  files->answers = {parts, stock};
  row->pickNewFile();
  ASSERT_TRUE(waitForRead());
  row->pickNewFile();
  ASSERT_TRUE(waitForRead());
  const ExcelCacheEntry partsEntry = linker().getExcelCache(parts);
  const ExcelCacheEntry stockEntry = linker().getExcelCache(stock);
  // Both entries must exist, or the comparisons below could pass or fail on an empty entry.
  ASSERT_TRUE(partsEntry && stockEntry);

  // The same file again from the dialog: parsed anew although unchanged.
  files->answers = {stock};
  row->pickNewFile();
  ASSERT_TRUE(waitForRead());
  EXPECT_NE(linker().getExcelCache(stock), stockEntry);

  // Another cached file, unchanged: its entry is reused.
  row->selectCachedFile(parts);
  ASSERT_TRUE(waitForRead());
  EXPECT_EQ(linker().sharedExcelFilePath, parts);
  EXPECT_EQ(linker().getExcelCache(parts), partsEntry);
  // The current file from the menu: read again from disk.
  row->selectCachedFile(parts);
  // The same call as before now rereads, because the first one made parts.xlsx the current file.
  ASSERT_TRUE(waitForRead());
  EXPECT_NE(linker().getExcelCache(parts), partsEntry);
}

// Entries are keyed by file name, not by path. Of the two parts.xlsx files the one cached last,
// under b, is kept, and the list comes out sorted by name. None of these files exists on disk,
// only in the cache.
TEST_F(ExcelPanelTest, FileMenuListsCachedFilesOncePerNameAndMarksTheCurrent) {
  cacheSheets(linker(), path("a/parts.xlsx"), {{"S", gridSheet(3, 1)}});
  cacheSheets(linker(), path("b/parts.xlsx"), {{"S", gridSheet(3, 1)}});  // same name: one entry
  cacheSheets(linker(), path("labels.xlsx"), {{"S", gridSheet(3, 1)}});
  cacheSheets(linker(), path("stock.xlsx"), {{"S", gridSheet(3, 1)}});
  excel->clearFilePathAndData();  // no link yet: the menu opens all the same
  EXPECT_EQ(LinkerExcelFileWidget::cachedPaths(*excel),
            QStringList({path("labels.xlsx"), path("b/parts.xlsx"), path("stock.xlsx")}));
  auto *row = mount(new LinkerExcelFileWidget(excel));
  auto *preview = mount(new ExcelDataPreview(excel));
  linker().setSharedExcelFile(path("labels.xlsx"));
  settle();
  EXPECT_TRUE(row->trigger()->chevron());
  click(row->trigger());
  auto *menu = qobject_cast<ExcelFileSelectMenu *>(overlays().entry1());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(files->calls, 0);
  // One row for browsing plus three for the distinct file names, although four paths were cached.
  ASSERT_EQ(menu->rows().size(), 4);
  EXPECT_EQ(menu->rows()[0]->accessibleName(), "Browse New File...");
  EXPECT_EQ(menu->rows()[1]->accessibleName(), "labels.xlsx");
  EXPECT_EQ(menu->rows()[2]->accessibleName(), "parts.xlsx");
  EXPECT_TRUE(menu->rows()[1]->property("current").toBool());
  EXPECT_FALSE(menu->rows()[2]->property("current").toBool());
  EXPECT_EQ(menu->panel()->width(), 240);
  // Four rows of 32 and 17 of fixed extra height make 145, the same height the menu placement test
  // below expects for three cached files.
  EXPECT_EQ(menu->panel()->height(), 4 * 32 + 8 + 9);
  saveScreen(QStringLiteral("excel_file_menu_three_files"));

  // A cached file moved away: still listed, and choosing it shows the read's error.
  click(menu->rows()[3]);  // stock.xlsx (never written)
  EXPECT_FALSE(overlays().shown1());
  ASSERT_TRUE(waitForRead());
  ASSERT_TRUE(excel->loadError().has_value());
  EXPECT_EQ(*excel->loadError(),
            QStringLiteral("The file does not exist or was moved: ") + path("stock.xlsx"));
  settle();
  EXPECT_TRUE(preview->errorLabel()->isVisibleTo(preview));
  EXPECT_EQ(preview->errorLabel()->text(), *excel->loadError());
}

TEST_F(ExcelPanelTest, FileRowLayoutSwitchedOffAndDelete) {
  cacheSheets(linker(), path("parts.xlsx"), {{"S", gridSheet(3, 1)}});
  auto *row = mount(new LinkerExcelFileWidget(excel));
  EXPECT_TRUE(row->deleteButton()->isVisibleTo(row));
  EXPECT_FALSE(row->fileLabel()->dimmed());
  // Switching the link off hides the delete button and dims the name, but keeps the file and the
  // menu, so another file can still be chosen.
  excel->changeIsLinked(false);
  settle();
  EXPECT_FALSE(row->deleteButton()->isVisibleTo(row));
  EXPECT_TRUE(row->fileLabel()->dimmed());
  click(row->trigger());
  EXPECT_NE(qobject_cast<ExcelFileSelectMenu *>(overlays().entry1()), nullptr);  // the trigger still works
  overlays().hideOverlay1();
  excel->changeIsLinked(true);
  // A selection is made first so that the delete below has one to clear along with the shared file
  // path.
  selectColumn(1, 0, "S");
  settle();
  click(row->deleteButton());
  EXPECT_TRUE(linker().sharedExcelFilePath.isEmpty());
  EXPECT_FALSE(excel->cellSelection().has_value());
  EXPECT_EQ(row->fileLabel()->text(), "No File Selected");
}

// One placement of the file menu: the trigger's rectangle, the window's height and the number of
// cached files go in, and the expected menu rectangle comes out.
struct MenuPlaceCase {
  const char *name;
  QRect trigger;
  int windowHeight;
  int cached;
  QRect menu;
};

// The menu opens 4 below the trigger when the window has room for it and 8 more, otherwise 4
// above. With three files it is 145 high: a trigger ending at 126 puts the top at 130 and needs a
// window of at least 126 + 145 + 12 = 283. One pixel less than such a fit sends it above, as does
// the trigger at 700, where the top is 700 - 145 - 4 = 551.
TEST(ExcelFileMenuPlace, BelowAboveAndClampedLeft) {
  // H = (n + 1) * 32 + 17
  const MenuPlaceCase cases[] = {
      {"room below", {400, 100, 120, 26}, 800, 3, {280, 130, 240, 145}},
      {"near the bottom", {400, 700, 120, 26}, 800, 3, {280, 551, 240, 145}},
      {"just enough below", {400, 100, 120, 26}, 100 + 26 + 145 + 12, 3, {280, 130, 240, 145}},
      {"one short below", {400, 300, 120, 26}, 300 + 26 + 145 + 11, 3, {280, 300 - 145 - 4, 240, 145}},
      {"right edge under 248", {20, 100, 227, 26}, 800, 1, {8, 130, 240, 81}},
      {"right edge at 248", {20, 100, 228, 26}, 800, 1, {8, 130, 240, 81}},
      {"right edge past 248", {20, 100, 240, 26}, 800, 1, {20, 130, 240, 81}},
  };
  // The menu's right edge lines up with the trigger's: 400 + 120 - 240 = 280. The left edge is
  // held at 8 or more, so trigger edges at 247 and 248 both give 8, while 260 gives 20.
  for (const MenuPlaceCase &c : cases)
    EXPECT_EQ(LinkerExcelFileWidget::menuGeometry(c.trigger, c.windowHeight, c.cached), c.menu) << c.name;
}

// ---- data preview ----

class ExcelPreviewTest : public ExcelPanelTest {
 protected:
  // Caches a workbook whose first sheet is the one under test, which the preview then selects,
  // plus a small second sheet for switching. The path is the same each time, so a test that opens
  // again deletes the old preview first.
  ExcelDataPreview *open(int rows, int columns = 3, const QString &sheet = QStringLiteral("S")) {
    cacheSheets(linker(), path("grid.xlsx"), {{sheet, gridSheet(rows, columns)}, {"Other", gridSheet(4, 2)}});
    return mount(new ExcelDataPreview(excel));
  }
  // Rows are sheet row numbers with the title at 0, not positions in the displayed list. Settling
  // afterwards gives the preview time to follow the link.
  void setFilter(const QList<int> &rows, const QString &sheet = QStringLiteral("S")) {
    excel->setSelectedRowsForSheet(sheet, rows);
    settle();
  }
};

// Before any read neither the table nor the reading box shows. A file that is not a workbook must
// end in the error label alone, with the link's own message as its text.
TEST_F(ExcelPreviewTest, ReadingErrorAndEmptyStates) {
  auto *preview = mount(new ExcelDataPreview(excel));
  EXPECT_FALSE(preview->dataView()->isVisibleTo(preview));
  EXPECT_FALSE(preview->readingBox()->isVisibleTo(preview));
  // A read under way shows the spinner; a refused workbook its error in red.
  const QString bad = path("bad.xlsx");
  QFile junk(bad);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("this is not a workbook");
  // Closing writes the buffered bytes out, so the read below finds the junk on disk.
  junk.close();
  excel->changeFilePath(bad);
  excel->readExcelFile(true);
  ASSERT_TRUE(waitForRead());
  settle();
  ASSERT_TRUE(excel->loadError().has_value());
  EXPECT_TRUE(preview->errorLabel()->isVisibleTo(preview));
  EXPECT_EQ(preview->errorLabel()->text(), *excel->loadError());
  EXPECT_TRUE(preview->errorLabel()->styleSheet().contains("FF4D4F"));
  EXPECT_FALSE(preview->dataView()->isVisibleTo(preview));
  saveScreen(QStringLiteral("excel_preview_error"), preview);
}

TEST_F(ExcelPreviewTest, LoadingStateIsShownWhileTheLinkReads) {
  const QString parts = path("parts.xlsx");
  ASSERT_TRUE(writeParts(parts));
  auto *preview = mount(new ExcelDataPreview(excel));
  excel->changeFilePath(parts);
  // The read tells its listeners that it is loading before its worker starts; the
  // preview is looked at right then (the worker may answer at once).
  bool sawLoading = false;
  // The handler runs inside the link's change signal, the one moment at which loading is sure to
  // be seen. The flag limits the checks to the first such signal, as the link may report changes
  // several times during a read.
  QMetaObject::Connection watch = QObject::connect(excel.get(), &LinkInformation::changed, preview, [&] {
    if (!excel->isLoading() || sawLoading)
      return;
    sawLoading = true;
    // Refreshed by hand because the preview may not have handled this same signal yet.
    preview->refresh();
    EXPECT_TRUE(preview->readingBox()->isVisibleTo(preview));
    EXPECT_FALSE(preview->dataView()->isVisibleTo(preview));
    EXPECT_EQ(preview->readingBox()->size(), QSize(525, 60));
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens")));
    preview->grab().save(
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens")) +
        QStringLiteral("/excel_preview_loading.png"));
  });
  excel->readExcelFile(true);
  ASSERT_TRUE(waitForRead());
  // The handler captures locals of this test by reference, so it is taken off before they go out
  // of scope.
  QObject::disconnect(watch);
  EXPECT_TRUE(sawLoading);
  settle();
  EXPECT_FALSE(preview->readingBox()->isVisibleTo(preview));
  EXPECT_TRUE(preview->dataView()->isVisibleTo(preview));
}

// A sheet with only a title row still shows its table, so the columns can be seen, but there is
// nothing to page or filter.
TEST_F(ExcelPreviewTest, TitleRowOnlySheet) {
  ExcelDataPreview *preview = open(1);
  EXPECT_EQ(preview->selectedSheet(), "S");
  EXPECT_EQ(preview->displayRows().size(), 0);
  EXPECT_FALSE(preview->pageControls()->isVisibleTo(preview));
  EXPECT_FALSE(preview->filterButton()->isEnabled());
  EXPECT_TRUE(preview->tableBox()->isVisibleTo(preview));
  EXPECT_TRUE(preview->table()->rows().empty());
  EXPECT_EQ(preview->table()->height(), excel_preview::TitleRowHeight);
}

// One paging case. page counts from 0 and is also the number of clicks on the next button, while
// pageText is what the user sees, counting from 1.
struct PageCase {
  int rows;  // of the sheet, title row included
  int page;
  bool controls;
  const char *pageText;
  const char *range;
};

// A page holds 100 data rows. 101 sheet rows are 100 data rows and need no controls, and one more
// gives a second page with a single row. The range text counts display positions from 0, so the
// last page of 250 rows reads 200 - 249.
TEST_F(ExcelPreviewTest, PagesAndRangeTexts) {
  const PageCase cases[] = {
      {101, 0, false, "", ""},
      {102, 1, true, "2 / 2", "100 - 100  (101 rows selected)"},
      {251, 0, true, "1 / 3", "0 - 99  (250 rows selected)"},
      {251, 2, true, "3 / 3", "200 - 249  (250 rows selected)"},
  };
  for (const PageCase &c : cases) {
    SCOPED_TRACE(c.rows);
    ExcelDataPreview *preview = open(c.rows);
    for (int i = 0; i < c.page; ++i)
      click(preview->nextPageButton());
    EXPECT_EQ(preview->pageIndex(), c.page);
    EXPECT_EQ(preview->pageControls()->isVisibleTo(preview), c.controls);
    if (c.controls) {
      EXPECT_EQ(preview->pageLabel()->text(), c.pageText);
      EXPECT_EQ(preview->rangeLabel()->text(), c.range);
      EXPECT_EQ(preview->previousPageButton()->isEnabled(), c.page > 0);
    }
    // The end of the slice is exclusive: 250 rows on page 2 give 200 to 250, so 50 rows are in the
    // table.
    const auto [start, end] = excel_preview::pageSlice(c.rows - 1, c.page);
    EXPECT_EQ(int(preview->table()->rows().size()), end - start);
    // Row 0 is the title, so the first data row of a page is one above its display position: page
    // 2 starts at sheet row 201.
    EXPECT_EQ(preview->table()->rows().front(), c.page * 100 + 1);
    delete preview;
  }
}

// A stored filter may name rows the sheet does not have. They are left out of the table but still
// counted in the filter's own text, so the two numbers can differ.
TEST_F(ExcelPreviewTest, FilterRowsBeyondTheSheetAndCounts) {
  ExcelDataPreview *preview = open(11);
  setFilter({2, 4, 50, 60});
  EXPECT_EQ(preview->table()->rows(), (std::vector<int>{2, 4}));
  EXPECT_TRUE(preview->filterButton()->isEnabled());
  EXPECT_TRUE(preview->filterCount()->isVisibleTo(preview));
  EXPECT_EQ(preview->filterCount()->text(), "4 rows selected");  // the list's length
  EXPECT_FALSE(preview->pageControls()->isVisibleTo(preview));
  EXPECT_TRUE(preview->filterButton()->styleSheet().contains("2F80ED"));
  setFilter({50, 60});
  EXPECT_EQ(preview->displayRows().size(), 0);
  // With no filtered row left to show, the button is disabled even though a filter is stored.
  EXPECT_FALSE(preview->filterButton()->isEnabled());

  // Page controls count display rows, the filter count the list.
  QList<int> many;
  for (int r = 1; r <= 10; ++r)
    many.append(r);
  delete preview;
  preview = open(301);
  for (int r = 1; r <= 150; ++r)
    many.append(r + 100);
  many.append(5000);
  setFilter(many);
  // The list has 10 + 150 + 1 = 161 rows. Row 5000 lies beyond the sheet's last row 300, so 160
  // are displayed.
  EXPECT_EQ(preview->filterCount()->text(), "161 rows selected");
  EXPECT_EQ(preview->rangeLabel()->text(), "0 - 99  (160 rows selected)");
}

// The search ignores case and includes the title row. A title match counts and can be stepped to,
// but colours no cell of the table body and leaves the scroll position at the top.
TEST_F(ExcelPreviewTest, SearchCountsTitleRowNextWrapsAndColours) {
  ExcelDataPreview *preview = open(6);
  typeInto(preview->searchField(), QStringLiteral("h1"));  // only the title of Column_1
  EXPECT_EQ(preview->matches().size(), 1u);
  EXPECT_EQ(preview->matchCounter()->text(), "1/1");
  EXPECT_TRUE(preview->nextButton()->isEnabled());
  step(400);
  EXPECT_EQ(preview->tableBox()->verticalScrollBar()->value(), 0);
  for (const int row : preview->table()->rows())
    for (int c = 0; c < 3; ++c)
      EXPECT_FALSE(preview->table()->cellColour(row, c).isValid());

  typeInto(preview->searchField(), QStringLiteral("R2C"));  // r2c0, r2c1, r2c2: column after column
  // Cells read r, row, c, column, so this text is found once in each of the three columns of row
  // 2. Matches are pairs of sheet row and column.
  ASSERT_EQ(preview->matches().size(), 3u);
  EXPECT_EQ(preview->matches()[0], std::make_pair(2, 0));
  EXPECT_EQ(preview->matches()[2], std::make_pair(2, 2));
  EXPECT_EQ(preview->currentMatch(), 0);
  EXPECT_NEAR(preview->table()->cellColour(2, 0).alphaF(), 0.6, 0.01);  // the current match, orange
  EXPECT_NEAR(preview->table()->cellColour(2, 1).alphaF(), 0.3, 0.01);  // another match, yellow
  // More red than blue tells yellow from the blue tones used elsewhere in the preview.
  EXPECT_GT(preview->table()->cellColour(2, 1).red(), preview->table()->cellColour(2, 1).blue());
  EXPECT_FALSE(preview->table()->cellColour(3, 1).isValid());
  click(preview->nextButton());
  click(preview->nextButton());
  // The counter shows positions from 1 while currentMatch counts from 0, so two clicks from index
  // 0 reach 3/3.
  EXPECT_EQ(preview->matchCounter()->text(), "3/3");
  click(preview->nextButton());
  EXPECT_EQ(preview->currentMatch(), 0);  // from the last back to the first
  typeInto(preview->searchField(), QString());
  EXPECT_TRUE(preview->matches().empty());
  EXPECT_FALSE(preview->nextButton()->isEnabled());
  EXPECT_FALSE(preview->matchCounter()->isVisibleTo(preview));
}

TEST_F(ExcelPreviewTest, CellTapSelectsAndSecondTapUnselects) {
  ExcelDataPreview *preview = open(6);
  EXPECT_EQ(preview->selectionLine()->text(), "Row：-     Col：-");
  EXPECT_FALSE(preview->useFieldBox()->isVisibleTo(preview));
  // Columns are 120 wide and rows 25 high. x = 180 is the middle of the second column, and two
  // full rows plus 12 below the title row fall in the third data row, which is sheet row 3.
  const QPoint cell(120 + 60, excel_preview::TitleRowHeight + 25 * 2 + 12);  // row 3, Column_1
  click(preview->table(), cell);
  ASSERT_TRUE(excel->cellSelection().has_value());
  EXPECT_EQ(*excel->cellSelection(), (CellSelection{3, 1, "Column_1", "S"}));
  // The line shows both numbers from 1, with the title row counted: stored row 3 and column 1 read
  // as 4 and 2.
  EXPECT_EQ(preview->selectionLine()->text(), "Row：4     Col：2");
  EXPECT_TRUE(preview->useFieldBox()->isVisibleTo(preview));
  EXPECT_EQ(preview->useFieldBox()->text(), "Use field: <b>H1</b>");
  EXPECT_NEAR(preview->table()->cellColour(3, 1).alphaF(), 0.3, 0.01);
  saveScreen(QStringLiteral("excel_preview_selected_cell"), preview);
  // The same cell again takes the selection back. The link's selection, the line and the field box
  // must all return to their first state.
  click(preview->table(), cell);
  EXPECT_FALSE(excel->cellSelection().has_value());
  EXPECT_EQ(preview->selectionLine()->text(), "Row：-     Col：-");
  EXPECT_FALSE(preview->useFieldBox()->isVisibleTo(preview));
}

TEST_F(ExcelPreviewTest, EmptyTitleCellShowsTheColumnKey) {
  ExcelSheetColumns sheet = gridSheet(4, 4);
  QStringList third = *sheet.column("Column_3");
  // Blanks the title cell of the fourth column only. Inserting under the same key replaces the old
  // column, so the sheet keeps its shape.
  third[0].clear();
  sheet.insert("Column_3", third);
  cacheSheets(linker(), path("grid.xlsx"), {{"S", sheet}});
  auto *preview = mount(new ExcelDataPreview(excel));
  EXPECT_EQ(preview->table()->titleOf(3), "Column_3");
  preview->onCellTap(1, 3, "Column_3");
  // The fallback key must appear in the table's title and in the field text alike, so that the
  // user never sees an unnamed field.
  EXPECT_EQ(preview->fieldHeaderName(), "Column_3");
  EXPECT_EQ(preview->useFieldBox()->text(), "Use field: <b>Column_3</b>");
}

TEST_F(ExcelPreviewTest, ColumnsSortByNumberAndSheetChoiceResets) {
  // Plain text order would put Column_10 before Column_2. The number after the underscore is
  // compared instead.
  EXPECT_EQ(excel_preview::sortedColumnKeys({"Column_10", "Column_2", "Column_1", "B", "A"}),
            QStringList({"A", "B", "Column_1", "Column_2", "Column_10"}));
  ExcelDataPreview *preview = open(251);
  click(preview->nextPageButton());
  typeInto(preview->searchField(), QStringLiteral("r1"));
  ASSERT_FALSE(preview->matches().empty());
  // Calls the chooser's change handler directly, with 1 for the second sheet, instead of opening
  // its list.
  preview->sheetChooser()->state().onChange(1);
  EXPECT_EQ(preview->selectedSheet(), "Other");
  EXPECT_EQ(preview->pageIndex(), 0);
  EXPECT_TRUE(preview->searchField()->text().isEmpty());
  EXPECT_TRUE(preview->matches().empty());
  // -1 stands for no current match, as 0 would mean the first one.
  EXPECT_EQ(preview->currentMatch(), -1);
}

// Scrolling goes by the place in the filtered list, not by sheet row. Row 250 would be on the
// third page without a filter, but here it is the second display row and stays on the first.
TEST_F(ExcelPreviewTest, MatchUnderAFilterScrollsToItsDisplayRow) {
  ExcelDataPreview *preview = open(251);
  setFilter({5, 250});
  typeInto(preview->searchField(), QStringLiteral("r250c0"));
  ASSERT_EQ(preview->matches().size(), 1u);
  step(400);
  EXPECT_EQ(preview->pageIndex(), 0);
  // The second display row lies at 1 * 25 + 30 = 55, unless the table is too short to scroll that
  // far.
  EXPECT_EQ(preview->verticalScroll().target(),
            std::min(25 + 30, preview->tableBox()->verticalScrollBar()->maximum()));

  // An empty newPage means the current page stays, and an empty offset means no vertical scrolling
  // at all.
  struct TargetCase {
    const char *name;
    std::pair<int, int> match;
    std::optional<QList<int>> filter;
    int page;
    std::optional<int> newPage;
    std::optional<int> offset;
  };
  const ExcelSheetColumns sheet = gridSheet(400, 2);
  // Without a filter row 250 has display position 249: page 2, place 49, so 49 * 25 + 30. In the
  // filter of rows 100 to 300, row 300 has position 200, the first place of page 2, so 30. A match
  // the filter hides has no place to scroll to, and with a filter the title row is treated the
  // same way.
  const TargetCase cases[] = {
      {"unfiltered row 1", {1, 0}, std::nullopt, 0, std::nullopt, 30},
      {"unfiltered title row", {0, 1}, std::nullopt, 1, std::nullopt, 0},
      {"unfiltered row 250", {250, 0}, std::nullopt, 0, 2, 49 * 25 + 30},
      {"filter, second display row", {250, 0}, QList<int>{5, 250}, 0, std::nullopt, 55},
      {"filter, far display row",
       {300, 0},
       [] {
         QList<int> rows;
         for (int r = 100; r <= 300; ++r)
           rows.append(r);
         return rows;
       }(),
       0,
       2,
       30},
      {"filter, filtered-out row", {7, 1}, QList<int>{5, 250}, 0, std::nullopt, std::nullopt},
      {"filter, title row", {0, 1}, QList<int>{5, 250}, 0, std::nullopt, std::nullopt},
  };
  for (const TargetCase &c : cases) {
    const excel_preview::ScrollTarget target =
        excel_preview::scrollTarget(c.match, c.page, excel_preview::computeDisplayRows(&sheet, c.filter));
    EXPECT_EQ(target.page, c.newPage) << c.name;
    EXPECT_EQ(target.verticalOffset, c.offset) << c.name;
    // The horizontal offset is column times 120 in every case, even where the vertical one is
    // empty.
    EXPECT_EQ(target.horizontalOffset, c.match.second * 120) << c.name;
  }
}

TEST_F(ExcelPreviewTest, ScreenWithSearchMatchesAndASelectedCell) {
  ExcelDataPreview *preview = open(240, 6);
  preview->onCellTap(2, 1, "Column_1");
  typeInto(preview->searchField(), QStringLiteral("r3c"));
  step(400);
  saveScreen(QStringLiteral("excel_preview_search_and_selection"), preview);
  // Six columns give six matches, all in row 3. Rows such as 13 or 30 don't match, because the r
  // must come right before the 3 and the c right after it.
  EXPECT_EQ(preview->matchCounter()->text(), "1/6");
}

// ---- row filter dialog ----

class RowFilterTest : public ExcelPanelTest {
 protected:
  // The header setting is made before the dialog is built, since it decides the lowest row that
  // can be chosen. The steps afterwards let the opening finish. The result is null if the second
  // overlay is not this dialog.
  ExcelRowFilterDialog *open(int rows, bool header = true) {
    cacheSheets(linker(), path("grid.xlsx"), {{"S", gridSheet(rows, 2)}});
    excel->setUseFirstRowAsHeader(header);
    overlays().showOverlay1(std::make_unique<ExcelRowFilterDialog>(overlays(), excel, QStringLiteral("S")));
    settle();
    step(300);
    return qobject_cast<ExcelRowFilterDialog *>(overlays().entry1());
  }
  // A QSet has no fixed order, so the rows are sorted before they are compared with a list.
  static QList<int> sorted(const QSet<int> &rows) {
    QList<int> list(rows.begin(), rows.end());
    std::sort(list.begin(), list.end());
    return list;
  }
};

// Ten sheet rows with a header leave rows 1 to 9. With no stored filter nothing is ticked, and
// confirming is not possible until a row is chosen.
TEST_F(RowFilterTest, OpensEmptyWithHeaderBounds) {
  ExcelRowFilterDialog *d = open(10);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->shownFlag());
  EXPECT_TRUE(d->fullSize());
  EXPECT_DOUBLE_EQ(d->panelScale(), 1.0);
  EXPECT_EQ(d->title()->text(), "Select Rows to Print — S");
  EXPECT_TRUE(d->selected().isEmpty());
  EXPECT_TRUE(d->rangeField()->text().isEmpty());
  EXPECT_EQ(d->rangeField()->placeholderText(), "e.g. 1-10, 20, 30-40");
  EXPECT_EQ(d->boundsLine()->text(), "e.g. 1-10, 20, 30-40  (1 - 9)");
  EXPECT_EQ(d->summary()->text(), "0 rows selected");
  EXPECT_FALSE(d->confirmButton()->isUsable());
  // 0 is the title row here and outside the bounds, so it is ignored.
  typeInto(d->rangeField(), QStringLiteral("0"));
  EXPECT_TRUE(d->selected().isEmpty());
}

struct RangeCase {
  const char *text;
  QList<int> rows;
};

// A reversed range is turned round, and a full-width comma separates like a plain one. Spaces
// around the dash break the range, so "1 - 5" gives just 1 and 5. Words are skipped, and 8-20 is
// cut to the sheet's last row, 9.
TEST_F(RowFilterTest, RangeTextSelectsAndIsKeptAsTyped) {
  ExcelRowFilterDialog *d = open(10);
  const RangeCase cases[] = {{"3-1", {1, 2, 3}}, {"1 - 5", {1, 5}}, {"2，4", {2, 4}},
                             {"a, 7, x-y", {7}}, {"8-20", {8, 9}},  {"", {}}};
  for (const RangeCase &c : cases) {
    typeCharacters(d->rangeField(), QString::fromUtf8(c.text));
    EXPECT_EQ(sorted(d->selected()), c.rows) << c.text;
    // The text stays as typed even when it means something shorter, since rewriting it would
    // disturb the user in the middle of an entry.
    EXPECT_EQ(d->rangeField()->text(), QString::fromUtf8(c.text));
  }
}

// Without a header the first sheet row is data, so the lower bound drops to 0 and the entry
// refused in the header case is accepted.
TEST_F(RowFilterTest, WithoutHeaderRowZeroCanBeChosen) {
  ExcelRowFilterDialog *d = open(10, false);
  EXPECT_EQ(d->minRow(), 0);
  EXPECT_EQ(d->boundsLine()->text(), "e.g. 1-10, 20, 30-40  (0 - 9)");
  typeInto(d->rangeField(), QStringLiteral("0"));
  EXPECT_EQ(sorted(d->selected()), QList<int>{0});
}

TEST_F(RowFilterTest, TickingRewritesTheTextAndSelectAllCoversTheRows) {
  ExcelRowFilterDialog *d = open(10);
  for (const int row : {1, 2, 3, 7, 9})
    d->toggleRow(row, true);
  // Unlike typing, ticking builds the text anew from the rows. Neighbours 1, 2 and 3 join into a
  // range and the cursor is put at the end, after nine characters.
  EXPECT_EQ(d->rangeField()->text(), "1-3, 7, 9");
  EXPECT_EQ(d->rangeField()->cursorPosition(), 9);
  // A tap on the list's second item ticks row 2 off.
  click(d->rowList()->viewport(), QPoint(40, 24 + 12));
  // Without row 2 the run is broken, so 1 and 3 are listed singly.
  EXPECT_EQ(d->rangeField()->text(), "1, 3, 7, 9");
  saveScreen(QStringLiteral("excel_row_filter_dialog_range"));
  click(d->selectAllRow());
  EXPECT_EQ(d->rangeField()->text(), "1-9");
  EXPECT_EQ(d->summary()->text(), "9 rows selected");
  EXPECT_TRUE(d->selectAllRow()->value());
  // With every row already ticked, the same control clears them all.
  click(d->selectAllRow());
  EXPECT_TRUE(d->rangeField()->text().isEmpty());
  EXPECT_TRUE(d->selected().isEmpty());
  EXPECT_EQ(d->rowPreview(2), "r2c0");
}

TEST_F(RowFilterTest, StoredRowsBeyondTheSheetAreDroppedOnConfirm) {
  cacheSheets(linker(), path("grid.xlsx"), {{"S", gridSheet(10, 2)}});
  // Row 40 is past the sheet's end. open() caches the sheet again, and the stored rows survive
  // that, so the dialog still finds them and drops 40 while loading.
  excel->setSelectedRowsForSheet("S", {2, 5, 40});
  ExcelRowFilterDialog *d = open(10);
  EXPECT_EQ(sorted(d->selected()), (QList<int>{2, 5}));
  EXPECT_EQ(d->rangeField()->text(), "2, 5");
  EXPECT_TRUE(d->confirmButton()->isUsable());
  click(d->confirmButton());
  // Confirming writes the trimmed list back to the shared filter. It is stored with the click,
  // before the closing steps below.
  EXPECT_EQ(linker().sharedSelectedRowsBySheet.value("S"), (QList<int>{2, 5}));
  step(300);
  settle();
  EXPECT_FALSE(overlays().shown1());
}

// Ticks live in the dialog until it is confirmed, so cancelling after ticking row 6 leaves the
// stored rows as they were. Clearing, in contrast, takes effect without a separate confirm.
TEST_F(RowFilterTest, ClearFilterRemovesItAndCancelKeepsIt) {
  cacheSheets(linker(), path("grid.xlsx"), {{"S", gridSheet(10, 2)}});
  excel->setSelectedRowsForSheet("S", {2, 3});
  auto *preview = mount(new ExcelDataPreview(excel));
  EXPECT_TRUE(preview->filterButton()->styleSheet().contains("2F80ED"));
  click(preview->filterButton());
  auto *d = qobject_cast<ExcelRowFilterDialog *>(overlays().entry1());
  ASSERT_NE(d, nullptr);
  step(300);
  d->toggleRow(6, true);
  click(d->cancelButton());
  step(300);
  settle();
  EXPECT_EQ(linker().sharedSelectedRowsBySheet.value("S"), (QList<int>{2, 3}));

  click(preview->filterButton());
  // The first dialog was closed by the cancel, so the pointer has to be fetched again from the
  // overlay.
  d = qobject_cast<ExcelRowFilterDialog *>(overlays().entry1());
  ASSERT_NE(d, nullptr);
  step(300);
  click(d->clearButton());
  step(300);
  settle();
  // The sheet's entry is removed, not left as an empty list, and the preview is back to all nine
  // data rows.
  EXPECT_FALSE(linker().sharedSelectedRowsBySheet.contains("S"));
  EXPECT_FALSE(preview->filterButton()->styleSheet().contains("2F80ED"));
  EXPECT_EQ(preview->displayRows().size(), 9);
}

// A sheet without columns has nothing to choose, so the dialog builds the no-data notice in place
// of the list and the select-all row, and those two accessors return null.
TEST_F(RowFilterTest, EmptySheetHasNoListAndNoConfirm) {
  cacheSheets(linker(), path("grid.xlsx"), {{"S", ExcelSheetColumns{}}});
  overlays().showOverlay1(std::make_unique<ExcelRowFilterDialog>(overlays(), excel, QStringLiteral("S")));
  settle();
  auto *d = qobject_cast<ExcelRowFilterDialog *>(overlays().entry1());
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->noData(), nullptr);
  EXPECT_EQ(d->selectAllRow(), nullptr);
  EXPECT_EQ(d->rowList(), nullptr);
  EXPECT_FALSE(d->confirmButton()->isUsable());
}

// ---- end to end ----

TEST_F(ExcelPanelTest, WorkbookLinkedThroughTheDialogPrintsTheFilteredRows) {
  DataLinkerOverlay::installPresenter();
  testing_support::resetPrinterGlobals();
  FixedPrinterProfile profile{0};
  editor.setPrinterProfile(&profile);
  setUpSimulatorLabel(editor, 2);
  QString error;
  std::unique_ptr<printer_sim::PrinterSimulator> sim = startPrintPortPrinter(&error);
  ASSERT_TRUE(sim) << error.toStdString();
  const QPointF label = editor.settingsManager()->getLabelPosition();
  element->setXPos(label.x() + 2 * canvas_units::perMm);
  element->setYPos(label.y() + 2 * canvas_units::perMm);
  element->updateFontFamily(QStringLiteral("zantor-en"), false);
  element->updateFontSize(QStringLiteral("10"), false);
  // SetUp already attached a link to the element. It is removed, and the current link cleared, so
  // that the one link counted later can only come from the dialog.
  clearLinks();
  linker().setCurrentLinker(nullptr);

  const QString parts = path("parts.xlsx");
  ASSERT_TRUE(writeParts(parts));
  linker().showDataLinker(element, false, 1);  // Excel
  settle();
  step(700);
  settle();
  auto *dialog = qobject_cast<DataLinkerOverlay *>(overlays().entry());
  ASSERT_NE(dialog, nullptr);
  auto *panel = qobject_cast<ExcelDataType *>(dialog->typePanel());
  ASSERT_NE(panel, nullptr);
  // The link the dialog is editing, which is not the fixture's excel. waitForRead would watch the
  // wrong one, hence the separate wait below.
  auto *pending = qobject_cast<ExcelLinkInformation *>(linker().currentLinker().get());
  ASSERT_NE(pending, nullptr);
  files->answers.push_back(parts);
  click(panel->fileRow()->trigger());
  // Not loading is also true before the read begins, so the sheet names are awaited as well.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return !pending->isLoading() && !pending->sheetNames().isEmpty(); }, 20000));
  settle();
  ExcelDataPreview *preview = panel->preview();
  ASSERT_TRUE(preview->dataView()->isVisibleTo(preview));
  EXPECT_EQ(preview->table()->titleOf(0), "SKU");
  click(preview->table(), QPoint(60, excel_preview::TitleRowHeight + 12));  // SKU, row 1
  ASSERT_TRUE(pending->cellSelection().has_value());
  EXPECT_EQ(pending->cellSelection()->fieldName, "Column_0");
  click(preview->filterButton());
  auto *filter = qobject_cast<ExcelRowFilterDialog *>(overlays().entry1());
  ASSERT_NE(filter, nullptr);
  step(300);
  // Rows 2 and 3 hold B-2 and C-3. Leaving out row 1 shows that the filter, and not just the
  // record count, decides what is printed.
  typeInto(filter->rangeField(), QStringLiteral("2-3"));
  click(filter->confirmButton());
  step(300);
  settle();
  dialog->handleConfirm();
  step(700);
  settle();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  // The total counts the filtered rows, so two of the five records remain, and record index 0 now
  // means sheet row 2.
  EXPECT_EQ(linker().excelRecordTotal(), 2);

  // The element follows the navigator.
  auto *bar = mount(new ExcelRecordNavigator(linker()));
  settle();
  EXPECT_EQ(element->displayData(), "B-2");
  click(bar->nextButton());
  EXPECT_EQ(element->displayData(), "C-3");
  // Back to the first record, because printing starts at the current one and both labels are
  // expected.
  click(bar->firstButton());

  PrintTransportService transport;
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 2));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  QStringList texts;
  for (const printer_sim::PrintedLabel &l : printed.labels)
    for (const auto &text : l.texts)
      texts.append(text.data);
  // The label amount of 2 set at the start gives one label for each filtered record, in sheet
  // order.
  EXPECT_EQ(texts, QStringList({"B-2", "C-3"}));
  EXPECT_EQ(linker().currentRecordIndex, 1);  // 0 + 2, clamped to the 2 records
  // The base fixture knows nothing of this simulator, so the test stops it and resets the printer
  // globals itself.
  sim->stop();
  testing_support::resetPrinterGlobals();
}

}  // namespace
