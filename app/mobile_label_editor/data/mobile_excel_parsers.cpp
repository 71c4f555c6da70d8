#include "mobile_label_editor/data/mobile_excel_parsers.h"

#include "i18n/app_localization.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace mobile_excel_parsers {
namespace {

// The document as a tree of elements by index, children and text pieces linked in
// lists so that a file of many small records costs no allocation per element; a text
// piece keeps how many child elements come before it, so inner texts follow document
// order.
struct XmlElement {
  QString name;  // local part
  int attributesBegin = 0;
  int attributesEnd = 0;
  int firstChild = -1;
  int lastChild = -1;
  int nextSibling = -1;
  int childCount = 0;
  int firstText = -1;
  int lastText = -1;
};

struct XmlText {
  int childrenBefore = 0;
  int next = -1;
  QString text;
};

struct XmlDocument {
  std::vector<XmlElement> elements;
  std::vector<XmlText> texts;
  std::vector<std::pair<QString, QString>> attributes;
  int root = -1;
  const XmlElement &at(int index) const { return elements[size_t(index)]; }
  template <typename Visit>
  void forEachChild(int index, Visit &&visit) const {
    for (int child = at(index).firstChild; child >= 0; child = at(child).nextSibling) {
      visit(child);
    }
  }
};

[[noreturn]] void failWith(const char *key, const i18n::TextParams &params = {}) {
  throw std::invalid_argument(i18n::tr(QString::fromLatin1(key), params).toStdString());
}

[[noreturn]] void failParse(const QString &reason) {
  failWith("mobileExcelXmlParseFailed", {{QStringLiteral("error"), reason}});
}

// Element and attribute names repeat endlessly; one shared string per distinct name.
class NameTable {
 public:
  QString intern(QStringView name) {
    for (const QString &known : _names) {
      if (known == name) {
        return known;
      }
    }
    QString made = name.toString();
    if (_names.size() < 512) {
      _names.push_back(made);
    }
    return made;
  }

 private:
  std::vector<QString> _names;
};

XmlDocument readDocument(const QString &text) {
  QXmlStreamReader reader(text);
  XmlDocument document;
  NameTable names;
  NameTable whitespace;
  std::vector<int> open;
  // A generous guess of the elements and text pieces (an element takes 16 characters or
  // more), so the lists rarely move; the untouched room costs no memory.
  document.elements.reserve(size_t(text.size() / 16));
  document.texts.reserve(size_t(text.size() / 16));
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        // Declarations bring entities; data files from outside never need them.
        failParse(QStringLiteral("DTD not allowed (line %1, column %2)")
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber()));
      case QXmlStreamReader::EntityReference:
        failParse(QStringLiteral("entity not allowed (line %1, column %2)")
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber()));
      case QXmlStreamReader::StartElement: {
        if (int(open.size()) >= kMaxDepth) {
          failParse(QStringLiteral("elements nested deeper than %1 (line %2, column %3)")
                        .arg(kMaxDepth)
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber()));
        }
        const int index = int(document.elements.size());
        XmlElement element;
        element.name = names.intern(reader.name());
        element.attributesBegin = int(document.attributes.size());
        // Iterated as const: a mutable walk would copy the reader's list each time.
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &attribute : std::as_const(attributes)) {
          document.attributes.emplace_back(names.intern(attribute.name()), attribute.value().toString());
        }
        element.attributesEnd = int(document.attributes.size());
        document.elements.push_back(std::move(element));
        if (open.empty()) {
          document.root = index;
        } else {
          XmlElement &parent = document.elements[size_t(open.back())];
          (parent.lastChild >= 0 ? document.elements[size_t(parent.lastChild)].nextSibling
                                 : parent.firstChild) = index;
          parent.lastChild = index;
          ++parent.childCount;
        }
        open.push_back(index);
        break;
      }
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // The root's own text is never asked for (the root is no record and no cell),
        // so the text between records is not kept.
        if (open.size() > 1) {
          XmlElement &element = document.elements[size_t(open.back())];
          const int index = int(document.texts.size());
          // Indentation repeats as often as names do; it is shared the same way.
          document.texts.push_back(
              XmlText{element.childCount, -1,
                      reader.isWhitespace() ? whitespace.intern(reader.text()) : reader.text().toString()});
          (element.lastText >= 0 ? document.texts[size_t(element.lastText)].next : element.firstText) = index;
          element.lastText = index;
        }
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    failParse(QStringLiteral("%1 (line %2, column %3)")
                  .arg(reader.errorString())
                  .arg(reader.lineNumber())
                  .arg(reader.columnNumber()));
  }
  return document;
}

void appendInnerText(const XmlDocument &document, int index, QString &out) {
  const XmlElement &element = document.at(index);
  int text = element.firstText;
  const auto textsBefore = [&](int children) {
    for (; text >= 0 && document.texts[size_t(text)].childrenBefore == children;
         text = document.texts[size_t(text)].next) {
      out += document.texts[size_t(text)].text;
    }
  };
  int before = 0;
  document.forEachChild(index, [&](int child) {
    textsBefore(before++);
    appendInnerText(document, child, out);
  });
  textsBefore(before);
}

QString trimmedInnerText(const XmlDocument &document, int index) {
  const XmlElement &element = document.at(index);
  if (element.childCount == 0 && element.firstText >= 0 && element.firstText == element.lastText) {
    return document.texts[size_t(element.firstText)].text.trimmed();
  }
  QString text;
  appendInnerText(document, index, text);
  return text.trimmed();
}

std::optional<QString> attrByLocalName(const XmlDocument &document, const XmlElement &element,
                                       QLatin1String name) {
  for (int i = element.attributesBegin; i < element.attributesEnd; ++i) {
    if (document.attributes[size_t(i)].first == name) {
      return document.attributes[size_t(i)].second;
    }
  }
  return std::nullopt;
}

int firstChildNamed(const XmlDocument &document, int index, QLatin1String name) {
  for (int child = document.at(index).firstChild; child >= 0; child = document.at(child).nextSibling) {
    if (document.at(child).name == name) {
      return child;
    }
  }
  return -1;
}

void collectDescendants(const XmlDocument &document, int index,
                        const std::function<bool(const XmlElement &)> &match, std::vector<int> &out) {
  document.forEachChild(index, [&](int child) {
    if (match(document.at(child))) {
      out.push_back(child);
    }
    collectDescendants(document, child, match, out);
  });
}

// An Index attribute moves the next position forward, never back; a value beyond the
// spreadsheet's limit is refused before any padding is made.
std::optional<qint64> forwardIndex(const XmlDocument &document, const XmlElement &element, qint64 next,
                                   qint64 limit, const char *what) {
  const auto text = attrByLocalName(document, element, QLatin1String("Index"));
  if (!text) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 index = text->trimmed().toLongLong(&ok);
  if (!ok || index <= next) {
    return std::nullopt;
  }
  if (index > limit) {
    failParse(QStringLiteral("%1 index %2 is beyond the spreadsheet limit of %3")
                  .arg(QString::fromLatin1(what))
                  .arg(index)
                  .arg(limit));
  }
  return index;
}

bool isSpreadsheetXml(const XmlDocument &document) {
  if (document.at(document.root).name != QLatin1String("Workbook")) {
    return false;
  }
  std::vector<int> sheets;
  collectDescendants(
      document, document.root, [](const XmlElement &e) { return e.name == QLatin1String("Worksheet"); },
      sheets);
  return !sheets.empty();
}

XmlSheets parseSpreadsheetXml(const XmlDocument &document) {
  std::vector<int> worksheets;
  collectDescendants(
      document, document.root, [](const XmlElement &e) { return e.name == QLatin1String("Worksheet"); },
      worksheets);
  XmlSheets sheets;
  int counter = 0;
  for (const int worksheet : worksheets) {
    ++counter;
    const XmlElement &sheet = document.at(worksheet);
    const QString name = attrByLocalName(document, sheet, QLatin1String("Name"))
                             .value_or(QStringLiteral("Sheet") + QString::number(counter));
    const int table = firstChildNamed(document, worksheet, QLatin1String("Table"));
    if (table < 0) {
      continue;
    }
    std::vector<QStringList> rows;
    qint64 nextRow = 1;
    document.forEachChild(table, [&](int rowIndex) {
      const XmlElement &row = document.at(rowIndex);
      if (row.name != QLatin1String("Row")) {
        return;
      }
      if (const auto index = forwardIndex(document, row, nextRow, kMaxRows, "Row")) {
        rows.resize(rows.size() + size_t(*index - nextRow));
        nextRow = *index;
      }
      QStringList cells;
      qint64 nextCell = 1;
      document.forEachChild(rowIndex, [&](int cellIndex) {
        const XmlElement &cell = document.at(cellIndex);
        if (cell.name != QLatin1String("Cell")) {
          return;
        }
        if (const auto index = forwardIndex(document, cell, nextCell, kMaxColumns, "Cell")) {
          for (; nextCell < *index; ++nextCell) {
            cells.append(QString());
          }
        }
        const int data = firstChildNamed(document, cellIndex, QLatin1String("Data"));
        cells.append(trimmedInnerText(document, data >= 0 ? data : cellIndex));
        ++nextCell;
      });
      rows.push_back(std::move(cells));
      ++nextRow;
    });
    if (!rows.empty()) {
      QString unique = uniqueSheetName(sheets, name);
      sheets.emplace_back(std::move(unique), std::move(rows));
    }
  }
  return sheets;
}

std::vector<int> detectGenericRows(const XmlDocument &document, int root) {
  std::vector<int> children;
  children.reserve(size_t(document.at(root).childCount));
  document.forEachChild(root, [&](int child) { children.push_back(child); });
  if (children.empty()) {
    return {};
  }
  QHash<QString, int> counts;
  for (const int child : children) {
    ++counts[document.at(child).name];
  }
  std::vector<int> records;
  for (const int child : children) {
    if (counts.value(document.at(child).name) > 1) {
      records.push_back(child);
    }
  }
  if (!records.empty()) {
    return records;
  }
  collectDescendants(
      document, root,
      [](const XmlElement &e) { return e.name.compare(QLatin1String("row"), Qt::CaseInsensitive) == 0; },
      records);
  return records.empty() ? children : records;
}

using Fields = std::vector<std::pair<QString, QString>>;

void setField(Fields &fields, const QString &name, QString text) {
  for (auto &field : fields) {
    if (field.first == name) {
      field.second = std::move(text);
      return;
    }
  }
  fields.emplace_back(name, std::move(text));
}

Fields flattenGenericRow(const XmlDocument &document, int record) {
  const XmlElement &element = document.at(record);
  Fields fields;
  fields.reserve(size_t(element.attributesEnd - element.attributesBegin + element.childCount));
  for (int i = element.attributesBegin; i < element.attributesEnd; ++i) {
    setField(fields, QLatin1Char('@') + document.attributes[size_t(i)].first,
             document.attributes[size_t(i)].second);
  }
  document.forEachChild(record, [&](int child) {
    const XmlElement &field = document.at(child);
    if (field.childCount == 0) {
      setField(fields, field.name, trimmedInnerText(document, child));
      return;
    }
    document.forEachChild(child, [&](int grandchild) {
      setField(fields, field.name + QLatin1Char('.') + document.at(grandchild).name,
               trimmedInnerText(document, grandchild));
    });
  });
  if (fields.empty()) {
    QString own = trimmedInnerText(document, record);
    if (!own.isEmpty()) {
      fields.emplace_back(element.name, std::move(own));
    }
  }
  return fields;
}

bool allEmpty(const Fields &fields) {
  return std::all_of(fields.begin(), fields.end(), [](const auto &field) { return field.second.isEmpty(); });
}

XmlSheets parseGenericXml(const XmlDocument &document) {
  QStringList headers;
  std::vector<Fields> kept;
  const std::vector<int> records = detectGenericRows(document, document.root);
  kept.reserve(records.size());
  for (const int record : records) {
    Fields fields = flattenGenericRow(document, record);
    // A record with nothing in it is no record: it adds no row and no header.
    if (allEmpty(fields)) {
      continue;
    }
    for (const auto &field : fields) {
      if (!headers.contains(field.first)) {
        headers.append(field.first);
      }
    }
    kept.push_back(std::move(fields));
  }
  if (headers.isEmpty() || kept.empty()) {
    return {};
  }
  std::vector<QStringList> rows;
  rows.reserve(kept.size() + 1);
  rows.push_back(headers);
  for (const Fields &fields : kept) {
    QStringList row;
    row.reserve(headers.size());
    for (const QString &header : headers) {
      const auto found = std::find_if(fields.begin(), fields.end(),
                                      [&](const auto &field) { return field.first == header; });
      row.append(found == fields.end() ? QString() : found->second);
    }
    rows.push_back(std::move(row));
  }
  XmlSheets sheets;
  sheets.emplace_back(uniqueSheetName(sheets, document.at(document.root).name), std::move(rows));
  return sheets;
}

qsizetype widestRow(const std::vector<QStringList> &rows) {
  qsizetype width = 0;
  for (const QStringList &row : rows) {
    width = std::max(width, row.size());
  }
  return width;
}

}  // namespace

QString uniqueSheetName(const XmlSheets &sheets, const QString &name) {
  const QString base = name.isEmpty() ? QStringLiteral("XML") : name;
  const auto taken = [&](const QString &candidate) {
    return std::any_of(sheets.begin(), sheets.end(),
                       [&](const auto &sheet) { return sheet.first == candidate; });
  };
  if (!taken(base)) {
    return base;
  }
  for (int n = 2;; ++n) {
    QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    if (!taken(candidate)) {
      return candidate;
    }
  }
}

ExcelSheetColumns rowsToColumns(const std::vector<QStringList> &rows) {
  const qsizetype width = widestRow(rows);
  if (qint64(width) * qint64(rows.size()) > xlsx_reader::ReaderLimits{}.maxCells) {
    failParse(QStringLiteral("%1 rows of %2 cells exceed the limit of %3 cells")
                  .arg(rows.size())
                  .arg(width)
                  .arg(xlsx_reader::ReaderLimits{}.maxCells));
  }
  ExcelSheetColumns columns;
  for (qsizetype i = 0; i < width; ++i) {
    QStringList cells;
    cells.reserve(qsizetype(rows.size()));
    for (const QStringList &row : rows) {
      cells.append(i < row.size() ? row[i] : QString());
    }
    columns.insert(QStringLiteral("Column_") + QString::number(i), std::move(cells));
  }
  return columns;
}

ExcelParseResult parseXmlDataBytes(const QByteArray &bytes) {
  if (bytes.isEmpty()) {
    failWith("mobileExcelFileEmpty");
  }
  // Malformed sequences become U+FFFD; a byte order mark is no content.
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) {
    text.remove(0, 1);
  }
  const XmlDocument document = readDocument(text);
  if (document.root < 0) {
    failParse(QStringLiteral("no root element"));
  }
  const XmlSheets sheets =
      isSpreadsheetXml(document) ? parseSpreadsheetXml(document) : parseGenericXml(document);
  // The padded tables together stay within the cap xlsx and CSV tables share.
  qint64 cells = 0;
  for (const auto &[name, rows] : sheets) {
    cells += qint64(widestRow(rows)) * qint64(rows.size());
  }
  if (cells > xlsx_reader::ReaderLimits{}.maxCells) {
    failParse(QStringLiteral("the sheets' %1 cells exceed the limit of %2 cells")
                  .arg(cells)
                  .arg(xlsx_reader::ReaderLimits{}.maxCells));
  }
  ExcelParseResult result;
  for (const auto &[name, rows] : sheets) {
    if (rows.empty()) {
      continue;
    }
    result.allSheetsData.insert(name, rowsToColumns(rows));
    result.sheetNames.append(name);
    result.actualRowCounts.insert(name, int(rows.size()));
  }
  if (result.sheetNames.isEmpty()) {
    failWith("mobileExcelXmlNoRows");
  }
  result.sheetCount = int(result.sheetNames.size());
  return result;
}

ExcelParseResult parseXmlDataFile(const QVariantMap &args) {
  QFile file(args.value(QStringLiteral("filePath")).toString());
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(file.errorString().toStdString());
  }
  // The whole file is read; beyond what the workbook reader inflates for one part it is
  // refused unread.
  if (file.size() > xlsx_reader::ReaderLimits{}.maxEntryBytes) {
    failParse(QStringLiteral("the file's %1 bytes exceed the limit of %2 bytes")
                  .arg(file.size())
                  .arg(xlsx_reader::ReaderLimits{}.maxEntryBytes));
  }
  return parseXmlDataBytes(file.readAll());
}

ExcelParseResult parseAndShapeXmlFile(const QVariantMap &args) {
  return parseXmlDataFile(args);
}

ExcelParseResult parseAndShapeExcelFile(const QVariantMap &args) {
  return parseExcelFile(args);
}

}  // namespace mobile_excel_parsers
