// The workbook reader against workbooks written by libxlsxwriter and against parts
// zipped by hand, its bounds on hostile archives, and the parse into columns.
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/xlsx_number_format.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "support/workbook_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using workbook_files::minimalPackage;
using workbook_files::sheetXml;
using workbook_files::workbookXml;
using workbook_files::zipParts;

// A file that cannot be opened yields an empty array, so a wrong path shows up only in what the
// caller does with the bytes.
QByteArray readerFileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QString compares a null string equal to an empty one, so a plain comparison could not tell a
// missing cell from a cell that holds empty text. Null is therefore turned into a visible marker,
// and an empty string stays empty.
QString readerCell(const xlsx_reader::Table &table, int row, int column) {
  const QString text = table.cell(row, column);
  return text.isNull() ? QStringLiteral("<absent>") : text;
}

// The written cells cover numbers, dates, booleans and formulas, and the whole block is compared
// as text afterwards, padding included.
TEST(WorkbookReader, ValuesOfAWrittenWorkbook) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("values.xlsx"));
  ASSERT_TRUE(workbook_files::writeXlsx(path, [](lxw_workbook *book) {
    lxw_format *defaultDate = workbook_add_format(book);
    // Index 14 is a built-in date format that is known by its number, so the reader has to
    // recognise the date without a format code to inspect.
    format_set_num_format_index(defaultDate, 14);
    lxw_format *customDate = workbook_add_format(book);
    format_set_num_format(customDate, "yyyy/mm/dd hh:mm");
    lxw_format *quotedLetters = workbook_add_format(book);
    // The quoted word contains d, y and s, which would make this a date format if quotes were
    // ignored. The cell is expected as "3" rather than "3.00 days", so the format's decimals and
    // its literal text are not applied either.
    format_set_num_format(quotedLetters, "0.00\" days\"");
    lxw_worksheet *ws = workbook_add_worksheet(book, "Values");
    worksheet_write_string(ws, 0, 0, "名称 text", nullptr);
    worksheet_write_number(ws, 0, 1, 12345678, nullptr);
    worksheet_write_number(ws, 0, 2, 0.1, nullptr);
    worksheet_write_number(ws, 0, 3, -2.5e-7, nullptr);
    // A moment at midnight is expected as a bare date, while the one with a time of day below gets
    // both parts. That one reads back with its seconds although its format shows only hours and
    // minutes, so the text follows the value and not the format.
    lxw_datetime day = {2025, 9, 15, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 0, &day, defaultDate);
    lxw_datetime moment = {2025, 9, 15, 13, 41, 48};
    worksheet_write_datetime(ws, 1, 1, &moment, customDate);
    worksheet_write_number(ws, 1, 2, 3, quotedLetters);
    worksheet_write_boolean(ws, 2, 0, 1, nullptr);
    worksheet_write_boolean(ws, 2, 1, 0, nullptr);
    // The last argument is the result stored beside the formula. The expected "3" and "ab" are
    // those stored results.
    worksheet_write_formula_num(ws, 2, 2, "=1+2", nullptr, 3);
    worksheet_write_formula_str(ws, 2, 3, "=\"a\"&\"b\"", nullptr, "ab");
    // At this size the text switches to an exponent, "1e+21"; 1e20 is still written out in full
    // digits.
    worksheet_write_number(ws, 3, 0, 1e21, nullptr);
  }));
  const xlsx_reader::Workbook book = xlsx_reader::read(readerFileBytes(path));
  // A fatal check, because the next line indexes the first table.
  ASSERT_EQ(book.tables.size(), 1u);
  const xlsx_reader::Table &t = book.tables[0];
  EXPECT_EQ(t.name, "Values");
  EXPECT_EQ(t.rowCount, 4);
  const std::vector<std::vector<const char *>> expected = {
      {"名称 text", "12345678", "0.1", "-2.5e-07"},
      {"2025-09-15", "2025-09-15 13:41:48", "3", "<absent>"},
      {"TRUE", "FALSE", "3", "ab"},
      {"1e+21", "<absent>", "<absent>", "<absent>"},
  };
  // Every row is read across all four columns, so cells past the end of a shorter row, such as the
  // three after 1e+21, must come back as null.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(readerCell(t, r, c), QString::fromUtf8(expected[size_t(r)][size_t(c)])) << r << "," << c;
}

// Names are chosen out of alphabetical order, so a reader that sorted its sheets would fail.
TEST(WorkbookReader, ThreeSheetsInOrderAndSparseCells) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
  ASSERT_TRUE(workbook_files::writeXlsx(path, [](lxw_workbook *book) {
    lxw_worksheet *zulu = workbook_add_worksheet(book, "Zulu");
    lxw_worksheet *empty = workbook_add_worksheet(book, "Empty");
    lxw_worksheet *alpha = workbook_add_worksheet(book, "Alpha");
    worksheet_write_string(zulu, 4, 1, "B5", nullptr);
    worksheet_write_string(zulu, 1, 3, "D2", nullptr);
    worksheet_write_blank(empty, 0, 0, workbook_add_format(book));  // a styled cell without a value
    worksheet_write_number(alpha, 0, 0, 1, nullptr);
  }));
  const xlsx_reader::Workbook book = xlsx_reader::read(readerFileBytes(path));
  ASSERT_EQ(book.tables.size(), 3u);
  EXPECT_EQ(book.tables[0].name, "Zulu");
  EXPECT_EQ(book.tables[1].name, "Empty");
  EXPECT_EQ(book.tables[2].name, "Alpha");
  const xlsx_reader::Table &zulu = book.tables[0];
  // The count reaches to the last row with a value, not the number of filled rows: two cells in
  // rows 2 and 5 give 5.
  EXPECT_EQ(zulu.rowCount, 5);
  EXPECT_EQ(readerCell(zulu, 4, 1), "B5");
  EXPECT_EQ(readerCell(zulu, 1, 3), "D2");
  EXPECT_EQ(readerCell(zulu, 0, 0), "<absent>");
  // The formatted cell without a value adds no row, yet its sheet keeps its place among the
  // tables.
  EXPECT_EQ(book.tables[1].rowCount, 0);
  EXPECT_EQ(book.tables[2].rowCount, 1);
}

TEST(WorkbookReader, HandZippedInlineRichTextPhoneticAndErrors) {
  // The second string is split into two runs that must be joined, with the leading letters of the
  // second run and the entity kept: "Bo" and "ld & more". The third carries a reading aid in its
  // rPh element, whose text must not be appended to the base text.
  const QByteArray shared =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plain</t></si>)"
      R"(<si><r><rPr><b/></rPr><t>Bo</t></r><r><t xml:space="preserve">ld &amp; more</t></r></si>)"
      R"(<si><r><t>東京</t></r><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si></sst>)";
  // Each cell type takes its text from a different place: t="s" indexes the shared list, inlineStr
  // holds its own text or runs, and error and formula string cells use the v element as it stands.
  const QByteArray sheet = sheetXml(
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>)"
      R"(<row r="2"><c r="A2" t="inlineStr"><is><t>inline</t></is></c><c r="B2" t="inlineStr"><is><r><t>ri</t></r><r><t>ch</t></r></is></c>)"
      R"(<c r="C2" t="e"><v>#N/A</v></c><c r="D2" t="str"><f>A1</f><v>plain</v></c></row>)"
      // Cells without references follow one another; a row without its number follows the last.
      R"(<row><c><v>7</v></c><c><v>8</v></c></row>)");
  const QByteArray bytes = zipParts(minimalPackage(workbookXml({"Hand"}), {sheet}, shared));
  const xlsx_reader::Workbook book = xlsx_reader::read(bytes);
  ASSERT_EQ(book.tables.size(), 1u);
  const xlsx_reader::Table &t = book.tables[0];
  EXPECT_EQ(t.rowCount, 3);
  EXPECT_EQ(readerCell(t, 0, 0), "plain");
  EXPECT_EQ(readerCell(t, 0, 1), "Bold & more");
  EXPECT_EQ(readerCell(t, 0, 2), "東京");
  EXPECT_EQ(readerCell(t, 1, 0), "inline");
  EXPECT_EQ(readerCell(t, 1, 1), "rich");
  EXPECT_EQ(readerCell(t, 1, 2), "#N/A");
  EXPECT_EQ(readerCell(t, 1, 3), "plain");
  // The unnumbered row comes after row 2, so it lands at zero-based row 2, and its unreferenced
  // cells fill columns 0 and 1.
  EXPECT_EQ(readerCell(t, 2, 0), "7");
  EXPECT_EQ(readerCell(t, 2, 1), "8");
}

TEST(WorkbookReader, EscapedCharactersOfStringsAreReadBack) {
  // What Excel and libxlsxwriter store for characters XML cannot carry, and for a
  // literal escape sequence; both in shared and inline strings.
  const QByteArray shared =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a_x000D_
b</t></si>)"
      R"(<si><t>_x005F_x000D_ stays</t></si><si><t>_xD83D__xDCA1_ and _x12_</t></si></sst>)";
  const QByteArray sheet = sheetXml(
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
      R"(<c r="D1" t="inlineStr"><is><t>bell_x0007_</t></is></c></row>)");
  const xlsx_reader::Workbook book =
      xlsx_reader::read(zipParts(minimalPackage(workbookXml({"Escapes"}), {sheet}, shared)));
  ASSERT_EQ(book.tables.size(), 1u);
  const xlsx_reader::Table &t = book.tables[0];
  // The carriage return comes from the escape and the line feed from the real line break after it
  // in the XML. Both have to survive for the pair to match.
  EXPECT_EQ(readerCell(t, 0, 0), QStringLiteral("a\r\nb"));
  // The sequence _x005F_ stands for an underscore. Decoding must run once only: a second pass over
  // the result would turn _x000D_ into a carriage return.
  EXPECT_EQ(readerCell(t, 0, 1), QStringLiteral("_x000D_ stays"));
  // The two escapes are the halves of one surrogate pair and must end up side by side to form a
  // single character. An escape needs four hex digits, so _x12_ remains literal text.
  EXPECT_EQ(readerCell(t, 0, 2), QStringLiteral("💡 and _x12_"));
  EXPECT_EQ(readerCell(t, 0, 3), QStringLiteral("bell\a"));
}

TEST(WorkbookReader, DatesOfThe1904SystemAndCustomFormats) {
  // A cell's s attribute counts into cellXfs alone. The date entry in cellStyleXfs is there to
  // catch a reader that counts both lists: every index would shift by one, and E1 with s="0" would
  // become a date instead of "1".
  const QByteArray styles =
      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="[Red]&quot;d&quot;0.00"/><numFmt numFmtId="165" formatCode="[$-409]d\-mmm"/></numFmts>)"
      R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
      R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>)";
  const QByteArray sheet = sheetXml(
      R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>45000.5</v></c><c r="C1" s="2"><v>5</v></c>)"
      R"(<c r="D1" s="3"><v>1</v></c><c r="E1" s="0"><v>1</v></c></row>)");
  const xlsx_reader::Workbook book =
      xlsx_reader::read(zipParts(minimalPackage(workbookXml({"D"}, true), {sheet}, {}, styles)));
  ASSERT_TRUE(book.date1904);
  const xlsx_reader::Table &t = book.tables.at(0);
  EXPECT_EQ(readerCell(t, 0, 0), "1904-01-01");
  // In this system serial 0 is 1 January 1904, so the whole part counts 45000 days from there and
  // the half is noon.
  EXPECT_EQ(readerCell(t, 0, 1), "2027-03-16 12:00:00");
  EXPECT_EQ(readerCell(t, 0, 2), "5");  // letters only inside quotes and brackets
  // The bracketed locale prefix is skipped and the escaped dash is a literal, which leaves d and
  // mmm to mark a date. The text still has the year-month-day form, not the day and month the
  // format would show.
  EXPECT_EQ(readerCell(t, 0, 3), "1904-01-02");
  EXPECT_EQ(readerCell(t, 0, 4), "1");
}

TEST(WorkbookReader, CellTextRules) {
  EXPECT_EQ(xlsx_reader::numberText(12345678), "12345678");
  // Negative zero must lose its sign.
  EXPECT_EQ(xlsx_reader::numberText(-0.0), "0");
  // All seventeen digits are needed here, since fewer would read back as a different double.
  EXPECT_EQ(xlsx_reader::numberText(0.30000000000000004), "0.30000000000000004");
  EXPECT_EQ(xlsx_reader::numberText(1e20), "100000000000000000000");
  EXPECT_TRUE(xlsx_reader::isDateFormatCode("yyyy-mm-dd"));
  // The leading bracket must not hide the time letters that follow it.
  EXPECT_TRUE(xlsx_reader::isDateFormatCode("[h]:mm:ss"));
  EXPECT_FALSE(xlsx_reader::isDateFormatCode("General"));
  // The E of scientific notation is no date letter.
  EXPECT_FALSE(xlsx_reader::isDateFormatCode("0.00E+00"));
  EXPECT_FALSE(xlsx_reader::isDateFormatCode("\"Days: \"0"));
  EXPECT_EQ(xlsx_reader::dateText(1, false), "1900-01-01");
  // The 1900 system gives serial 60 to a 29 February that did not exist. Serials 1 to 59 therefore
  // count from 31 December 1899 and those from 61 on from 30 December: 59 is 28 February and 61 is
  // 1 March, with one serial between two adjacent days.
  EXPECT_EQ(xlsx_reader::dateText(59, false), "1900-02-28");
  EXPECT_EQ(xlsx_reader::dateText(61, false), "1900-03-01");
  EXPECT_EQ(xlsx_reader::dateText(45915, false), "2025-09-15");
}

// A date serial names one day whether a cell is read as a plain date or as its sheet
// shows it, at the edges of both date systems: the 1900 system's 29 February that
// never was, its first days, and the last day a serial may name.
TEST(WorkbookReader, BothDateReadingsNameTheSameDay) {
  struct Day {
    double serial;
    bool date1904;
    const char *date;
  };
  const Day days[] = {
      {0, false, "1899-12-30"},       {1, false, "1900-01-01"},  {59, false, "1900-02-28"},
      {60, false, "1900-02-28"},      {61, false, "1900-03-01"}, {45915, false, "2025-09-15"},
      {2958465, false, "9999-12-31"}, {0, true, "1904-01-01"},   {1, true, "1904-01-02"},
  };
  for (const Day &d : days) {
    SCOPED_TRACE(testing::Message() << d.serial << (d.date1904 ? " (1904)" : " (1900)"));
    EXPECT_EQ(xlsx_reader::dateText(d.serial, d.date1904), d.date);
    // QString::number shortens a double to six significant digits, so the text passed for 2958465
    // is not exact. The expected date can only come from the numeric argument.
    EXPECT_EQ(xlsx_number_format::format(QString::number(d.serial), d.serial, QStringLiteral("yyyy-mm-dd"),
                                         d.date1904),
              d.date);
  }
  // Past the last day: no date either way.
  EXPECT_EQ(xlsx_reader::dateText(2958467, false), "");
  // With no date to show, the formatter hands back the text it was given, whereas dateText returns
  // an empty string. The text is spelled out here because QString::number would have shortened it.
  EXPECT_EQ(
      xlsx_number_format::format(QStringLiteral("2958467"), 2958467, QStringLiteral("yyyy-mm-dd"), false),
      "2958467");
}

// A ZIP entry's declared uncompressed size, in its local header and in the central
// directory, set to a value of the test's own.
QByteArray readerDeclareSize(QByteArray zip, const QString &entry, quint32 size) {
  // The name is compared at its place in each header, so a signature that turns up by chance
  // inside compressed data is not patched.
  const QByteArray name = entry.toUtf8();
  // ZIP stores its numbers with the lowest byte first: a size of 1000, or 0x3E8, is written as E8
  // 03 00 00.
  auto put = [&](qsizetype at) {
    for (int i = 0; i < 4; ++i)
      zip[at + i] = char((size >> (8 * i)) & 0xff);
  };
  // In a local header the uncompressed size sits at offset 22 and the name starts at 30.
  for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
    if (zip.mid(at + 30, name.size()) == name)
      put(at + 22);
  // The central directory record has the same fields at 24 and 46. With both places patched the
  // headers agree with each other, and only the inflated data contradicts them.
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
    if (zip.mid(at + 46, name.size()) == name)
      put(at + 24);
  return zip;
}

TEST(WorkbookReader, HostileArchivesAreRefused) {
  // 40 MiB of white space inside the sheet inflates more than 1000 times its size.
  const QByteArray bomb = sheetXml(QByteArray(40 << 20, ' '));
  const QByteArray bombZip = zipParts(minimalPackage(workbookXml({"Bomb"}), {bomb}));
  // Makes sure the white space really was compressed. Stored as it is, the entry would have no
  // ratio to be refused for.
  ASSERT_LT(bombZip.size(), 60 << 10);
  try {
    xlsx_reader::read(bombZip);
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // cannot swallow it.
    FAIL() << "the bomb was read";
  } catch (const xlsx_reader::ReadError &error) {
    // The wording is checked because other refusals throw the same type, and one of those would
    // otherwise pass for this bound.
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("times its size")) << error.what();
  }

  // A sheet that declares fewer bytes than it inflates to is caught while it inflates.
  const QByteArray honest = sheetXml(QByteArray(300000, ' ') + R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
  // The sheet inflates to more than 300000 bytes while both headers claim 1000.
  const QByteArray lying = readerDeclareSize(zipParts(minimalPackage(workbookXml({"Lie"}), {honest})),
                                             QStringLiteral("xl/worksheets/sheet1.xml"), 1000);
  try {
    xlsx_reader::read(lying);
    FAIL() << "the lying entry was read";
  } catch (const xlsx_reader::ReadError &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("declares")) << error.what();
  }

  // Bounds of the caller's own.
  xlsx_reader::ReaderLimits tight;
  tight.maxTotalBytes = 100000;
  // This archive declares its true sizes; the sheet alone exceeds the lowered total of 100000
  // bytes.
  EXPECT_THROW(xlsx_reader::read(zipParts(minimalPackage(workbookXml({"T"}), {honest})), tight),
               xlsx_reader::ReadError);

  // One cell far out would make a table of 17 billion cells when padded.
  const QByteArray far = sheetXml(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)");
  try {
    // XFD is column 16384, and 1048576 rows times 16384 columns is 17179869184. The check has to
    // work on the padded extent, since the sheet holds just one cell.
    xlsx_reader::read(zipParts(minimalPackage(workbookXml({"Far"}), {far})));
    FAIL() << "the far cell was read";
  } catch (const xlsx_reader::ReadError &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("cells")) << error.what();
  }

  // Nested entities (a million characters from a few hundred bytes) stop at the XML
  // reader's expansion limit.
  QByteArray laughs = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e0 "aaaaaaaaaa">)";
  // Each level refers ten times to the one below. Starting from ten characters in e0, e5 expands
  // to 10 x 10^5, or 1000000.
  for (int level = 1; level <= 5; ++level) {
    laughs += "<!ENTITY e" + QByteArray::number(level) + " \"";
    for (int i = 0; i < 10; ++i)
      laughs += "&e" + QByteArray::number(level - 1) + ";";
    laughs += "\">";
  }
  laughs +=
      R"(]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&e5;</t></is></c></row></sheetData></worksheet>)";
  EXPECT_THROW(xlsx_reader::read(zipParts(minimalPackage(workbookXml({"E"}), {laughs}))),
               xlsx_reader::ReadError);
}

// The cell limit holds for the whole workbook: sheets (or several sheets naming the
// same part) and shared strings together, each sheet within it on its own.
TEST(WorkbookReader, TheCellLimitCountsTheWholeWorkbook) {
  xlsx_reader::ReaderLimits limits;
  // The limit lies between one padded sheet of 600 cells and the 1200 that any two parts of that
  // size add up to.
  limits.maxCells = 1000;
  // One cell at row 10, column 60 pads its table to 600 cells.
  const QByteArray sheet = sheetXml(R"(<row r="10"><c r="BH10"><v>1</v></c></row>)");
  // The sheet refers to none of these strings, so they count towards the limit merely by being in
  // the list.
  QByteArray strings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
  for (int i = 0; i < 600; ++i)
    strings += "<si><t>s</t></si>";
  strings += "</sst>";
  struct Case {
    const char *what;
    QByteArray bytes;
    bool read;
  };
  const Case cases[] = {
      {"one sheet", zipParts(minimalPackage(workbookXml({"A"}), {sheet})), true},
      {"two sheets", zipParts(minimalPackage(workbookXml({"A", "B"}), {sheet, sheet})), false},
      {"one sheet and 600 shared strings", zipParts(minimalPackage(workbookXml({"A"}), {sheet}, strings)),
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const xlsx_reader::Workbook book = xlsx_reader::read(c.bytes, limits);
      // Reached only when the read succeeded, so a workbook that should have been refused fails
      // here, and one that was wrongly refused fails in the handler.
      EXPECT_TRUE(c.read);
    } catch (const xlsx_reader::ReadError &error) {
      EXPECT_FALSE(c.read) << error.what();
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains("more than 1000 cells")) << error.what();
    }
  }
}

// The last shared string is read; one past it is refused, not read past the list.
TEST(WorkbookReader, SharedStringIndexAtTheEndOfTheList) {
  const QByteArray strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>first</t></si><si><t>last</t></si></sst>)";
  // Builds the same one-cell workbook around a given index, so the two reads differ in nothing
  // else.
  auto bookWith = [&](const char *index) {
    return zipParts(minimalPackage(
        workbookXml({"S"}),
        {sheetXml(QByteArray(R"(<row r="1"><c r="A1" t="s"><v>)") + index + "</v></c></row>")}, strings));
  };
  // Indexes start at zero, so 1 is the second and last of the two strings.
  EXPECT_EQ(readerCell(xlsx_reader::read(bookWith("1")).tables.at(0), 0, 0), "last");
  try {
    xlsx_reader::read(bookWith("2"));
    FAIL() << "a shared string past the list was read";
  } catch (const xlsx_reader::ReadError &error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("shared string 2 does not exist")) << error.what();
  }
}

TEST(WorkbookReader, AZipThatIsNoWorkbookFailsAsADecodeFailure) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("notes.xlsx"));
  // The archive itself is well formed and merely lacks the workbook parts, so it gets past the
  // tests that turn away a file that is no ZIP at all.
  ASSERT_TRUE(workbook_files::writeBytes(path, zipParts({{QStringLiteral("hello.txt"), "hello"}})));
  try {
    parseExcelFile({{QStringLiteral("filePath"), path}});
    FAIL() << "parsed";
  } catch (const ExcelFileRefused &refused) {
    // The refusal carries a key and a detail rather than a finished sentence; excelRefusalText
    // joins them into the message checked below.
    EXPECT_EQ(refused.key, QStringLiteral("excelDecodeFailed"));
    // Said in the interface language (English here), with the reader's own words.
    const QString message = excelRefusalText(refused.key, refused.detail);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The workbook could not be read: ") + refused.detail))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("save it as a new .xlsx file."))) << message.toStdString();
  }
}

TEST(WorkbookParse, EmptyShortAndForeignFiles) {
  QTemporaryDir dir;
  struct Row {
    const char *name;
    QByteArray bytes;
    const char *message;
  };
  // The second file stops after three of the four bytes of a ZIP signature, and the third is plain
  // text under an .xlsx name. Both get the same message, distinct from the one for an empty file.
  const Row rows[] = {
      {"empty.xlsx", QByteArray(), "The file is empty"},
      {"short.xlsx", QByteArray("PK\x03", 3), "The file is not a valid .xlsx workbook"},
      {"text.xlsx", QByteArray("name,value\n"), "The file is not a valid .xlsx workbook"},
  };
  for (const Row &row : rows) {
    const QString path = dir.filePath(QString::fromLatin1(row.name));
    ASSERT_TRUE(workbook_files::writeBytes(path, row.bytes));
    try {
      parseExcelFile({{QStringLiteral("filePath"), path}});
      // Unlike FAIL, this does not return, so the remaining files are still tried.
      ADD_FAILURE() << row.name << " parsed";
    } catch (const ExcelFileRefused &refused) {
      EXPECT_EQ(excelRefusalText(refused.key, refused.detail), QString::fromUtf8(row.message)) << row.name;
    }
  }
}

TEST(WorkbookParse, EmptySheetsCountAndRowsArePadded) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("padded.xlsx"));
  ASSERT_TRUE(workbook_files::writeXlsx(path, [](lxw_workbook *book) {
    workbook_add_worksheet(book, "Blank");
    lxw_worksheet *ws = workbook_add_worksheet(book, "Data");
    worksheet_write_string(ws, 0, 0, "h1", nullptr);
    worksheet_write_string(ws, 0, 1, "h2", nullptr);
    worksheet_write_string(ws, 0, 2, "h3", nullptr);
    worksheet_write_string(ws, 1, 0, "a", nullptr);
    worksheet_write_string(ws, 2, 1, "b", nullptr);
  }));
  const ExcelParseResult parsed = parseExcelFile({{QStringLiteral("filePath"), path}});
  // The blank sheet is included in the count but left out of the names, so the two must not be
  // used interchangeably.
  EXPECT_EQ(parsed.sheetCount, 2);
  EXPECT_EQ(parsed.sheetNames, QStringList({"Data"}));
  // The h1 to h3 row is counted and kept as ordinary data, not taken as column titles.
  EXPECT_EQ(parsed.actualRowCounts.value("Data"), 3);
  const ExcelSheetColumns *data = parsed.allSheetsData.sheet("Data");
  // A fatal check, because the pointer is dereferenced below.
  ASSERT_TRUE(data);
  // Keys are built from the zero-based column position, whatever the first row says.
  EXPECT_EQ(data->keys, QStringList({"Column_0", "Column_1", "Column_2"}));
  // Each column is as long as the sheet has rows, with empty text where a cell was never written.
  // That keeps the same index on the same row in every column: index 1 gives "a", "" and "".
  EXPECT_EQ(*data->column("Column_0"), QStringList({"h1", "a", ""}));
  EXPECT_EQ(*data->column("Column_1"), QStringList({"h2", "", "b"}));
  EXPECT_EQ(*data->column("Column_2"), QStringList({"h3", "", ""}));
}

}  // namespace
