// The draft store's restore: what it reads back from the documents folder when it
// starts. A damaged index is set aside, a damaged entry is read as far as it goes, and
// a draft whose file cannot be read is listed but never written over.

#include "core/clock.h"

#include "core/exception_text.h"
#include "core/logger.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/label_draft_thumbnail_path.h"
#include "mobile_label_editor/drafts/label_draft_time.h"
#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"

#include <qcoro/qcorofuture.h>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <utility>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// Null in gives null out, so a caller can pass a snapshot that may be missing. The result points
// into map and is valid only while that JSON lives unchanged.
const Json *restoreMember(const Json *map, const char *key) {
  if (!map || !map->is_object()) {
    return nullptr;
  }
  const auto found = map->find(key);
  return found == map->end() ? nullptr : &*found;
}

// An empty result covers a missing snapshot, a missing name and a name that is not a string, so
// the restore can test isEmpty() and fall through from spec to content.
QString labelNameOf(const Json *snapshot) {
  const Json *name = restoreMember(snapshot, "labelName");
  return name && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString();
}

// True when the file's "labelName" is not already the normalised text it is read as.
bool storedLabelNameDiffers(const Json *fileSnapshot, const Json *normalized) {
  const Json *raw = restoreMember(fileSnapshot, "labelName");
  if (!raw) {
    return false;
  }
  // Outer blanks alone cause no rewrite: a stored " Box " trims to "Box", which equals a
  // normalised "Box". A stored number such as 12 differs whatever it was normalised to.
  return !raw->is_string() ||
         QString::fromStdString(raw->get<std::string>()).trimmed() != labelNameOf(normalized);
}

// One index entry's fields. A value of the wrong type counts as absent (and is
// reported), so that one damaged entry never hides the drafts after it.
struct IndexEntryFields {
  std::optional<QString> name;
  std::optional<QString> thumbPath;
  std::optional<QString> updatedAt;
  std::optional<bool> hasEnteredContentEditor;
  std::optional<bool> hasEverHadMeaningfulContent;
  QStringList wrongTyped;
};

IndexEntryFields readIndexEntry(const Json &entry) {
  IndexEntryFields fields;
  // A null value counts as absent without a report: "name": null leaves the field unset, while
  // "name": 5 leaves it unset and also adds "name" to wrongTyped.
  const auto text = [&](const char *key, std::optional<QString> &into) {
    const Json *value = restoreMember(&entry, key);
    if (!value || value->is_null()) {
      return;
    }
    if (value->is_string()) {
      into = QString::fromStdString(value->get<std::string>());
    } else {
      fields.wrongTyped.push_back(QString::fromLatin1(key));
    }
  };
  const auto flag = [&](const char *key, std::optional<bool> &into) {
    const Json *value = restoreMember(&entry, key);
    if (!value || value->is_null()) {
      return;
    }
    if (value->is_boolean()) {
      into = value->get<bool>();
    } else {
      fields.wrongTyped.push_back(QString::fromLatin1(key));
    }
  };
  text("name", fields.name);
  text("updatedAt", fields.updatedAt);
  flag("hasEnteredContentEditor", fields.hasEnteredContentEditor);
  flag("hasEverHadMeaningfulContent", fields.hasEverHadMeaningfulContent);
  text("thumbPath", fields.thumbPath);
  return fields;
}
}  // namespace

// Works on a copy, so the decoded file keeps its raw name for _restoreIndex to compare with the
// normalised one.
std::optional<Json> InMemoryLabelDraftStore::_normalizedSnapshot(const Json *value) {
  if (!value || !value->is_object()) {
    return std::nullopt;
  }
  Json copy = *value;
  // The non-const operator[] inserts a null member for a missing key, so without this test a
  // snapshot with no name would gain one.
  if (copy.contains("labelName")) {
    copy["labelName"] = MobileLabelNamePolicy::normalize(copy["labelName"]).toStdString();
  }
  return copy;
}
// The key names the folder below media/. A missing snapshot or drafts folder, a key that fails the
// id check, or a snapshot without media references comes back unchanged, with no worker started.
QCoro::Task<InMemoryLabelDraftStore::Snapshot> InMemoryLabelDraftStore::_hydrateContentMedia(
    QString key, Snapshot snapshot) {
  if (!snapshot || !_draftsDirPath || !_isSafeDraftId(key) || !_hasMediaReferences(*snapshot)) {
    co_return snapshot;
  }
  const auto files = _files;
  const QString mediaPath = *_draftsDirPath + QStringLiteral("/media/") + key;
  // Reading and Base64-encoding megabytes of pictures runs on a worker.
  // The result crosses back as a shared value: a QFuture hands out copies.
  QFuture<Snapshot> hydrating = QtConcurrent::run([files, snapshot, mediaPath] {
    return std::make_shared<const Json>(_hydrateDraftMediaJob(*files, *snapshot, mediaPath));
  });
  co_return co_await hydrating;
}

// What a draft file held, its snapshots normalised and hydrated.
struct InMemoryLabelDraftStore::DraftFileContents {
  bool exists = false;
  // Set when the file exists but could not be read, decoded or decrypted, or was not an object. A
  // file that does not exist leaves it false.
  bool readFailed = false;
  // Keeps the names as the file had them, and stays an empty object after a failed read, so the
  // member lookups then find nothing.
  Json payload = Json::object();
  std::optional<Json> spec;
  Snapshot content;
  Snapshot recovery;
};

QCoro::Task<InMemoryLabelDraftStore::DraftFileContents> InMemoryLabelDraftStore::_readDraftFile(
    QString id, QString file) {
  DraftFileContents read;
  if (_files->exists(file)) {
    read.exists = true;
    try {
      Json decoded = SerializationManager::decodeLabelJson(_files->readAll(file).toStdString());
      if (decoded.is_object()) {
        read.payload = RfidPasswordCodec::decryptTree(std::move(decoded));
      } else {
        read.readFailed = true;
      }
    } catch (...) {
      read.readFailed = true;
    }
  }
  read.spec = _normalizedSnapshot(restoreMember(&read.payload, "spec"));
  if (auto normalized = _normalizedSnapshot(restoreMember(&read.payload, "content"))) {
    auto hydrating = _hydrateContentMedia(id, std::make_shared<const Json>(std::move(*normalized)));
    read.content = co_await hydrating;
  }
  // The recovery snapshot has its own media folder: for id "a1" the content reads from media/a1
  // and this one from media/recovery_a1.
  if (auto normalized = _normalizedSnapshot(restoreMember(&read.payload, "recoveryContent"))) {
    auto hydrating = _hydrateContentMedia(QStringLiteral("recovery_") + id,
                                          std::make_shared<const Json>(std::move(*normalized)));
    read.recovery = co_await hydrating;
  }
  co_return read;
}

// Awaits the index restore, judges completeness, then releases whoever waits on _restoreCompleter.
// A failure in the index restore becomes the last persist error and does not stop the later steps.
QCoro::Task<> InMemoryLabelDraftStore::_restoreFromDisk() {
  if (_restoreFinished) {
    co_return;
  }
  // The store may be deleted while this coroutine is suspended. The pointer then turns null, and
  // no member may be touched after that.
  QPointer<InMemoryLabelDraftStore> self(this);
  _ensurePersistPath();
  if (!_indexPath) {
    // Nothing on disk was seen: should the folder come back later in this run, its
    // drafts are no orphans to delete.
    _restoreComplete = false;
    _restoreFinished = true;
    _restoreCompleter.complete();
    co_return;
  }
  std::exception_ptr failure;
  try {
    auto restoring = _restoreIndex();
    co_await restoring;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) {
    co_return;
  }
  if (failure) {
    // The drafts restored so far stay.
    setLastPersistError(core::exceptionText(failure));
  }
  // Comes before the restore is marked finished, so that code released by the completer finds the
  // final _restoreComplete.
  _evaluateRestoreCompleteness();
  _restoreFinished = true;
  // Waiting flushes run now.
  _restoreCompleter.complete();
}

// Rebuilds the list in index order. An entry supplies the name, time, flags and thumbnail, and the
// draft's own file supplies the snapshots; what the entry lacks is taken from the file or a
// default. If the index cannot be decoded or is not an object, it is set aside and the draft files
// are listed instead.
QCoro::Task<> InMemoryLabelDraftStore::_restoreIndex() {
  QPointer<InMemoryLabelDraftStore> self(this);
  const QString indexPath = *_indexPath;
  const QString folder = *_draftsDirPath;
  // A missing or empty index restores nothing and is no error here. Draft files in the folder are
  // then noticed by _evaluateRestoreCompleteness, which clears _restoreComplete.
  if (!_files->exists(indexPath)) {
    co_return;
  }
  const QByteArray raw = _files->readAll(indexPath);
  if (raw.isEmpty()) {
    co_return;
  }
  Json index;
  // The text is carried out of the handler because C++ forbids co_await inside a catch block, and
  // this path has to await _restoreUnindexedDrafts.
  std::optional<QString> decodeError;
  try {
    index = SerializationManager::decodeLabelJson(raw.toStdString());
  } catch (...) {
    decodeError = core::exceptionText(std::current_exception());
  }
  if (decodeError) {
    const QString error = *decodeError;
    setLastPersistError(error);
    Logger::error(
        QStringLiteral(
            "[LabelDraftStore/_restoreFromDisk] "
            "草稿索引解析失败，已隔离留证并放弃本次还原；用户会看到空列表但草稿文件仍在磁盘上。path=") +
        indexPath + QStringLiteral(", 错误=") + error);
    // Must precede the listing, which can end by scheduling a flush for a new index; the damaged
    // one is moved out of the way first.
    _quarantineCorruptIndex(indexPath);
    auto finding = _restoreUnindexedDrafts();
    co_await finding;
    co_return;
  }
  if (!index.is_object()) {
    Logger::error(QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿索引顶层不是 Map（实际类型=") +
                  QString::fromUtf8(index.type_name()) +
                  QStringLiteral("），已隔离留证并放弃本次还原。path=") + indexPath);
    _quarantineCorruptIndex(indexPath);
    auto finding = _restoreUnindexedDrafts();
    co_await finding;
    co_return;
  }

  const auto thumbs = _thumbsDir();
  const QStringList names = thumbs ? LabelDraftThumbnailPath::listFileNames(*_files, *thumbs) : QStringList();
  bool needsRewrite = false;
  // This pointer and the entries taken from it refer into index, which lives in the coroutine's
  // frame, so they stay valid across the awaits below.
  const Json *list = restoreMember(&index, "drafts");
  // A "drafts" member that is missing or not an array counts as no entries; the index is not set
  // aside for it.
  const std::size_t count = list && list->is_array() ? list->size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Json &entry = (*list)[i];
    const Json *idValue = restoreMember(&entry, "id");
    if (!idValue || !idValue->is_string()) {
      continue;
    }
    const QString id = QString::fromStdString(idValue->get<std::string>());
    // A draft made in this run before the restore ended keeps its record.
    if (id.isEmpty() || !_isSafeDraftId(id) || draft(id)) {
      continue;
    }

    const QString file = folder + QLatin1Char('/') + id + QStringLiteral(".json");
    auto reading = _readDraftFile(id, file);
    const DraftFileContents read = co_await reading;
    const bool readFailed = read.readFailed;
    const Json &payload = read.payload;
    const Json *fileSpec = restoreMember(&payload, "spec");
    const Json *fileContent = restoreMember(&payload, "content");
    const Json *fileRecovery = restoreMember(&payload, "recoveryContent");
    const std::optional<Json> &spec = read.spec;
    const Snapshot content = read.content;
    const Snapshot recovery = read.recovery;
    if (!self) {
      co_return;
    }
    // Asked again because the read suspended: a draft with this id may have been made meanwhile,
    // and it must not be listed twice.
    if (draft(id)) {
      continue;
    }

    const IndexEntryFields fields = readIndexEntry(entry);
    if (!fields.wrongTyped.isEmpty()) {
      Logger::error(
          QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿索引条目字段类型不符，已按缺省值读取。id=") +
          id + QStringLiteral(", 字段=") + fields.wrongTyped.join(QLatin1Char(',')));
      needsRewrite = true;
    }

    // The first non-empty name wins: the index entry's, then the spec's, then the content's. If
    // none has one, the draft stays unnamed.
    QString name = fields.name ? MobileLabelNamePolicy::normalize(*fields.name) : QString();
    if (name.isEmpty()) {
      name = labelNameOf(spec ? &*spec : nullptr);
    }
    if (name.isEmpty()) {
      name = labelNameOf(content.get());
    }
    if (!fields.name || fields.name->trimmed() != MobileLabelNamePolicy::normalize(*fields.name) ||
        storedLabelNameDiffers(fileSpec, spec ? &*spec : nullptr) ||
        storedLabelNameDiffers(fileContent, content.get())) {
      needsRewrite = true;
    }

    std::optional<QString> thumbPath = fields.thumbPath;
    if (thumbs) {
      thumbPath = LabelDraftThumbnailPath::resolve(*_files, names, *thumbs, id, fields.thumbPath);
      // The index should hold bare names. A stored "C:\old\thumb_a1_5.png" found in the folder
      // compares as "thumb_a1_5.png", differs, and so asks for a rewrite. A stored name that
      // resolves to nothing differs too, while none on both sides is equal.
      if (fields.thumbPath != LabelDraftThumbnailPath::fileName(thumbPath)) {
        needsRewrite = true;
      }
    }

    auto record = std::make_shared<LabelDraftRecord>();
    record->id = id;
    record->name = name;
    record->updatedAt = fields.updatedAt
                            ? label_draft_time::parse(*fields.updatedAt).value_or(core::clock().nowUs())
                            : core::clock().nowUs();
    record->spec = spec ? std::make_shared<const Json>(*spec) : nullptr;
    record->content = content;
    record->recoveryContent = recovery;
    // When the index lacks this flag, a content or recovery object in the file is taken as proof
    // that the editor was entered.
    record->hasEnteredContentEditor = fields.hasEnteredContentEditor.value_or(
        (fileContent && fileContent->is_object()) || (fileRecovery && fileRecovery->is_object()));
    record->hasEverHadMeaningfulContent = fields.hasEverHadMeaningfulContent.value_or(
        MobileDraftContentPolicy::hasMeaningfulContent(content.get()));
    record->thumbPath = thumbPath;
    record->contentReadFailed = readFailed;
    if (readFailed) {
      // Kept as it is under a new name, so that what the user edits now is written.
      record->setAsidePath = _setAsideUnreadableDraft(id, file);
    }
    // Noting the id keeps _evaluateRestoreCompleteness from taking the leftover file for an
    // unlisted draft and clearing _restoreComplete.
    if (!record->heldAnEdit()) {
      // Left by a kill before the new label took anything; the next write drops its file.
      _unlistedEmptyDraftIds.insert(id);
      needsRewrite = true;
      continue;
    }
    // Restored drafts go in at the front, in index order. With _restoredCount at 0 and a list of
    // [N], restoring A and then B gives [A, N] and then [A, B, N].
    _drafts.insert(_drafts.begin() + qsizetype(_restoredCount), std::move(record));
    ++_restoredCount;
    emit draftsChanged();
  }

  const Json *current = restoreMember(&index, "currentDraftId");
  // A draft chosen during the restore wins over the stored one, and a stored id with no record is
  // ignored.
  if (current && current->is_string() && !_currentDraftChosen) {
    const QString id = QString::fromStdString(current->get<std::string>());
    if (draft(id)) {
      setCurrentId(id);
    }
  }
  emit draftsChanged();
  if (needsRewrite) {
    // Writes the normalised names and bare thumbnail names back.
    _scheduleFlush();
  }
}

// A LabelDraftFileError is swallowed, so the draft files are still listed when the rename fails.
void InMemoryLabelDraftStore::_quarantineCorruptIndex(const QString &path) {
  try {
    if (_files->exists(path)) {
      _files->rename(path, path + QStringLiteral(".corrupt.") + QString::number(core::clock().nowMs()));
    }
  } catch (const LabelDraftFileError &) {
  }
}

// Reads and clears in one step: after an index was set aside the first call returns true and the
// next one false.
bool InMemoryLabelDraftStore::takeIndexSetAsideNotice() {
  return std::exchange(_indexSetAsideNotice, false);
}

// Returns the new path, or none when the draft file itself could not be renamed. A
// LabelDraftFileError while moving media is logged and does not change the result.
std::optional<QString> InMemoryLabelDraftStore::_setAsideUnreadableDraft(const QString &id,
                                                                         const QString &file) {
  // At a clock of 1700 ms, a1.json becomes a1.json.corrupt.1700. That name no longer ends in
  // ".json", so the folder scans do not take it for a draft.
  const QString target = file + QStringLiteral(".corrupt.") + QString::number(core::clock().nowMs());
  try {
    _files->rename(file, target);
  } catch (const LabelDraftFileError &error) {
    Logger::error(QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿文件无法读取且无法改名留证，"
                                 "本轮不写盘。id=") +
                  id + QStringLiteral(", 错误=") + QString::fromUtf8(error.what()));
    return std::nullopt;
  }
  // The media its snapshots name go beside it: the next write of the draft would prune
  // them from the draft's own media folders.
  const QString media = *_draftsDirPath + QStringLiteral("/media/");
  for (const QString &key : {id, QStringLiteral("recovery_") + id}) {
    try {
      if (_files->kindOf(media + key) == LabelDraftFileSystem::EntryKind::folder) {
        // The parent folder is made before the move into it, and only when there is media to keep.
        _files->makePath(target + QStringLiteral(".media"));
        _files->rename(media + key, target + QStringLiteral(".media/") + key);
      }
    } catch (const LabelDraftFileError &error) {
      Logger::error(QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿媒体无法移到留证处。id=") + id +
                    QStringLiteral(", 错误=") + QString::fromUtf8(error.what()));
    }
  }
  Logger::error(QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿文件无法读取，已改名留证，"
                               "新的编辑照常保存。id=") +
                id + QStringLiteral(", path=") + target);
  return target;
}

// Stands in for the lost index by building records from the draft files alone. They are listed in
// the order the folder gives them, and no current draft is set.
QCoro::Task<> InMemoryLabelDraftStore::_restoreUnindexedDrafts() {
  QPointer<InMemoryLabelDraftStore> self(this);
  _indexSetAsideNotice = true;
  // Without an index this restore cannot tell a stray file from a draft: nothing is
  // cleaned up in this run.
  _restoreComplete = false;
  const QString folder = *_draftsDirPath;
  const QString suffix = QStringLiteral(".json");
  std::vector<LabelDraftFileSystem::Entry> entries;
  try {
    entries = _files->list(folder);
  } catch (const LabelDraftFileError &) {
    co_return;
  }
  const auto thumbs = _thumbsDir();
  const QStringList names = thumbs ? LabelDraftThumbnailPath::listFileNames(*_files, *thumbs) : QStringList();
  for (const auto &entry : entries) {
    if (entry.kind != LabelDraftFileSystem::EntryKind::file || !entry.name.endsWith(suffix) ||
        entry.name == QStringLiteral("index.json")) {
      continue;
    }
    const QString id = entry.name.chopped(suffix.size());
    if (!_isSafeDraftId(id) || draft(id)) {
      continue;
    }
    auto reading = _readDraftFile(id, folder + QLatin1Char('/') + entry.name);
    const DraftFileContents read = co_await reading;
    if (!self) {
      co_return;
    }
    // Only intact drafts are listed; the others stay on disk as they are.
    if (read.readFailed || draft(id)) {
      continue;
    }
    auto record = std::make_shared<LabelDraftRecord>();
    record->id = id;
    record->name = labelNameOf(read.spec ? &*read.spec : nullptr);
    if (record->name.isEmpty()) {
      record->name = labelNameOf(read.content.get());
    }
    // The saved time was in the index, so the time of the restore takes its place.
    record->updatedAt = core::clock().nowUs();
    record->spec = read.spec ? std::make_shared<const Json>(*read.spec) : nullptr;
    record->content = read.content;
    record->recoveryContent = read.recovery;
    record->hasEnteredContentEditor = read.content || read.recovery;
    record->hasEverHadMeaningfulContent = MobileDraftContentPolicy::hasMeaningfulContent(read.content.get());
    if (thumbs) {
      // With no stored name to look for, resolve picks the draft's thumbnail with the largest
      // number.
      record->thumbPath = LabelDraftThumbnailPath::resolve(*_files, names, *thumbs, id, std::nullopt);
    }
    if (!record->heldAnEdit()) {
      continue;
    }
    _drafts.insert(_drafts.begin() + qsizetype(_restoredCount), std::move(record));
    ++_restoredCount;
    emit draftsChanged();
  }
  Logger::error(
      QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿索引已隔离，按草稿文件列出完好的草稿 ") +
      QString::number(_restoredCount) + QStringLiteral(" 份，本轮不清理孤儿。"));
  // A new index lists them.
  _scheduleFlush();
}

// Lowers _restoreComplete but never raises it, so a false set earlier in the restore stands. It is
// lowered by a draft file that is not listed, a folder that cannot be checked, or a listed draft
// whose file could not be read.
void InMemoryLabelDraftStore::_evaluateRestoreCompleteness() {
  if (!_draftsDirPath) {
    return;
  }
  const QString suffix = QStringLiteral(".json");
  try {
    for (const auto &entry : _files->list(*_draftsDirPath)) {
      if (entry.kind != LabelDraftFileSystem::EntryKind::file || !entry.name.endsWith(suffix) ||
          entry.name == QStringLiteral("index.json")) {
        continue;
      }
      const QString id = entry.name.chopped(suffix.size());
      if (!draft(id) && !_unlistedEmptyDraftIds.contains(id)) {
        _restoreComplete = false;
        Logger::error(
            QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] 草稿目录里存在未被索引收录的 ") +
            id + QStringLiteral(".json，本次还原不完整 → 进入保守模式（不再清理孤儿）。孤儿 id=") + id +
            QStringLiteral("，已还原 ") + QString::number(_drafts.size()) + QStringLiteral(" 份"));
        return;
      }
    }
  } catch (...) {
    _restoreComplete = false;
    Logger::error(QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                                 "核对草稿目录失败，按最保守处理（保留孤儿）。错误=") +
                  core::exceptionText(std::current_exception()));
    return;
  }
  for (const auto &record : _drafts) {
    // Checked apart from the scan above, because a listed draft passes that scan even when its
    // content was not read. setAsidePath only selects the log text.
    if (record->contentReadFailed) {
      _restoreComplete = false;
      Logger::error(record->setAsidePath
                        ? QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                                         "草稿内容读取失败 → 进入保守模式，原文件已改名留证。id=") +
                              record->id
                        : QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                                         "草稿内容读取失败 → "
                                         "进入保守模式，该草稿本轮不写盘以免覆盖磁盘上的完好数据。id=") +
                              record->id);
      return;
    }
  }
}
