// The day's production workbook: decoding, encoding and the safe replacement.
#include "visual_check/production_log_workbook.h"

#include "label_editor/repositories/xlsx_reader.h"
#include "visual_check/production_log_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

namespace production_log_workbook {

namespace {

// Every failure raised in this file goes through here; [[noreturn]] tells the compiler that code
// after a call is reached only when the check passed.
[[noreturn]] void fail(const QString &reason) {
  throw std::runtime_error(reason.toStdString());
}

// A character XML cannot carry, and a literal "_xHHHH_", stored as the reader expects.
QString escapedCell(const QString &text) {
  // Text that already looks like an escape is protected first: "_x0041_" becomes "_x005F_x0041_",
  // which decodes back to the original text and not to "A". Done after the loop below, this step
  // would also alter the escapes the loop makes.
  static const QRegularExpression literal(QStringLiteral("(_x[0-9A-Fa-f]{4}_)"));
  QString out = text;
  out.replace(literal, QStringLiteral("_x005F\\1"));
  // Runs from the end because one character grows to seven (a carriage return becomes "_x000D_");
  // the positions still to be visited do not shift.
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    const char16_t c = out[i].unicode();
    if (c < 0x20 && c != u'\t' && c != u'\n')
      out.replace(i, 1, QString::asprintf("_x%04X_", unsigned(c)));
  }
  return out;
}

}  // namespace

// The order here is the column order of the sheet. rowOf lists its cells in the same order, so a
// new or moved title needs the same change there.
const QStringList &headers() {
  static const QStringList titles{QStringLiteral("No."),
                                  QStringLiteral("Name"),
                                  QStringLiteral("Work Order"),
                                  QStringLiteral("Barcode Content"),
                                  QStringLiteral("Vision Result"),
                                  QStringLiteral("Manual Result"),
                                  QStringLiteral("Inspection Time"),
                                  QStringLiteral("Remark"),
                                  QStringLiteral("OCR Result"),
                                  QStringLiteral("Content Check"),
                                  QStringLiteral("Shift Check")};
  return titles;
}

// Column 0 takes the caller's number, not entry.index. The OCR verdict goes to column 8, behind
// the remark, and not next to the vision result.
QStringList rowOf(const ProductionLogEntry &entry, int number) {
  // "content_check" and "shift_check" are set by nothing: their cells stay empty.
  return {QString::number(number),
          entry.name,
          entry.productOrder,
          entry.barcode,
          entry.result,
          entry.manualResult,
          entry.time,
          entry.remark,
          entry.ocrResult,
          QString(),
          QString()};
}

// Row 0 is taken to be the header: its first 11 cells are overwritten whatever they hold, while
// cells further right and the other rows stay.
void ensureHeader(Rows &rows) {
  if (rows.isEmpty())
    rows.append(QStringList());
  QStringList &header = rows.first();
  while (header.size() < headers().size())
    header.append(QString());
  for (qsizetype c = 0; c < headers().size(); ++c)
    header[c] = headers()[c];
}

// The first sheet with the name is used. The returned reference points into book, so it must not
// be kept across a change to the list of sheets, which can move them.
Rows &logSheet(Book &book) {
  for (Sheet &sheet : book)
    if (sheet.name == SheetName)
      return sheet.rows;
  book.append({SheetName, {}});
  return book.last().rows;
}

Book readBook(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("cannot open ") + path + QStringLiteral(": ") + file.errorString());
  xlsx_reader::Workbook workbook;
  // Only the reader's own error is turned into the runtime_error that callers expect, with the
  // path added to its reason.
  try {
    workbook = xlsx_reader::read(file.readAll());
  } catch (const xlsx_reader::ReadError &e) {
    fail(QStringLiteral("cannot decode ") + path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  Book book;
  for (const xlsx_reader::Table &table : workbook.tables) {
    Sheet sheet{table.name, {}};
    sheet.rows.reserve(table.rowCount);
    for (int r = 0; r < table.rowCount; ++r) {
      QStringList row;
      row.reserve(qsizetype(table.columns.size()));
      for (int c = 0; c < int(table.columns.size()); ++c)
        row.append(table.cell(r, c));
      // Trailing empty cells carry nothing.
      while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
      // Rows come back with different lengths (a rowOf row whose last two cells are empty has at
      // most 9), so check the size before indexing. A blank row is still added, which keeps row r
      // at position r.
      sheet.rows.append(row);
    }
    book.append(sheet);
  }
  return book;
}

QByteArray encodeBook(const Book &book) {
  // The writer needs a file of its own; its bytes are handed back.
  QTemporaryDir scratch;
  // The folder and all in it are removed when scratch goes out of scope, on a throw as well.
  if (!scratch.isValid())
    fail(QStringLiteral("cannot make a temporary folder: ") + scratch.errorString());
  const QString draft = scratch.filePath(QStringLiteral("book.xlsx"));
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  // Held in a variable because options.tmpdir is a bare pointer: the bytes of a temporary would be
  // gone before workbook_new_opt reads them.
  const QByteArray tmpdir = QFile::encodeName(scratch.path());
  options.tmpdir = const_cast<char *>(tmpdir.constData());
  lxw_workbook *writer = workbook_new_opt(QFile::encodeName(draft).constData(), &options);
  if (!writer)
    fail(QStringLiteral("cannot start the workbook"));
  // A failure inside the loops is noted here instead of thrown, because workbook_close must still
  // run to free the writer.
  QString error;
  for (const Sheet &sheet : book) {
    const QByteArray name = sheet.name.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(writer, name.constData());
    if (!ws) {
      error = QStringLiteral("cannot add the sheet ") + sheet.name;
      break;
    }
    for (qsizetype r = 0; r < sheet.rows.size() && error.isEmpty(); ++r) {
      const QStringList &row = sheet.rows[r];
      for (qsizetype c = 0; c < row.size(); ++c) {
        // Empty cells are not stored, but the column number still counts them, so later cells keep
        // their place.
        if (row[c].isEmpty())
          continue;
        const QByteArray utf8 = escapedCell(row[c]).toUtf8();
        const lxw_error wrote =
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), utf8.constData(), nullptr);
        if (wrote != LXW_NO_ERROR) {
          error = QString::fromUtf8(lxw_strerror(wrote));
          break;
        }
      }
    }
    if (!error.isEmpty())
      break;
  }
  // Writes the draft and frees the writer, so it runs after a failed cell too. The noted error is
  // reported first, as it came earlier.
  const lxw_error closed = workbook_close(writer);
  if (!error.isEmpty())
    fail(error);
  if (closed != LXW_NO_ERROR)
    fail(QString::fromUtf8(lxw_strerror(closed)));
  QFile written(draft);
  if (!written.open(QIODevice::ReadOnly))
    fail(written.errorString());
  // The bytes are read before scratch is destroyed and takes the draft with it.
  return written.readAll();
}

void atomicWriteBytes(const QString &path, const QByteArray &bytes) {
  // The temporary file lies beside the target because rename() cannot cross file systems. Its name
  // is fixed, so two writes to the same path must not overlap.
  const QString tmp = path + QStringLiteral(".tmp");
  {
    QFile out(tmp);
    // A leftover from a write cut short is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      fail(QStringLiteral("cannot write ") + tmp + QStringLiteral(": ") + out.errorString());
    // The order matters: flush() hands Qt's buffer to the system, then fsync() forces it to disk,
    // all before the rename. Otherwise a power cut could leave the final name on incomplete
    // content.
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0) {
      // Taken before close(), which can reset the error.
      const QString reason = out.errorString();
      out.close();
      QFile::remove(tmp);
      fail(QStringLiteral("cannot write ") + tmp + QStringLiteral(": ") + reason);
    }
  }
  // rename() replaces the old file in one step: a reader sees the old or the new one.
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
    // After a failed rename the old file is still in place; only the draft is removed.
    QFile::remove(tmp);
    fail(QStringLiteral("cannot rename ") + tmp + QStringLiteral(" to ") + path);
  }
}

}  // namespace production_log_workbook
