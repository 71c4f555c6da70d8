// The spreadsheet link: which cell a record reads, row selections as text, the
// document's shared workbook state and record navigation, the link's JSON.
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace {

using SheetJson = nlohmann::ordered_json;

// A cache entry of sheets given as rows of texts (every row as wide as the first).
ExcelCacheEntry sheetsEntry(const std::vector<std::pair<QString, std::vector<QStringList>>> &sheets,
                            int sheetCount = -1) {
  // The rows are turned into columns named Column_0, Column_1 and so on, which is the form the
  // links look up. The first row sets the number of columns, so a sheet needs at least one row.
  auto data = std::make_shared<ExcelCacheData>();
  // A negative sheetCount stands for the number of sheets given. Another value lets the count
  // differ from the sheets that hold data.
  data->sheetCount = sheetCount < 0 ? int(sheets.size()) : sheetCount;
  for (const auto &[name, rows] : sheets) {
    ExcelSheetColumns columns;
    for (qsizetype c = 0; c < rows.front().size(); ++c) {
      QStringList texts;
      for (const QStringList &row : rows)
        texts.append(row.value(c));
      columns.insert(QStringLiteral("Column_%1").arg(c), texts);
    }
    // sheetNames keeps the order given by the caller. The lookup without a valid sheet name
    // depends on it: with Parts before Other, Column_1 gives c1 and not o2.
    data->allSheetsData.insert(name, columns);
    data->sheetNames.append(name);
    // The row count includes the header row, which the record total takes off later if the header
    // flag is set.
    data->actualRowCounts.insert(name, int(rows.size()));
  }
  data->lastModified = QDateTime(QDate(2025, 9, 15), QTime(13, 41, 48, 5));
  return data;
}

// count includes the header, so numberedRows("p", 5) gives the header and p1 to p4. The number in
// a text equals its row index, which makes the expected values easy to read.
std::vector<QStringList> numberedRows(const QString &tag, int count) {
  std::vector<QStringList> rows{{QStringLiteral("name"), QStringLiteral("code")}};
  for (int i = 1; i < count; ++i)
    rows.push_back({tag + QString::number(i), QStringLiteral("c%1").arg(i)});
  return rows;
}

// Without a filter the header flag shifts record 0 to row 1. A filter holds row indexes that count
// the header as row 0, so the flag no longer shifts anything: index 3 is r3. An empty filter acts
// as none. A record outside the range, negative ones included, reads the last row, and a filter
// index beyond the column, such as 7, is also held to the last row.
TEST(SpreadsheetCell, ResolveRules) {
  const QStringList column{"h", "r1", "r2", "r3", "r4"};
  struct Row {
    std::optional<QList<int>> filter;
    bool header;
    int record;
    const char *expected;
  };
  const Row rows[] = {
      {std::nullopt, true, 0, "r1"},     {std::nullopt, false, 0, "h"},     {std::nullopt, true, 10, "r4"},
      {std::nullopt, true, -3, "r4"},    {QList<int>{}, true, 1, "r2"},     {QList<int>{3, 7}, true, 0, "r3"},
      {QList<int>{3, 7}, true, 1, "r4"}, {QList<int>{3, 7}, true, 2, "r4"}, {QList<int>{2}, false, -1, "r2"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(resolveExcelCellValue(&column, row.filter, row.header, row.record), row.expected)
        << "record " << row.record;
  // A null column and a column without rows both give an empty text, so callers may pass on a
  // failed lookup directly.
  EXPECT_EQ(resolveExcelCellValue(nullptr, std::nullopt, true, 0), "");
  const QStringList empty;
  EXPECT_EQ(resolveExcelCellValue(&empty, std::nullopt, true, 0), "");
}

TEST(SpreadsheetRows, ParseAndFormat) {
  struct Row {
    const char *text;
    int maxRow;
    int minRow;
    QList<int> expected;
  };
  // Results are sorted, without duplicates and limited to minRow..maxRow. A reversed range is
  // turned round, and the full-width comma separates too. Spaces also separate, so "1 - 3" is 1
  // and 3, not a range. A piece that does not parse is dropped alone: the 20-digit number exceeds
  // 64 bits and disappears, and as the end of a range it takes the whole range with it.
  const Row rows[] = {
      {"1-3, 5", 100, 0, {1, 2, 3, 5}},
      {"5-3", 100, 0, {3, 4, 5}},
      {"2，4", 100, 0, {2, 4}},
      {"a, 4, 0", 100, 1, {4}},
      {"1 - 3", 100, 0, {1, 3}},
      {"3,3 , 1-2,2", 100, 0, {1, 2, 3}},
      {"8-12, 20", 10, 0, {8, 9, 10}},
      {"99999999999999999999, 2", 100, 0, {2}},
      {"1-99999999999999999999", 100, 0, {}},
      {"-2, 1.5, 4x", 100, 0, {}},
      {"", 100, 0, {}},
  };
  for (const Row &row : rows)
    EXPECT_EQ(parseRowRanges(QString::fromUtf8(row.text), row.maxRow, row.minRow), row.expected) << row.text;

  // A huge range costs only what lies within the bounds: the rows walked are counted.
  qint64 walked = 0;
  // 99999999999 is too large for an int but is still read as a number, so here the range is cut to
  // 1..10 instead of being dropped. The walked counter shows that the cut comes before the loop.
  EXPECT_EQ(parseRowRanges(QStringLiteral("1-99999999999"), 10, 1, &walked),
            QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(walked, 10);
  walked = 0;
  // The upper bound is the largest int. A loop counter of type int would overflow when stepping
  // past 2147483647, so this case guards the end of the walk.
  EXPECT_EQ(
      parseRowRanges(QStringLiteral("0-4000000000"), std::numeric_limits<int>::max(), 2147483646, &walked),
      QList<int>({2147483646, 2147483647}));
  EXPECT_EQ(walked, 2);

  // The input need not be sorted: {9, 1, 3, 2} gives the run 1-3 and then 9. The output uses the
  // comma and hyphen form that parseRowRanges reads.
  EXPECT_EQ(formatRowRanges({1, 2, 3, 5}), "1-3, 5");
  EXPECT_EQ(formatRowRanges({9, 1, 3, 2}), "1-3, 9");
  EXPECT_EQ(formatRowRanges({4}), "4");
  EXPECT_EQ(formatRowRanges({}), "");
}

class SpreadsheetLinks : public EditorFixture {
 protected:
  // The cache entry is stored under the same path as the document's workbook, so the links find
  // their data by that path. Parts has 5 rows and 2 columns, Other has 2 rows and 3 columns, and
  // several tests rely on this difference.
  void SetUp() override {
    linker()->sharedExcelFilePath = QStringLiteral("/data/parts.xlsx");
    linker()->setExcelCache(
        linker()->sharedExcelFilePath,
        sheetsEntry({{"Parts", numberedRows("p", 5)}, {"Other", {{"x", "y", "z"}, {"o1", "o2", "o3"}}}}));
  }
  DataLinker *linker() { return editor.dataLinker(); }

  // A text element showing one column through a spreadsheet link.
  std::shared_ptr<ExcelLinkInformation> addColumn(const QString &uuid, const QString &field,
                                                  const QString &sheet) {
    // A new text element already has a link at the front of its list. It is removed first so that
    // the spreadsheet link takes its place.
    TestTextElement *element = addText(uuid);
    element->removeLinkFromList(element->dataLinkers().front().get());
    auto link = std::make_shared<ExcelLinkInformation>();
    // The link gets its data linker before the selection is set, so it works on the document's
    // shared state and not on its own.
    link->setDataLinker(linker());
    linker()->addLinker(element, link);
    // Row and column are left at 0 whatever the field. The field name picks the column, as
    // Column_2 with column 0 still reads the third one.
    link->setCellSelection(CellSelection{0, 0, field, sheet});
    return link;
  }
};

// The header flag and the row selections set through the link end up in the document's data
// linker. With rows 2 and 4 selected, record 0 is p2, record 1 is p4 and record 2 stays on p4.
TEST_F(SpreadsheetLinks, RecordsReadRowsUnderTheHeaderFlagAndSelections) {
  const auto link = addColumn("a", "Column_0", "Parts");
  EXPECT_EQ(link->getLinkData(0), "p1");
  EXPECT_EQ(link->getLinkData(10), "p4");  // past the end: the last row
  link->setUseFirstRowAsHeader(false);
  EXPECT_EQ(link->getLinkData(0), "name");
  link->setUseFirstRowAsHeader(true);

  link->setSelectedRowsForSheet("Parts", {4, 2});
  // The selection was passed as {4, 2} and is stored sorted, so records follow the order of the
  // sheet and not the order of the picks.
  EXPECT_EQ(linker()->sharedSelectedRowsBySheet.value("Parts"), QList<int>({2, 4}));
  EXPECT_EQ(link->getLinkData(0), "p2");
  EXPECT_EQ(link->getLinkData(1), "p4");
  EXPECT_EQ(link->getLinkData(2), "p4");
  link->setSelectedRowsForSheet("Parts", {});
  // An empty selection removes the sheet's entry instead of storing an empty list.
  EXPECT_FALSE(linker()->sharedSelectedRowsBySheet.contains("Parts"));

  // The document's current record comes first.
  linker()->gotoRecord(2);
  // The record asked for is added to the current one: 2 + 0 is the third data row, p3, and 2 + 1
  // is p4.
  EXPECT_EQ(link->getLinkData(0), "p3");
  EXPECT_EQ(link->getLinkData(1), "p4");
}

// A sheet name that matches no sheet is treated like an empty one, and the search moves to the
// first sheet that has the column. A column found nowhere, no selection, or an unlinked link gives
// an empty text.
TEST_F(SpreadsheetLinks, AnEmptySheetNameFindsTheFirstSheetWithTheColumn) {
  const auto link = addColumn("a", "Column_2", "");
  EXPECT_EQ(link->getLinkData(0), "o3");  // Parts has no third column
  link->setCellSelection(CellSelection{0, 0, "Column_1", "Missing"});
  EXPECT_EQ(link->getLinkData(0), "c1");
  link->setCellSelection(CellSelection{0, 0, "Column_9", ""});
  EXPECT_EQ(link->getLinkData(0), "");
  link->setCellSelection(std::nullopt);
  EXPECT_EQ(link->getLinkData(0), "");
  link->setCellSelection(CellSelection{0, 0, "Column_0", "Parts"});
  link->changeIsLinked(false);
  EXPECT_EQ(link->getLinkData(0), "");
}

TEST_F(SpreadsheetLinks, RecordTotalFollowsTheNavigationSheet) {
  // Without a link naming a sheet, the first sheet: 5 rows less the header.
  EXPECT_EQ(linker()->excelRecordTotal(), 4);
  // The index is held to 0..total - 1, so with 4 records 99 becomes 3 and -4 becomes 0.
  linker()->gotoRecord(99);
  EXPECT_EQ(linker()->currentRecordIndex, 3);
  linker()->gotoRecord(-4);
  EXPECT_EQ(linker()->currentRecordIndex, 0);

  // A shared variable wrapping a spreadsheet link counts as the link itself.
  TestTextElement *element = addText("v");
  auto shared = std::make_shared<SharedVariableLinkInformation>();
  auto wrapped = std::make_shared<ExcelLinkInformation>();
  // This selection names Other, which makes it the navigation sheet: 2 rows less the header are 1
  // record, and 2 once the header flag is off.
  wrapped->setCellSelection(CellSelection{0, 0, "Column_0", "Other"});
  shared->setInternalLinkerInformation(wrapped);
  linker()->addLinker(element, shared);
  EXPECT_EQ(linker()->excelRecordTotal(), 1);
  linker()->excelUseFirstRowAsHeader = false;
  EXPECT_EQ(linker()->excelRecordTotal(), 2);
  // With a selection the total is the length of the list, duplicates included, so {0, 1, 1} counts
  // as 3.
  linker()->sharedSelectedRowsBySheet.insert("Other", {0, 1, 1});
  EXPECT_EQ(linker()->excelRecordTotal(), 3);

  // The total needs both a path and a cache entry for it. The cached sheets are still there, but
  // without the path they no longer count, and a path without an entry gives 0 as well.
  linker()->sharedExcelFilePath.clear();
  EXPECT_EQ(linker()->excelRecordTotal(), 0);
  linker()->sharedExcelFilePath = QStringLiteral("/elsewhere/unknown.xlsx");
  EXPECT_EQ(linker()->excelRecordTotal(), 0);
  // With no records there is no last index to stop at, and the index stays 0 rather than becoming
  // -1.
  linker()->gotoRecord(5);
  EXPECT_EQ(linker()->currentRecordIndex, 0);
}

TEST_F(SpreadsheetLinks, MovingTheRecordRefreshesOnlySpreadsheetElements) {
  addColumn("a", "Column_0", "Parts");
  // The front item is the element that addColumn created, as it was the first one added. The cast
  // holds because the fixture's text elements are TestTextElement objects.
  auto *withColumn = static_cast<TestTextElement *>(editor.widgetManager()->labelItemsDisplay.front().get());
  TestTextElement *plain = addText("plain");
  // Adding elements and links may already have caused refreshes, so the calls are compared with
  // these starting counts and not with zero.
  const int columnCalls = withColumn->updateDataCalls;
  const int plainCalls = plain->updateDataCalls;
  linker()->gotoRecord(1);
  EXPECT_EQ(withColumn->updateDataCalls, columnCalls + 1);
  linker()->gotoRecord(1);  // unchanged: no refresh
  EXPECT_EQ(withColumn->updateDataCalls, columnCalls + 1);
  EXPECT_EQ(plain->updateDataCalls, plainCalls);
}

// Setting the same path is a no-op, which keeps the record and the selections. A different path
// resets the record, the header flag, the row selections and the link's column, since these
// belonged to the old workbook, and marks the document as changed.
TEST_F(SpreadsheetLinks, ANewWorkbookStartsOverAndClearingForgetsTheColumns) {
  const auto link = addColumn("a", "Column_0", "Parts");
  linker()->gotoRecord(2);
  linker()->excelUseFirstRowAsHeader = false;
  linker()->sharedSelectedRowsBySheet.insert("Parts", {1});
  link->changeFilePath(QStringLiteral("/data/parts.xlsx"));  // the same path changes nothing
  EXPECT_EQ(linker()->currentRecordIndex, 2);
  EXPECT_TRUE(link->cellSelection());

  link->changeFilePath(QStringLiteral("/data/other.xlsx"));
  EXPECT_EQ(linker()->sharedExcelFilePath, "/data/other.xlsx");
  EXPECT_EQ(linker()->currentRecordIndex, 0);
  EXPECT_TRUE(linker()->excelUseFirstRowAsHeader);
  EXPECT_TRUE(linker()->sharedSelectedRowsBySheet.isEmpty());
  EXPECT_FALSE(link->cellSelection());
  EXPECT_TRUE(editor.isDocumentDirty());

  // The path change above cleared the column, so one is chosen again to show that
  // clearFilePathAndData removes it too.
  link->setCellSelection(CellSelection{0, 0, "Column_0", "Parts"});
  link->clearFilePathAndData();
  EXPECT_TRUE(linker()->sharedExcelFilePath.isEmpty());
  EXPECT_FALSE(link->cellSelection());
  EXPECT_FALSE(link->loadError());
}

// The same setters fall back to the link's own fields when no data linker is set. Row selections
// are sorted here as well.
TEST_F(SpreadsheetLinks, WithoutADataLinkerTheLinkUsesItsOwnState) {
  ExcelLinkInformation link;
  link.changeFilePath(QStringLiteral("/own/book.xlsx"));
  link.setUseFirstRowAsHeader(false);
  link.setSelectedRowsForSheet("S", {3, 1});
  EXPECT_EQ(link.effectiveFilePath(), "/own/book.xlsx");
  EXPECT_FALSE(link.useFirstRowAsHeader());
  EXPECT_EQ(link.ownSelectedRowsBySheet().value("S"), QList<int>({1, 3}));
  // activeFilter looks up the rows by the sheet named in the cell selection, so the selection has
  // to name S before {1, 3} can be found.
  link.setCellSelection(CellSelection{0, 0, "Column_0", "S"});
  EXPECT_EQ(link.activeFilter(), QList<int>({1, 3}));
  // The sheets come from the data linker's cache. Without a linker there is no data, and the
  // record reads as empty even though path and column are set.
  EXPECT_TRUE(link.allSheetsData().isEmpty());
  EXPECT_EQ(link.getLinkData(0), "");
}

// The link was never given a path of its own, so the path in the output is the document's. The
// flag was changed on the linker alone and still appears in the link's JSON.
TEST_F(SpreadsheetLinks, JsonWritesTheDocumentsStateAndReadsTheLinksOwn) {
  const auto link = addColumn("a", "Column_1", "Parts");
  link->setStableId(QStringLiteral("x1"));
  link->setSelectedRowsForSheet("Parts", {3, 1});
  linker()->excelUseFirstRowAsHeader = false;
  EXPECT_EQ(
      link->toJson().dump(),
      R"({"linkerType":"Excel","isLinked":true,"stableId":"x1","excelFilePath":"/data/parts.xlsx",)"
      R"("useFirstRowAsHeader":false,"cellSelection":{"row":0,"column":0,"fieldName":"Column_1","sheetName":"Parts"},)"
      R"("selectedRowsBySheet":{"Parts":[1,3]}})");

  // Reading fills the link's own fields and leaves the document alone. Keys that are absent take
  // defaults: linked, header on, column 0 and an empty sheet name. The rows stay in stored order,
  // {5, 2}, unlike those set through setSelectedRowsForSheet.
  const auto read = std::dynamic_pointer_cast<
      ExcelLinkInformation>(LinkInformation::createFromJson(SheetJson::parse(
      R"({"linkerType":"Excel","excelFilePath":"/old/book.xlsx","cellSelection":{"row":4,"fieldName":"Column_0"},)"
      R"("selectedRowsBySheet":{"S":[5,2]}})")));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->isLinked());
  EXPECT_EQ(read->ownExcelFilePath(), "/old/book.xlsx");
  EXPECT_TRUE(read->ownUseFirstRowAsHeader());
  EXPECT_EQ(*read->cellSelection(), (CellSelection{4, 0, "Column_0", ""}));
  EXPECT_EQ(read->ownSelectedRowsBySheet().value("S"), QList<int>({5, 2}));

  // linkerType may also be a number, and 0 means a spreadsheet link. A null cellSelection reads as
  // no selection and is written as null again, so the key stays in the output.
  const auto noSelection = std::dynamic_pointer_cast<ExcelLinkInformation>(
      LinkInformation::createFromJson(SheetJson::parse(R"({"linkerType":0,"cellSelection":null})")));
  ASSERT_TRUE(noSelection);
  EXPECT_FALSE(noSelection->cellSelection());
  EXPECT_EQ(noSelection->toJson()["cellSelection"], nullptr);
  // Row numbers given as strings are refused, not converted, both in the row lists and in the cell
  // selection.
  EXPECT_THROW(LinkInformation::createFromJson(
                   SheetJson::parse(R"({"linkerType":"Excel","selectedRowsBySheet":{"S":["1"]}})")),
               std::invalid_argument);
  EXPECT_THROW(LinkInformation::createFromJson(
                   SheetJson::parse(R"({"linkerType":"Excel","cellSelection":{"row":"1"}})")),
               std::invalid_argument);
}

// The link's own path, header flag and row selections move into the document's shared state. The
// stored cell row 4 becomes record 3, because the header takes row 0.
TEST_F(SpreadsheetLinks, AnOlderDocumentsLinkHandsItsWorkbookToTheDocument) {
  // The fixture gives the document a workbook, and the move happens only when there is none, so
  // the path is emptied first.
  linker()->sharedExcelFilePath.clear();
  TestTextElement *element = addText("legacy");
  const auto link = std::dynamic_pointer_cast<
      ExcelLinkInformation>(LinkInformation::createFromJson(SheetJson::parse(
      R"({"linkerType":"Excel","excelFilePath":"/old/book.xlsx","cellSelection":{"row":4,"fieldName":"Column_0"},)"
      R"("selectedRowsBySheet":{"S":[2,5]}})")));
  link->setDataLinker(linker());
  // The link must be attached to an element through the linker before the migration call, which
  // has to find it there.
  linker()->addLinker(element, link);
  linker()->migrateLegacyExcelStateIfNeeded();
  EXPECT_EQ(linker()->sharedExcelFilePath, "/old/book.xlsx");
  EXPECT_TRUE(linker()->excelUseFirstRowAsHeader);
  EXPECT_EQ(linker()->sharedSelectedRowsBySheet.value("S"), QList<int>({2, 5}));
  EXPECT_EQ(linker()->currentRecordIndex, 3);
  // A document with a workbook of its own keeps it.
  linker()->sharedExcelFilePath = QStringLiteral("/mine.xlsx");
  linker()->migrateLegacyExcelStateIfNeeded();
  EXPECT_EQ(linker()->sharedExcelFilePath, "/mine.xlsx");
}

// A copy takes the column even without a data linker. A conversion to a serial link starts from
// the serial defaults, but keeps the data linker.
TEST_F(SpreadsheetLinks, CopyAndConversionKeepOnlyWhatTheyShould) {
  const auto link = addColumn("a", "Column_1", "Parts");
  ExcelLinkInformation copy;
  copy.copyDataFrom(*link);
  EXPECT_EQ(copy.cellSelection(), link->cellSelection());
  const auto serial = link->convertTo(LinkerType::Serial);
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->linkerType(), LinkerType::Serial);
  EXPECT_EQ(serial->dataLinker(), linker());
  EXPECT_EQ(serial->getLinkData(0), "12345678");
  // Record navigation is the document's: the link's own reset does nothing.
  link->resetPageIndex(3);
  EXPECT_EQ(link->getLinkData(0), "c1");
}

}  // namespace

namespace {

TEST_F(SpreadsheetLinks, StoredElementsGetTheirSerialAndSpreadsheetLinksBack) {
  const SheetJson serial = SheetJson::parse(
      R"({"linkerType":"Serial","isLinked":true,"stableId":"s9","serialData":"SN-0099","step":1,"stepMode":0,)"
      R"("serialDataType":0,"serialAction":0,"customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",)"
      R"("isUpperCase":true,"enableReset":false,"resetThreshold":"","resetValue":""})");
  // The path, header flag and empty selections match the fixture's shared state on purpose. The
  // link writes the document's state, so other values here would not come back as they were read.
  const SheetJson column = SheetJson::parse(
      R"({"linkerType":"Excel","isLinked":true,"stableId":"e9","excelFilePath":"/data/parts.xlsx",)"
      R"("useFirstRowAsHeader":true,"cellSelection":{"row":1,"column":0,"fieldName":"Column_0","sheetName":"Parts"},)"
      R"("selectedRowsBySheet":{}})");
  auto element = std::make_shared<TestTextElement>(&editor, "stored");
  SheetJson values = {{"width", 100.0}, {"height", 100.0}, {"xPos", 1000.0}, {"yPos", 1000.0}};
  values["dataLinkers"] = SheetJson::array({serial, column});
  // Adding the item builds the links from values["dataLinkers"]. The test sets neither data linker
  // nor owner itself, so the checks below show that this step attaches both.
  editor.addLabelItem(element, SheetJson{{"uuid", "stored"}, {"values", values}});
  ASSERT_EQ(element->dataLinkers().size(), 2u);
  for (const auto &link : element->dataLinkers()) {
    EXPECT_EQ(link->dataLinker(), linker());
    EXPECT_EQ(link->ownerElement(), element.get());
  }
  // The links keep their stored order, serial first. Record 1 is the second label: 0099 + 1 for
  // the serial link and the second row under the header, p2, for the spreadsheet link.
  EXPECT_EQ(element->dataLinkers()[0]->getLinkData(1), "SN-0100");
  EXPECT_EQ(element->dataLinkers()[1]->getLinkData(1), "p2");
  // Written back as read.
  const SheetJson written = element->returnCopyValues()["values"]["dataLinkers"];
  EXPECT_EQ(written, SheetJson::array({serial, column}));
}

}  // namespace

namespace {

// One call to onPrintDone moves three kinds of state: the serial links of elements, the serial
// link inside the document's shared variable, and the current spreadsheet record.
TEST_F(SpreadsheetLinks, AfterAJobLinksCarryOnFromTheFirstRecordNotPrinted) {
  // An element whose page index ran ahead of what was printed, with its own serial link
  // and a copy of the document's shared variable.
  TestTextElement *element = addText("serial");
  auto own = std::make_shared<SerialDataLinkInformation>();
  own->changeSerialData("A001");
  linker()->addLinker(element, own);
  auto elementsVariable = std::make_shared<SharedVariableLinkInformation>();
  elementsVariable->updateSharedVariableName("lot");
  auto elementsCopy = std::make_shared<SerialDataLinkInformation>();
  elementsCopy->changeSerialData("L10");
  elementsVariable->setInternalLinkerInformation(elementsCopy);
  linker()->addLinker(element, elementsVariable);
  // The document's variable has the same name as the element's but wraps a separate serial link.
  // Both have to advance by the same amount, L10 to L12, or the element and the document would
  // disagree on the next job.
  auto documentVariable = std::make_shared<SharedVariableLinkInformation>();
  documentVariable->updateSharedVariableName("lot");
  auto documentSerial = std::make_shared<SerialDataLinkInformation>();
  documentSerial->changeSerialData("L10");
  documentVariable->setInternalLinkerInformation(documentSerial);
  linker()->addSharedLinker(documentVariable);
  addColumn("a", "Column_0", "Parts");
  // The page index is set higher than the number printed, so the result tells whether the smaller
  // of the two is used: 5 would give A006, 2 gives A003.
  element->updatePageIndex(5);
  linker()->gotoRecord(1);

  editor.onPrintDone(2);
  EXPECT_EQ(own->serialData(), "A003");  // min(page index 5, 2 printed)
  EXPECT_EQ(elementsCopy->serialData(), "L12");
  EXPECT_EQ(documentSerial->serialData(), "L12");
  EXPECT_EQ(element->pageIndex(), 0);
  // The record moves on from where the job began: 1 + 2 printed = 3, the last of the 4 records.
  EXPECT_EQ(linker()->currentRecordIndex, 3);

  // Past the records, the index stops at the last one.
  editor.onPrintDone(4);
  // 3 + 4 would be 7, so the index is held at 3. The element's page index is already 0, so its own
  // serial moves by min(0, 4) = 0, and the final check still finds A003.
  EXPECT_EQ(linker()->currentRecordIndex, 3);
  // Without a count each element's own page index counts (0 after the reset).
  editor.onPrintDone();
  EXPECT_EQ(own->serialData(), "A003");
}

}  // namespace
