// The spreadsheet cache over real files: workbooks written by libxlsxwriter and XML
// data files, parsed in a worker, cached by base name, imported into the documents
// folder; and the editor warming and refreshing the tables its label uses.
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/repositories/excel_repository.h"
#include "label_editor/services/data_linking_serialization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_parsers.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/config_defaults.h"

#include <qcoro/qcorotask.h>
#include <xlsxwriter.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cache's debug lines, as written.
QStringList &debugLines() {
  // Kept outside the fixture because a Qt message handler is a plain function pointer and cannot
  // carry an object with it.
  static QStringList kLines;
  return kLines;
}

void keepDebugLine(QtMsgType type, const QMessageLogContext &, const QString &message) {
  // Other message types are dropped, so warnings are not printed while this handler is installed.
  if (type == QtDebugMsg) {
    debugLines().append(message);
  }
}

// The imported path, or "error: " and the message (awaited inside a coroutine, as the
// pages do).
QCoro::Task<QString> importOrError(QString path) {
  // The path is a by-value parameter, so the coroutine frame owns a copy that stays alive across
  // the await even if the caller passed a temporary.
  QString result;
  try {
    result = co_await MobileExcelCache::importFile(path);
  } catch (const std::exception &error) {
    // The message is copied into a QString here because the exception may be gone once the handler
    // ends.
    result = QString::fromUtf8(error.what()).prepend(QLatin1String("error: "));
  }
  co_return result;
}

int parseStarts() {
  // Counting these lines tells a real parse from a load that the cache answered.
  return int(debugLines().filter(QStringLiteral("[MobileExcel] parse start: ")).size());
}

// Builds a workbook of one sheet with one cell. Both arguments are inserted unescaped, so they
// must not contain characters that XML reserves. The quotes around the sheet name are split
// between the two raw literals: the first ends with the opening one and the second begins with the
// closing one.
QByteArray xmlTable(const char *sheet, const char *cell) {
  return QByteArray(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet Name=")") +
         sheet + R"("><Table><Row><Cell><Data>)" + cell +
         "</Data></Cell></Row></Table></Worksheet></Workbook>";
}

// Gives each test an empty cache, a temporary folder that also holds the documents folder, a clock
// that moves when told to, and a record of the debug lines. The cache and the line list are static
// and outlive a test, so they are reset here rather than by construction.
class MobileExcelCacheFiles : public testing::Test {
 protected:
  void SetUp() override {
    MobileExcelCache::clear();
    debugLines().clear();
    // The previous handler is kept so that TearDown can put it back; later tests in the same
    // process would otherwise go on writing into the list.
    _previousHandler = qInstallMessageHandler(keepDebugLine);
    // A fatal failure inside this helper returns from the helper alone, but GoogleTest then skips
    // the test body and still runs TearDown.
    useDocuments(dir.filePath(QStringLiteral("documents")));
  }
  void TearDown() override {
    qInstallMessageHandler(_previousHandler);
    // The configuration is withdrawn here, while the temporary folder it points into still exists;
    // the folder goes later, with the fixture's members.
    core::AppConfig::setCurrent(nullptr);
    MobileExcelCache::clear();
  }

  // Returns void because the ASSERT macros need a function without a result. The helpers that
  // return a path use EXPECT instead.
  void useDocuments(const QString &folder) {
    ASSERT_TRUE(testing_support::installDefaultsConfig(dir.filePath(QStringLiteral("zantor.json")),
                                                       {{"phoneDocumentsDir", folder.toStdString()}}));
  }

  QString write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating lets a test write the same name again with new content. The file is closed when
    // the function returns, so its size and time are settled for the caller.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  // Sheets "Parts" (name, count; Pen 3) and "Empty", then "Prices" (one cell).
  QString writeWorkbook(const QString &name) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *parts = workbook_add_worksheet(book, "Parts");
    worksheet_write_string(parts, 0, 0, "name", nullptr);
    worksheet_write_string(parts, 0, 1, "count", nullptr);
    worksheet_write_string(parts, 1, 0, "Pen", nullptr);
    // Stored as a number, and read back by the parser as the text 3.
    worksheet_write_number(parts, 1, 1, 3, nullptr);
    // A sheet without cells: it counts towards sheetCount but gets no entry in sheetNames.
    workbook_add_worksheet(book, "Empty");
    lxw_worksheet *prices = workbook_add_worksheet(book, "Prices");
    // Written as a string so that the trailing zero is kept; a number cell would hold 1.5.
    worksheet_write_string(prices, 0, 0, "1.50", nullptr);
    // The library writes the file in this call and frees the book, so the worksheet pointers must
    // not be used afterwards.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
  }

  static std::shared_ptr<const ExcelCacheData> loaded(const QString &path) {
    // Runs an event loop until the load has finished. The result is null when the load fails.
    return QCoro::waitFor(MobileExcelCache::load(path));
  }

  // Sets the time explicitly because two quick writes can end up with the same timestamp, and the
  // cache would then take a changed file for an unchanged one.
  static void setModified(const QString &path, const QDateTime &time) {
    QFile file(path);
    // The time can only be set on an open file. ReadWrite is used because WriteOnly by itself
    // would empty it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
  }

  QTemporaryDir dir;
  core::ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed first and never refers to a dead
  // clock.
  core::ScopedClock scoped{clock};

 private:
  QtMessageHandler _previousHandler = nullptr;
};

}  // namespace

TEST_F(MobileExcelCacheFiles, WorkbooksAndXmlFilesAreParsedByTheirExtension) {
  // The desktop's workbook parse: every sheet counted, only sheets with rows kept.
  const auto book = loaded(writeWorkbook(QStringLiteral("stock.xlsx")));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheetCount, 3);
  EXPECT_EQ(book->sheetNames, (QStringList{"Parts", "Prices"}));
  // Columns are numbered from 0, so this is the second one. The heading is still the first entry,
  // as the parse does not treat it specially.
  EXPECT_EQ(*book->allSheetsData.sheet(QStringLiteral("Parts"))->column(QStringLiteral("Column_1")),
            (QStringList{"count", "3"}));
  // The row count includes the heading row: name and Pen make 2.
  EXPECT_EQ(book->actualRowCounts.value(QStringLiteral("Parts")), 2);
  // The XML workbook of the same shape, its empty sheet a worksheet without rows.
  const auto xml = loaded(write(QStringLiteral("DATA.XML"), R"(<Workbook><Worksheet Name="Parts"><Table><Row>
      <Cell><Data>Pen</Data></Cell></Row></Table></Worksheet><Worksheet Name="Empty"><Table/></Worksheet>
      <Worksheet Name="Prices"><Table><Row><Cell><Data>1.50</Data></Cell></Row></Table></Worksheet></Workbook>)"));
  ASSERT_TRUE(xml);
  // Unlike the workbook parse, which counts all 3 sheets, the XML parse leaves the sheet without
  // rows out of the count too.
  EXPECT_EQ(xml->sheetCount, 2);
  EXPECT_EQ(xml->sheetNames, (QStringList{"Parts", "Prices"}));
  EXPECT_EQ(xml->filePath, dir.filePath(QStringLiteral("DATA.XML")));
  EXPECT_EQ(xml->lastModified, QFileInfo(xml->filePath).lastModified());
  // An .xlsx that holds XML is no workbook; the failure is logged and nothing cached.
  const QString fake = write(QStringLiteral("fake.xlsx"), xmlTable("S", "x"));
  EXPECT_FALSE(loaded(fake));
  EXPECT_FALSE(MobileExcelCache::contains(fake));
  EXPECT_EQ(debugLines().filter(QStringLiteral("MobileExcelCache.load failed: ")).size(), 1);
  // Keys are base names without folder or extension, with their case kept, in the order the tables
  // were loaded. The failed file has left none.
  EXPECT_EQ(MobileExcelCache::keys(), (QStringList{"stock", "DATA"}));
}

TEST_F(MobileExcelCacheFiles, DebugLinesOfOneLoad) {
  const QString path =
      write(QStringLiteral("two.xml"), R"(<Workbook><Worksheet Name="A"><Table><Row/><Row/></Table>
      </Worksheet><Worksheet Name="B"><Table><Row/></Table></Worksheet></Workbook>)");
  ASSERT_TRUE(loaded(path));
  // Comparing the whole list also shows that nothing else is logged at debug level. Rows without
  // cells still count, which gives 2 for sheet A and 1 for sheet B.
  EXPECT_EQ(
      debugLines(),
      (QStringList{
          QStringLiteral("[MobileExcel] parse start: %1 bytes=%2").arg(path).arg(QFileInfo(path).size()),
          QStringLiteral("[MobileExcel] parse done: ") + path,
          QStringLiteral("[MobileExcel] cache ready: sheets=A, B rows=2, 1")}));
}

TEST_F(MobileExcelCacheFiles, LoadsShareOneParseAndFollowTheFilesTime) {
  EXPECT_FALSE(MobileExcelCache::get(QString()));
  EXPECT_FALSE(loaded(QString()));
  EXPECT_FALSE(MobileExcelCache::isValid(QString()));
  EXPECT_FALSE(loaded(dir.filePath(QStringLiteral("missing.xml"))));
  // An empty path and a missing file both end before the parser is started.
  EXPECT_EQ(parseStarts(), 0);

  const QString path = writeWorkbook(QStringLiteral("a/Book1.xlsx"));
  // Both calls start before either ends: one parse, one record.
  auto first = MobileExcelCache::load(path);
  auto second = MobileExcelCache::load(path);
  const auto one = QCoro::waitFor(first);
  const auto two = QCoro::waitFor(second);
  ASSERT_TRUE(one);
  // Compares the pointers, not the contents: both callers hold the very same record.
  EXPECT_EQ(one, two);
  EXPECT_EQ(parseStarts(), 1);
  EXPECT_TRUE(MobileExcelCache::isValid(path));
  EXPECT_EQ(loaded(path), one);
  EXPECT_EQ(parseStarts(), 1);

  // Touching the file makes the table stale, and the next load parses again.
  setModified(path, QFileInfo(path).lastModified().addSecs(5));
  EXPECT_FALSE(MobileExcelCache::isValid(path));
  const auto again = loaded(path);
  EXPECT_EQ(parseStarts(), 2);
  ASSERT_TRUE(again);
  // The reload makes a new record instead of changing the old one, so a caller that still holds
  // the old pointer keeps consistent data.
  EXPECT_NE(again, one);

  // Another folder and extension, the same base name: one entry, the XML table.
  const QString xml = write(QStringLiteral("b/Book1.xml"), xmlTable("FromXml", "x"));
  ASSERT_TRUE(loaded(xml));
  EXPECT_EQ(MobileExcelCache::keys(), QStringList{"Book1"});
  // The lookup uses the workbook's path but finds the XML table, because the folder and the
  // extension play no part in the key.
  EXPECT_EQ(MobileExcelCache::get(path)->sheetNames, QStringList{"FromXml"});
  EXPECT_EQ(MobileExcelCache::get(path)->filePath, xml);

  // A parse that fails leaves the entry as it was.
  write(QStringLiteral("b/Book1.xml"), "<broken");
  // Without a newer time the cached table could still pass as valid, and the broken content might
  // not be parsed at all.
  setModified(xml, QFileInfo(xml).lastModified().addSecs(5));
  EXPECT_FALSE(loaded(xml));
  EXPECT_EQ(MobileExcelCache::get(xml)->sheetNames, QStringList{"FromXml"});
}

TEST_F(MobileExcelCacheFiles, SixteenTablesAtMostAndAReloadEvictsNothing) {
  const QString book = write(QStringLiteral("Book1.xml"), xmlTable("S", "old"));
  // The oldest entry is a snapshot: it has no file, losing it would lose its data.
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("csv_1_list.csv"), {{"a"}}, QStringLiteral("CSV"));
  ASSERT_TRUE(loaded(book));
  // Adds t2 to t15, which is 14 snapshots; with the first snapshot and Book1 the cache then holds
  // 16 tables.
  for (int i = 2; i < 16; ++i) {
    MobileExcelCache::registerTabularSnapshot(QStringLiteral("t%1.csv").arg(i), {{"x"}},
                                              QStringLiteral("CSV"));
  }
  const QStringList full = MobileExcelCache::keys();
  ASSERT_EQ(full.size(), 16);
  // Reloading a cached file in a full cache replaces it in place.
  write(QStringLiteral("Book1.xml"), xmlTable("S", "new"));
  setModified(book, QFileInfo(book).lastModified().addSecs(5));
  const auto reloaded = loaded(book);
  ASSERT_TRUE(reloaded);
  // The lists are compared in order, so the reloaded table must also keep its position.
  EXPECT_EQ(MobileExcelCache::keys(), full);
  EXPECT_EQ(MobileExcelCache::get(book)
                ->allSheetsData.sheet(QStringLiteral("S"))
                ->column(QStringLiteral("Column_0"))
                ->at(0),
            QStringLiteral("new"));
  // So does a snapshot under a cached key.
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("/elsewhere/t5.csv"), {{"y"}},
                                            QStringLiteral("Clipboard"));
  EXPECT_EQ(MobileExcelCache::keys(), full);
  EXPECT_EQ(MobileExcelCache::get(QStringLiteral("t5"))->sheetNames, QStringList{"Clipboard"});
  // A 17th table takes the place of the first.
  ASSERT_TRUE(loaded(write(QStringLiteral("seventeen.xml"), xmlTable("S", "z"))));
  // The first key, csv_1_list, is dropped and the new one goes to the end. Book1 is still second:
  // replacing a table does not make it count as newer.
  QStringList expected = full.mid(1);
  expected.append(QStringLiteral("seventeen"));
  EXPECT_EQ(MobileExcelCache::keys(), expected);
}

TEST_F(MobileExcelCacheFiles, SnapshotsArePaddedAndNeverValid) {
  // Moves the clock off its starting value, so that the check of lastModified below cannot pass on
  // an initial time by accident.
  clock.advance(1234);
  // The rows differ in length on purpose: the second has one cell, and the other two columns must
  // be filled with empty text to stay aligned.
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("clipboard_99.csv"), {{"a", "b", "c"}, {"d"}},
                                            QStringLiteral("Clipboard"));
  const auto data = MobileExcelCache::get(QStringLiteral("clipboard_99.csv"));
  ASSERT_TRUE(data);
  const ExcelSheetColumns *sheet = data->allSheetsData.sheet(QStringLiteral("Clipboard"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->keys, (QStringList{"Column_0", "Column_1", "Column_2"}));
  EXPECT_EQ(*sheet->column(QStringLiteral("Column_0")), (QStringList{"a", "d"}));
  EXPECT_EQ(*sheet->column(QStringLiteral("Column_1")), (QStringList{"b", ""}));
  EXPECT_EQ(*sheet->column(QStringLiteral("Column_2")), (QStringList{"c", ""}));
  EXPECT_EQ(data->actualRowCounts.value(QStringLiteral("Clipboard")), 2);
  EXPECT_EQ(data->sheetCount, 1);
  EXPECT_EQ(data->lastModified, clock.now());
  // There is no file behind the name to compare times with, so get returns the table while isValid
  // denies it.
  EXPECT_FALSE(MobileExcelCache::isValid(QStringLiteral("clipboard_99.csv")));
  EXPECT_TRUE(MobileExcelCache::cachedFiles().empty());
  // The exported form is keyed by base name and read back by the desktop's record.
  const auto exported = MobileExcelCache::exportJsonForPaths({QStringLiteral("/x/clipboard_99.csv"),
                                                              QStringLiteral("clipboard_99.csv"),
                                                              QStringLiteral("/x/other.xlsx")});
  // The first two paths share one base name and give a single entry; other.xlsx is not cached and
  // is skipped.
  ASSERT_EQ(exported.size(), 1u);
  const auto back = ExcelCacheData::fromJson(exported["clipboard_99"]);
  EXPECT_EQ(*back->allSheetsData.sheet(QStringLiteral("Clipboard"))->column(QStringLiteral("Column_2")),
            (QStringList{"c", ""}));
  EXPECT_EQ(back->actualRowCounts, data->actualRowCounts);
}

TEST_F(MobileExcelCacheFiles, ImportsCopyIntoTheDocumentsFolderUnderFreeNames) {
  const auto import = [](const QString &path) { return QCoro::waitFor(importOrError(path)); };
  const QString folder = dir.filePath(QStringLiteral("documents/excel_imports"));
  const QString book = writeWorkbook(QStringLiteral("picked/Book1.xlsx"));
  EXPECT_EQ(import(book), folder + QStringLiteral("/Book1.xlsx"));
  // Book1.xlsx is taken by now, so the name gains the clock's milliseconds and a counter. The
  // manual clock stands still, which makes the name predictable.
  EXPECT_EQ(import(book), folder + QStringLiteral("/Book1_%1_1.xlsx").arg(clock.nowMs()));
  // The import has also loaded the copy, so no separate load is needed.
  EXPECT_TRUE(MobileExcelCache::isValid(folder + QStringLiteral("/Book1.xlsx")));
  // Nothing is left of this name before the extension, so data is used as the base name.
  EXPECT_EQ(import(writeWorkbook(QStringLiteral("picked/.xlsx"))), folder + QStringLiteral("/data.xlsx"));
  const QString upper = write(QStringLiteral("picked/DATA.XML"), xmlTable("Rows", "1"));
  EXPECT_EQ(import(upper), folder + QStringLiteral("/DATA.XML"));
  // Asks with the picked file's path and finds the copy's table, since both have the base name
  // DATA.
  EXPECT_EQ(MobileExcelCache::get(upper)->sheetNames, QStringList{"Rows"});

  EXPECT_EQ(import(write(QStringLiteral("picked/list.csv"), "a,b")),
            QStringLiteral("error: Only .xlsx or .xml data files are supported"));
  EXPECT_EQ(import(dir.filePath(QStringLiteral("picked/gone.xlsx"))),
            QStringLiteral("error: The file no longer exists."));
  EXPECT_EQ(
      import(write(QStringLiteral("picked/bad.xml"), "<a>")),
      QStringLiteral("error: Failed to parse the data file. Make sure it is a valid .xlsx or .xml file."));
  // The copy that did not parse stays.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/bad.xml")));
  // The extension is checked before anything is copied, so a refused file leaves no trace in the
  // folder.
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/list.csv")));
}

TEST_F(MobileExcelCacheFiles, AnImportNameIsFreeOfFilesAndOfCachedKeys) {
  const QString folder = dir.filePath(QStringLiteral("imports"));
  QDir().mkpath(folder);
  // A cached key is taken even without a file: the copy would take over its table.
  MobileExcelCache::registerTabularSnapshot(QStringLiteral("/any/stock.csv"), {{"a"}}, QStringLiteral("CSV"));
  const QString stamp = QString::number(clock.nowMs());
  // The extension keeps the case it was given; only the base name is extended.
  EXPECT_EQ(MobileExcelCache::uniqueImportPath(folder, QStringLiteral("stock.XLSX")),
            folder + QStringLiteral("/stock_") + stamp + QStringLiteral("_1.XLSX"));
  write(QStringLiteral("imports/stock_") + stamp + QStringLiteral("_1.XLSX"), "x");
  // The time has not moved and the first stamped name now exists as a file, so the counter goes on
  // to 2.
  EXPECT_EQ(MobileExcelCache::uniqueImportPath(folder, QStringLiteral("stock.XLSX")),
            folder + QStringLiteral("/stock_") + stamp + QStringLiteral("_2.XLSX"));
  // A base name of nothing but spaces is treated like an empty one.
  EXPECT_EQ(MobileExcelCache::uniqueImportPath(folder, QStringLiteral("  .xml")),
            folder + QStringLiteral("/data.xml"));
  // A name without an extension is given .xlsx.
  EXPECT_EQ(MobileExcelCache::uniqueImportPath(folder, QStringLiteral("plain")),
            folder + QStringLiteral("/plain.xlsx"));
}

namespace {

// A label with texts and codes bound to spreadsheets, directly and through a shared
// variable, and one text bound to a file that never loads.
class MobileExcelWarm : public MobileExcelCacheFiles {
 protected:
  static std::shared_ptr<MobileExcelLinker> column(const QString &path, const char *sheet) {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = path;
    linker->sheetName = QString::fromLatin1(sheet);
    // The test tables have a single row. Read as a header it would leave no record to show, so it
    // has to count as data.
    linker->useFirstRowAsHeader = false;
    return linker;
  }
  // The stored text stands for what the label last showed. It differs from the table's cell, so a
  // refreshed element can be told from an untouched one.
  static MobileShapePtr boundText(MobileDataLinkerList linkers, const char *stored) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, 30, 6);
    shape->dataLinkers = std::move(linkers);
    shape->textContent = QString::fromLatin1(stored);
    return shape;
  }

  // A member of the derived fixture, so it is built before SetUp installs the configuration and
  // destroyed before the base class's clock and folder.
  MobileLabelContentEditorController controller;
};

}  // namespace

TEST_F(MobileExcelWarm, MissingFilesChangeNothingAndOneLoadedFileRefreshesEveryBoundElement) {
  const QString present = dir.filePath(QStringLiteral("codes.xml"));
  const QString missing = dir.filePath(QStringLiteral("absent.xlsx"));
  auto variable = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("lot"), column(present, "S"));
  controller.document().setShapes({boundText({column(missing, "S")}, "kept"),
                                   boundText({column(present, "S")}, "stored"),
                                   boundText({variable}, "stored too")});
  controller.codes().restoreRfidDataLinkers({column(present, "S")});
  // Cleared after the setup steps, so a flag found set later can only come from warming.
  controller.document().setHasUnsavedChanges(false);

  QCoro::waitFor(controller.codes().warmExcelCaches());
  // Neither file exists yet, so no table is cached and the stored texts stay.
  EXPECT_TRUE(MobileExcelCache::keys().isEmpty());
  EXPECT_EQ(controller.document().shapes()[1]->textContent, QStringLiteral("stored"));
  EXPECT_FALSE(controller.document().hasUnsavedChanges());

  write(QStringLiteral("codes.xml"), xmlTable("S", "A-100"));
  int notified = 0;
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged, [&] { ++notified; });
  QCoro::waitFor(controller.codes().warmExcelCaches());
  EXPECT_EQ(MobileExcelCache::keys(), QStringList{"codes"});
  EXPECT_EQ(controller.document().shapes()[0]->textContent, QStringLiteral("kept"));
  EXPECT_EQ(controller.document().shapes()[1]->textContent, QStringLiteral("A-100"));
  EXPECT_EQ(controller.document().shapes()[2]->textContent, QStringLiteral("A-100"));
  EXPECT_EQ(controller.codes().rfidShape()->textContent, QStringLiteral("A-100"));
  // Three elements took new text, two shapes and the RFID shape, yet the document announced the
  // change once.
  EXPECT_EQ(notified, 1);
  // A refreshed text is not an edit by the user, so the document must not ask to be saved.
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_FALSE(controller.document().isApplyingState());
  // A cached table counts without a load.
  QCoro::waitFor(controller.codes().warmExcelCaches());
  // One parse in the whole test: the elements bound to codes.xml shared it, and the second warming
  // used the cached table. The texts are still applied again, hence the second notification.
  EXPECT_EQ(parseStarts(), 1);
  EXPECT_EQ(notified, 2);
}

// The tables a desktop document carries are read by the phone's linkers, and what the
// phone writes back is read by the desktop's record.
TEST_F(MobileExcelCacheFiles, TablesTravelBetweenTheDesktopDocumentAndThePhone) {
  const QString path = writeWorkbook(QStringLiteral("shared/stock.xlsx"));
  DataLinker desktop(nullptr);
  desktop.sharedExcelFilePath = path;
  // Loads through the desktop's own repository, so the serialized section carries the table and
  // the phone does not have to read the file.
  const ExcelCacheEntry parsed = QCoro::waitFor(desktop.excelRepository().loadAndCache(path));
  ASSERT_TRUE(parsed);
  const nlohmann::ordered_json section = DataLinkingSerialization::serializeDataLinking(desktop);
  MobileExcelCache::injectFromDesktopJson(section["excelDataCache"]);

  MobileExcelLinker linker;
  // A path that exists on neither side; the injected table is found because its base name is stock
  // as well.
  linker.filePath = QStringLiteral("/phone/imports/stock.xlsx");
  linker.sheetName = QStringLiteral("Parts");
  linker.columnIndex = 1;
  EXPECT_TRUE(linker.isLoaded());
  // The header setting is left at its default, which takes the first row as the header. Record 0
  // of column 1 is therefore 3, not count.
  EXPECT_EQ(linker.getDisplayData(0), QStringLiteral("3"));

  const auto exported = MobileExcelCache::exportJsonForPaths({linker.filePath});
  ASSERT_TRUE(exported.contains("stock"));
  const auto back = ExcelCacheData::fromJson(exported["stock"]);
  EXPECT_EQ(back->sheetNames, parsed->sheetNames);
  EXPECT_EQ(back->sheetCount, parsed->sheetCount);
  EXPECT_EQ(back->actualRowCounts, parsed->actualRowCounts);
  // The export was requested with the phone's path, but the record still names the desktop's file.
  EXPECT_EQ(back->filePath, path);
  EXPECT_EQ(back->lastModified, parsed->lastModified);
  for (const QString &sheet : parsed->sheetNames) {
    const ExcelSheetColumns *mine = back->allSheetsData.sheet(sheet);
    const ExcelSheetColumns *theirs = parsed->allSheetsData.sheet(sheet);
    // A sheet that is not found gives a null pointer, so both are checked before they are used.
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->keys, theirs->keys);
    for (const QString &key : theirs->keys) {
      EXPECT_EQ(*mine->column(key), *theirs->column(key)) << key.toStdString();
    }
  }
}
