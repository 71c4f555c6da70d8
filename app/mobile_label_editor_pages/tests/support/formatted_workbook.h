#pragma once

// A workbook as people keep one: its first sheet hidden, the sheet it opens on the
// third, and one column of cells shown by their number formats (a date, a percentage,
// fixed decimals, a time) under a header.

#include <xlsxwriter.h>

#include <QString>
#include <QStringList>

namespace formatted_workbook {

// The sheets the workbook offers (the hidden first one is not among them) and the one
// it opens on.
inline QStringList visibleSheets() {
  return {QStringLiteral("Notes"), QStringLiteral("Shown")};
}
inline QString openingSheet() {
  return QStringLiteral("Shown");
}
// What the opening sheet shows in its column, record by record.
inline QStringList shownTexts() {
  return {QStringLiteral("29.03.2026"), QStringLiteral("12.50%"), QStringLiteral("3.14"),
          QStringLiteral("13:45:30")};
}

inline bool write(const QString &path) {
  lxw_workbook *book = workbook_new(path.toUtf8().constData());
  if (!book)
    return false;
  lxw_worksheet *secret = workbook_add_worksheet(book, "Secret");
  worksheet_write_string(secret, 0, 0, "Hidden", nullptr);
  worksheet_write_string(secret, 1, 0, "never offered", nullptr);
  lxw_worksheet *notes = workbook_add_worksheet(book, "Notes");
  worksheet_write_string(notes, 0, 0, "Note", nullptr);
  worksheet_write_string(notes, 1, 0, "keep dry", nullptr);
  lxw_worksheet *shown = workbook_add_worksheet(book, "Shown");
  const struct {
    const char *format;
    double value;
  } cells[] = {
      {"dd.mm.yyyy", 46110},  // 2026-03-29
      {"0.00%", 0.125},
      {"0.00", 3.14159265358979},
      {"hh:mm:ss", 49530.0 / 86400.0},  // 13:45:30
  };
  worksheet_write_string(shown, 0, 0, "Value", nullptr);
  lxw_row_t row = 1;
  for (const auto &cell : cells) {
    lxw_format *format = workbook_add_format(book);
    format_set_num_format(format, cell.format);
    worksheet_write_number(shown, row++, 0, cell.value, format);
  }
  worksheet_activate(shown);
  worksheet_hide(secret);
  return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace formatted_workbook
