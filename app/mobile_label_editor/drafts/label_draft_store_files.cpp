// The draft store's files: the flush that writes every draft and the index, and the
// restore that reads them when the store starts. Nothing is ever lost on the way: every
// file is written through a ".tmp" file and a rename, a corrupt index is set aside, a
// draft whose file cannot be read is never written over, and stray files are deleted
// only when the restore has seen every draft on disk.

#include "core/clock.h"
#include "core/logger.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/label_draft_thumbnail_path.h"
#include "mobile_label_editor/drafts/label_draft_time.h"
#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <qcoro/qcorofuture.h>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrent>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

const Json *fileMember(const Json *map, const char *key) {
  if (!map || !map->is_object()) {
    return nullptr;
  }
  const auto found = map->find(key);
  return found == map->end() ? nullptr : &*found;
}

QString errorTextOf(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString labelNameOf(const Json *snapshot) {
  const Json *name = fileMember(snapshot, "labelName");
  return name && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString();
}

// True when the file's "labelName" is not already the normalised text it is read as.
bool storedLabelNameDiffers(const Json *fileSnapshot, const Json *normalized) {
  const Json *raw = fileMember(fileSnapshot, "labelName");
  if (!raw) {
    return false;
  }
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
  const auto text = [&](const char *key, std::optional<QString> &into) {
    const Json *value = fileMember(&entry, key);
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
    const Json *value = fileMember(&entry, key);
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

Json snapshotOrNull(const LabelDraftRecord::Snapshot &snapshot) {
  return snapshot ? *snapshot : Json(nullptr);
}
}  // namespace

// The copy of one record that a flush writes: edits made while it runs go to the next.
struct InMemoryLabelDraftStore::DraftPersistenceSnapshot {
  QString id;
  QString name;
  qint64 updatedAt = 0;
  std::optional<QString> thumbPath;
  bool hasEnteredContentEditor = false;
  bool hasEverHadMeaningfulContent = false;
  bool contentReadFailed = false;
  Snapshot spec;
  Snapshot content;
  Snapshot recoveryContent;
};

struct InMemoryLabelDraftStore::FlushResult {
  std::optional<QString> error;
  // "<media key>/<file name>" of each image or page kept inline as it is not Base64.
  QStringList inlineKept;
};

bool InMemoryLabelDraftStore::_isSafeDraftId(const QString &id) {
  static const QRegularExpression kSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return kSafe.match(id).hasMatch();
}

std::optional<Json> InMemoryLabelDraftStore::_normalizedSnapshot(const Json *value) {
  if (!value || !value->is_object()) {
    return std::nullopt;
  }
  Json copy = *value;
  if (copy.contains("labelName")) {
    copy["labelName"] = MobileLabelNamePolicy::normalize(copy["labelName"]).toStdString();
  }
  return copy;
}

void InMemoryLabelDraftStore::_ensurePersistPath() {
  if (_indexPath) {
    return;
  }
  try {
    const QString documents = phone_documents_folder::path();
    if (documents.isEmpty()) {
      throw LabelDraftFileError("the application documents folder is not available");
    }
    const QString folder = documents + QStringLiteral("/label_drafts");
    _files->makePath(folder);
    _draftsDirPath = folder;
    _indexPath = folder + QStringLiteral("/index.json");
  } catch (...) {
    // The store goes on in memory; the next flush or restore tries again.
    setLastPersistError(errorTextOf(std::current_exception()));
  }
}

std::vector<InMemoryLabelDraftStore::DraftPersistenceSnapshot> InMemoryLabelDraftStore::persistenceSnapshots()
    const {
  std::vector<DraftPersistenceSnapshot> copies;
  copies.reserve(_drafts.size());
  for (const auto &record : _drafts) {
    copies.push_back({record->id, record->name, record->updatedAt, record->thumbPath,
                      record->hasEnteredContentEditor, record->hasEverHadMeaningfulContent,
                      record->contentReadFailed, record->spec, record->content, record->recoveryContent});
  }
  return copies;
}

QCoro::Task<bool> InMemoryLabelDraftStore::_writeWithWriter() {
  std::map<QString, Draft> drafts;
  for (const auto &record : _drafts) {
    drafts.emplace(record->id, *record);
  }
  const Writer writer = _writer;
  auto writing = writer(drafts);
  co_return co_await writing;
}

QCoro::Task<bool> InMemoryLabelDraftStore::_flushToDisk() {
  QPointer<InMemoryLabelDraftStore> self(this);
  // Awaited as named values: GCC 12 mishandles temporaries inside co_await expressions.
  const core::Completion restored = _restoreCompleter;
  co_await restored;
  if (!self) {
    co_return false;
  }
  if (_writer) {
    auto writing = _writeWithWriter();
    co_return co_await writing;
  }
  _ensurePersistPath();
  if (!_indexPath || !_draftsDirPath) {
    co_return false;
  }
  const auto copies = persistenceSnapshots();
  const bool currentListed = std::any_of(copies.begin(), copies.end(),
                                         [this](const auto &copy) { return copy.id == _currentDraftId; });

  Json entries = Json::array();
  for (const auto &copy : copies) {
    Json entry = Json::object();
    entry["id"] = copy.id.toStdString();
    entry["name"] = copy.name.toStdString();
    entry["updatedAt"] = label_draft_time::format(copy.updatedAt).toStdString();
    entry["hasEnteredContentEditor"] = copy.hasEnteredContentEditor;
    entry["hasEverHadMeaningfulContent"] = copy.hasEverHadMeaningfulContent;
    const auto thumb = LabelDraftThumbnailPath::fileName(copy.thumbPath);
    entry["thumbPath"] = thumb ? Json(thumb->toStdString()) : Json(nullptr);
    entries.push_back(std::move(entry));
  }
  Json index = Json::object();
  index["drafts"] = std::move(entries);
  index["currentDraftId"] = currentListed ? Json(_currentDraftId.toStdString()) : Json(nullptr);
  const QByteArray indexBytes = QByteArray::fromStdString(SerializationManager::encodeLabelJson(index));

  // The codec derives its key on first use without a lock: derive it here, once, before
  // a worker needs it. Without a pass phrase the worker's encryption fails the flush.
  try {
    RfidPasswordCodec::_key();
  } catch (...) {
  }
  const auto files = _files;
  const QString folder = *_draftsDirPath;
  const QString indexPath = *_indexPath;
  // Encoding, encryption and the fsyncs of every file run on a worker: the main loop
  // keeps serving the user meanwhile.
  QFuture<FlushResult> writing = QtConcurrent::run([files, folder, indexPath, copies, indexBytes] {
    return writeDraftFiles(*files, folder, indexPath, copies, indexBytes);
  });
  const FlushResult result = co_await writing;
  if (!self) {
    co_return false;
  }
  if (!result.error && _restoreComplete) {
    // The clean-up looks at the drafts as they are now, not as they were copied; the
    // media just written for a draft that is still there stay too, until the next write
    // has replaced the file that names them.
    QSet<QString> ids;
    QSet<QString> keep;
    for (const auto &record : _drafts) {
      ids.insert(record->id);
      keep.insert(record->id);
      if (record->recoveryContent) {
        keep.insert(QStringLiteral("recovery_") + record->id);
      }
    }
    for (const auto &copy : copies) {
      if (copy.recoveryContent && ids.contains(copy.id)) {
        keep.insert(QStringLiteral("recovery_") + copy.id);
      }
    }
    QFuture<void> cleaning = QtConcurrent::run(
        [files, folder, ids, keep] { _deleteOrphanedDraftStorage(*files, folder, ids, keep); });
    co_await cleaning;
    if (!self) {
      co_return false;
    }
  }
  for (const QString &kept : result.inlineKept) {
    if (!_reportedInlineMedia.contains(kept)) {
      _reportedInlineMedia.insert(kept);
      Logger::error(QStringLiteral("[LabelDraftStore/_externalizeDraftMediaJob] 媒体数据不是有效的 "
                                   "Base64，已原样保留在草稿文件中。") +
                    QStringLiteral("key/文件=") + kept);
    }
  }
  setLastPersistError(result.error);
  co_return !result.error;
}

InMemoryLabelDraftStore::FlushResult InMemoryLabelDraftStore::writeDraftFiles(
    LabelDraftFileSystem &files, const QString &folder, const QString &indexPath,
    const std::vector<DraftPersistenceSnapshot> &copies, const QByteArray &indexBytes) {
  FlushResult outcome;
  try {
    for (const auto &copy : copies) {
      // A draft whose file could not be read keeps that file as it is.
      if (!_isSafeDraftId(copy.id) || copy.contentReadFailed) {
        continue;
      }
      Json file = Json::object();
      file["spec"] = snapshotOrNull(copy.spec);
      file["content"] = nullptr;
      file["recoveryContent"] = nullptr;
      const auto externalized = [&](const Snapshot &snapshot, const QString &key) {
        QStringList kept;
        Json result = _externalizeContentMedia(files, folder, key, *snapshot, kept);
        for (const QString &name : kept) {
          outcome.inlineKept.push_back(key + QLatin1Char('/') + name);
        }
        return result;
      };
      if (copy.content) {
        file["content"] = externalized(copy.content, copy.id);
      }
      if (copy.recoveryContent) {
        file["recoveryContent"] = externalized(copy.recoveryContent, QStringLiteral("recovery_") + copy.id);
      }
      file = RfidPasswordCodec::encryptTree(std::move(file));
      label_draft_file_system::writeAtomically(
          files, folder + QLatin1Char('/') + copy.id + QStringLiteral(".json"),
          QByteArray::fromStdString(SerializationManager::encodeLabelJson(file)), /*syncFolder=*/false);
    }
    // One flush of the folder for all draft files, before the index that lists them.
    files.syncFolder(folder);
    label_draft_file_system::writeAtomically(files, indexPath, indexBytes);
  } catch (...) {
    outcome.error = errorTextOf(std::current_exception());
  }
  return outcome;
}

void InMemoryLabelDraftStore::_deleteOrphanedDraftStorage(LabelDraftFileSystem &files, const QString &folder,
                                                          const QSet<QString> &ids,
                                                          const QSet<QString> &keep) {
  using Kind = LabelDraftFileSystem::EntryKind;
  const QString suffix = QStringLiteral(".json");
  try {
    // ".tmp" files and set-aside ".corrupt." indexes do not end in ".json": they stay.
    for (const auto &entry : files.list(folder)) {
      if ((entry.kind == Kind::file || entry.kind == Kind::link) && entry.name.endsWith(suffix) &&
          entry.name != QStringLiteral("index.json") && !ids.contains(entry.name.chopped(suffix.size()))) {
        files.remove(folder + QLatin1Char('/') + entry.name);
      }
    }
    const QString media = folder + QStringLiteral("/media");
    if (!files.exists(media)) {
      return;
    }
    for (const auto &entry : files.list(media)) {
      if (keep.contains(entry.name)) {
        continue;
      }
      // A link in place of a media folder goes, never what it points to.
      if (entry.kind == Kind::folder) {
        files.removeTree(media + QLatin1Char('/') + entry.name);
      } else if (entry.kind == Kind::link) {
        files.remove(media + QLatin1Char('/') + entry.name);
      }
    }
  } catch (...) {
    // What is left is tried again by the next flush.
  }
}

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

QCoro::Task<> InMemoryLabelDraftStore::_restoreFromDisk() {
  if (_restoreFinished) {
    co_return;
  }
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
    setLastPersistError(errorTextOf(failure));
  }
  _evaluateRestoreCompleteness();
  _restoreFinished = true;
  // Waiting flushes run now.
  _restoreCompleter.complete();
}

QCoro::Task<> InMemoryLabelDraftStore::_restoreIndex() {
  QPointer<InMemoryLabelDraftStore> self(this);
  const QString indexPath = *_indexPath;
  const QString folder = *_draftsDirPath;
  if (!_files->exists(indexPath)) {
    co_return;
  }
  const QByteArray raw = _files->readAll(indexPath);
  if (raw.isEmpty()) {
    co_return;
  }
  Json index;
  try {
    index = SerializationManager::decodeLabelJson(raw.toStdString());
  } catch (...) {
    const QString error = errorTextOf(std::current_exception());
    setLastPersistError(error);
    Logger::error(
        QStringLiteral(
            "[LabelDraftStore/_restoreFromDisk] "
            "草稿索引解析失败，已隔离留证并放弃本次还原；用户会看到空列表但草稿文件仍在磁盘上。path=") +
        indexPath + QStringLiteral(", 错误=") + error);
    _quarantineCorruptIndex(indexPath);
    co_return;
  }
  if (!index.is_object()) {
    Logger::error(QStringLiteral("[LabelDraftStore/_restoreFromDisk] 草稿索引顶层不是 Map（实际类型=") +
                  QString::fromUtf8(index.type_name()) +
                  QStringLiteral("），已隔离留证并放弃本次还原。path=") + indexPath);
    _quarantineCorruptIndex(indexPath);
    co_return;
  }

  const auto thumbs = _thumbsDir();
  const QStringList names = thumbs ? LabelDraftThumbnailPath::listFileNames(*_files, *thumbs) : QStringList();
  bool needsRewrite = false;
  const Json *list = fileMember(&index, "drafts");
  const std::size_t count = list && list->is_array() ? list->size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Json &entry = (*list)[i];
    const Json *idValue = fileMember(&entry, "id");
    if (!idValue || !idValue->is_string()) {
      continue;
    }
    const QString id = QString::fromStdString(idValue->get<std::string>());
    // A draft made in this run before the restore ended keeps its record.
    if (id.isEmpty() || !_isSafeDraftId(id) || draft(id)) {
      continue;
    }

    Json payload = Json::object();
    bool readFailed = false;
    const QString file = folder + QLatin1Char('/') + id + QStringLiteral(".json");
    if (_files->exists(file)) {
      try {
        Json decoded = SerializationManager::decodeLabelJson(_files->readAll(file).toStdString());
        if (decoded.is_object()) {
          payload = RfidPasswordCodec::decryptTree(std::move(decoded));
        } else {
          readFailed = true;
        }
      } catch (...) {
        readFailed = true;
      }
    }

    const Json *fileSpec = fileMember(&payload, "spec");
    const Json *fileContent = fileMember(&payload, "content");
    const Json *fileRecovery = fileMember(&payload, "recoveryContent");
    const auto spec = _normalizedSnapshot(fileSpec);
    Snapshot content;
    if (auto normalized = _normalizedSnapshot(fileContent)) {
      auto hydrating = _hydrateContentMedia(id, std::make_shared<const Json>(std::move(*normalized)));
      content = co_await hydrating;
    }
    Snapshot recovery;
    if (auto normalized = _normalizedSnapshot(fileRecovery)) {
      auto hydrating = _hydrateContentMedia(QStringLiteral("recovery_") + id,
                                            std::make_shared<const Json>(std::move(*normalized)));
      recovery = co_await hydrating;
    }
    if (!self) {
      co_return;
    }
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
    record->hasEnteredContentEditor = fields.hasEnteredContentEditor.value_or(
        (fileContent && fileContent->is_object()) || (fileRecovery && fileRecovery->is_object()));
    record->hasEverHadMeaningfulContent = fields.hasEverHadMeaningfulContent.value_or(
        MobileDraftContentPolicy::hasMeaningfulContent(content.get()));
    record->thumbPath = thumbPath;
    record->contentReadFailed = readFailed;
    _drafts.insert(_drafts.begin() + qsizetype(_restoredCount), std::move(record));
    ++_restoredCount;
    emit draftsChanged();
  }

  const Json *current = fileMember(&index, "currentDraftId");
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

void InMemoryLabelDraftStore::_quarantineCorruptIndex(const QString &path) {
  try {
    if (_files->exists(path)) {
      _files->rename(path, path + QStringLiteral(".corrupt.") + QString::number(core::clock().nowMs()));
    }
  } catch (const LabelDraftFileError &) {
  }
}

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
      if (!draft(id)) {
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
                  errorTextOf(std::current_exception()));
    return;
  }
  for (const auto &record : _drafts) {
    if (record->contentReadFailed) {
      _restoreComplete = false;
      Logger::error(
          QStringLiteral("[LabelDraftStore/_evaluateRestoreCompleteness] "
                         "草稿内容读取失败 → 进入保守模式，该草稿本轮不写盘以免覆盖磁盘上的完好数据。id=") +
          record->id);
      return;
    }
  }
}
