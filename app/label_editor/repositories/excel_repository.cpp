/*
 * Holds parsed workbooks in memory under their file's base name and tells whether a file on disk
 * still matches what was read from it. loadAndCache parses on a worker, fills an ExcelCacheData
 * and stores it through set; get hands out the shared entry, and fileState compares its noted
 * time, size and hash with the file. ExcelCacheData also turns itself into JSON and back, keeping
 * the order of sheets and columns. The counters in excel_work record parses and frees of sheet
 * data that happen on the interface thread, where they would hold up the window.
 */
#include "label_editor/repositories/excel_repository.h"

#include "label_editor/models/data_link/excel_link_information.h"

#include <qcoro/qcorofuture.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <atomic>
#include <stdexcept>

namespace excel_work {

// False while no application object exists, so work done before or after its life is not counted.
bool onInterfaceThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The static inside the function is set up on first use, by one thread even when several arrive
// together. Callers get a reference, so they add to and reset the same counter.
std::atomic<int> &parses() {
  static std::atomic<int> count{0};
  return count;
}

std::atomic<int> &sheetFrees() {
  static std::atomic<int> count{0};
  return count;
}

ExcelInterfaceThreadWork interfaceThreadWork() {
  return {parses().load(), sheetFrees().load()};
}

// The two counters are cleared one after the other, so a reading is only meaningful when no
// counted work runs at the same time.
void resetInterfaceThreadWork() {
  parses() = 0;
  sheetFrees() = 0;
}

// Calls from a worker leave the count alone. Relaxed order is enough because no other data is
// published through the number.
void noteParse() {
  if (onInterfaceThread())
    parses().fetch_add(1, std::memory_order_relaxed);
}

}  // namespace excel_work

// Null for an unknown key. The pointer leads into the map itself, so it must not be kept past a
// change of the map.
const QStringList *ExcelSheetColumns::column(const QString &key) const {
  const auto it = byKey.constFind(key);
  return it == byKey.constEnd() ? nullptr : &*it;
}

// The list holds the order and the map the texts, and both must change together: toJson walks the
// list and dereferences each lookup. Inserting A, B and A again leaves the order A, B, with the
// second texts under A.
void ExcelSheetColumns::insert(const QString &key, QStringList texts) {
  if (!byKey.contains(key))
    keys.append(key);
  byKey.insert(key, std::move(texts));
}

const ExcelSheetColumns *ExcelSheetsData::sheet(const QString &name) const {
  const auto it = byName.constFind(name);
  return it == byName.constEnd() ? nullptr : &*it;
}

// The map is implicitly shared, so destroying one of several copies frees no cells. Only a filled
// map that nobody else shares is counted, as its cells go with it.
ExcelSheetsData::~ExcelSheetsData() {
  if (!byName.isEmpty() && byName.isDetached() && excel_work::onInterfaceThread())
    excel_work::sheetFrees().fetch_add(1, std::memory_order_relaxed);
}

// As with columns, a repeated name replaces the sheet's content but keeps its first place in the
// order.
void ExcelSheetsData::insert(const QString &name, ExcelSheetColumns columns) {
  if (!byName.contains(name))
    names.append(name);
  byName.insert(name, std::move(columns));
}

namespace {

using ExcelJson = nlohmann::ordered_json;

std::string excelUtf8(const QString &text) {
  return text.toStdString();
}

QString excelText(const ExcelJson &value) {
  return QString::fromStdString(value.get<std::string>());
}

// Never returns, which lets its callers go on to use the value they tested without an else branch.
[[noreturn]] void excelCacheTypeError(const std::string &what) {
  throw std::invalid_argument("excel cache: " + what);
}

// Only a missing key is refused here. A key present with null is returned, and the caller's type
// test then rejects it.
const ExcelJson &excelRequired(const ExcelJson &map, const char *key) {
  const auto it = map.find(key);
  if (it == map.end())
    excelCacheTypeError(std::string("\"") + key + "\" is missing");
  return *it;
}

}  // namespace

// Written in local time without a zone, which parseTime reads back as local. The milliseconds are
// kept because fileState compares to the millisecond.
QString ExcelCacheData::formatTime(const QDateTime &time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Text of another form, or a day or time that does not exist, gives an invalid QDateTime instead
// of an exception. An entry with such a time still loads, but fileState then reports its file as
// changed.
QDateTime ExcelCacheData::parseTime(const QString &text) {
  // Local date-time, optional fraction of any length, optional zone (Z or ±hh[:]mm).
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch())
    return {};
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QString fraction = m.captured(7);
  // Padding makes a short fraction count as tenths or hundredths: "5" becomes "500" and 500 ms.
  // Longer ones are cut, so "123456" gives 123 ms.
  const int ms = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
  // Without a seconds part the capture is empty and toInt makes it 0.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
  if (!date.isValid() || !time.isValid())
    return {};
  const QString zone = m.captured(8);
  if (zone.isEmpty())
    return QDateTime(date, time);  // local
  int offset = 0;
  if (zone != QLatin1String("Z")) {
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    // "+05:30" becomes the digits 0530 and 19800 seconds; "-05" has no minutes and ends as -18000.
    offset = digits.left(2).toInt() * 3600 + (digits.size() > 2 ? digits.mid(2, 2).toInt() * 60 : 0);
    if (zone.startsWith(QLatin1Char('-')))
      offset = -offset;
  }
  return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}

// The size and hash are left out when not known, and fromJson then keeps their defaults.
// activeSheet and formulasWithoutResult are not written, so an entry that went through JSON comes
// back without them.
ExcelJson ExcelCacheData::toJson() const {
  ExcelJson map = ExcelJson::object();
  map["sheetCount"] = sheetCount;
  ExcelJson sheets = ExcelJson::object();
  // Goes by the names list because the ordered JSON object keeps the order of insertion, and
  // fromJson rebuilds the same list from it.
  for (const QString &name : allSheetsData.names) {
    const ExcelSheetColumns &columns = *allSheetsData.sheet(name);
    ExcelJson sheet = ExcelJson::object();
    for (const QString &key : columns.keys) {
      ExcelJson texts = ExcelJson::array();
      for (const QString &text : *columns.column(key))
        texts.push_back(excelUtf8(text));
      sheet[excelUtf8(key)] = std::move(texts);
    }
    sheets[excelUtf8(name)] = std::move(sheet);
  }
  map["allSheetsData"] = std::move(sheets);
  ExcelJson names = ExcelJson::array();
  for (const QString &name : sheetNames)
    names.push_back(excelUtf8(name));
  map["sheetNames"] = std::move(names);
  map["lastModified"] = excelUtf8(formatTime(lastModified));
  ExcelJson counts = ExcelJson::object();
  for (auto it = actualRowCounts.begin(); it != actualRowCounts.end(); ++it)
    counts[excelUtf8(it.key())] = it.value();
  map["actualRowCounts"] = std::move(counts);
  map["filePath"] = excelUtf8(filePath);
  if (fileSize >= 0)
    map["fileSize"] = fileSize;
  if (!contentHash.isEmpty())
    map["contentHash"] = contentHash.toStdString();
  return map;
}

// Throws std::invalid_argument at the first missing or mistyped required field. The entry is built
// in a local pointer, so a half-filled one never reaches the caller.
std::shared_ptr<const ExcelCacheData> ExcelCacheData::fromJson(const ExcelJson &map) {
  if (!map.is_object())
    excelCacheTypeError("an entry is not an object");
  auto data = std::make_shared<ExcelCacheData>();
  const ExcelJson &count = excelRequired(map, "sheetCount");
  if (!count.is_number_integer())
    excelCacheTypeError("\"sheetCount\" is not an integer");
  data->sheetCount = count.get<int>();

  const ExcelJson &sheets = excelRequired(map, "allSheetsData");
  if (!sheets.is_object())
    excelCacheTypeError("\"allSheetsData\" is not an object");
  for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
    if (!sheet->is_object())
      excelCacheTypeError("sheet " + sheet.key() + " is not an object");
    ExcelSheetColumns columns;
    for (auto column = sheet->begin(); column != sheet->end(); ++column) {
      if (!column->is_array())
        excelCacheTypeError("column " + column.key() + " is not a list");
      QStringList texts;
      texts.reserve(qsizetype(column->size()));
      for (const ExcelJson &text : *column) {
        if (!text.is_string())
          excelCacheTypeError("a cell of column " + column.key() + " is not a string");
        texts.append(excelText(text));
      }
      columns.insert(QString::fromStdString(column.key()), std::move(texts));
    }
    data->allSheetsData.insert(QString::fromStdString(sheet.key()), std::move(columns));
  }

  // Read as it stands: the list is not compared with the sheets above or with sheetCount.
  const ExcelJson &names = excelRequired(map, "sheetNames");
  if (!names.is_array())
    excelCacheTypeError("\"sheetNames\" is not a list");
  for (const ExcelJson &name : names) {
    if (!name.is_string())
      excelCacheTypeError("a sheet name is not a string");
    data->sheetNames.append(excelText(name));
  }

  const ExcelJson &time = excelRequired(map, "lastModified");
  if (!time.is_string())
    excelCacheTypeError("\"lastModified\" is not a string");
  data->lastModified = parseTime(excelText(time));

  const ExcelJson &counts = excelRequired(map, "actualRowCounts");
  if (!counts.is_object())
    excelCacheTypeError("\"actualRowCounts\" is not an object");
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (!it->is_number_integer())
      excelCacheTypeError("the row count of " + it.key() + " is not an integer");
    data->actualRowCounts.insert(QString::fromStdString(it.key()), it->get<int>());
  }

  // The path may be absent or null and then stays empty, which makes cachedFiles pass over the
  // entry.
  if (const auto path = map.find("filePath"); path != map.end() && !path->is_null()) {
    if (!path->is_string())
      excelCacheTypeError("\"filePath\" is not a string");
    data->filePath = excelText(*path);
  }
  // Noted since documents tell a changed workbook by them; older ones have neither.
  if (const auto size = map.find("fileSize"); size != map.end() && size->is_number_integer())
    data->fileSize = size->get<qint64>();
  // Unlike the required fields, a size or hash of the wrong type is ignored, and fileState then
  // does without that comparison.
  if (const auto hash = map.find("contentHash"); hash != map.end() && hash->is_string())
    data->contentHash = QByteArray::fromStdString(hash->get<std::string>());
  return data;
}

QString ExcelCacheData::toString() const {
  QStringList counts;
  for (auto it = actualRowCounts.begin(); it != actualRowCounts.end(); ++it)
    counts.append(it.key() + QStringLiteral(": ") + QString::number(it.value()));
  return QStringLiteral("ExcelCacheData(sheetCount: ") + QString::number(sheetCount) +
         QStringLiteral(", sheetNames: [") + sheetNames.join(QStringLiteral(", ")) +
         QStringLiteral("], lastModified: ") + formatTime(lastModified) +
         QStringLiteral(", actualRowCounts: {") + counts.join(QStringLiteral(", ")) + QStringLiteral("})");
}

// The number itself means nothing. What counts is that the pointer expires with the repository,
// which loadAndCache observes through a weak_ptr.
ExcelRepository::ExcelRepository() : _lifetime(std::make_shared<int>(0)) {}

ExcelRepository::~ExcelRepository() = default;

// Drops the folder and the last extension: "a/stock.v2.xlsx" gives "stock.v2". Files with equal
// base names in different folders therefore share one entry, and the later one stored replaces the
// earlier.
QString ExcelRepository::keyOf(const QString &path) {
  return QFileInfo(path).completeBaseName();
}

ExcelCacheEntry ExcelRepository::get(const QString &path) const {
  return _entries.value(keyOf(path));
}

void ExcelRepository::set(const QString &path, ExcelCacheEntry data) {
  setByKey(keyOf(path), std::move(data));
}

// Null data is ignored and leaves the present entry in place. cachedFiles relies on this, as it
// dereferences entries without a test.
void ExcelRepository::setByKey(const QString &key, ExcelCacheEntry data) {
  if (!data)
    return;
  // take moves the map's own reference into previous, so a count of 1 below means that no caller
  // still holds the old entry.
  ExcelCacheEntry previous = _entries.take(key);
  _entries.insert(key, std::move(data));
  // A large workbook's cells take a tenth of a second to free: the entry a relink
  // replaces goes on a worker when nobody else holds it.
  if (previous && previous.use_count() == 1)
    static_cast<void>(QtConcurrent::run([held = std::move(previous)]() mutable { held.reset(); }));
}

std::vector<ExcelCacheEntry> ExcelRepository::cachedFiles() const {
  std::vector<ExcelCacheEntry> files;
  for (const ExcelCacheEntry &entry : _entries)
    if (!entry->filePath.isEmpty())
      files.push_back(entry);
  return files;
}

// Gives lower-case hex text, the form fileState compares with; a stored hash in another form would
// never match.
QByteArray ExcelCacheData::hashOf(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A file that no longer exists counts as not valid, the same as a changed one; fileState tells the
// two apart.
bool ExcelRepository::isCacheValid(const QString &path) const {
  return fileState(path) == WorkbookFileState::unchanged;
}

// Goes from cheap tests to the costly one: existence, time, size, and only then a hash over the
// whole file. Whatever cannot be established counts as changed. The hash is computed on the
// calling thread, which waits for the whole file to be read.
WorkbookFileState ExcelRepository::fileState(const QString &path) const {
  const QFileInfo file(path);
  if (!file.exists())
    return WorkbookFileState::absent;
  const ExcelCacheEntry entry = get(path);
  if (!entry || !entry->lastModified.isValid())
    return WorkbookFileState::changed;
  const QDateTime modified = file.lastModified();
  // Compared as milliseconds since the epoch, so the zone either time is expressed in makes no
  // difference.
  if (!modified.isValid() || modified.toMSecsSinceEpoch() != entry->lastModified.toMSecsSinceEpoch())
    return WorkbookFileState::changed;
  // A negative size means none was noted, and the test is passed over.
  if (entry->fileSize >= 0 && file.size() != entry->fileSize)
    return WorkbookFileState::changed;
  // Without a noted hash, the matching time, and the size if there is one, have to do as proof.
  if (entry->contentHash.isEmpty())
    return WorkbookFileState::unchanged;
  QFile bytes(path);
  if (!bytes.open(QIODevice::ReadOnly))
    return WorkbookFileState::changed;  // reading it again says why it cannot be read
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&bytes))
    return WorkbookFileState::changed;
  return hash.result().toHex() == entry->contentHash ? WorkbookFileState::unchanged
                                                     : WorkbookFileState::changed;
}

// The path is taken by value because the coroutine still needs it after the await, when a caller's
// string may be gone. A failed parse throws std::runtime_error and leaves the cached entry as it
// was.
QCoro::Task<ExcelCacheEntry> ExcelRepository::loadAndCache(QString path) {
  // Taken before the await: the repository may be destroyed while the worker reads, and this copy
  // lives in the coroutine and not in the object.
  const std::weak_ptr<int> alive = _lifetime;
  QVariantMap args;
  args.insert(QStringLiteral("filePath"), path);
  // Only the path goes to the worker and only plain values come back. They come in a
  // holder that is emptied here: the awaited future's own copy is dropped on this
  // thread after a turn of the event loop, and it must not be the last owner of a
  // workbook's cells then.
  QFuture<std::shared_ptr<ExcelParseResult>> future = QtConcurrent::run([args] {
    auto result = std::make_shared<ExcelParseResult>();
    try {
      *result = parseExcelFile(args);
    } catch (const ExcelFileRefused &refused) {
      // Failures travel back as values. The refusal's key and detail are kept apart, and the text
      // is made from them after the await, not on the worker.
      result->refusalKey = refused.key;
      result->error = refused.detail;
      result->errorIsKey = refused.detailIsKey;
    } catch (const std::exception &error) {
      result->error = QString::fromUtf8(error.what());
    }
    return result;
  });
  ExcelParseResult parsed = std::move(*co_await std::move(future));
  if (parsed.error)
    throw std::runtime_error((parsed.refusalKey.isEmpty()
                                  ? *parsed.error
                                  : excelRefusalText(parsed.refusalKey, *parsed.error, parsed.errorIsKey))
                                 .toStdString());
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = parsed.sheetCount;
  data->allSheetsData = std::move(parsed.allSheetsData);
  data->sheetNames = std::move(parsed.sheetNames);
  data->activeSheet = std::move(parsed.activeSheet);
  data->formulasWithoutResult = std::move(parsed.formulasWithoutResult);
  data->actualRowCounts = std::move(parsed.actualRowCounts);
  // The time is read after the parse, while size and hash come from the parse. If the file is
  // saved in between, the new time is noted, but fileState still has those two to compare.
  data->lastModified = QFileInfo(path).lastModified();
  data->filePath = path;
  data->fileSize = parsed.fileSize;
  data->contentHash = std::move(parsed.contentHash);
  // Must come before set, the first use of the object's members after the await. If the repository
  // is gone, the parsed data is dropped with the exception.
  if (alive.expired())
    throw std::runtime_error("the workbook's document was closed while it was read");
  set(path, data);
  co_return data;
}
