#pragma once

// Workbooks for the translation workbook tests, written with libxlsxwriter (a writer
// of its own, as translators' spreadsheets are), and read with the program's reader.
#include "label_editor/repositories/xlsx_reader.h"

#include <QFile>
#include <QString>

#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace localization_test {

struct Sheet {
  std::string name;
  std::vector<std::vector<std::string>> rows;  // an empty text leaves the cell blank
};

inline bool writeSheets(const QString &path, const std::vector<Sheet> &sheets) {
  QFile::remove(path);
  lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
  if (!book) {
    return false;
  }
  for (const Sheet &sheet : sheets) {
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.c_str());
    for (size_t r = 0; ws && r < sheet.rows.size(); ++r) {
      for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
        if (!sheet.rows[r][c].empty()) {
          worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), sheet.rows[r][c].c_str(), nullptr);
        }
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

inline xlsx_reader::Workbook readWorkbook(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return xlsx_reader::read(file.readAll());
}

}  // namespace localization_test
