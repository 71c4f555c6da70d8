#include "label_editor/repositories/xlsx_reader.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace xlsx_reader {

namespace {

const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Excel's own sheet bounds.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// An entry's inflated bytes as a device, counted as they come and refused past the
// bounds; the reason is kept for the error.
class XlsxBoundedEntry : public QIODevice {
 public:
  XlsxBoundedEntry(QuaZipFile &file, qint64 compressed, qint64 declared, qint64 &total,
                   const ReaderLimits &limits)
      : _file(file), _compressed(compressed), _declared(declared), _total(total), _limits(limits) {}

  bool isSequential() const override { return true; }
  const QString &failure() const { return _failure; }

 protected:
  qint64 readData(char *data, qint64 maxSize) override {
    if (!_failure.isEmpty())
      return -1;
    const qint64 got = _file.read(data, maxSize);
    if (got < 0) {
      _failure = QStringLiteral("entry %1 cannot be inflated").arg(_file.getActualFileName());
      return -1;
    }
    _count += got;
    _total += got;
    if (_count > _declared)
      _failure = QStringLiteral("entry %1 inflates to more than the %2 bytes it declares")
                     .arg(_file.getActualFileName())
                     .arg(_declared);
    else if (_count > _limits.maxEntryBytes)
      _failure = QStringLiteral("entry %1 inflates past %2 bytes")
                     .arg(_file.getActualFileName())
                     .arg(_limits.maxEntryBytes);
    else if (_total > _limits.maxTotalBytes)
      _failure = QStringLiteral("the workbook inflates past %1 bytes").arg(_limits.maxTotalBytes);
    else if (_count > _limits.ratioFloorBytes &&
             double(_count) > _limits.maxRatio * double(std::max<qint64>(_compressed, 1)))
      _failure = QStringLiteral("entry %1 inflates more than %2 times its size")
                     .arg(_file.getActualFileName())
                     .arg(_limits.maxRatio);
    return _failure.isEmpty() ? got : -1;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  QuaZipFile &_file;
  qint64 _compressed;
  qint64 _declared;
  qint64 _count = 0;
  qint64 &_total;
  const ReaderLimits &_limits;
  QString _failure;
};

class XlsxArchive {
 public:
  XlsxArchive(const QByteArray &bytes, const ReaderLimits &limits)
      : _buffer(), _zip(&_buffer), _limits(limits) {
    _buffer.setData(bytes);
    if (!_zip.open(QuaZip::mdUnzip))
      throw ReadError(
          QStringLiteral("not a readable ZIP archive (error %1)").arg(_zip.getZipError()).toStdString());
  }

  bool has(const QString &name) { return _zip.setCurrentFile(name, QuaZip::csInsensitive); }

  // Streams the entry through the handler, which reads the XML; the entry's bounds and
  // the XML's own errors end it with a ReadError.
  template <class Handler>
  void parse(const QString &name, Handler &&handler) {
    if (!_zip.setCurrentFile(name, QuaZip::csInsensitive))
      throw ReadError(QStringLiteral("the archive has no part %1").arg(name).toStdString());
    QuaZipFileInfo64 info;
    if (!_zip.getCurrentFileInfo(&info))
      throw ReadError(QStringLiteral("part %1 cannot be read").arg(name).toStdString());
    const qint64 declared = qint64(std::min<quint64>(info.uncompressedSize, quint64(INT64_MAX)));
    const qint64 compressed = qint64(std::min<quint64>(info.compressedSize, quint64(INT64_MAX)));
    if (declared > _limits.maxEntryBytes)
      throw ReadError(QStringLiteral("part %1 declares %2 bytes, more than %3")
                          .arg(name)
                          .arg(declared)
                          .arg(_limits.maxEntryBytes)
                          .toStdString());
    if (declared > _limits.ratioFloorBytes &&
        double(declared) > _limits.maxRatio * double(std::max<qint64>(compressed, 1)))
      throw ReadError(QStringLiteral("part %1 declares more than %2 times its size")
                          .arg(name)
                          .arg(_limits.maxRatio)
                          .toStdString());
    QuaZipFile file(&_zip);
    if (!file.open(QIODevice::ReadOnly))
      throw ReadError(QStringLiteral("part %1 cannot be opened (error %2)")
                          .arg(name)
                          .arg(file.getZipError())
                          .toStdString());
    XlsxBoundedEntry entry(file, compressed, declared, _total, _limits);
    entry.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&entry);
    handler(xml);
    if (!entry.failure().isEmpty())
      throw ReadError(entry.failure().toStdString());
    if (xml.hasError())
      throw ReadError(QStringLiteral("part %1: %2 (line %3)")
                          .arg(name, xml.errorString())
                          .arg(xml.lineNumber())
                          .toStdString());
    file.close();
    if (file.getZipError() != UNZ_OK)
      throw ReadError(
          QStringLiteral("part %1 is damaged (error %2)").arg(name).arg(file.getZipError()).toStdString());
  }

 private:
  QBuffer _buffer;
  QuaZip _zip;
  const ReaderLimits &_limits;
  qint64 _total = 0;
};

struct XlsxRelationship {
  QString type;
  QString target;
};

// The part a relationship target names, from the folder of the part that holds it.
QString resolvePart(const QString &folder, const QString &target) {
  QString path = target.startsWith(QLatin1Char('/')) ? target : folder + QLatin1Char('/') + target;
  path = QDir::cleanPath(QLatin1Char('/') + path);
  while (path.startsWith(QLatin1Char('/')))
    path.remove(0, 1);
  return path;
}

QString folderOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

QString relsPartOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

QHash<QString, XlsxRelationship> readRelationships(XlsxArchive &archive, const QString &relsPart,
                                                   const QString &folder) {
  QHash<QString, XlsxRelationship> rels;
  archive.parse(relsPart, [&](QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
        continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (a.value(QLatin1String("TargetMode")) == u"External")
        continue;
      rels.insert(a.value(QLatin1String("Id")).toString(),
                  {a.value(QLatin1String("Type")).toString(),
                   resolvePart(folder, a.value(QLatin1String("Target")).toString())});
    }
  });
  return rels;
}

bool typeEndsWith(const QString &type, QStringView last) {
  return type.endsWith(QLatin1Char('/') + last.toString());
}

// The text of the <t> elements inside the current element (a shared string item or an
// inline string), phonetic runs skipped; reads to the element's end.
QString readRunText(QXmlStreamReader &xml) {
  QString text;
  int depth = 1;
  int phonetic = 0;
  while (depth > 0 && !xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == u"rPh") {
        ++phonetic;
        ++depth;
      } else if (xml.name() == u"t") {
        const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (phonetic == 0)
          text += t;
      } else {
        ++depth;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"rPh")
        --phonetic;
      --depth;
    }
  }
  return text;
}

// Column position and row (both from 0) of a reference such as "C12"; none when it is
// not one.
std::optional<std::pair<int, int>> cellReference(QStringView ref) {
  qsizetype i = 0;
  long long column = 0;
  while (i < ref.size() && ref[i].isLetter()) {
    const char16_t c = ref[i].toUpper().unicode();
    if (c < u'A' || c > u'Z')
      return std::nullopt;
    column = column * 26 + (c - u'A' + 1);
    if (column > kMaxColumns)
      return std::nullopt;
    ++i;
  }
  long long row = 0;
  const qsizetype digitsFrom = i;
  while (i < ref.size() && ref[i].isDigit()) {
    row = row * 10 + (ref[i].unicode() - u'0');
    if (row > kMaxRows)
      return std::nullopt;
    ++i;
  }
  if (column == 0 || i == digitsFrom || i != ref.size() || row == 0)
    return std::nullopt;
  return std::make_pair(int(column - 1), int(row - 1));
}

class XlsxSheetBuilder {
 public:
  XlsxSheetBuilder(const std::vector<QString> &shared, const std::vector<bool> &dateStyles, bool date1904,
                   const ReaderLimits &limits, Table &table)
      : _shared(shared), _dateStyles(dateStyles), _date1904(date1904), _limits(limits), _table(table) {}

  void operator()(QXmlStreamReader &xml) {
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token != QXmlStreamReader::StartElement)
        continue;
      const QStringView name = xml.name();
      if (name == u"row") {
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        bool ok = false;
        const int n = r.isEmpty() ? row + 2 : r.toInt(&ok);
        if (!r.isEmpty() && !ok)
          fail(QStringLiteral("a row number that is no number"));
        if (n < 1 || n > kMaxRows)
          fail(QStringLiteral("row %1 is outside the sheet").arg(n));
        row = n - 1;
        column = -1;
      } else if (name == u"c") {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        if (!ref.isEmpty()) {
          const auto place = cellReference(ref);
          if (!place)
            fail(QStringLiteral("cell reference %1 is not one").arg(ref.toString()));
          column = place->first;
          if (row < 0 || place->second != row)
            row = place->second;
        } else {
          ++column;
          if (row < 0)
            row = 0;
          if (column >= kMaxColumns)
            fail(QStringLiteral("a row with more than %1 cells").arg(kMaxColumns));
        }
        readCell(xml, a.value(QLatin1String("t")).toString(), a.value(QLatin1String("s")), row, column);
      }
    }
  }

 private:
  [[noreturn]] void fail(const QString &why) {
    throw ReadError((_table.name + QStringLiteral(": ") + why).toStdString());
  }

  void readCell(QXmlStreamReader &xml, const QString &type, QStringView style, int row, int column) {
    QString value;
    bool hasValue = false;
    bool inlineText = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (xml.name() == u"v") {
          value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
          hasValue = true;
        } else if (xml.name() == u"is") {
          value = readRunText(xml);
          hasValue = inlineText = true;
        } else {
          ++depth;
        }
      } else if (token == QXmlStreamReader::EndElement) {
        --depth;
      }
    }
    if (!hasValue)
      return;
    QString text;
    if (inlineText || type == u"inlineStr" || type == u"str" || type == u"e") {
      text = value;
    } else if (type == u"s") {
      bool ok = false;
      const qulonglong index = value.trimmed().toULongLong(&ok);
      if (!ok || index >= _shared.size())
        fail(QStringLiteral("shared string %1 does not exist").arg(value));
      text = _shared[size_t(index)];
    } else if (type == u"b") {
      text = value.trimmed() == u"1" || value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0
                 ? QStringLiteral("TRUE")
                 : QStringLiteral("FALSE");
    } else if (type == u"d") {
      const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
      text = !when.isValid()              ? value
             : when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
      bool ok = false;
      const double number = value.trimmed().toDouble(&ok);
      if (!ok) {
        text = value;
      } else {
        bool styleOk = false;
        const uint s = style.isEmpty() ? 0 : style.toUInt(&styleOk);
        const bool date = styleOk && s < _dateStyles.size() && _dateStyles[s];
        if (date)
          text = dateText(number, _date1904);
        if (text.isEmpty())
          text = numberText(number);
      }
    }
    place(row, column, std::move(text));
  }

  void place(int row, int column, QString &&text) {
    if (++_cells > _limits.maxCells)
      fail(QStringLiteral("more than %1 cells").arg(_limits.maxCells));
    if (size_t(row) >= _table.rows.size())
      _table.rows.resize(size_t(row) + 1);
    std::vector<QString> &cells = _table.rows[size_t(row)];
    if (size_t(column) >= cells.size()) {
      // The table is padded to its widest row later; bound that grid now.
      _widest = std::max(_widest, column + 1);
      if (qint64(_widest) * qint64(_table.rows.size()) > _limits.maxCells)
        fail(QStringLiteral("a table of %1 rows by %2 columns is more than %3 cells")
                 .arg(_table.rows.size())
                 .arg(_widest)
                 .arg(_limits.maxCells));
      cells.resize(size_t(column) + 1);
    }
    cells[size_t(column)] = std::move(text);
    if (row + 1 > _table.rowCount)
      _table.rowCount = row + 1;
  }

  const std::vector<QString> &_shared;
  const std::vector<bool> &_dateStyles;
  bool _date1904;
  const ReaderLimits &_limits;
  Table &_table;
  qint64 _cells = 0;
  int _widest = 0;
};

struct XlsxSheetPart {
  QString name;
  QString part;
};

struct XlsxLayout {
  std::vector<XlsxSheetPart> sheets;
  QString sharedStrings;
  QString styles;
  bool date1904 = false;
};

XlsxLayout readLayout(XlsxArchive &archive) {
  if (!archive.has(QStringLiteral("_rels/.rels")))
    throw ReadError("the archive has no _rels/.rels: it is no workbook");
  QString workbook;
  for (const XlsxRelationship &rel : readRelationships(archive, QStringLiteral("_rels/.rels"), QString()))
    if (typeEndsWith(rel.type, u"officeDocument"))
      workbook = rel.target;
  if (workbook.isEmpty() || !archive.has(workbook))
    throw ReadError("the archive names no workbook part");

  const QString folder = folderOf(workbook);
  QHash<QString, XlsxRelationship> rels;
  if (archive.has(relsPartOf(workbook)))
    rels = readRelationships(archive, relsPartOf(workbook), folder);
  XlsxLayout layout;
  for (const XlsxRelationship &rel : rels) {
    if (typeEndsWith(rel.type, u"sharedStrings"))
      layout.sharedStrings = rel.target;
    else if (typeEndsWith(rel.type, u"styles"))
      layout.styles = rel.target;
  }
  archive.parse(workbook, [&](QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == u"workbookPr") {
        const QStringView flag = a.value(QLatin1String("date1904"));
        layout.date1904 = flag == u"1" || flag == u"true";
      } else if (xml.name() == u"sheet") {
        QString id;
        for (const QXmlStreamAttribute &attribute : a)
          if (attribute.name() == u"id" &&
              (attribute.namespaceUri() == kRelationshipsNs || attribute.qualifiedName().endsWith(u":id")))
            id = attribute.value().toString();
        const auto rel = rels.constFind(id);
        if (rel == rels.constEnd())
          throw ReadError(QStringLiteral("sheet %1 names no part")
                              .arg(a.value(QLatin1String("name")).toString())
                              .toStdString());
        layout.sheets.push_back({a.value(QLatin1String("name")).toString(), rel->target});
      }
    }
  });
  if (layout.sharedStrings.isEmpty() && archive.has(QStringLiteral("xl/sharedStrings.xml")))
    layout.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
  if (layout.styles.isEmpty() && archive.has(QStringLiteral("xl/styles.xml")))
    layout.styles = QStringLiteral("xl/styles.xml");
  return layout;
}

std::vector<QString> readSharedStrings(XlsxArchive &archive, const QString &part,
                                       const ReaderLimits &limits) {
  std::vector<QString> strings;
  if (part.isEmpty() || !archive.has(part))
    return strings;
  archive.parse(part, [&](QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
        continue;
      if (qint64(strings.size()) >= limits.maxCells)
        throw ReadError(QStringLiteral("more than %1 shared strings").arg(limits.maxCells).toStdString());
      strings.push_back(readRunText(xml));
    }
  });
  return strings;
}

bool isBuiltInDateFormat(int id) {
  return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Per cell style (xf of cellXfs, by index): whether it shows a date.
std::vector<bool> readDateStyles(XlsxArchive &archive, const QString &part) {
  std::vector<bool> dates;
  if (part.isEmpty() || !archive.has(part))
    return dates;
  QHash<int, QString> custom;
  std::vector<int> formatOfStyle;
  archive.parse(part, [&](QXmlStreamReader &xml) {
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
        inCellXfs = false;
      if (token != QXmlStreamReader::StartElement)
        continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == u"numFmt")
        custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                      a.value(QLatin1String("formatCode")).toString());
      else if (xml.name() == u"cellXfs")
        inCellXfs = true;
      else if (inCellXfs && xml.name() == u"xf")
        formatOfStyle.push_back(a.value(QLatin1String("numFmtId")).toInt());
    }
  });
  dates.reserve(formatOfStyle.size());
  for (const int id : formatOfStyle) {
    const auto code = custom.constFind(id);
    dates.push_back(code != custom.constEnd() ? isDateFormatCode(*code) : isBuiltInDateFormat(id));
  }
  return dates;
}

}  // namespace

QString numberText(double value) {
  if (!std::isfinite(value))
    return QString::number(value);
  if (value == 0)
    return QStringLiteral("0");
  char buffer[64];
  std::to_chars_result result;
  if (std::trunc(value) == value && std::fabs(value) < 1e21)
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool isDateFormatCode(const QString &code) {
  bool quoted = false;
  bool bracketed = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (quoted) {
      quoted = c != QLatin1Char('"');
      continue;
    }
    if (bracketed) {
      bracketed = c != QLatin1Char(']');
      continue;
    }
    switch (c.toLower().unicode()) {
      case u'"':
        quoted = true;
        break;
      case u'[':
        bracketed = true;
        break;
      case u'\\':
      case u'_':
      case u'*':
        ++i;  // the next character is shown literally (or is padding)
        break;
      case u'y':
      case u'm':
      case u'd':
      case u'h':
      case u's':
        return true;
      default:
        break;
    }
  }
  return false;
}

QString dateText(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466)  // up to 9999-12-31
    return {};
  long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  seconds %= 86400;
  QDate date;
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else if (days >= 61) {
    date = QDate(1899, 12, 30).addDays(days);
  } else if (days >= 1) {
    // 1900 was no leap year, but the 1900 system counts a 29 February; before it the
    // serial numbers start one day later.
    date = QDate(1899, 12, 31).addDays(days == 60 ? 59 : days);
  } else {
    date = QDate(1899, 12, 30);
  }
  if (seconds == 0)
    return date.toString(QStringLiteral("yyyy-MM-dd"));
  return QDateTime(date, QTime(0, 0).addSecs(int(seconds))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Workbook read(const QByteArray &bytes, const ReaderLimits &limits) {
  XlsxArchive archive(bytes, limits);
  const XlsxLayout layout = readLayout(archive);
  Workbook workbook;
  workbook.date1904 = layout.date1904;
  const std::vector<QString> shared = readSharedStrings(archive, layout.sharedStrings, limits);
  const std::vector<bool> dateStyles = readDateStyles(archive, layout.styles);
  workbook.tables.reserve(layout.sheets.size());
  for (const XlsxSheetPart &sheet : layout.sheets) {
    Table table;
    table.name = sheet.name;
    archive.parse(sheet.part, XlsxSheetBuilder(shared, dateStyles, layout.date1904, limits, table));
    table.rows.resize(size_t(table.rowCount));
    workbook.tables.push_back(std::move(table));
  }
  return workbook;
}

qint64 walkSheetTokens(const QByteArray &bytes, const ReaderLimits &limits) {
  XlsxArchive archive(bytes, limits);
  const XlsxLayout layout = readLayout(archive);
  qint64 tokens = 0;
  for (const XlsxSheetPart &sheet : layout.sheets)
    archive.parse(sheet.part, [&](QXmlStreamReader &xml) {
      while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
      }
    });
  return tokens;
}

}  // namespace xlsx_reader
