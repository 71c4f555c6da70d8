/*
 * Keeps product configurations on disk as encrypted archives, with a small ".meta" side file for
 * quick listing and one PNG per golden beside them. A save writes the goldens to ".tmp" files,
 * encrypts a document that names them with their digests, replaces the archive and only then moves
 * the goldens into place. A read decrypts the archive and checks the named goldens against those
 * digests, reporting a bad one as an issue instead of failing. Ciphering and a save's writes are
 * handed to a worker, whose results come back in shared objects read after the future is awaited.
 */
#include "visual_check/product_config_store.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "visual_check/bounded_file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

using nlohmann::ordered_json;

namespace product_config_archive {

namespace {

constexpr GoldenFeature kFeatures[] = {GoldenFeature::ocr, GoldenFeature::contentShift,
                                       GoldenFeature::pixelDiff};

// These words are part of the side files' names on disk, so changing one would cut existing
// archives' derived names off from their files. A feature without its own case gets the pixel_diff
// name.
QString sidecarWord(GoldenFeature feature) {
  switch (feature) {
    case GoldenFeature::ocr:
      return QStringLiteral("ocr");
    case GoldenFeature::contentShift:
      return QStringLiteral("content_shift");
    case GoldenFeature::pixelDiff:
      break;
  }
  return QStringLiteral("pixel_diff");
}

// Goes through UTF-16 because a narrow string would be read in the system code page on Windows,
// which breaks paths with Chinese characters.
std::filesystem::path fsPath(const QString &path) {
  return std::filesystem::path(path.toStdU16String());
}

// Reports failure as filesystem_error. A replacement passed in by a caller must throw the same
// type, or the move-aside path of writeBytesAtomically is not tried.
void defaultRename(const std::filesystem::path &from, const std::filesystem::path &to) {
  std::filesystem::rename(from, to);
}

// Writes and flushes to disk; std::runtime_error on failure.
void writeFlushed(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
      !file.flush())
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
  // Closing can bring up a write error that was not seen before, so the error state is read once
  // more afterwards.
  file.close();
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

}  // namespace

// For the archive "a.zntv" and the ocr feature this gives "a.zntv.golden.ocr.png". The archive's
// full file name is the prefix, so archives in one directory do not share side files.
QString productConfigGoldenFileName(const QString &archiveFileName, GoldenFeature feature) {
  return archiveFileName + QStringLiteral(".golden.") + sidecarWord(feature) + QStringLiteral(".png");
}

bool isProductConfigGoldenSidecarName(const QString &name) {
  // Only the ending is compared, so the side files of every archive match, while their ".tmp" and
  // ".bak" forms do not.
  return std::any_of(std::begin(kFeatures), std::end(kFeatures), [&](GoldenFeature f) {
    return name.endsWith(QStringLiteral(".golden.") + sidecarWord(f) + QStringLiteral(".png"));
  });
}

std::optional<QString> plcSwitchGoldenRefusalReason(const QList<GoldenSidecarIssue> &issues) {
  // None means the switch may go ahead. A single issue is enough to refuse it, and the text then
  // lists the label of each one.
  if (issues.isEmpty())
    return std::nullopt;
  QStringList labels;
  for (const GoldenSidecarIssue &issue : issues)
    labels << issue.shortLabel();
  return QStringLiteral("视觉基准图文件缺失或损坏,已拒绝切换(") + labels.join(QLatin1Char(',')) +
         QLatin1Char(')');
}

void writeBytesAtomically(const QString &file, const QByteArray &bytes, const RenameFile &renameFile) {
  const RenameFile &move = renameFile ? renameFile : RenameFile(defaultRename);
  const QString tmp = file + QStringLiteral(".tmp");
  const QString bak = file + QStringLiteral(".bak");
  if (QFile::exists(tmp))
    QFile::remove(tmp);
  // Stands outside the try block: when the new content cannot be written, the exception leaves
  // before the target has been touched.
  writeFlushed(tmp, bytes);
  try {
    // The usual path is this one rename, during which the target holds either the old or the new
    // content. A ".bak" found after it is a leftover of an earlier call.
    move(fsPath(tmp), fsPath(file));
    if (QFile::exists(bak))
      QFile::remove(bak);
    return;
  } catch (const std::filesystem::filesystem_error &) {
    // Some file systems refuse to rename over an existing file: move it aside first.
  }
  // The backup's place must be free, because a file system that refused the first rename would
  // refuse to rename over an old ".bak" as well.
  if (QFile::exists(bak))
    QFile::remove(bak);
  // Remembers that ".bak" holds this call's old content. The rollback and the final clean-up
  // depend on it, and it stays false when there was no target to move aside.
  bool moved = false;
  try {
    if (QFile::exists(file)) {
      move(fsPath(file), fsPath(bak));
      moved = true;
    }
    move(fsPath(tmp), fsPath(file));
  } catch (const std::filesystem::filesystem_error &) {
    // Puts the old content back only if the target's place is still empty. If that move fails too,
    // its exception is dropped, the old content stays in ".bak", and the caller gets the failure
    // that led here.
    if (moved && QFile::exists(bak) && !QFile::exists(file)) {
      try {
        move(fsPath(bak), fsPath(file));
      } catch (const std::filesystem::filesystem_error &) {
      }
    }
    QFile::remove(tmp);  // the new content never took the file's place
    throw;
  }
  if (moved && QFile::exists(bak))
    QFile::remove(bak);
}

}  // namespace product_config_archive

namespace {

using namespace product_config_archive;

// save uses this list to find goldens an archive no longer has, and deleteArchive to find the
// files to remove. A new feature must be added here and to kFeatures, or its side files are left
// behind.
constexpr GoldenFeature kArchiveFeatures[] = {GoldenFeature::ocr, GoldenFeature::contentShift,
                                              GoldenFeature::pixelDiff};

QString kindName(GoldenSidecarIssueKind kind) {
  switch (kind) {
    case GoldenSidecarIssueKind::missing:
      return QStringLiteral("missing");
    case GoldenSidecarIssueKind::unreadable:
      return QStringLiteral("unreadable");
    case GoldenSidecarIssueKind::shaMismatch:
      break;
  }
  return QStringLiteral("shaMismatch");
}

// A JSON number taken as an integer (the fraction dropped); none for anything else and
// for a number no int holds.
std::optional<int> integerOf(const ordered_json &value) {
  // 2.9 gives 2 and -2.9 gives -2, while 3000000000 gives none. The range is tested before the
  // conversion because converting a double outside int's range is undefined behaviour.
  if (!value.is_number())
    return std::nullopt;
  const double number = std::trunc(value.get<double>());
  if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(number);
}

// The pointer leads into the map itself and holds only while the map lives unchanged. Null means
// no such key or no object; a key whose value is JSON null still gives a pointer.
const ordered_json *memberOf(const ordered_json &map, const char *key) {
  if (!map.is_object())
    return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// A missing key and a JSON null both give an empty text. Other values that are not strings are
// given as their JSON text, so the number 12 becomes "12".
QString textOf(const ordered_json &map, const char *key) {
  const ordered_json *value = memberOf(map, key);
  if (!value || value->is_null())
    return {};
  return value->is_string() ? QString::fromStdString(value->get<std::string>())
                            : QString::fromStdString(value->dump());
}

std::optional<QDateTime> dateOf(const QString &text) {
  if (text.isEmpty())
    return std::nullopt;
  const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!at.isValid())
    return std::nullopt;
  return at;
}

// A document without a version, or with one that is no number, counts as version 1.
int documentVersion(const ordered_json &document) {
  const ordered_json *version = memberOf(document, "formatVersion");
  return version ? integerOf(*version).value_or(1) : 1;
}

// The side file's version: none when absent, and "unreadable" when present but no number.
struct MetaVersion {
  // With present true and value empty the version is unreadable, for example the string "2". The
  // callers treat that differently from a side file that has no version at all.
  bool present = false;
  std::optional<int> value;
};
MetaVersion metaVersionOf(const std::optional<ordered_json> &meta) {
  if (!meta)
    return {};
  const ordered_json *version = memberOf(*meta, "formatVersion");
  if (!version)
    return {};
  return {true, integerOf(*version)};
}

// Without a runner the job goes to Qt's global thread pool. The jobs below pass results and error
// texts through a shared object, which the worker and the waiting coroutine both keep alive; the
// coroutine reads it only after the future is done.
QFuture<void> startOnWorker(const ProductConfigArchive::ComputeRunner &runner, std::function<void()> job) {
  if (runner)
    return runner(std::move(job));
  return QtConcurrent::run(std::move(job));
}

// Started outside the coroutines: the compiler mishandles lambda captures moved out of a
// coroutine's frame.
QFuture<void> startDecrypt(const ProductConfigArchive::ComputeRunner &runner,
                           ProductConfigDecryptRequest request,
                           std::shared_ptr<std::optional<ordered_json>> out) {
  return startOnWorker(runner, [request = std::move(request), out] {
    try {
      *out = productConfigDecryptAndDecode(request);
    } catch (...) {
      // An exception ends as none, so the caller sees it the same way as bytes that cannot be
      // decrypted.
      out->reset();
    }
  });
}

// An empty error means success, and only then are the bytes to be used.
struct EncryptOutcome {
  QByteArray bytes;
  QString error;
};
QFuture<void> startEncrypt(const ProductConfigArchive::ComputeRunner &runner,
                           ProductConfigEncryptRequest request, std::shared_ptr<EncryptOutcome> out) {
  return startOnWorker(runner, [request = std::move(request), out] {
    try {
      out->bytes = productConfigEncodeAndEncrypt(request);
    } catch (const std::exception &e) {
      out->error = QString::fromUtf8(e.what());
    }
  });
}

// A golden side file written on a worker: tens of megabytes would stall the event loop.
QFuture<void> startSideFileWrite(const ProductConfigArchive::ComputeRunner &runner, QString path,
                                 QByteArray bytes, std::shared_ptr<QString> error) {
  return startOnWorker(runner, [path = std::move(path), bytes = std::move(bytes), error] {
    try {
      writeFlushed(path, bytes);
    } catch (const std::exception &e) {
      *error = QString::fromUtf8(e.what());
    }
  });
}

// The side files' ".tmp" moved over them on a worker: each replaced file of tens of
// megabytes is freed by its move, which would stall the event loop.
QFuture<void> startSideFilesMoveIn(const ProductConfigArchive::ComputeRunner &runner, QStringList sides,
                                   RenameFile move, std::shared_ptr<QString> error) {
  return startOnWorker(runner, [sides = std::move(sides), move = std::move(move), error] {
    // The first failed move ends the loop, so the files after it are still under their ".tmp"
    // names when the caller reads the error.
    try {
      for (const QString &side : sides)
        move(fsPath(side + QStringLiteral(".tmp")), fsPath(side));
    } catch (const std::exception &e) {
      *error = QString::fromUtf8(e.what());
    }
  });
}

// The archive written beside itself and moved over the last one, then its ".meta" side file,
// on a worker. A move over an existing file makes the file system write out what was moved
// first, and it waits for whatever else the disk is writing (tens to hundreds of
// milliseconds beside other programs' writes): never the event loop's wait. The archive's
// failure is kept whole for the caller; the side file's is only told.
struct ArchiveWriteOutcome {
  std::exception_ptr failure;
  QString metaError;
};
QFuture<void> startArchiveWrite(const ProductConfigArchive::ComputeRunner &runner, QString file,
                                QByteArray bytes, RenameFile move, QString metaPath, QByteArray meta,
                                std::shared_ptr<ArchiveWriteOutcome> out) {
  return startOnWorker(runner, [file = std::move(file), bytes = std::move(bytes), move = std::move(move),
                                metaPath = std::move(metaPath), meta = std::move(meta), out] {
    try {
      writeBytesAtomically(file, bytes, move);
    } catch (...) {
      out->failure = std::current_exception();
      // Leaves before the side file is touched: the ".meta" must not describe content that did not
      // reach the archive.
      return;
    }
    try {
      writeFlushed(metaPath, meta);
    } catch (const std::exception &e) {
      out->metaError = QString::fromUtf8(e.what());
    }
  });
}

void report(const ProductConfigArchive::Progress &onProgress, ProductConfigStage stage, int index,
            int count) {
  if (onProgress)
    onProgress(ProductConfigProgress{stage, index, count});
}

}  // namespace

QString GoldenSidecarIssue::shortLabel() const {
  return golden_baseline::goldenFeatureName(feature) + QLatin1Char(':') + kindName(kind);
}

QString GoldenSidecarIssue::toString() const {
  return shortLabel() + QLatin1Char('(') + detail + QLatin1Char(')');
}

std::optional<GoldenSnapshot> ResolvedGoldens::operator[](GoldenFeature feature) const {
  return bundle ? (*bundle)[feature] : std::nullopt;
}

// An unknown save time is put in as an invalid QVariant, so the key is present in every map.
QVariantMap ProductConfigEntry::toDisplayMap() const {
  return {{QStringLiteral("name"), name},
          {QStringLiteral("file"), file},
          {QStringLiteral("savedAt"), savedAt ? QVariant(*savedAt) : QVariant()},
          {QStringLiteral("formatVersion"), formatVersion}};
}

// A name of blanks only counts as no name, as it does in list.
std::optional<QString> ProductConfigReadResult::productName() const {
  const QString name = textOf(json, "product_name").trimmed();
  if (name.isEmpty())
    return std::nullopt;
  return name;
}

// Each argument may be empty: without a key save throws, without a runner the work goes to Qt's
// thread pool, and without a logger the lines go to the application log.
ProductConfigArchive::ProductConfigArchive(QByteArray key, ComputeRunner computeRunner,
                                           std::function<void(const QString &)> logger)
    : key(std::move(key)), computeRunner(std::move(computeRunner)), logger(std::move(logger)) {}

void ProductConfigArchive::_log(const QString &line) const {
  if (logger)
    logger(line);
  else
    sdk_func::info(line);
}

QString ProductConfigArchive::goldenSidecarPathOf(const QString &file, const QString &name) {
  return QFileInfo(file).absolutePath() + QLatin1Char('/') + name;
}

QString ProductConfigArchive::metaPathOf(const QString &file) {
  return file + QStringLiteral(".meta");
}

// None stands for a missing, unreadable or malformed side file and for one whose root is not an
// object. Callers then work from the archive alone, so nothing is thrown for these.
std::optional<ordered_json> ProductConfigArchive::readMeta(const QString &file) {
  const QString path = metaPathOf(file);
  if (!QFile::exists(path))
    return std::nullopt;
  try {
    const QByteArray bytes = readFileBounded(path, kMaxMetaBytes);
    std::string why;
    ordered_json value =
        core::parseOutsideJson(std::string_view(bytes.constData(), size_t(bytes.size())), &why);
    // Thrown only to reach the handler below, so that a parse error is logged in the same way as a
    // read error.
    if (value.is_discarded())
      throw std::runtime_error(why);
    if (!value.is_object())
      return std::nullopt;
    return value;
  } catch (const std::exception &e) {
    _log(QStringLiteral("[ProductConfig] .meta 解析失败 ") + path + QStringLiteral(": ") +
         QString::fromUtf8(e.what()));
    return std::nullopt;
  }
}

QByteArray ProductConfigArchive::_metaBytes(int formatVersion, const QString &productName,
                                            const QString &savedAt) {
  ordered_json meta = ordered_json::object();
  meta["formatVersion"] = formatVersion;
  meta["product_name"] = productName.toStdString();
  meta["saved_at"] = savedAt.toStdString();
  return QByteArray::fromStdString(meta.dump());
}

void ProductConfigArchive::_logMetaFailure(const QString &path, const QString &error) const {
  _log(QStringLiteral("[ProductConfig] 写 .meta 失败 ") + path + QStringLiteral(": ") + error);
}

// list calls this after it had to decrypt an archive. A failure is only logged, because the
// archive holds the same facts and the next listing can try again.
void ProductConfigArchive::_writeMeta(const QString &file, int formatVersion, const QString &productName,
                                      const QString &savedAt) {
  const QString path = metaPathOf(file);
  try {
    writeFlushed(path, _metaBytes(formatVersion, productName, savedAt));
  } catch (const std::exception &e) {
    _logMetaFailure(path, QString::fromUtf8(e.what()));
  }
}

QCoro::Task<std::optional<ordered_json>> ProductConfigArchive::decrypt(QByteArray bytes,
                                                                       bool allowPlainFallback) {
  auto out = std::make_shared<std::optional<ordered_json>>();
  QFuture<void> running = startDecrypt(
      computeRunner, ProductConfigDecryptRequest{key, std::move(bytes), allowPlainFallback}, out);
  co_await running;
  co_return std::move(*out);
}

// A section that cannot be parsed sets error, goldens held inside the document are taken as
// parsed, and goldens named in a manifest are read from disk and checked one by one. A bad side
// file adds an issue and the loop goes on, so the other features stay usable.
ResolvedGoldens ProductConfigArchive::_resolveGoldens(const QString &file, const ordered_json &document,
                                                      const Progress &onProgress) {
  GoldenArchiveSection section;
  try {
    const ordered_json *value = memberOf(document, "goldens");
    section = golden_baseline::parseGoldenArchiveSection(value ? *value : ordered_json());
  } catch (const std::exception &e) {
    ResolvedGoldens failed;
    failed.error = QString::fromUtf8(e.what());
    return failed;
  }
  ResolvedGoldens resolved;
  if (!section.manifest) {
    resolved.bundle = section.bundle;
    return resolved;
  }
  const QString archiveName = QFileInfo(file).fileName();
  GoldenBundle verified;
  const QList<GoldenSidecarEntry> &entries = section.manifest->entries();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const GoldenSidecarEntry &entry = entries[i];
    report(onProgress, ProductConfigStage::verifyGolden, int(i), int(entries.size()));
    const QString feature = golden_baseline::goldenFeatureName(entry.feature);
    const QString derived = productConfigGoldenFileName(archiveName, entry.feature);
    // This happens when an archive was renamed: "b.zntv" may still name "a.zntv.golden.ocr.png",
    // while the derived name begins with "b.zntv". The manifest's name is the one used; the
    // difference is only logged.
    if (entry.file != derived)
      _log(QStringLiteral("[ProductConfig] golden 侧车名与派生名不一致：清单=") + entry.file +
           QStringLiteral(" 派生=") + derived + QStringLiteral(" → 按清单读"));
    const QString path = goldenSidecarPathOf(file, entry.file);
    // Tested apart from the read so that a file that is gone is reported as missing, and one that
    // exists but cannot be read as unreadable.
    if (!QFile::exists(path)) {
      resolved.issues.append({entry.feature, GoldenSidecarIssueKind::missing, entry.file});
      _log(QStringLiteral("[ProductConfig] golden 侧车缺失 ") + entry.file + QStringLiteral(" → ") + feature +
           QStringLiteral(" 按「无基准」处理"));
      continue;
    }
    QByteArray bytes;
    std::optional<QString> error;
    try {
      bytes = readFileBounded(path, kMaxGoldenFileBytes);
    } catch (const std::exception &e) {
      error = QString::fromUtf8(e.what());
    }
    if (error) {
      resolved.issues.append({entry.feature, GoldenSidecarIssueKind::unreadable, *error});
      _log(QStringLiteral("[ProductConfig] golden 侧车读失败 ") + entry.file + QStringLiteral(": ") + *error +
           QStringLiteral(" → ") + feature + QStringLiteral(" 按「无基准」处理"));
      continue;
    }
    const QString actual = golden_baseline::goldenSha256Hex(bytes);
    // Only bytes with the declared digest enter the bundle. Width and height are taken from the
    // manifest; the PNG is not decoded here.
    if (actual == entry.sha256) {
      verified.insert(GoldenSnapshot{entry.feature, entry.width, entry.height, actual, bytes});
    } else {
      resolved.issues.append(
          {entry.feature, GoldenSidecarIssueKind::shaMismatch,
           QStringLiteral("declared=") + entry.sha256 + QStringLiteral(" actual=") + actual});
      _log(QStringLiteral("[ProductConfig] golden 侧车摘要不符 ") + entry.file +
           QStringLiteral(" declared=") + entry.sha256 + QStringLiteral(" actual=") + actual +
           QStringLiteral(" → ") + feature + QStringLiteral(" 按「无基准」处理"));
    }
  }
  // If no golden passed, the bundle stays unset instead of empty, and a lookup for any feature
  // gives none.
  if (verified.isNotEmpty())
    resolved.bundle = verified;
  return resolved;
}

// None means the file does not exist or holds no document that can be decoded; a file that exists
// but cannot be read throws.
QCoro::Task<std::optional<ProductConfigReadResult>> ProductConfigArchive::read(QString file,
                                                                               Progress onProgress) {
  if (!QFile::exists(file))
    co_return std::nullopt;
  // A side file of version 2 (or one whose version is no number) marks an archive that
  // was written encrypted: a plain file in its place is never taken.
  const MetaVersion meta = metaVersionOf(readMeta(file));
  // With version 2 or "x" in the side file only a decrypted document is accepted. Without a side
  // file, or with version 1 in it, a plain JSON archive may still be read.
  const bool strict = meta.present && (!meta.value || *meta.value == 2);
  report(onProgress, ProductConfigStage::read, 0, 0);
  QByteArray bytes;
  try {
    bytes = readFileBounded(file, kMaxArchiveBytes);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read " + file.toStdString() + ": " + e.what());
  }
  report(onProgress, ProductConfigStage::decrypt, 0, 0);
  std::optional<ordered_json> document = co_await decrypt(std::move(bytes), !strict);
  if (!document)
    co_return std::nullopt;
  ProductConfigReadResult result;
  result.formatVersion = documentVersion(*document);
  // Must come before the document is moved into the result, since the goldens section is read from
  // it.
  result.goldens = _resolveGoldens(file, *document, onProgress);
  result.json = std::move(*document);
  co_return result;
}

QCoro::Task<QList<ProductConfigEntry>> ProductConfigArchive::list(QString directory) {
  QList<ProductConfigEntry> entries;
  const QDir dir(directory);
  if (directory.isEmpty() || !dir.exists())
    co_return entries;
  // Sorted by file name here because the final sort is stable: entries with equal save times, or
  // with none, keep this order.
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo &info : files) {
    if (!info.fileName().endsWith(QStringLiteral(".zntv")))
      continue;
    const QString file = info.absoluteFilePath();
    ProductConfigEntry entry;
    entry.file = file;
    // Drops the five characters of ".zntv", so "line3.zntv" is listed as "line3" unless a product
    // name is found below.
    entry.name = info.fileName().chopped(5);
    const std::optional<ordered_json> meta = readMeta(file);
    const MetaVersion version = metaVersionOf(meta);
    const QString metaName = meta ? textOf(*meta, "product_name").trimmed() : QString();
    // A side file whose version is no number is treated as one without a name.
    if (!metaName.isEmpty() && !(version.present && !version.value)) {
      entry.name = metaName;
      entry.savedAt = dateOf(textOf(*meta, "saved_at"));
      entry.formatVersion = version.value.value_or(1);
      entries.append(entry);
      continue;
    }
    // The slow path, for an archive whose side file gives no usable name. If the decryption fails
    // too, the archive is still listed under its file name, without a save time.
    try {
      QByteArray bytes = readFileBounded(file, kMaxArchiveBytes);
      const std::optional<ordered_json> document = co_await decrypt(std::move(bytes), true);
      if (document) {
        const QString name = textOf(*document, "product_name").trimmed();
        if (!name.isEmpty())
          entry.name = name;
        const QString savedAt = textOf(*document, "saved_at");
        entry.savedAt = dateOf(savedAt);
        entry.formatVersion = documentVersion(*document);
        // Writes the side file anew from the decrypted document, so the next listing can take the
        // short path above.
        _writeMeta(file, entry.formatVersion, entry.name, savedAt);
      }
    } catch (const std::exception &e) {
      _log(QStringLiteral("[ProductConfig] 列表回退解密失败 ") + file + QStringLiteral(": ") +
           QString::fromUtf8(e.what()));
    }
    entries.append(entry);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ProductConfigEntry &a, const ProductConfigEntry &b) {
                     // Newest first, with undated entries after all dated ones. Two undated
                     // entries compare as equal, which keeps the order consistent for the sort.
                     if (a.savedAt && b.savedAt)
                       return *a.savedAt > *b.savedAt;
                     return a.savedAt.has_value() && !b.savedAt.has_value();
                   });
  co_return entries;
}

QCoro::Task<QString> ProductConfigArchive::save(QString file, GoldenBundle goldens, Progress onProgress,
                                                ordered_json body) {
  // An archive under the digest of an empty text could be read and forged by anyone.
  if (key.isEmpty())
    throw std::runtime_error(kNoSecretError);
  const QString archiveName = QFileInfo(file).fileName();
  // The new goldens go to "<side>.tmp" first and replace the side files only once the
  // archive that names them is written: a failed write leaves the old archive with the
  // side files it was saved with.
  GoldenSidecarManifest manifest;
  QStringList pending;
  // Called on each failure below before throwing. It is harmless for files that were already moved
  // into place, because their ".tmp" names no longer exist.
  const auto dropPending = [&pending] {
    for (const QString &tmp : pending)
      QFile::remove(tmp);
  };
  const QList<GoldenSnapshot> &items = goldens.items();
  for (qsizetype i = 0; i < items.size(); ++i) {
    const GoldenSnapshot &snapshot = items[i];
    report(onProgress, ProductConfigStage::writeGolden, int(i), int(items.size()));
    const QString name = productConfigGoldenFileName(archiveName, snapshot.feature);
    const QString tmp = goldenSidecarPathOf(file, name) + QStringLiteral(".tmp");
    // Noted before the write starts, so that a partly written file is removed as well when the
    // write fails.
    pending << tmp;
    auto error = std::make_shared<QString>();
    QFuture<void> writing = startSideFileWrite(computeRunner, tmp, snapshot.pngBytes, error);
    co_await writing;
    if (!error->isEmpty()) {
      dropPending();
      throw std::runtime_error(error->toStdString());
    }
    manifest.insert({snapshot.feature, snapshot.width, snapshot.height, snapshot.sha256, name,
                     qint64(snapshot.pngBytes.size())});
  }

  auto document = std::make_shared<ordered_json>(ordered_json::object());
  (*document)["formatVersion"] = 2;
  // The body's keys follow the version, and a key that is already there is replaced. The goldens
  // are set last, so a new manifest wins over a "goldens" key in the body.
  for (auto it = body.begin(); it != body.end(); ++it)
    (*document)[it.key()] = it.value();
  if (manifest.isNotEmpty())
    (*document)["goldens"] = manifest.toJson();

  report(onProgress, ProductConfigStage::encrypt, 0, 0);
  auto encrypted = std::make_shared<EncryptOutcome>();
  QFuture<void> encrypting =
      startEncrypt(computeRunner, ProductConfigEncryptRequest{key, std::move(document)}, encrypted);
  co_await encrypting;
  if (!encrypted->error.isEmpty()) {
    dropPending();
    throw std::runtime_error(encrypted->error.toStdString());
  }
  report(onProgress, ProductConfigStage::write, 0, 0);
  auto written = std::make_shared<ArchiveWriteOutcome>();
  // The ".meta" gets version 2 here, which is what later makes read refuse a plain file in the
  // archive's place.
  QFuture<void> writing = startArchiveWrite(
      computeRunner, file, encrypted->bytes, rename ? rename : RenameFile(defaultRename), metaPathOf(file),
      _metaBytes(2, textOf(body, "product_name"), textOf(body, "saved_at")), written);
  co_await writing;
  if (written->failure) {
    dropPending();
    // Rethrown as it was caught on the worker, so the caller sees the original exception type. The
    // goldens have not been moved in, and the side files of the old archive are as before.
    std::rethrow_exception(written->failure);
  }
  if (!written->metaError.isEmpty())
    _logMetaFailure(metaPathOf(file), written->metaError);
  // The archive names the new goldens now: move them in, then drop the ones it no longer has.
  QStringList sides;
  for (const GoldenSidecarEntry &entry : manifest.entries())
    sides << goldenSidecarPathOf(file, entry.file);
  auto moveError = std::make_shared<QString>();
  QFuture<void> moving =
      startSideFilesMoveIn(computeRunner, sides, rename ? rename : RenameFile(defaultRename), moveError);
  co_await moving;
  if (!moveError->isEmpty()) {
    dropPending();
    throw std::runtime_error(moveError->toStdString());
  }
  // For example, if the last save had ocr and pixelDiff and this one has only ocr, the pixel_diff
  // file is removed. A failure is only logged, because the new archive does not name that file.
  for (GoldenFeature feature : kArchiveFeatures) {
    if (manifest[feature])
      continue;
    const QString side = goldenSidecarPathOf(file, productConfigGoldenFileName(archiveName, feature));
    QFile residual(side);
    if (residual.exists() && !residual.remove())
      _log(QStringLiteral("[ProductConfig] 删除残留侧车失败 ") + side + QStringLiteral(": ") +
           residual.errorString());
  }
  co_return file;
}

QCoro::Task<> ProductConfigArchive::deleteArchive(QString file) {
  // The archive goes first: if it cannot be removed, the exception leaves its side files in place
  // and it can still be read with its goldens. When it is already gone, the rest is still cleaned
  // up.
  if (QFile::exists(file)) {
    QFile archive(file);
    if (!archive.remove())
      throw std::runtime_error("cannot delete " + file.toStdString() + ": " +
                               archive.errorString().toStdString());
  }
  const QString archiveName = QFileInfo(file).fileName();
  QStringList belonging{metaPathOf(file)};
  // Three endings for three features give nine golden paths; with the ".meta" and the archive's
  // own ".tmp" and ".bak" that makes twelve. The list is built from derived names, not from the
  // manifest, so nothing has to be decrypted to delete an archive.
  for (const QString &suffix : {QString(), QStringLiteral(".tmp"), QStringLiteral(".bak")})
    for (GoldenFeature feature : kArchiveFeatures)
      belonging << goldenSidecarPathOf(file, productConfigGoldenFileName(archiveName, feature)) + suffix;
  belonging << file + QStringLiteral(".tmp") << file + QStringLiteral(".bak");
  for (const QString &path : belonging) {
    QFile side(path);
    if (side.exists() && !side.remove())
      _log(QStringLiteral("[ProductConfig] 删除侧车失败 ") + path + QStringLiteral(": ") +
           side.errorString());
  }
  co_return;
}
