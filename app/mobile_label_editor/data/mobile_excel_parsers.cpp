#include "mobile_label_editor/data/mobile_excel_parsers.h"

#include "i18n/app_localization.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace mobile_excel_parsers {
namespace {

// The names the spreadsheet form looks for, taken into the name table first so that
// they are compared as numbers.
enum KnownName : int { kWorkbook, kWorksheet, kTable, kRow, kCell, kData, kIndex, kName };
constexpr const char *kKnownNames[] = {"Workbook", "Worksheet", "Table", "Row",
                                       "Cell",     "Data",      "Index", "Name"};

// The document as a flat tree of elements in document order, each name a number into
// one table. Every text piece inside the root's children is appended to one buffer in
// document order, so an element's inner text (the text and CDATA of its whole subtree)
// is one slice of it: reading makes no allocation per element, attribute or text.
struct XmlElement {
  int name = -1;
  int attributesBegin = 0;
  int attributesEnd = 0;
  int firstChild = -1;
  int nextSibling = -1;
  int childCount = 0;
  int textBegin = 0;
  int textEnd = 0;
};

struct XmlAttribute {
  int name = -1;
  int valueBegin = 0;
  int valueLength = 0;
};

struct XmlDocument {
  std::vector<QString> names;
  std::vector<XmlElement> elements;
  std::vector<XmlAttribute> attributes;
  QString text;
  QString attributeText;
  int root = -1;

  const XmlElement &at(int index) const { return elements[size_t(index)]; }
  template <typename Visit>
  void forEachChild(int index, Visit &&visit) const {
    for (int child = at(index).firstChild; child >= 0; child = at(child).nextSibling) {
      visit(child);
    }
  }
  QStringView innerText(int index) const {
    const XmlElement &element = at(index);
    return QStringView(text).sliced(element.textBegin, element.textEnd - element.textBegin);
  }
  QStringView value(int attribute) const {
    const XmlAttribute &a = attributes[size_t(attribute)];
    return QStringView(attributeText).sliced(a.valueBegin, a.valueLength);
  }
  // The element's attribute with the local name, or -1.
  int attribute(int index, int name) const {
    const XmlElement &element = at(index);
    for (int i = element.attributesBegin; i < element.attributesEnd; ++i) {
      if (attributes[size_t(i)].name == name) {
        return i;
      }
    }
    return -1;
  }
  int firstChildNamed(int index, int name) const {
    for (int child = at(index).firstChild; child >= 0; child = at(child).nextSibling) {
      if (at(child).name == name) {
        return child;
      }
    }
    return -1;
  }
  QString trimmedInnerText(int index) const { return innerText(index).trimmed().toString(); }
};

[[noreturn]] void failWith(const char *key, const i18n::TextParams &params = {}) {
  throw std::invalid_argument(i18n::tr(QString::fromLatin1(key), params).toStdString());
}

[[noreturn]] void failParse(const QString &reason) {
  failWith("mobileExcelXmlParseFailed", {{QStringLiteral("error"), reason}});
}

// The padded tables together stay within the cap xlsx and CSV tables share; checked
// before any cell is made.
void checkCellCap(qint64 cells) {
  if (cells > xlsx_reader::ReaderLimits{}.maxCells) {
    failParse(QStringLiteral("the sheets' %1 cells exceed the limit of %2 cells")
                  .arg(cells)
                  .arg(xlsx_reader::ReaderLimits{}.maxCells));
  }
}

// Element and attribute names repeat endlessly: each distinct name is kept once and
// known by its number. Records repeat their children's order, so the element name that
// followed the previous element's name last time is tried before the table.
class NameTable {
 public:
  explicit NameTable(std::vector<QString> &names) : _names(names) {
    for (const char *known : kKnownNames) {
      add(QString::fromLatin1(known));
    }
  }

  int intern(QStringView name) {
    const auto found = _byName.constFind(name);
    return found != _byName.constEnd() ? *found : add(name.toString());
  }

  int internElement(QStringView name) {
    if (_previous >= 0) {
      const int guess = _followedBy[size_t(_previous)];
      if (guess >= 0 && _names[size_t(guess)] == name) {
        return _previous = guess;
      }
    }
    const int id = intern(name);
    if (_previous >= 0) {
      _followedBy[size_t(_previous)] = id;
    }
    return _previous = id;
  }

 private:
  int add(QString name) {
    const int id = int(_names.size());
    _names.push_back(std::move(name));
    // The view stays valid: a moved QString keeps its characters where they are.
    _byName.insert(QStringView(_names.back()), id);
    _followedBy.push_back(-1);
    return id;
  }

  std::vector<QString> &_names;
  QHash<QStringView, int> _byName;
  std::vector<int> _followedBy;
  int _previous = -1;
};

// sizeHint: the characters the reader may give at most.
XmlDocument readDocument(QXmlStreamReader &reader, qsizetype sizeHint) {
  if (sizeHint > std::numeric_limits<int>::max()) {
    failParse(QStringLiteral("the text of %1 characters is too long").arg(sizeHint));
  }
  XmlDocument document;
  NameTable names(document.names);
  struct Open {
    int index;
    int lastChild;
  };
  std::vector<Open> open;
  // A generous guess of the elements (an element takes 16 characters or more) and of
  // the text, so the buffers rarely move; the untouched room costs no memory.
  document.elements.reserve(size_t(sizeHint / 16));
  document.text.reserve(sizeHint);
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
        element.name = names.internElement(reader.name());
        element.attributesBegin = int(document.attributes.size());
        // Iterated as const: a mutable walk would copy the reader's list each time.
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &attribute : std::as_const(attributes)) {
          const QStringView value = attribute.value();
          document.attributes.push_back(
              {names.intern(attribute.name()), int(document.attributeText.size()), int(value.size())});
          document.attributeText.append(value);
        }
        element.attributesEnd = int(document.attributes.size());
        element.textBegin = element.textEnd = int(document.text.size());
        document.elements.push_back(element);
        if (open.empty()) {
          document.root = index;
        } else {
          Open &parent = open.back();
          (parent.lastChild >= 0 ? document.elements[size_t(parent.lastChild)].nextSibling
                                 : document.elements[size_t(parent.index)].firstChild) = index;
          parent.lastChild = index;
          ++document.elements[size_t(parent.index)].childCount;
        }
        open.push_back({index, -1});
        break;
      }
      case QXmlStreamReader::EndElement:
        document.elements[size_t(open.back().index)].textEnd = int(document.text.size());
        open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // The root's own text is never asked for (the root is no record and no cell),
        // so the text between records is not kept.
        if (open.size() > 1) {
          document.text.append(reader.text());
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

// The bytes read as UTF-8, whatever the declaration names, malformed sequences as
// U+FFFD, a byte order mark as no content.
XmlDocument readUtf8(const QByteArray &bytes) {
  if (bytes.isValidUtf8()) {
    // Text given first locks the reader to UTF-8 (the declaration's encoding is then
    // ignored, as it is for text), so the bytes are read without a copy through UTF-16.
    QXmlStreamReader reader;
    reader.addData(QString());
    reader.addData(bytes);
    return readDocument(reader, bytes.size());
  }
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) {
    text.remove(0, 1);
  }
  QXmlStreamReader reader(text);
  return readDocument(reader, text.size());
}

// A sheet made: its name, its row count and its columns, each as long as the rows.
struct XmlSheet {
  QString name;
  qint64 rows = 0;
  std::vector<QStringList> columns;
};

// Columns of rows null texts each, with each column's texts at hand to write the cells
// in place.
struct EmptyColumns {
  std::vector<QStringList> columns;
  std::vector<QString *> cells;
};

EmptyColumns emptyColumns(qint64 width, qint64 rows) {
  EmptyColumns table;
  table.columns.resize(size_t(width));
  table.cells.reserve(size_t(width));
  for (QStringList &column : table.columns) {
    column.resize(qsizetype(rows));
    table.cells.push_back(column.data());
  }
  return table;
}

// An Index attribute moves the next position forward, never back; a value beyond the
// spreadsheet's limit is refused before any padding is made.
std::optional<qint64> forwardIndex(const XmlDocument &document, int element, qint64 next, qint64 limit,
                                   const char *what) {
  const int attribute = document.attribute(element, kIndex);
  if (attribute < 0) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 index = document.value(attribute).trimmed().toLongLong(&ok);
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

// Walks a worksheet's table, calling visit(row, column, cell element) with positions
// from 0 after the Index attributes; answers the row count and the widest row.
template <typename Visit>
std::pair<qint64, qint64> walkTable(const XmlDocument &document, int table, Visit &&visit) {
  qint64 nextRow = 1;
  qint64 width = 0;
  document.forEachChild(table, [&](int row) {
    if (document.at(row).name != kRow) {
      return;
    }
    if (const auto index = forwardIndex(document, row, nextRow, kMaxRows, "Row")) {
      nextRow = *index;
    }
    qint64 nextCell = 1;
    document.forEachChild(row, [&](int cell) {
      if (document.at(cell).name != kCell) {
        return;
      }
      if (const auto index = forwardIndex(document, cell, nextCell, kMaxColumns, "Cell")) {
        nextCell = *index;
      }
      visit(nextRow - 1, nextCell - 1, cell);
      ++nextCell;
    });
    width = std::max(width, nextCell - 1);
    ++nextRow;
  });
  return {nextRow - 1, width};
}

bool isSpreadsheetXml(const XmlDocument &document) {
  if (document.at(document.root).name != kWorkbook) {
    return false;
  }
  // Elements are kept in document order: the root's descendants are all that follow it.
  return std::any_of(document.elements.begin() + document.root + 1, document.elements.end(),
                     [](const XmlElement &e) { return e.name == kWorksheet; });
}

std::vector<XmlSheet> parseSpreadsheetXml(const XmlDocument &document) {
  // First the sheets' shapes from the Index attributes alone, so that the cell cap is
  // checked before any cell is made.
  struct Planned {
    int table;
    XmlSheet sheet;
    qint64 width;
  };
  std::vector<Planned> planned;
  QStringList taken;
  qint64 cells = 0;
  int counter = 0;
  for (int worksheet = document.root + 1; worksheet < int(document.elements.size()); ++worksheet) {
    if (document.at(worksheet).name != kWorksheet) {
      continue;
    }
    ++counter;
    const int table = document.firstChildNamed(worksheet, kTable);
    if (table < 0) {
      continue;
    }
    const auto [rows, width] = walkTable(document, table, [](qint64, qint64, int) {});
    if (rows == 0) {
      continue;
    }
    const int name = document.attribute(worksheet, kName);
    QString unique = uniqueSheetName(taken, name >= 0 ? document.value(name).toString()
                                                      : QStringLiteral("Sheet") + QString::number(counter));
    taken.append(unique);
    planned.push_back({table, XmlSheet{std::move(unique), rows, {}}, width});
    cells += rows * width;
  }
  checkCellCap(cells);
  std::vector<XmlSheet> sheets;
  sheets.reserve(planned.size());
  for (Planned &plan : planned) {
    EmptyColumns table = emptyColumns(plan.width, plan.sheet.rows);
    walkTable(document, plan.table, [&](qint64 row, qint64 column, int cell) {
      const int data = document.firstChildNamed(cell, kData);
      table.cells[size_t(column)][row] = document.trimmedInnerText(data >= 0 ? data : cell);
    });
    plan.sheet.columns = std::move(table.columns);
    sheets.push_back(std::move(plan.sheet));
  }
  return sheets;
}

std::vector<int> detectGenericRows(const XmlDocument &document) {
  const int root = document.root;
  std::vector<int> children;
  children.reserve(size_t(document.at(root).childCount));
  document.forEachChild(root, [&](int child) { children.push_back(child); });
  if (children.empty()) {
    return {};
  }
  std::vector<int> counts(document.names.size(), 0);
  for (const int child : children) {
    ++counts[size_t(document.at(child).name)];
  }
  std::vector<int> records;
  for (const int child : children) {
    if (counts[size_t(document.at(child).name)] > 1) {
      records.push_back(child);
    }
  }
  if (!records.empty()) {
    return records;
  }
  std::vector<bool> isRow(document.names.size());
  for (size_t name = 0; name < document.names.size(); ++name) {
    isRow[name] = document.names[name].compare(QLatin1String("row"), Qt::CaseInsensitive) == 0;
  }
  for (int element = root + 1; element < int(document.elements.size()); ++element) {
    if (isRow[size_t(document.at(element).name)]) {
      records.push_back(element);
    }
  }
  return records.empty() ? children : records;
}

// The field names of records, each known by a number: "@" + an attribute's name, a
// child's name, "child.grandchild", or the record's own name. The same text reached two
// ways is one field.
class FieldNames {
 public:
  explicit FieldNames(const XmlDocument &document)
      : _document(document), _byChild(document.names.size(), -1), _byAttribute(document.names.size(), -1) {}

  int child(int name) {
    int &field = _byChild[size_t(name)];
    return field >= 0 ? field : (field = fieldNamed(_document.names[size_t(name)]));
  }
  int attribute(int name) {
    int &field = _byAttribute[size_t(name)];
    return field >= 0 ? field : (field = fieldNamed(QLatin1Char('@') + _document.names[size_t(name)]));
  }
  int grandchild(int child, int grandchild) {
    const qint64 key = (qint64(child) << 32) | qint64(grandchild);
    const auto found = _byPair.constFind(key);
    if (found != _byPair.constEnd()) {
      return *found;
    }
    const int field =
        fieldNamed(_document.names[size_t(child)] + QLatin1Char('.') + _document.names[size_t(grandchild)]);
    _byPair.insert(key, field);
    return field;
  }
  const QString &name(int field) const { return _names[size_t(field)]; }
  int count() const { return int(_names.size()); }

 private:
  int fieldNamed(const QString &name) {
    const auto found = _byName.constFind(name);
    if (found != _byName.constEnd()) {
      return *found;
    }
    const int field = int(_names.size());
    _names.push_back(name);
    _byName.insert(name, field);
    return field;
  }

  const XmlDocument &_document;
  std::vector<int> _byChild;
  std::vector<int> _byAttribute;
  QHash<qint64, int> _byPair;
  QHash<QString, int> _byName;
  std::vector<QString> _names;
};

// A field of a record and where its text is: an attribute's value as it stands, or an
// element's trimmed inner text.
struct FieldValue {
  int field;
  int source;
  bool fromAttribute;
};

// Flattens records into one list of field values, a record's fields in first-seen
// order; a field met again in the same record keeps its place and takes the later text.
class RecordFlattener {
 public:
  RecordFlattener(const XmlDocument &document, FieldNames &fields) : _document(document), _fields(fields) {}

  void flatten(int record, std::vector<FieldValue> &out) {
    _begin = out.size();
    _record = record;
    const XmlElement &element = _document.at(record);
    for (int i = element.attributesBegin; i < element.attributesEnd; ++i) {
      put(out, {_fields.attribute(_document.attributes[size_t(i)].name), i, true});
    }
    _document.forEachChild(record, [&](int child) {
      const XmlElement &field = _document.at(child);
      if (field.childCount == 0) {
        put(out, {_fields.child(field.name), child, false});
        return;
      }
      _document.forEachChild(child, [&](int grandchild) {
        put(out, {_fields.grandchild(field.name, _document.at(grandchild).name), grandchild, false});
      });
    });
    if (out.size() == _begin && !_document.innerText(record).trimmed().isEmpty()) {
      put(out, {_fields.child(element.name), record, false});
    }
  }

  bool isBlank(const FieldValue &value) const {
    return value.fromAttribute ? _document.value(value.source).isEmpty()
                               : _document.innerText(value.source).trimmed().isEmpty();
  }
  QString text(const FieldValue &value) const {
    return value.fromAttribute ? _document.value(value.source).toString()
                               : _document.trimmedInnerText(value.source);
  }

 private:
  void put(std::vector<FieldValue> &out, const FieldValue &value) {
    if (size_t(value.field) >= _seen.size()) {
      _seen.resize(size_t(_fields.count()), Seen{-1, 0});
    }
    Seen &seen = _seen[size_t(value.field)];
    if (seen.record == _record) {
      out[_begin + seen.position] = value;
      return;
    }
    seen = {_record, out.size() - _begin};
    out.push_back(value);
  }

  struct Seen {
    int record;
    size_t position;
  };
  const XmlDocument &_document;
  FieldNames &_fields;
  std::vector<Seen> _seen;
  size_t _begin = 0;
  int _record = -1;
};

std::vector<XmlSheet> parseGenericXml(const XmlDocument &document) {
  FieldNames fields(document);
  RecordFlattener flattener(document, fields);
  std::vector<FieldValue> values;
  std::vector<size_t> recordEnds;
  std::vector<int> columnOf;
  std::vector<int> headers;
  for (const int record : detectGenericRows(document)) {
    const size_t begin = values.size();
    flattener.flatten(record, values);
    // A record with nothing in it is no record: it adds no row and no header.
    if (std::all_of(values.begin() + qsizetype(begin), values.end(),
                    [&](const FieldValue &value) { return flattener.isBlank(value); })) {
      values.resize(begin);
      continue;
    }
    columnOf.resize(size_t(fields.count()), -1);
    for (size_t i = begin; i < values.size(); ++i) {
      int &column = columnOf[size_t(values[i].field)];
      if (column < 0) {
        column = int(headers.size());
        headers.push_back(values[i].field);
      }
    }
    recordEnds.push_back(values.size());
  }
  if (headers.empty() || recordEnds.empty()) {
    return {};
  }
  const qint64 rows = qint64(recordEnds.size()) + 1;
  checkCellCap(rows * qint64(headers.size()));
  EmptyColumns table = emptyColumns(qint64(headers.size()), rows);
  for (size_t column = 0; column < headers.size(); ++column) {
    table.cells[column][0] = fields.name(headers[column]);
  }
  size_t value = 0;
  for (size_t record = 0; record < recordEnds.size(); ++record) {
    for (; value < recordEnds[record]; ++value) {
      table.cells[size_t(columnOf[size_t(values[value].field)])][record + 1] = flattener.text(values[value]);
    }
  }
  std::vector<XmlSheet> sheets;
  sheets.push_back({uniqueSheetName({}, document.names[size_t(document.at(document.root).name)]), rows,
                    std::move(table.columns)});
  return sheets;
}

qsizetype widestRow(const std::vector<QStringList> &rows) {
  qsizetype width = 0;
  for (const QStringList &row : rows) {
    width = std::max(width, row.size());
  }
  return width;
}

ExcelSheetColumns columnsOf(std::vector<QStringList> columns) {
  ExcelSheetColumns sheet;
  for (size_t i = 0; i < columns.size(); ++i) {
    sheet.insert(QStringLiteral("Column_") + QString::number(i), std::move(columns[i]));
  }
  return sheet;
}

}  // namespace

QString uniqueSheetName(const QStringList &taken, const QString &name) {
  const QString base = name.isEmpty() ? QStringLiteral("XML") : name;
  if (!taken.contains(base)) {
    return base;
  }
  for (int n = 2;; ++n) {
    QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    if (!taken.contains(candidate)) {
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
  const XmlDocument document = readUtf8(bytes);
  if (document.root < 0) {
    failParse(QStringLiteral("no root element"));
  }
  std::vector<XmlSheet> sheets =
      isSpreadsheetXml(document) ? parseSpreadsheetXml(document) : parseGenericXml(document);
  if (sheets.empty()) {
    failWith("mobileExcelXmlNoRows");
  }
  ExcelParseResult result;
  for (XmlSheet &sheet : sheets) {
    result.allSheetsData.insert(sheet.name, columnsOf(std::move(sheet.columns)));
    result.sheetNames.append(sheet.name);
    result.actualRowCounts.insert(sheet.name, int(sheet.rows));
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
