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

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

const Json *restoreMember(const Json *map, const char *key) {
  if (!map || !map->is_object()) {
    return nullptr;
  }
  const auto found = map->find(key);
  return found == map->end() ? nullptr : &*found;
}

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
    setLastPersistError(core::exceptionText(failure));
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
    const QString error = core::exceptionText(std::current_exception());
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
  const Json *list = restoreMember(&index, "drafts");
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

    const Json *fileSpec = restoreMember(&payload, "spec");
    const Json *fileContent = restoreMember(&payload, "content");
    const Json *fileRecovery = restoreMember(&payload, "recoveryContent");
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

  const Json *current = restoreMember(&index, "currentDraftId");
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
                  core::exceptionText(std::current_exception()));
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
