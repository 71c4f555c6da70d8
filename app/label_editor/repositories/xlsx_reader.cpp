/*
 * Reads the bytes of an XLSX workbook into tables of text. XlsxArchive lists the ZIP entries and
 * streams one part at a time through a bounded device into an XML reader, which a handler then
 * consumes. read() takes the relationships and the workbook part first, then shared strings and
 * styles, and the sheets last, because cells point into both lists by index. The inflated bytes
 * and the cells are each counted across the whole workbook and held to the given limits. Damaged,
 * oversized or unsupported input ends the reading with a ReadError.
 */
#include "label_editor/repositories/xlsx_reader.h"

#include "label_editor/repositories/xlsx_number_format.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace xlsx_reader {

namespace {

// Identifies the attribute by which a sheet names its relationship, whatever prefix the workbook
// gives the namespace.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Excel's own sheet bounds.
constexpr int kMaxRows = 1048576;
// cellReference() compares against these bounds while it is still reading, so its sums stay small.
constexpr int kMaxColumns = 16384;

// Little-endian fields of the archive, bounds-checked against the bytes.
class XlsxZipBytes {
 public:
  // Keeps a reference and no copy, so the byte array has to outlive this object and the archive
  // built on it.
  explicit XlsxZipBytes(const QByteArray &bytes) : _bytes(bytes) {}
  qint64 size() const { return _bytes.size(); }
  // Written as a subtraction because at + length could overflow for offsets taken from the file;
  // size() - at cannot once at is known to lie within the bytes.
  bool holds(qint64 at, qint64 length) const {
    return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
  }
  // Callers may pass an offset computed from the file without testing it, since a field that does
  // not fit throws. The bytes are joined from the highest down: 50 4B read with width 2 gives
  // 0x4B50. The width may be at most 8.
  quint64 le(qint64 at, int width) const {
    if (!holds(at, width))
      throw ReadError("the ZIP archive is truncated");
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
      value = (value << 8) | quint8(_bytes[at + i]);
    return value;
  }
  // Does no check of its own; the range has to be confirmed with holds() first, as both callers
  // do.
  const char *data(qint64 at) const { return _bytes.constData() + at; }

 private:
  const QByteArray &_bytes;
};

// One record of the central directory. The sizes and the offset are 64 bits wide because
// readZip64Extra() may replace the 32-bit values read first.
struct XlsxZipEntry {
  QString name;
  quint16 flags = 0;
  quint16 method = 0;
  quint32 crc = 0;
  quint64 compressed = 0;
  quint64 uncompressed = 0;
  quint64 localOffset = 0;
};

// An entry's inflated bytes as a device (stored or deflated), counted as they come and
// refused past the bounds; the reason is kept for the error. The declared size and
// the CRC are checked at the end.
class XlsxBoundedEntry : public QIODevice {
 public:
  // The entry, the limits and the running total are held by reference and must outlive the device.
  // The total belongs to the archive, so it grows from one part to the next. A negative window
  // size tells zlib to expect raw deflate data without its own header, which is how ZIP stores it.
  XlsxBoundedEntry(const XlsxZipEntry &entry, const char *data, qint64 &total, const ReaderLimits &limits)
      : _entry(entry), _data(data), _total(total), _limits(limits) {
    if (_entry.method == 8) {
      _stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
      _stream.avail_in = 0;
      _inflating = inflateInit2(&_stream, -MAX_WBITS) == Z_OK;
      if (!_inflating)
        _failure = QStringLiteral("entry %1 cannot be inflated").arg(_entry.name);
    }
  }
  // inflateEnd() may run only for a stream that was set up; a stored entry never starts one.
  ~XlsxBoundedEntry() override {
    if (_inflating)
      inflateEnd(&_stream);
  }

  // The data can be read forward only, so the device offers no seeking and no size.
  bool isSequential() const override { return true; }
  const QString &failure() const { return _failure; }
  // After the whole entry was read: its size and CRC are the declared ones.
  void checkComplete() {
    // Has to follow a read to the very end, because _ended is set only there. Even an empty stored
    // entry needs one read to get that far.
    if (_failure.isEmpty() && !_ended)
      _failure = QStringLiteral("entry %1 ends early").arg(_entry.name);
    if (_failure.isEmpty() && (quint64(_count) != _entry.uncompressed || _crc != _entry.crc))
      _failure = QStringLiteral("entry %1 is damaged (its size or checksum differs)").arg(_entry.name);
  }

 protected:
  qint64 readData(char *out, qint64 maxSize) override {
    // A failure is final: further reads fail as well, and the first reason stays for the message.
    if (!_failure.isEmpty())
      return -1;
    if (_ended || maxSize <= 0)
      return 0;
    // One call yields at most 1 MiB, so the limits below are tested at least that often and the
    // size fits zlib's unsigned int.
    maxSize = std::min<qint64>(maxSize, 1 << 20);
    qint64 got = 0;
    if (_entry.method == 0) {
      got = std::min<qint64>(maxSize, qint64(_entry.compressed) - _consumed);
      std::memcpy(out, _data + _consumed, size_t(got));
      _consumed += got;
      _ended = _consumed == qint64(_entry.compressed);
    } else {
      _stream.next_out = reinterpret_cast<Bytef *>(out);
      _stream.avail_out = uInt(maxSize);
      // Repeats until the output is full or the stream ends, since one piece of input may fill
      // only part of the buffer. _consumed counts the bytes handed to zlib, which may still hold
      // some of them in avail_in for the next call.
      while (_stream.avail_out > 0 && !_ended) {
        if (_stream.avail_in == 0) {
          // The compressed bytes are used up although the stream has not announced its end.
          if (_consumed >= qint64(_entry.compressed)) {
            _failure = QStringLiteral("entry %1 ends early").arg(_entry.name);
            return -1;
          }
          const qint64 feed = std::min<qint64>(qint64(_entry.compressed) - _consumed, 1 << 20);
          _stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(_data + _consumed));
          _stream.avail_in = uInt(feed);
          _consumed += feed;
        }
        // There is input and room for output at this point, so zlib can make progress, and a
        // status other than Z_OK or the stream's end is a real error.
        const int status = inflate(&_stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
          _ended = true;
        } else if (status != Z_OK) {
          _failure = QStringLiteral("entry %1 cannot be inflated").arg(_entry.name);
          return -1;
        }
      }
      got = maxSize - _stream.avail_out;
    }
    // The checksum is carried from call to call, starting at 0, and is compared with the declared
    // one in checkComplete().
    _crc = quint32(crc32(_crc, reinterpret_cast<const Bytef *>(out), uInt(got)));
    _count += got;
    _total += got;
    // The counts already include this call's bytes, and a breach returns -1, so the piece that
    // crosses a bound is not delivered. The ratio is tested only above the floor; the compressed
    // size is taken as at least 1, so an entry that claims none still has a ratio.
    if (quint64(_count) > _entry.uncompressed)
      _failure = QStringLiteral("entry %1 inflates to more than the %2 bytes it declares")
                     .arg(_entry.name)
                     .arg(_entry.uncompressed);
    else if (_count > _limits.maxEntryBytes)
      _failure =
          QStringLiteral("entry %1 inflates past %2 bytes").arg(_entry.name).arg(_limits.maxEntryBytes);
    else if (_total > _limits.maxTotalBytes)
      _failure = QStringLiteral("the workbook inflates past %1 bytes").arg(_limits.maxTotalBytes);
    else if (_count > _limits.ratioFloorBytes &&
             double(_count) > _limits.maxRatio * double(std::max<quint64>(_entry.compressed, 1)))
      _failure = QStringLiteral("entry %1 inflates more than %2 times its size")
                     .arg(_entry.name)
                     .arg(_limits.maxRatio);
    return _failure.isEmpty() ? got : -1;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  const XlsxZipEntry &_entry;
  const char *_data;
  qint64 &_total;
  const ReaderLimits &_limits;
  z_stream _stream{};
  bool _inflating = false;
  bool _ended = false;
  qint64 _consumed = 0;
  qint64 _count = 0;
  quint32 _crc = 0;
  QString _failure;
};

// The archive's central directory (ZIP and Zip64), and its entries streamed one by one.
class XlsxArchive {
 public:
  // Reads the directory only and inflates nothing. The bytes and the limits are kept by reference
  // and must live as long as the archive.
  XlsxArchive(const QByteArray &bytes, const ReaderLimits &limits) : _zip(bytes), _limits(limits) {
    // The end record: its signature within the last 64 KiB + 22 bytes.
    qint64 end = -1;
    // The search runs backwards because a comment of up to 65535 bytes may follow the 22-byte end
    // record. With fewer than 22 bytes the loop does not run, and the archive is refused below.
    for (qint64 at = _zip.size() - 22; at >= 0 && at >= _zip.size() - 22 - 65535; --at)
      if (_zip.le(at, 4) == 0x06054b50) {
        end = at;
        break;
      }
    if (end < 0)
      throw ReadError("the ZIP archive has no central directory");
    quint64 count = _zip.le(end + 10, 2);
    quint64 offset = _zip.le(end + 16, 4);
    // A field filled with ones says that the real value stands in the Zip64 record. The 20-byte
    // locator directly before the end record leads there; if its signature is absent the plain
    // values are used, so an ordinary archive with exactly 65535 entries can still be read.
    if ((count == 0xffff || offset == 0xffffffff) && end >= 20 && _zip.le(end - 20, 4) == 0x07064b50) {
      const quint64 record = _zip.le(end - 20 + 8, 8);
      if (record > quint64(_zip.size()) || _zip.le(qint64(record), 4) != 0x06064b50)
        throw ReadError("the ZIP archive's Zip64 end record is damaged");
      count = _zip.le(qint64(record) + 32, 8);
      offset = _zip.le(qint64(record) + 48, 8);
    }
    // Compared while unsigned, as a value above the signed range would turn negative in the cast
    // that follows.
    if (offset > quint64(_zip.size()))
      throw ReadError("the ZIP archive's central directory lies outside it");
    qint64 at = qint64(offset);
    // The count comes from the file, but a false one cannot run on: le() throws as soon as a
    // record would lie past the end of the bytes.
    for (quint64 i = 0; i < count; ++i) {
      if (_zip.le(at, 4) != 0x02014b50)
        throw ReadError("the ZIP archive's central directory is damaged");
      XlsxZipEntry entry;
      entry.flags = quint16(_zip.le(at + 8, 2));
      entry.method = quint16(_zip.le(at + 10, 2));
      entry.crc = quint32(_zip.le(at + 16, 4));
      entry.compressed = _zip.le(at + 20, 4);
      entry.uncompressed = _zip.le(at + 24, 4);
      const qint64 nameLength = qint64(_zip.le(at + 28, 2));
      const qint64 extraLength = qint64(_zip.le(at + 30, 2));
      const qint64 commentLength = qint64(_zip.le(at + 32, 2));
      entry.localOffset = _zip.le(at + 42, 4);
      // Covers the three variable fields at once, before data() hands out an unchecked pointer to
      // the name. The fixed part of a record is 46 bytes long.
      if (!_zip.holds(at + 46, nameLength + extraLength + commentLength))
        throw ReadError("the ZIP archive's central directory is truncated");
      entry.name = QString::fromUtf8(_zip.data(at + 46), nameLength);
      readZip64Extra(at + 46 + nameLength, extraLength, entry);
      if (qint64(_entries.size()) >= 65536)
        throw ReadError("the ZIP archive holds too many entries", ReadError::Reason::tooLarge);
      // Keyed by the lower-case name, so parts are found whatever their spelling. A later entry
      // with the same name replaces the earlier one.
      _entries.insert(entry.name.toLower(), entry);
      at += 46 + nameLength + extraLength + commentLength;
    }
  }

  bool has(const QString &name) const { return _entries.contains(name.toLower()); }

  // Streams the entry through the handler, which reads the XML; the entry's bounds and
  // the XML's own errors end it with a ReadError.
  template <class Handler>
  void parse(const QString &name, Handler &&handler) {
    const auto found = _entries.constFind(name.toLower());
    if (found == _entries.constEnd())
      throw ReadError(QStringLiteral("the archive has no part %1").arg(name).toStdString());
    // The reference stays valid while the device uses it, because the entries do not change after
    // the constructor.
    const XlsxZipEntry &entry = *found;
    // Bit 0 of the flags marks an encrypted entry, whose bytes would be useless to zlib.
    if (entry.flags & 1)
      throw ReadError(QStringLiteral("part %1 is encrypted").arg(name).toStdString(),
                      ReadError::Reason::encrypted);
    if (entry.method != 0 && entry.method != 8)
      throw ReadError(
          QStringLiteral("part %1 uses compression method %2").arg(name).arg(entry.method).toStdString(),
          ReadError::Reason::unsupported);
    // The declared size can refuse a part before any byte is inflated. The device tests the real
    // count again, since a declaration may be too low.
    if (entry.uncompressed > quint64(_limits.maxEntryBytes))
      throw ReadError(QStringLiteral("part %1 declares %2 bytes, more than %3")
                          .arg(name)
                          .arg(entry.uncompressed)
                          .arg(_limits.maxEntryBytes)
                          .toStdString(),
                      ReadError::Reason::tooLarge);
    if (entry.uncompressed > quint64(_limits.ratioFloorBytes) &&
        double(entry.uncompressed) > _limits.maxRatio * double(std::max<quint64>(entry.compressed, 1)))
      throw ReadError(QStringLiteral("part %1 declares more than %2 times its size")
                          .arg(name)
                          .arg(_limits.maxRatio)
                          .toStdString(),
                      ReadError::Reason::tooLarge);
    const qint64 local = qint64(entry.localOffset);
    if (entry.localOffset > quint64(_zip.size()) || _zip.le(local, 4) != 0x04034b50)
      throw ReadError(QStringLiteral("part %1 has no local header").arg(name).toStdString());
    // The data start after the local header, whose name and extra field have their own lengths and
    // may differ from those in the directory. With a name of 19 bytes and no extra field they
    // begin at local + 30 + 19 = local + 49.
    const qint64 start = local + 30 + qint64(_zip.le(local + 26, 2)) + qint64(_zip.le(local + 28, 2));
    // The first test keeps the cast to a signed length from turning negative.
    if (entry.compressed > quint64(_zip.size()) || !_zip.holds(start, qint64(entry.compressed)))
      throw ReadError(QStringLiteral("part %1 lies outside the archive").arg(name).toStdString());

    XlsxBoundedEntry device(entry, _zip.data(start), _total, _limits);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    handler(xml);
    // Tested before the XML error: a device that fails cuts the text short, which makes the XML
    // reader complain as well, and the device knows the cause.
    if (!device.failure().isEmpty())
      throw ReadError(device.failure().toStdString());
    if (xml.hasError())
      throw ReadError(QStringLiteral("part %1: %2 (line %3)")
                          .arg(name, xml.errorString())
                          .arg(xml.lineNumber())
                          .toStdString());
    // Whatever the XML left unread still counts towards the checks.
    char rest[4096];
    // Size and checksum can be judged only at the end of the entry, and a handler may stop
    // earlier, so the remainder is read and thrown away.
    while (device.read(rest, sizeof rest) > 0) {
    }
    device.checkComplete();
    if (!device.failure().isEmpty())
      throw ReadError(device.failure().toStdString());
  }

 private:
  void readZip64Extra(qint64 at, qint64 length, XlsxZipEntry &entry) const {
    // Extra fields follow one another as a 2-byte id, a 2-byte size and the data. Each round moves
    // on by at least 4 bytes, so the loop ends even with sizes of 0.
    const qint64 end = at + length;
    while (at + 4 <= end) {
      const quint64 id = _zip.le(at, 2);
      const qint64 size = qint64(_zip.le(at + 2, 2));
      if (id == 0x0001) {
        qint64 field = at + 4;
        // The 64-bit values are present only for fields filled with ones, in a fixed order without
        // gaps. The three calls below must therefore keep their order: when only the offset is
        // marked, the first 8 bytes are the offset.
        auto take = [&](quint64 &value) {
          if (value == 0xffffffff && field + 8 <= at + 4 + size) {
            value = _zip.le(field, 8);
            field += 8;
          }
        };
        take(entry.uncompressed);
        take(entry.compressed);
        take(entry.localOffset);
      }
      at += 4 + size;
    }
  }

  XlsxZipBytes _zip;
  const ReaderLimits &_limits;
  QHash<QString, XlsxZipEntry> _entries;
  // Inflated bytes of all parse() calls so far. A part that is parsed twice counts twice.
  qint64 _total = 0;
};

// The target is already resolved to a name inside the archive, so it can go straight to has() and
// parse().
struct XlsxRelationship {
  QString type;
  QString target;
};

// The part a relationship target names, from the folder of the part that holds it.
QString resolvePart(const QString &folder, const QString &target) {
  // From folder "xl" the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
  // "/xl/styles.xml" ignores the folder and gives "xl/styles.xml". The leading slash serves
  // cleanPath() and is taken off again, since entry names have none.
  QString path = target.startsWith(QLatin1Char('/')) ? target : folder + QLatin1Char('/') + target;
  path = QDir::cleanPath(QLatin1Char('/') + path);
  while (path.startsWith(QLatin1Char('/')))
    path.remove(0, 1);
  return path;
}

// "xl/workbook.xml" gives "xl"; a part at the top level gives an empty folder.
QString folderOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

// Relationships sit in a _rels folder beside their part: "xl/workbook.xml" leads to
// "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

// Maps relationship ids to their type and part; when an id occurs twice the later one stays. The
// relationship part must exist, as parse() throws for a missing one.
QHash<QString, XlsxRelationship> readRelationships(XlsxArchive &archive, const QString &relsPart,
                                                   const QString &folder) {
  QHash<QString, XlsxRelationship> rels;
  archive.parse(relsPart, [&](QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
        continue;
      const QXmlStreamAttributes a = xml.attributes();
      // An external target is an address outside the archive, so resolving it to a part name would
      // be meaningless.
      if (a.value(QLatin1String("TargetMode")) == u"External")
        continue;
      rels.insert(a.value(QLatin1String("Id")).toString(),
                  {a.value(QLatin1String("Type")).toString(),
                   resolvePart(folder, a.value(QLatin1String("Target")).toString())});
    }
  });
  return rels;
}

// Compares the last segment only, because the strict and the transitional form of the standard use
// different addresses before it. The slash keeps a longer word with the same ending from matching.
bool typeEndsWith(const QString &type, QStringView last) {
  return type.endsWith(QLatin1Char('/') + last.toString());
}

// Matches an escaped UTF-16 unit such as _x000D_, the carriage return. The pattern is compiled
// once and then shared.
const QRegularExpression &escapedCharacter() {
  static const QRegularExpression pattern(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  return pattern;
}

// The text of the <t> elements inside the current element (a shared string item or an
// inline string), phonetic runs skipped; reads to the element's end.
QString readRunText(QXmlStreamReader &xml) {
  QString text;
  // The caller has already read the start tag, hence the depth of 1. readElementText() consumes
  // the end tag of <t> itself, so that element does not change the depth. Formatted text comes in
  // several runs, and their pieces are joined in order.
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
  return decodeEscapes(text);
}

// Column position and row (both from 0) of a reference such as "C12"; none when it is
// not one.
std::optional<std::pair<int, int>> cellReference(QStringView ref) {
  // Letters count in base 26 with A as 1, so "C12" gives column 3 and row 12, returned as (2, 11),
  // and "AA1" gives column 26. Checking the bounds inside the loops stops a long reference before
  // the number can overflow.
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
  // Refuses a missing column or row, row 0 and trailing characters: "A", "12", "A0" and "A1B" are
  // no references.
  if (column == 0 || i == digitsFrom || i != ref.size() || row == 0)
    return std::nullopt;
  return std::make_pair(int(column - 1), int(row - 1));
}

// The handler that turns one sheet's XML into a Table. It serves one sheet, as its cell count
// starts at zero, and holds its inputs and the table by reference, so these must outlive the
// parse.
class XlsxSheetBuilder {
 public:
  // spent: the cells the workbook's shared strings and earlier tables already take;
  // the limit holds for them and this table together.
  // formats: each cell style's number format code, when cells are read as shown.
  XlsxSheetBuilder(const std::vector<QString> &shared, const std::vector<bool> &dateStyles,
                   const std::vector<QString> *formats, bool date1904, const ReaderLimits &limits,
                   qint64 spent, Table &table, QStringList &formulasWithoutResult)
      : _shared(shared),
        _dateStyles(dateStyles),
        _formats(formats),
        _formulasWithoutResult(formulasWithoutResult),
        _date1904(date1904),
        _limits(limits),
        _spent(spent),
        _table(table) {}

  void operator()(QXmlStreamReader &xml) {
    // The last position seen, counted from 0, with -1 for none yet. Rows and cells may leave out
    // their reference and then follow on from here.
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
        // row counts from 0 and n from 1, so the next row is row + 2: before the first row that is
        // -1 + 2 = 1.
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
          // A cell's own reference overrides both the running column and the number of the row
          // around it.
          column = place->first;
          if (row < 0 || place->second != row)
            row = place->second;
        } else {
          // A cell without a reference stands right of the one before it; after C12 it is D12, and
          // at the start of a row it is column A.
          ++column;
          if (row < 0)
            row = 0;
          if (column >= kMaxColumns)
            fail(QStringLiteral("a row with more than %1 cells").arg(kMaxColumns));
        }
        // readCell() reads up to the cell's end tag, so this loop meets no element from inside a
        // cell.
        readCell(xml, a.value(QLatin1String("t")).toString(), a.value(QLatin1String("s")), row, column);
      }
    }
  }

 private:
  // Puts the sheet's name before the reason. It never returns, which is why callers can go on to
  // use what they have just tested.
  [[noreturn]] void fail(const QString &why, ReadError::Reason reason = ReadError::Reason::damaged) {
    throw ReadError((_table.name + QStringLiteral(": ") + why).toStdString(), reason);
  }

  // Collects the cell's content up to its end tag and interprets it afterwards by the type
  // attribute. Error values such as #N/A are kept as text, and a type not named below is treated
  // as a number.
  void readCell(QXmlStreamReader &xml, const QString &type, QStringView style, int row, int column) {
    QString value;
    bool hasValue = false;
    bool inlineText = false;
    bool formula = false;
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
        } else if (xml.name() == u"f") {
          // The formula itself is not used; its presence matters only when the cell turns out to
          // have no stored result.
          formula = true;
          ++depth;
        } else {
          ++depth;
        }
      } else if (token == QXmlStreamReader::EndElement) {
        --depth;
      }
    }
    // A cell that has only a style is not placed, so formatting alone does not widen the table. A
    // formula without a result is reported by its address, such as Sheet1!C12 for column 2 and row
    // 11.
    if (!hasValue) {
      if (formula)
        _formulasWithoutResult << _table.name + u'!' + columnName(column) + QString::number(row + 1);
      return;
    }
    QString text;
    if (inlineText || type == u"inlineStr" || type == u"str" || type == u"e") {
      text = value;
    } else if (type == u"s") {
      bool ok = false;
      // The unsigned conversion refuses a negative index, and the size check covers the rest,
      // including a workbook without shared strings.
      const qulonglong index = value.trimmed().toULongLong(&ok);
      if (!ok || index >= _shared.size())
        fail(QStringLiteral("shared string %1 does not exist").arg(value));
      text = _shared[size_t(index)];
    } else if (type == u"b") {
      text = value.trimmed() == u"1" || value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0
                 ? QStringLiteral("TRUE")
                 : QStringLiteral("FALSE");
    } else if (type == u"d") {
      // A date at midnight is shown without its time: 2024-03-05T00:00:00 becomes 2024-03-05. A
      // text that is no ISO date stays as stored.
      const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
      text = !when.isValid()              ? value
             : when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
      bool ok = false;
      const double number = value.trimmed().toDouble(&ok);
      // Content that cannot be read as a number is kept as it stands rather than lost.
      if (!ok) {
        text = value;
      } else {
        bool styleOk = false;
        // With no style, or one that cannot be read, styleOk stays false and the cell counts as
        // General and not as a date. The index is compared with the list before use, since it
        // comes from the file.
        const uint s = style.isEmpty() ? 0 : style.toUInt(&styleOk);
        const bool date = styleOk && s < _dateStyles.size() && _dateStyles[s];
        // With formats given, the cell reads as the spreadsheet shows it; otherwise dates get one
        // fixed ISO form and other numbers their plain digits.
        if (_formats)
          text = xlsx_number_format::format(
              value, number, styleOk && s < _formats->size() ? (*_formats)[s] : QString(), _date1904);
        else if (date)
          text = dateText(number, _date1904);
        // dateText() returns an empty text for a serial outside the calendar, and the number is
        // then shown instead.
        if (text.isEmpty())
          text = numberText(number);
      }
    }
    place(row, column, std::move(text));
  }

  void place(int row, int column, QString &&text) {
    // Counts each placed cell, a repeated one too, on top of what earlier tables and the shared
    // strings have used.
    if (_spent + ++_cells > _limits.maxCells)
      fail(QStringLiteral("the workbook holds more than %1 cells").arg(_limits.maxCells),
           ReadError::Reason::tooLarge);
    // The count of cells alone says little about the size: a single cell at XFD1048576 would mean
    // a grid of 1048576 by 16384, over 17 billion cells. The padded grid is therefore tested
    // before the table grows.
    if (row + 1 > _table.rowCount || size_t(column) >= _table.columns.size()) {
      // The table is padded to its widest row and its last row; bound that grid now.
      const qint64 rows = std::max(row + 1, _table.rowCount);
      const qint64 widest = std::max<qint64>(column + 1, qint64(_table.columns.size()));
      if (_spent + rows * widest > _limits.maxCells)
        fail(QStringLiteral("a table of %1 rows by %2 columns makes the workbook more than %3 cells")
                 .arg(rows)
                 .arg(widest)
                 .arg(_limits.maxCells),
             ReadError::Reason::tooLarge);
      if (size_t(column) >= _table.columns.size())
        _table.columns.resize(size_t(column) + 1);
      _table.rowCount = int(rows);
    }
    QStringList &cells = _table.columns[size_t(column)];
    // The column already reaches this row, either because cells came out of order or because one
    // is given twice; the later text wins.
    if (cells.size() > row) {
      cells[row] = std::move(text);
      return;
    }
    // Columns grow only as far as their own cells; the reader pads them at the end.
    while (cells.size() < row)
      cells.append(QString());
    cells.append(std::move(text));
  }

  // The reverse of the letters in cellReference(). The digits run from 1 to 26, hence the n - 1:
  // column 27 starts with n = 28, which gives "B", then n = 1, which gives "A", so "AB".
  static QString columnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
      name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
  }

  const std::vector<QString> &_shared;
  const std::vector<bool> &_dateStyles;
  // Null when cells are read as plain values and not as shown.
  const std::vector<QString> *_formats;
  QStringList &_formulasWithoutResult;
  bool _date1904;
  const ReaderLimits &_limits;
  // Fixed while the sheet is read; read() adds this table's grid to the sum afterwards.
  const qint64 _spent;
  Table &_table;
  qint64 _cells = 0;
};

struct XlsxSheetPart {
  QString name;
  QString part;
  bool hidden = false;
};

// What has to be known before a sheet can be read. An empty part name means that the workbook has
// no such part, and the sheets stand in the order in which the workbook lists them.
struct XlsxLayout {
  std::vector<XlsxSheetPart> sheets;
  QString sharedStrings;
  QString styles;
  bool date1904 = false;
  int activeTab = 0;
};

// Follows the chain from the package's relationships to the workbook part, then to the workbook's
// own relationships and its sheets. Nothing is assumed about where the workbook lies. An archive
// that breaks off before the workbook part is reported as no workbook, not as damaged.
XlsxLayout readLayout(XlsxArchive &archive) {
  if (!archive.has(QStringLiteral("_rels/.rels")))
    throw ReadError("the archive has no _rels/.rels: it is no workbook", ReadError::Reason::notWorkbook);
  QString workbook;
  for (const XlsxRelationship &rel : readRelationships(archive, QStringLiteral("_rels/.rels"), QString()))
    if (typeEndsWith(rel.type, u"officeDocument"))
      workbook = rel.target;
  if (workbook.isEmpty() || !archive.has(workbook))
    throw ReadError("the archive names no workbook part", ReadError::Reason::notWorkbook);

  const QString folder = folderOf(workbook);
  QHash<QString, XlsxRelationship> rels;
  // Has to come before the workbook is parsed, because each sheet is looked up in these
  // relationships by its id. A workbook without them gets past here and fails at its first sheet.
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
      } else if (xml.name() == u"workbookView") {
        layout.activeTab = a.value(QLatin1String("activeTab")).toInt();
      } else if (xml.name() == u"sheet") {
        QString id;
        // The attribute is known by its namespace, or by a prefixed name ending in ":id" where the
        // namespace is a different one. The sheet's own sheetId has another name and is not
        // mistaken for it.
        for (const QXmlStreamAttribute &attribute : a)
          if (attribute.name() == u"id" &&
              (attribute.namespaceUri() == kRelationshipsNs || attribute.qualifiedName().endsWith(u":id")))
            id = attribute.value().toString();
        const auto rel = rels.constFind(id);
        if (rel == rels.constEnd())
          throw ReadError(QStringLiteral("sheet %1 names no part")
                              .arg(a.value(QLatin1String("name")).toString())
                              .toStdString());
        const QStringView state = a.value(QLatin1String("state"));
        layout.sheets.push_back({a.value(QLatin1String("name")).toString(), rel->target,
                                 state == u"hidden" || state == u"veryHidden"});
      }
    }
  });
  // Falls back to the customary names when no relationship mentions these parts.
  if (layout.sharedStrings.isEmpty() && archive.has(QStringLiteral("xl/sharedStrings.xml")))
    layout.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
  if (layout.styles.isEmpty() && archive.has(QStringLiteral("xl/styles.xml")))
    layout.styles = QStringLiteral("xl/styles.xml");
  return layout;
}

std::vector<QString> readSharedStrings(XlsxArchive &archive, const QString &part,
                                       const ReaderLimits &limits) {
  std::vector<QString> strings;
  // A workbook without this part has no shared strings; a cell that still refers to one is refused
  // in readCell().
  if (part.isEmpty() || !archive.has(part))
    return strings;
  archive.parse(part, [&](QXmlStreamReader &xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
        continue;
      if (qint64(strings.size()) >= limits.maxCells)
        throw ReadError(QStringLiteral("more than %1 shared strings").arg(limits.maxCells).toStdString(),
                        ReadError::Reason::tooLarge);
      // Empty strings are added as well, since cells refer to them by position and a gap would
      // shift the ones behind it.
      strings.push_back(readRunText(xml));
    }
  });
  return strings;
}

// Per cell style (xf of cellXfs, by index): its number format code (empty: General).
std::vector<QString> readStyleFormats(XlsxArchive &archive, const QString &part) {
  std::vector<QString> formats;
  if (part.isEmpty() || !archive.has(part))
    return formats;
  // Codes and style ids are gathered first and joined after the parse, so the order of the
  // elements in the part does not matter.
  QHash<int, QString> custom;
  std::vector<int> formatOfStyle;
  archive.parse(part, [&](QXmlStreamReader &xml) {
    // xf elements also occur in other lists of the part, but a cell's style index counts only
    // those inside cellXfs.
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
  formats.reserve(formatOfStyle.size());
  for (const int id : formatOfStyle) {
    // A code defined in the workbook comes before the built-in one of the same id. Id 14 without a
    // definition gives "m/d/yyyy".
    const auto code = custom.constFind(id);
    formats.push_back(code != custom.constEnd() ? *code : xlsx_number_format::builtInCode(id));
  }
  return formats;
}

// Per cell style: whether it shows a date.
std::vector<bool> dateStylesOf(const std::vector<QString> &formats) {
  std::vector<bool> dates;
  dates.reserve(formats.size());
  for (const QString &code : formats)
    dates.push_back(isDateFormatCode(code));
  return dates;
}

}  // namespace

// A position outside the table gives an empty text, so callers need not check the bounds. The row
// is compared with the length of its own column, as the cells are stored by column.
QString Table::cell(int row, int column) const {
  if (column < 0 || size_t(column) >= columns.size() || row < 0 || row >= columns[size_t(column)].size())
    return {};
  return columns[size_t(column)].at(row);
}

QString decodeEscapes(const QString &stored) {
  // Texts without the marker skip the pattern search.
  if (!stored.contains(QLatin1String("_x"))) {
    return stored;
  }
  QString out;
  qsizetype done = 0;
  // The decoded text is not searched again. "_x005F_x000D_" therefore gives the plain text
  // "_x000D_": the first escape becomes an underscore, and the search goes on behind it.
  QRegularExpressionMatchIterator matches = escapedCharacter().globalMatch(stored);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    out += QStringView(stored).mid(done, match.capturedStart() - done);
    // Four hex digits fit one UTF-16 unit, and a character outside the basic plane is written as
    // two escapes, one for each half.
    out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
    done = match.capturedEnd();
  }
  out += QStringView(stored).mid(done);
  return out;
}

QString numberText(double value) {
  if (!std::isfinite(value))
    return QString::number(value);
  // Zero is handled apart so that a negative zero does not show its sign.
  if (value == 0)
    return QStringLiteral("0");
  char buffer[64];
  std::to_chars_result result;
  // Whole numbers below 1e21 are written out, so 1e20 gets its 21 digits and no exponent. The rest
  // use the shortest text that reads back as the same double, 0.1 staying "0.1".
  if (std::trunc(value) == value && std::fabs(value) < 1e21)
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  else
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Looks for the first date letter outside quotes, brackets and escapes. The d of "[Red]0" and the
// letters of 0 "days" do not count, while "[h]:mm" is a date because of its minutes.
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

// An empty result means that the serial names no day in the calendar. 45000.5 in the 1900 system
// gives 2023-03-15 12:00:00.
QString dateText(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > xlsx_number_format::kLastSerialDay)
    return {};
  // Rounded to whole seconds before the day is split off, so a time just short of midnight moves
  // to the next day together with its date.
  long long seconds = std::llround(serial * 86400.0);
  const QDate date = xlsx_number_format::serialDate(seconds / 86400, date1904);
  seconds %= 86400;
  if (seconds == 0)
    return date.toString(QStringLiteral("yyyy-MM-dd"));
  return QDateTime(date, QTime(0, 0).addSecs(int(seconds))).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The order is fixed by what depends on what: the layout names the parts, and the shared strings
// and styles must be complete before the first sheet refers to them.
Workbook read(const QByteArray &bytes, const ReaderLimits &limits, const ReadOptions &options) {
  XlsxArchive archive(bytes, limits);
  const XlsxLayout layout = readLayout(archive);
  Workbook workbook;
  workbook.date1904 = layout.date1904;
  const std::vector<QString> shared = readSharedStrings(archive, layout.sharedStrings, limits);
  const std::vector<QString> formats = readStyleFormats(archive, layout.styles);
  const std::vector<bool> dateStyles = dateStylesOf(formats);
  workbook.activeTable = layout.activeTab;
  workbook.tables.reserve(layout.sheets.size());
  // Shared strings and every table's padded grid share one cell limit, so that many
  // sheets (or many names of one sheet part) cannot multiply it.
  qint64 spent = qint64(shared.size());
  for (const XlsxSheetPart &sheet : layout.sheets) {
    Table table;
    table.name = sheet.name;
    table.hidden = sheet.hidden;
    // The builder fills the table through a reference while the sheet is streamed; an error leaves
    // through the ReadError, and no partial workbook is returned.
    archive.parse(sheet.part,
                  XlsxSheetBuilder(shared, dateStyles, options.asShown ? &formats : nullptr, layout.date1904,
                                   limits, spent, table, workbook.formulasWithoutResult));
    // Adds the full grid and not the cells found, because the padding below really creates it: 10
    // rows by 3 columns count as 30.
    spent += qint64(table.rowCount) * qint64(table.columns.size());
    // Gives each column the same length, rowCount, so the table is a full rectangle.
    for (QStringList &column : table.columns) {
      column.reserve(table.rowCount);
      while (column.size() < table.rowCount)
        column.append(QString());
    }
    workbook.tables.push_back(std::move(table));
  }
  return workbook;
}

// Streams the sheets through the same archive checks as read() but builds no cells, so the cell
// limit plays no part here. Shared strings and styles are not read, and the count includes start
// tags, end tags and text alike.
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
