#pragma once

// Workbooks for the spreadsheet tests: written by libxlsxwriter (a writer of its own,
// so the reader meets real files) or zipped by hand from XML parts.
#include <archive.h>
#include <archive_entry.h>
#include <xlsxwriter.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace workbook_files {

// Writes a workbook with the given sheets filler; true when the file was written.
inline bool writeXlsx(const QString &path, const std::function<void(lxw_workbook *)> &fill,
                      bool constantMemory = false) {
  lxw_workbook_options options{};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
  if (!book)
    return false;
  fill(book);
  return workbook_close(book) == LXW_NO_ERROR;
}

// A workbook of one sheet of text rows (rows may differ in length).
inline bool writeTextSheet(const QString &path, const char *sheet,
                           const std::vector<std::vector<const char *>> &rows) {
  return writeXlsx(path, [&](lxw_workbook *book) {
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
  });
}

using ZipParts = std::vector<std::pair<QString, QByteArray>>;

// The parts zipped (deflate) in the given order by libarchive.
inline QByteArray zipParts(const ZipParts &parts) {
  size_t total = 1 << 20;
  for (const auto &part : parts)
    total += size_t(part.second.size());
  QByteArray out(qsizetype(total), Qt::Uninitialized);
  size_t used = 0;
  archive *zip = archive_write_new();
  archive_write_set_format_zip(zip);
  archive_write_set_options(zip, "zip:compression=deflate");
  bool ok = archive_write_open_memory(zip, out.data(), total, &used) == ARCHIVE_OK;
  for (const auto &[name, data] : parts) {
    if (!ok)
      break;
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.toUtf8().constData());
    archive_entry_set_size(entry, data.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    ok = archive_write_header(zip, entry) == ARCHIVE_OK &&
         archive_write_data(zip, data.constData(), size_t(data.size())) == data.size();
    archive_entry_free(entry);
  }
  ok = archive_write_close(zip) == ARCHIVE_OK && ok;
  archive_write_free(zip);
  return ok ? out.left(qsizetype(used)) : QByteArray();
}

// The package parts around a workbook part and its sheets (sheet i is
// xl/worksheets/sheet<i+1>.xml), with optional shared strings and styles.
inline ZipParts minimalPackage(const QByteArray &workbookXml, const std::vector<QByteArray> &sheets,
                               const QByteArray &sharedStrings = {}, const QByteArray &styles = {}) {
  ZipParts parts;
  parts.push_back(
      {QStringLiteral("_rels/.rels"),
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"});
  QByteArray rels =
      R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (size_t i = 0; i < sheets.size(); ++i)
    rels +=
        QByteArray(R"(<Relationship Id="rId)") + QByteArray::number(qulonglong(i + 1)) +
        R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet)" +
        QByteArray::number(qulonglong(i + 1)) + R"(.xml"/>)";
  if (!sharedStrings.isEmpty())
    rels +=
        R"(<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
  if (!styles.isEmpty())
    rels +=
        R"(<Relationship Id="rIdT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/>)";
  rels += "</Relationships>";
  parts.push_back({QStringLiteral("xl/workbook.xml"), workbookXml});
  parts.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
  for (size_t i = 0; i < sheets.size(); ++i)
    parts.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i]});
  if (!sharedStrings.isEmpty())
    parts.push_back({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
  if (!styles.isEmpty())
    parts.push_back({QStringLiteral("xl/styles.xml"), styles});
  return parts;
}

// A workbook part naming sheets rId1.. in order.
inline QByteArray workbookXml(const std::vector<const char *> &names, bool date1904 = false) {
  QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
  if (date1904)
    xml += R"(<workbookPr date1904="1"/>)";
  xml += "<sheets>";
  for (size_t i = 0; i < names.size(); ++i)
    xml += QByteArray(R"(<sheet name=")") + names[i] + R"(" sheetId=")" +
           QByteArray::number(qulonglong(i + 1)) + R"(" r:id="rId)" + QByteArray::number(qulonglong(i + 1)) +
           R"("/>)";
  xml += "</sheets></workbook>";
  return xml;
}

inline QByteArray sheetXml(const QByteArray &sheetData) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
         sheetData + "</sheetData></worksheet>";
}

inline bool writeBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace workbook_files
