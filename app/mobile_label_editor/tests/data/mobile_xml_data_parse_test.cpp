// XML data files: the spreadsheet 2003 form (written by LibreOffice Calc and by hand)
// and other XML whose repeated elements are records.
#include "mobile_label_editor/data/mobile_excel_parsers.h"

#include "testing/source_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <variant>

namespace {

using Rows = std::vector<QStringList>;
using Sheets = std::vector<std::pair<QString, Rows>>;

// The result back as rows, with the checks every result must pass: one entry per sheet
// name, every column as long as the row count.
Sheets sheetsOf(const ExcelParseResult &result) {
  Sheets sheets;
  EXPECT_EQ(result.sheetCount, result.sheetNames.size());
  for (const QString &name : result.sheetNames) {
    const ExcelSheetColumns *columns = result.allSheetsData.sheet(name);
    // A function that returns a value cannot use the ASSERT macros, so a missing sheet is only
    // recorded here and the loop condition below keeps the null pointer from being used.
    EXPECT_NE(columns, nullptr) << name.toStdString();
    const int rowCount = result.actualRowCounts.value(name);
    // Rows are made from the row count before any column is read, so a sheet whose columns are
    // missing still shows how many rows it claims.
    Rows rows(static_cast<size_t>(rowCount), QStringList());
    for (int c = 0; columns && c < columns->keys.size(); ++c) {
      EXPECT_EQ(columns->keys[c], QStringLiteral("Column_") + QString::number(c));
      const QStringList *cells = columns->column(columns->keys[c]);
      EXPECT_EQ(cells->size(), rowCount);
      for (int r = 0; r < rowCount; ++r) {
        // The result is stored by column. Going through the columns in order and appending one
        // cell to each row turns it back into rows with their cells in the right order.
        rows[size_t(r)].append(cells->at(r));
      }
    }
    // A list of pairs and not a map, so that the comparison also covers the order of the sheets
    // and a name that appears twice.
    sheets.emplace_back(name, rows);
  }
  return sheets;
}

// Text for failure messages: the row A, empty, C prints as [A||C], so that empty cells can be seen
// and counted.
std::string describe(const Sheets &sheets) {
  QString text;
  for (const auto &[name, rows] : sheets) {
    text += name + QStringLiteral(": ");
    for (const QStringList &row : rows) {
      text += QLatin1Char('[') + row.join(QLatin1Char('|')) + QStringLiteral("] ");
    }
    text += QLatin1Char('\n');
  }
  return text.toStdString();
}

// The same namespace is declared as the default and under ss. The default covers elements only,
// never attributes, so the cases write elements bare but must write ss:Index and ss:Name with the
// prefix.
QByteArray workbook(const char *sheets) {
  return QByteArray(R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
          xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">)") +
         sheets + "</Workbook>";
}

// The kind of value in expected also chooses the check: a list of sheets means that the parse must
// succeed, a string that it must throw.
struct ParseCase {
  const char *name;
  QByteArray xml;
  // The sheets, or the start of the error text.
  std::variant<Sheets, QString> expected;
};

// A document levels deep: <l><i><d>...x...</d></i><i>y</i></l>.
QByteArray nested(int levels) {
  // The l and the first i are two of the levels, so the d elements make up the rest: 256 levels
  // take 254 of them. The second i makes the name repeat, so the document has records and parses
  // when its depth is allowed.
  const int inner = levels - 2;
  return "<l><i>" + QByteArray("<d>").repeated(inner) + "x" + QByteArray("</d>").repeated(inner) +
         "</i><i>y</i></l>";
}

// An empty string means that the parse went through; the tables are dropped, since only the
// message matters here.
QString failure(const QByteArray &bytes) {
  try {
    mobile_excel_parsers::parseXmlDataBytes(bytes);
  } catch (const std::exception &error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

}  // namespace

// In spreadsheets an Index only moves forward: a cell with Index 1 after the first cell lands in
// the next column instead. Rows are padded to the widest one, so the lone d becomes d and two
// empty cells. A nameless sheet takes its number from its position among all the sheets, including
// those left out, which is why the only one kept can be Sheet3.
TEST(MobileXmlDataParse, SpreadsheetAndGenericXmlGiveTheirTables) {
  const QString noRows = QStringLiteral("No importable data rows found in the XML file.");
  // Generic records put the field names in the first row, in order of first appearance. A field
  // met twice in one record keeps its column but takes the later value: dims.w is 3 and then 5,
  // giving 5, while dims.h stays 4. Element text is trimmed and attribute values are not, so " 8 "
  // keeps its spaces.
  const ParseCase cases[] = {
      {"a cell's Index leaves a gap",
       workbook(R"(<Worksheet ss:Name="Data"><Table><Row><Cell><Data>A</Data></Cell>
                   <Cell ss:Index="3"><Data>C</Data></Cell></Row></Table></Worksheet>)"),
       Sheets{{"Data", {{"A", "", "C"}}}}},
      {"a first row's Index 4 puts three empty rows before it",
       workbook(R"(<Worksheet ss:Name="Data"><Table><Row ss:Index="4"><Cell><Data>x</Data></Cell></Row>
                   </Table></Worksheet>)"),
       Sheets{{"Data", {{""}, {""}, {""}, {"x"}}}}},
      {"an Index that goes back or does not parse is ignored",
       workbook(R"(<Worksheet ss:Name="D"><Table><Row><Cell><Data>a</Data></Cell>
                   <Cell ss:Index="1"><Data>b</Data></Cell><Cell ss:Index="x"><Data>c</Data></Cell></Row>
                   <Row ss:Index="1"><Cell><Data>d</Data></Cell></Row></Table></Worksheet>)"),
       Sheets{{"D", {{"a", "b", "c"}, {"d", "", ""}}}}},
      {"equal names are numbered, a nameless sheet counts its position, an empty name is XML",
       workbook(R"(<Worksheet ss:Name="Data"><Table><Row><Cell><Data>1</Data></Cell></Row></Table></Worksheet>
                   <Worksheet><Table><Row><Cell><Data>2</Data></Cell></Row></Table></Worksheet>
                   <Worksheet ss:Name="Data"><Table><Row><Cell><Data>3</Data></Cell></Row></Table></Worksheet>
                   <Worksheet ss:Name="Data"><Table><Row><Cell><Data>4</Data></Cell></Row></Table></Worksheet>
                   <Worksheet ss:Name=""><Table><Row><Cell><Data>5</Data></Cell></Row></Table></Worksheet>)"),
       Sheets{{"Data", {{"1"}}},
              {"Sheet2", {{"2"}}},
              {"Data (2)", {{"3"}}},
              {"Data (3)", {{"4"}}},
              {"XML", {{"5"}}}}},
      {"sheets without a table or without rows are left out, their positions still counted",
       workbook(R"(<Worksheet ss:Name="NoTable"/><Worksheet><Table/></Worksheet>
                   <Worksheet><Table><Row><Cell><Data>kept</Data></Cell></Row></Table></Worksheet>)"),
       Sheets{{"Sheet3", {{"kept"}}}}},
      {"no sheet with rows", workbook(R"(<Worksheet ss:Name="A"/><Worksheet><Table/></Worksheet>)"), noRows},
      {"a Data child's text only, else all of the cell's text in document order",
       workbook(R"(<Worksheet ss:Name="T"><Table><Row>
                   <Cell><Data> 12 </Data><Comment><Data>note</Data></Comment></Cell>
                   <Cell> a<Font>b</Font><![CDATA[<c>]]><!-- no -->d </Cell></Row></Table></Worksheet>)"),
       Sheets{{"T", {{"12", "ab<c>d"}}}}},
      {"generic records: repeated names, the single one dropped, the header row first",
       R"(<catalog><meta>v2</meta><item><name>Pen</name><price>1</price></item>
          <item><price>2</price><name>Ink</name></item></catalog>)",
       Sheets{{"catalog", {{"name", "price"}, {"Pen", "1"}, {"Ink", "2"}}}}},
      {"attributes, children and grandchildren as fields; the first place kept",
       R"(<parts><part id="7"><dims><w>3</w><h>4</h></dims><dims><w>5</w></dims></part>
          <part id=" 8 "><extra>x</extra></part></parts>)",
       Sheets{{"parts", {{"@id", "dims.w", "dims.h", "extra"}, {"7", "5", "4", ""}, {" 8 ", "", "", "x"}}}}},
      {"a single child and no row element: that child is the record",
       R"(<root><only><a>1</a><b>2</b></only></root>)", Sheets{{"root", {{"a", "b"}, {"1", "2"}}}}},
      {"no repeated name: the descendants named row, in any case",
       R"(<x:data xmlns:x="urn:x"><rows><x:Row><v>1</v></x:Row><group><ROW><v>2</v></ROW></group></rows></x:data>)",
       Sheets{{"data", {{"v"}, {"1"}, {"2"}}}}},
      {"a record's own text under its name when it has no fields",
       R"(<list><entry> first </entry><entry>second</entry></list>)",
       Sheets{{"list", {{"entry"}, {"first"}, {"second"}}}}},
      {"an empty record is skipped and adds no header",
       R"(<list><item><a/><b> </b></item><item><c>x</c></item></list>)", Sheets{{"list", {{"c"}, {"x"}}}}},
      {"the bytes are UTF-8 whatever the declaration names",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><l><i>\xc3\xa9</i><i>b</i></l>",
       Sheets{{"l", {{"i"}, {"\u00e9"}, {"b"}}}}},
      {"malformed bytes read as the replacement character",
       "<l><i>x\xff"
       "y</i><i>\xc3</i></l>",
       Sheets{{"l", {{"i"}, {"x\ufffdy"}, {"\ufffd"}}}}},
      {"a byte order mark is no content, with or without malformed bytes after it",
       "\xef\xbb\xbf<l><i>1</i><i>\xff</i></l>", Sheets{{"l", {{"i"}, {"1"}, {"\ufffd"}}}}},
      {"a byte order mark before well-formed bytes", "\xef\xbb\xbf<l><i>1</i><i>2</i></l>",
       Sheets{{"l", {{"i"}, {"1"}, {"2"}}}}},
      {"a root without children", R"(<list/>)", noRows},
      {"an empty file", "", QStringLiteral("The file is empty.")},
      {"broken XML", "<a><b></a>", QStringLiteral("Failed to parse the XML file: ")},
  };
  for (const ParseCase &c : cases) {
    // The checks inside sheetsOf do not know which case they run for; the trace adds its name to
    // their failures.
    SCOPED_TRACE(c.name);
    if (const auto *sheets = std::get_if<Sheets>(&c.expected)) {
      // An exception that left the loop would end the test and hide the remaining cases, so it is
      // recorded as a failure of this case alone.
      try {
        const Sheets got = sheetsOf(mobile_excel_parsers::parseXmlDataBytes(c.xml));
        EXPECT_EQ(got, *sheets) << describe(got);
      } catch (const std::exception &error) {
        ADD_FAILURE() << error.what();
      }
    } else {
      // Only the start is compared, because what follows the prefix for broken XML is the reader's
      // own wording. A parse that wrongly succeeds gives an empty string, which fails here too.
      EXPECT_TRUE(failure(c.xml).startsWith(std::get<QString>(c.expected))) << failure(c.xml).toStdString();
    }
  }
}

// The second line, <b></a>, has seven characters, and the mismatch is noticed once the closing tag
// has been read: hence column 7. The whole text is compared, so Qt's wording is part of what is
// expected.
TEST(MobileXmlDataParse, TheReadersMessageCarriesLineAndColumn) {
  EXPECT_EQ(
      failure("<a>\n<b></a>"),
      QStringLiteral("Failed to parse the XML file: Opening and ending tag mismatch. (line 2, column 7)"));
}

// Outside files may not declare entities nor reach other resources, nor make the parser
// allocate what an Index asks.
TEST(MobileXmlDataParse, DeclarationsAndHugeIndexesAreRefusedBeforeAnythingIsMade) {
  // The cell cap counts the padded table and not the cells written. Two cells, one in column 16384
  // and one in row 1048576, would need 16384 * 1048576 = 17179869184. The cap also runs over all
  // the sheets together: each of the twenty holds 1048576 cells, which is allowed, but their sum
  // of 20971520 is not, while nineteen would still fit with 19922944.
  const struct {
    const char *name;
    QByteArray xml;
    const char *reason;
  } cases[] = {
      {"a DTD", R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY x "y">]><a><b>&x;</b><b>2</b></a>)",
       "DTD not allowed"},
      {"an external entity", R"(<!DOCTYPE a SYSTEM "file:///etc/passwd"><a>1</a>)", "DTD not allowed"},
      {"entity growth",
       R"(<!DOCTYPE l [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><l><i>&b;</i><i>&b;</i></l>)",
       "DTD not allowed"},
      {"an undeclared entity", R"(<l><i>&nope;</i><i>1</i></l>)", ""},
      {"elements nested past the limit", nested(mobile_excel_parsers::kMaxDepth + 1),
       "elements nested deeper than 256"},
      {"a row index past the spreadsheet's rows",
       workbook(
           R"(<Worksheet><Table><Row ss:Index="2000000000"><Cell><Data>x</Data></Cell></Row></Table></Worksheet>)"),
       "Row index 2000000000 is beyond the spreadsheet limit of 1048576"},
      {"a cell index past the spreadsheet's columns",
       workbook(
           R"(<Worksheet><Table><Row><Cell ss:Index="16385"><Data>x</Data></Cell></Row></Table></Worksheet>)"),
       "Cell index 16385 is beyond the spreadsheet limit of 16384"},
      {"a padded table past the workbook reader's cell cap",
       workbook(R"(<Worksheet><Table><Row><Cell ss:Index="16384"><Data>x</Data></Cell></Row>
                   <Row ss:Index="1048576"><Cell><Data>y</Data></Cell></Row></Table></Worksheet>)"),
       "the sheets' 17179869184 cells exceed the limit of 20000000 cells"},
      {"sheets within the cap each, past it together",
       workbook(QByteArray(R"(<Worksheet><Table><Row ss:Index="1048576"><Cell><Data>x</Data></Cell></Row>
                              </Table></Worksheet>)")
                    .repeated(20)
                    .constData()),
       "the sheets' 20971520 cells exceed the limit of 20000000 cells"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The undeclared entity has an empty reason, so for it only the common prefix is required,
    // which still proves that the parse was refused.
    EXPECT_TRUE(
        failure(c.xml).startsWith(QStringLiteral("Failed to parse the XML file: ") + QLatin1String(c.reason)))
        << failure(c.xml).toStdString();
  }
  // At the limits themselves the file still parses.
  const auto atLimit = mobile_excel_parsers::parseXmlDataBytes(workbook(
      R"(<Worksheet><Table><Row><Cell ss:Index="16384"><Data>x</Data></Cell></Row></Table></Worksheet>)"));
  // The limits are inclusive. One row of 16384 cells stays far below the cell cap, and the
  // nameless first sheet is called Sheet1.
  EXPECT_EQ(atLimit.allSheetsData.sheet(QStringLiteral("Sheet1"))->keys.size(), 16384);
  // The same document with one more level is refused above, so the two checks together pin the
  // depth limit exactly.
  EXPECT_EQ(failure(nested(mobile_excel_parsers::kMaxDepth)), QString());
}

TEST(MobileXmlDataParse, AWorkbookSavedByLibreOfficeCalc) {
  // This entry point takes its arguments as a map and reads the file itself, unlike
  // parseXmlDataBytes, which is handed the bytes.
  QVariantMap args;
  args.insert(QStringLiteral("filePath"),
              testing_support::sourceDir() +
                  QStringLiteral("/app/mobile_label_editor/tests/data/fixtures/workbook_calc.xml"));
  const ExcelParseResult result = mobile_excel_parsers::parseAndShapeXmlFile(args);
  // Calc writes an empty sheet as one row holding one empty cell: it stays a sheet.
  const Sheets expected{{"Data", {{"A", "", "C"}, {"", "", ""}, {"", "", ""}, {"last", "", ""}}},
                        {"Empty", {{""}}},
                        {"Prices", {{"name", "price"}, {"Pen & ink", "1.5"}}}};
  EXPECT_EQ(sheetsOf(result), expected) << describe(sheetsOf(result));
  EXPECT_EQ(result.sheetCount, 3);
}

TEST(MobileXmlDataParse, UniqueSheetNames) {
  QStringList taken;
  // An empty name is replaced by XML before any numbering.
  EXPECT_EQ(mobile_excel_parsers::uniqueSheetName(taken, QString()), QStringLiteral("XML"));
  // The gap is deliberate: with Data and Data (3) taken, the lowest free number is 2. Once that is
  // taken as well, the search has to step over 3 and gives 4. A number made from the count of
  // equal names could hit one already in use.
  taken << QStringLiteral("Data") << QStringLiteral("Data (3)");
  EXPECT_EQ(mobile_excel_parsers::uniqueSheetName(taken, QStringLiteral("Data")), QStringLiteral("Data (2)"));
  taken << QStringLiteral("Data (2)");
  EXPECT_EQ(mobile_excel_parsers::uniqueSheetName(taken, QStringLiteral("Data")), QStringLiteral("Data (4)"));
}
