// What a workbook's cells print: the text the sheet shows by each cell's number format
// (a spreadsheet program's display is the reference), a formula without a stored result
// printed empty and named; the sheet the link starts on; a refusal said in the user's
// language.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/repositories/excel_repository.h"
#include "support/print_support.h"
#include "support/workbook_files.h"

#include "core/manual_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using workbook_files::minimalPackage;
using workbook_files::sheetXml;
using workbook_files::workbookXml;
using workbook_files::zipParts;

// The cell text is pasted right behind the r attribute of an open <c tag. It therefore brings its
// own closing bracket, starts with that bracket when it has no attributes, and leaves out the
// final </c>.
struct CellCase {
  const char *what;
  const char *cell;  // the <c> element's attributes and content, in column A
  const char *shown;
};

// Styles: 1 dd.mm.yyyy, 2 hh:mm:ss, 3 0.00%, 4 0.00, 5 built-in 14, 6 #,##0.00,
// 7 built-in 22, 8 h:mm AM/PM, 9 [h]:mm, 10 0.00E+00, 11 "€"#,##0.00;[Red]-"€"#,##0.00,
// 12 d mmmm yyyy, 13 000000 (zero padded), 14 0 (integral).
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="9"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/><numFmt numFmtId="165" formatCode="hh:mm:ss"/>)"
    R"(<numFmt numFmtId="166" formatCode="[h]:mm"/><numFmt numFmtId="167" formatCode="&quot;€&quot;#,##0.00;[Red]\-&quot;€&quot;#,##0.00"/>)"
    R"(<numFmt numFmtId="168" formatCode="d mmmm yyyy"/><numFmt numFmtId="169" formatCode="000000"/></numFmts>)"
    R"(<cellXfs count="15"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="10"/><xf numFmtId="2"/>)"
    R"(<xf numFmtId="14"/><xf numFmtId="4"/><xf numFmtId="22"/><xf numFmtId="18"/><xf numFmtId="166"/><xf numFmtId="11"/>)"
    R"(<xf numFmtId="167"/><xf numFmtId="168"/><xf numFmtId="169"/><xf numFmtId="1"/></cellXfs></styleSheet>)";

// The position in this list is the sheet row: the formula without a result is the 15th case and is
// reported as A15, so a case inserted before it moves that name. Dates are day numbers and times
// are fractions of a day: 0.573263888888889 of 86400 seconds is 49530 seconds, or 13:45:30, and
// 1.5 days are 36 elapsed hours. General numbers show at most 15 significant digits, so
// 0.30000000000000004 becomes 0.3, while the 20-digit number written out as digits keeps them all,
// beyond what a double can hold.
const std::vector<CellCase> kCells = {
    {"a date", R"(s="1"><v>46110</v>)", "29.03.2026"},
    {"a time", R"(s="2"><v>0.573263888888889</v>)", "13:45:30"},
    {"a percentage", R"(s="3"><v>0.125</v>)", "12.50%"},
    {"fixed decimals", R"(s="4"><v>3.14159265358979</v>)", "3.14"},
    {"today's date, its stored result", R"(s="1"><f>TODAY()</f><v>46387</v>)", "31.12.2026"},
    {"the short date", R"(s="5"><v>46110</v>)", "3/29/2026"},
    {"grouped thousands", R"(s="6"><v>1234567.891</v>)", "1,234,567.89"},
    {"a date and time", R"(s="7"><v>46110.5</v>)", "3/29/2026 12:00"},
    {"a time of the afternoon", R"(s="8"><v>0.75</v>)", "6:00 PM"},
    {"elapsed hours", R"(s="9"><v>1.5</v>)", "36:00"},
    {"an exponent", R"(s="10"><v>12345.678</v>)", "1.23E+04"},
    {"a negative amount of its own section", R"(s="11"><v>-1234.5</v>)", "-€1,234.50"},
    {"month names", R"(s="12"><v>46110</v>)", "29 March 2026"},
    {"zero padding", R"(s="13"><v>42</v>)", "000042"},
    {"a formula without a stored result", R"(s="4"><f>A3*2</f>)", ""},
    {"a rounded integer", R"(s="14"><v>2.5</v>)", "3"},
    {"a 20-digit number written as digits", R"(><v>12345678901234567890</v>)", "12345678901234567890"},
    {"a 20-digit number in an integral format", R"(s="14"><v>12345678901234567890</v>)",
     "12345678901234567890"},
    {"a general number", R"(><v>3.14159265358979</v>)", "3.14159265358979"},
    {"a general fraction of a sum", R"(><v>0.30000000000000004</v>)", "0.3"},
    {"a large general number", R"(><v>1.2345678901234567E+19</v>)", "1.23456789012346E+19"},
    {"text stays text", R"( t="inlineStr" s="4"><is><t>007</t></is>)", "007"},
    {"a formula's text result", R"( t="str"><f>A1&amp;"x"</f><v>29.03.2026x</v>)", "29.03.2026x"},
};

// Packs the parts into a workbook under one fixed name, so a second call with the same directory
// overwrites the first file. Failure is noted with EXPECT because ASSERT cannot be used in a
// function that returns a value; the path is returned either way.
QString writeWorkbook(const QTemporaryDir &dir, const QByteArray &workbook,
                      const std::vector<QByteArray> &sheets, const QByteArray &styles = {}) {
  const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
  EXPECT_TRUE(workbook_files::writeBytes(path, zipParts(minimalPackage(workbook, sheets, {}, styles))));
  return path;
}

TEST(WorkbookCellText, EveryCellPrintsWhatTheSheetShows) {
  QTemporaryDir dir;
  QByteArray rows;
  // Case i goes to row i + 1, as sheet rows count from one. The first case gives <row r="1"><c
  // r="A1" s="1"><v>46110</v></c></row>.
  for (size_t i = 0; i < kCells.size(); ++i)
    rows += QByteArray(R"(<row r=")") + QByteArray::number(qulonglong(i + 1)) + R"("><c r="A)" +
            QByteArray::number(qulonglong(i + 1)) + "\" " + kCells[i].cell + "</c></row>";
  const QString path = writeWorkbook(dir, workbookXml({"Cells"}), {sheetXml(rows)}, kStyles);
  // Parses directly, without a link or repository, so the texts compared are the parser's own.
  const ExcelParseResult parsed = parseExcelFile({{QStringLiteral("filePath"), path}});
  const ExcelSheetColumns *sheet = parsed.allSheetsData.sheet(QStringLiteral("Cells"));
  ASSERT_NE(sheet, nullptr);
  const QStringList &column = *sheet->column(QStringLiteral("Column_0"));
  // An empty cell must keep its row, or each later text would slide to the wrong case. The equal
  // length also keeps the index below within the column.
  ASSERT_EQ(column.size(), qsizetype(kCells.size()));
  for (size_t i = 0; i < kCells.size(); ++i)
    EXPECT_EQ(column[qsizetype(i)].toStdString(), kCells[i].shown) << kCells[i].what;
  // The formula without a result is named, so that the user can be told it prints empty.
  EXPECT_EQ(parsed.formulasWithoutResult, QStringList{QStringLiteral("Cells!A15")});
}

// A workbook whose first sheet is hidden and which opens on its third: the link offers
// the visible sheets and starts on the one the workbook opens on; the hidden sheet's
// cells stay readable for a link that names it.
TEST(WorkbookCellText, TheLinkStartsOnTheVisibleActiveSheet) {
  // firstState is pasted into the first sheet's element and so begins with a space; empty, it
  // leaves the sheet visible. starts is the name firstSheet must return.
  struct Case {
    const char *what;
    const char *view;  // the workbook's view element
    const char *firstState;
    const char *starts;
  };
  // activeTab counts from zero over all sheets, hidden ones included, so 2 is Third. Without a
  // view the link takes the first visible sheet: Second when First is hidden, else First. Both
  // degrees of hiding, hidden and veryHidden, count alike.
  const std::vector<Case> cases = {
      {"hidden first sheet, the third active", R"(<bookViews><workbookView activeTab="2"/></bookViews>)",
       R"( state="hidden")", "Third"},
      {"hidden first sheet, no view", "", R"( state="veryHidden")", "Second"},
      {"all visible, no view", "", "", "First"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // Written out by hand because the cases vary the view and the first sheet's state. The view
    // stands before the sheets, as the format orders them.
    const QByteArray workbook =
        QByteArray(
            R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)") +
        c.view + R"(<sheets><sheet name="First" sheetId="1" r:id="rId1")" + c.firstState +
        R"(/><sheet name="Second" sheetId="2" r:id="rId2"/><sheet name="Third" sheetId="3" r:id="rId3"/></sheets></workbook>)";
    // One sheet body serves all three, since only the names and states matter here.
    const QByteArray sheet = sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>)");
    const QString path = writeWorkbook(dir, workbook, {sheet, sheet, sheet});
    // Declared before the controller and the link, the clock outlives both; finishOnClock drives
    // the read with this same clock.
    core::ManualClock clock;
    core::ScopedClock scoped(clock);
    LabelEditorController editor;
    auto link = std::make_shared<ExcelLinkInformation>();
    link->setDataLinker(editor.dataLinker());
    link->changeFilePath(path);
    finishOnClock(clock, link->readExcelFile());
    const QStringList offered = link->sheetNames();
    // The first sheet is offered exactly when it carries no state.
    EXPECT_EQ(offered.contains(QStringLiteral("First")), QByteArray(c.firstState).isEmpty());
    EXPECT_EQ(link->firstSheet().toStdString(), c.starts);
    // Hiding affects only what is offered: the cells of First are parsed in every case.
    EXPECT_NE(link->allSheetsData().sheet(QStringLiteral("First")), nullptr);
  }
}

// The reader's reason for refusing a workbook is said in the user's language, its own
// English words kept for the log.
TEST(WorkbookCellText, ARefusedWorkbookSaysItsReasonInTheUsersLanguage) {
  // The locator owns the service and hands it back by its interface; the cast regains the concrete
  // type, which is what setLanguage is called on.
  auto &localization =
      static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
          std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  // Removes the service on every way out, a failed ASSERT included, so that later tests do not run
  // in Czech. Declared before the clock, the editor and the link, it is destroyed after them, and
  // they never outlive the service.
  struct Restore {
    ~Restore() { core::ServiceLocator::instance().remove<Localization>(); }
  } restore;
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  // The change of language must be finished before the read, whose message is to come out in
  // Czech.
  finishOnClock(clock, localization.setLanguage(2));  // Czech
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plain.xlsx"));
  // A sound ZIP archive without any workbook parts, so the refusal is the one for an archive that
  // is no workbook, not the one for a file that is no archive.
  ASSERT_TRUE(workbook_files::writeBytes(path, zipParts({{QStringLiteral("readme.txt"), "no workbook"}})));
  LabelEditorController editor;
  auto link = std::make_shared<ExcelLinkInformation>();
  link->setDataLinker(editor.dataLinker());
  link->changeFilePath(path);
  finishOnClock(clock, link->readExcelFile());
  // Stops the test here if no error was set, as the next line dereferences the optional.
  ASSERT_TRUE(link->loadError().has_value());
  const QString said = *link->loadError();
  // Only the beginning is compared, which leaves the rest of the sentence free.
  EXPECT_TRUE(
      said.startsWith(QStringLiteral("Sešit nelze přečíst: soubor je archiv ZIP, ale ne sešit Excelu")))
      << said.toStdString();
  // _rels is a folder name inside the package, a detail that must not show up in the text for the
  // user.
  EXPECT_FALSE(said.contains(QStringLiteral("_rels"))) << said.toStdString();
}

}  // namespace
