/*
 * Writes the language tables to an xlsx workbook and reads them back from one. Export makes a
 * title sheet, then one sheet per language after English with number, key, English and translation
 * columns; it builds a draft in a temporary folder and replaces the target at the end. Import
 * picks a sheet and text column by entry number, adjusts keys and line breaks to the English table
 * and yields canonical bytes. Both directions share the column numbers and the sheet prefix, so a
 * change to either no longer fits workbooks exported before.
 */
#include "localization_workbook/localization_workbook.h"

#include "i18n/checker/table_checker.h"
#include "i18n/checker/table_format.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <nlohmann/json.hpp>

namespace localization_workbook {

namespace workbook_rows {

// Column 0 holds the running number, which the import does not read.
constexpr int kKeyColumn = 1;
constexpr int kEnglishColumn = 2;
constexpr int kLanguageColumn = 3;
// The header row, then the entries.
constexpr int kFirstEntryRow = 1;
const QString kSheetPrefix = QStringLiteral("en&");

const QRegularExpression &escapedCharacter() {
  static const QRegularExpression pattern(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  return pattern;
}

QString textOf(const nlohmann::ordered_json &table, const std::string &key) {
  const auto found = table.find(key);
  if (found == table.end() || !found->is_string()) {
    return {};
  }
  return QString::fromStdString(found->get<std::string>());
}

// Writes one text cell; an empty text leaves the cell blank. Returns the writer's error.
lxw_error writeText(lxw_worksheet *sheet, int row, int column, const QString &text) {
  if (text.isEmpty()) {
    return LXW_NO_ERROR;
  }
  const QByteArray utf8 = escapeCellText(text).toUtf8();
  return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
}

QString fillWorkbook(lxw_workbook *book, const Tables &tables) {
  if (!workbook_add_worksheet(book, "Sheet1")) {
    return QStringLiteral("cannot add the title sheet");
  }
  const nlohmann::ordered_json &english = *tables.front().second;
  // Every sheet lists the keys of the completed Chinese table, in its order.
  const nlohmann::ordered_json *rowKeys = tables.size() > 1 ? tables[1].second.get() : &english;
  // Without a zh table the rows follow the second table. A key the chosen table lacks gets no row
  // on any sheet, while one that English or the sheet's language lacks leaves a blank cell.
  for (const auto &[code, table] : tables) {
    if (code == QLatin1String("zh")) {
      rowKeys = table.get();
    }
  }
  for (size_t t = 1; t < tables.size(); ++t) {
    const QString &code = tables[t].first;
    const nlohmann::ordered_json &language = *tables[t].second;
    const QByteArray name = (kSheetPrefix + code).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
    if (!sheet) {
      return QStringLiteral("cannot add the sheet ") + QString::fromUtf8(name);
    }
    lxw_error error = LXW_NO_ERROR;
    const QStringList header{QStringLiteral("No."), QStringLiteral("Parameter Name"), QStringLiteral("en"),
                             code};
    for (int c = 0; c < header.size() && error == LXW_NO_ERROR; ++c) {
      error = writeText(sheet, 0, c, header[c]);
    }
    int row = kFirstEntryRow;
    for (const auto &[key, text] : rowKeys->items()) {
      if (error != LXW_NO_ERROR) {
        break;
      }
      error = worksheet_write_number(sheet, lxw_row_t(row), 0, row, nullptr);
      if (error == LXW_NO_ERROR) {
        error = writeText(sheet, row, kKeyColumn, QString::fromStdString(key));
      }
      if (error == LXW_NO_ERROR) {
        error = writeText(sheet, row, kEnglishColumn, textOf(english, key));
      }
      if (error == LXW_NO_ERROR) {
        error = writeText(sheet, row, kLanguageColumn, textOf(language, key));
      }
      ++row;
    }
    if (error != LXW_NO_ERROR) {
      return QStringLiteral("sheet %1, row %2: %3")
          .arg(QString::fromUtf8(name))
          .arg(row + 1)
          .arg(QString::fromUtf8(lxw_strerror(error)));
    }
  }
  return {};
}

}  // namespace workbook_rows

namespace wr = workbook_rows;

QString escapeCellText(const QString &text) {
  // Control characters the writer escapes itself; a literal escape sequence would read
  // back as the character it names, so its underscore is escaped.
  QString out = text;
  // The text _x000D_ is stored as _x005F_x000D_: a reader turns _x005F_ into an underscore and
  // leaves the rest as plain text.
  out.replace(wr::escapedCharacter(), QStringLiteral("_x005F_x\\1_"));
  return out;
}

QString exportWorkbook(const QString &path, const Tables &tables) {
  if (tables.empty() || !tables.front().second) {
    return QStringLiteral("no language tables");
  }
  // The writer needs a file name of its own; the workbook replaces the target whole
  // only once it is complete.
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    return QStringLiteral("cannot make a temporary folder: ") + scratch.errorString();
  }
  const QString draft = scratch.filePath(QStringLiteral("workbook.xlsx"));
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  const QByteArray tmpdir = QFile::encodeName(scratch.path());
  // Only the pointer is stored, so tmpdir must stay alive until workbook_close.
  options.tmpdir = const_cast<char *>(tmpdir.constData());
  lxw_workbook *book = workbook_new_opt(QFile::encodeName(draft).constData(), &options);
  if (!book) {
    return QStringLiteral("cannot start the workbook");
  }
  const QString filled = wr::fillWorkbook(book, tables);
  // Closed even when filling failed, because this call also frees the book; the filling error is
  // then reported first.
  const lxw_error closed = workbook_close(book);
  if (!filled.isEmpty()) {
    return filled;
  }
  if (closed != LXW_NO_ERROR) {
    return QString::fromUtf8(lxw_strerror(closed));
  }
  QFile written(draft);
  if (!written.open(QIODevice::ReadOnly)) {
    return written.errorString();
  }
  QSaveFile target(path);
  // QSaveFile writes to a temporary file and renames it on commit, so a failure before that leaves
  // an existing target untouched.
  if (!target.open(QIODevice::WriteOnly) || target.write(written.readAll()) < 0 || !target.commit()) {
    return target.errorString();
  }
  return {};
}

QString entryOfSheet(const QString &sheetName) {
  QString entry = sheetName;
  // en&zh gives ZH; a sheet named without the prefix gives its own name in capitals.
  entry.remove(wr::kSheetPrefix);
  return entry.toUpper();
}

QStringList entriesOf(const QStringList &sheetNames) {
  QStringList entries{QStringLiteral("EN")};
  // Sheet 0 is the title page, so entry n stands for sheet n, and EN takes place 0 because English
  // has no sheet of its own.
  for (int i = 1; i < kEntryCount && i < sheetNames.size(); ++i) {
    entries << entryOfSheet(sheetNames[i]);
  }
  return entries;
}

QStringList sheetNamesOf(const xlsx_reader::Workbook &book) {
  QStringList names;
  for (const xlsx_reader::Table &table : book.tables) {
    names << table.name;
  }
  return names;
}

QString refusalOf(const xlsx_reader::Workbook &book) {
  if (book.tables.size() >= size_t(kMinimumSheets)) {
    return {};
  }
  const QStringList names = sheetNamesOf(book);
  // The sheet names are filled in last, so a percent sign and digit within a name is not taken for
  // a placeholder.
  return QStringLiteral("工作簿至少需要 %1 个工作表（说明页和 3 个语言页），此文件只有 %2 个：%3")
      .arg(kMinimumSheets)
      .arg(names.size())
      .arg(names.isEmpty() ? QStringLiteral("（无）") : names.join(QStringLiteral("、")));
}

namespace {

QString withEnglishLineBreaks(const QString &text, const nlohmann::ordered_json &english,
                              const std::string &key) {
  // Spreadsheet programs store a cell's line breaks as they please (LibreOffice Calc
  // saves bare line feeds): where the English text breaks its lines with CR LF, the
  // translation's bare line feeds are CR LF too.
  if (!text.contains(QLatin1Char('\n')) || !english.contains(key) ||
      !wr::textOf(english, key).contains(QLatin1String("\r\n"))) {
    return text;
  }
  QString restored = text;
  // Existing CR LF pairs are reduced first, or the second step would double their CR: with one CR
  // LF and one bare LF in the text, both breaks come out as CR LF.
  restored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  restored.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return restored;
}

}  // namespace

ImportedTable importSheet(const xlsx_reader::Workbook &book, int entry,
                          const nlohmann::ordered_json &english) {
  ImportedTable result;
  // Entry 0 is English, read from column 2 of the first language sheet; entry 2 reads column 3 of
  // sheet 2. A workbook without the wanted sheet yields an empty result.
  const int sheetIndex = std::max(entry, 1);
  if (sheetIndex >= int(book.tables.size())) {
    return result;
  }
  const xlsx_reader::Table &sheet = book.tables[size_t(sheetIndex)];
  result.code = entry == 0 ? QStringLiteral("EN") : entryOfSheet(sheet.name);
  const int textColumn = entry == 0 ? wr::kEnglishColumn : wr::kLanguageColumn;
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (int row = wr::kFirstEntryRow; row < sheet.rowCount; ++row) {
    const QString cell = sheet.cell(row, wr::kKeyColumn);
    // Blanks at a key's ends belong to it where English has the key so; elsewhere
    // they are a translator's slip.
    QString key = cell;
    // A key with a blank at its end stays so if English has that very key, and is trimmed
    // otherwise. A key English lacks altogether can still enter the table.
    if (!english.contains(key.toStdString())) {
      key = cell.trimmed();
    }
    if (key.trimmed().isEmpty()) {
      continue;
    }
    const std::string k = key.toStdString();
    const QString text = withEnglishLineBreaks(sheet.cell(row, textColumn), english, k);
    // An untranslated row must not hide the English text behind an empty one.
    if (text.isEmpty() && !(english.contains(k) && wr::textOf(english, k).isEmpty())) {
      // Counts rows with a key but no text; one whose English text is itself empty is not skipped
      // but stored empty.
      ++result.emptySkipped;
      continue;
    }
    // A repeated key takes the text of its last row that was not skipped and counts once in
    // entries.
    table[k] = text.toStdString();
  }
  const QString code = result.code.toLower();
  result.entries = int(table.size());
  result.bytes = i18n::canonicalBytes(i18n::ordered(code, table, english, i18n::areaKeys()));
  return result;
}

}  // namespace localization_workbook
