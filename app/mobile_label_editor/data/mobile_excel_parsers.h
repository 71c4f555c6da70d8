#pragma once

#include "label_editor/models/data_link/excel_link_information.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The phone editor's data file parsers: .xlsx workbooks through the desktop's workbook
// parse, and XML data files (XML Spreadsheet 2003 workbooks, or any XML whose repeated
// elements are records). Both answer plain values, so they run in a worker. Every
// failure throws std::runtime_error with the user's text.
namespace mobile_excel_parsers {

// Spreadsheet limits: an XML Index beyond them is refused before anything is made.
inline constexpr qint64 kMaxRows = 1'048'576;
inline constexpr qint64 kMaxColumns = 16'384;
// Documents nested deeper are refused: no data file needs it, and a hostile one stays cheap.
inline constexpr int kMaxDepth = 256;

ExcelParseResult parseAndShapeExcelFile(const QVariantMap &args);
ExcelParseResult parseAndShapeXmlFile(const QVariantMap &args);
// Reads args "filePath" and parses it as an XML data file.
ExcelParseResult parseXmlDataFile(const QVariantMap &args);
// The same on bytes already read.
ExcelParseResult parseXmlDataBytes(const QByteArray &bytes);

// "XML" for an empty name; the name when not taken, else the first free "name (n)" from 2 up.
QString uniqueSheetName(const QStringList &taken, const QString &name);
// Columns "Column_i" of the rows, each padded to the widest row. Throws when the padded
// table would exceed the workbook reader's cell cap.
ExcelSheetColumns rowsToColumns(const std::vector<QStringList> &rows);

}  // namespace mobile_excel_parsers
