#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ProductionLogEntry;

// The day's production workbook: one sheet "Sheet1" of text cells, a header row and one
// row per logged label. Read with the project's .xlsx reader, written with
// libxlsxwriter; a file is replaced whole, never left half written.
namespace production_log_workbook {

inline const QString SheetName = QStringLiteral("Sheet1");

// Rows of text cells, row 0 the header.
using Rows = QList<QStringList>;
struct Sheet {
  QString name;
  Rows rows;
};
// Every sheet of a workbook, in order (the log's own is "Sheet1").
using Book = QList<Sheet>;

// The 11 column titles of row 0.
const QStringList &headers();
// The cells of one entry's row, numbered `number` in column 0.
QStringList rowOf(const ProductionLogEntry &entry, int number);
// Puts the titles into row 0, columns 0 to 10 (a row 0 is added when missing).
void ensureHeader(Rows &rows);
// The log's sheet, added when missing.
Rows &logSheet(Book &book);

// Reads the workbook at path. Throws std::runtime_error (the reason) when it cannot be
// read or decoded.
Book readBook(const QString &path);
// Encodes the sheets as xlsx bytes. Throws std::runtime_error.
QByteArray encodeBook(const Book &book);
// Writes the bytes to path + ".tmp", flushes them to disk and renames the file over
// path. Throws std::runtime_error.
void atomicWriteBytes(const QString &path, const QByteArray &bytes);

}  // namespace production_log_workbook
