// The draft store's flush: every draft file, its media and the index, written from
// copies taken at its start. Nothing is ever lost on the way: every file is written
// through a ".tmp" file and a rename, a draft whose file could not be read is never
// written over, and stray files are deleted only when the restore has seen every draft
// on disk.

#include "core/logger.h"

#include "core/exception_text.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_file_writer.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/label_draft_thumbnail_path.h"
#include "mobile_label_editor/drafts/label_draft_time.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <qcoro/qcorofuture.h>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrent>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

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
  // The file could not be read and still lies where the draft would be written.
  bool fileKept = false;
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
    setLastPersistError(core::exceptionText(std::current_exception()));
  }
}

std::vector<InMemoryLabelDraftStore::DraftPersistenceSnapshot> InMemoryLabelDraftStore::persistenceSnapshots()
    const {
  std::vector<DraftPersistenceSnapshot> copies;
  copies.reserve(_drafts.size());
  for (const auto &record : _drafts) {
    copies.push_back({record->id, record->name, record->updatedAt, record->thumbPath,
                      record->hasEnteredContentEditor, record->hasEverHadMeaningfulContent,
                      record->contentReadFailed && !record->setAsidePath, record->spec, record->content,
                      record->recoveryContent});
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
  QStringList unsaved;
  LabelDraftFileWriter writer(files);
  std::optional<QString> failed;
  try {
    for (const auto &copy : copies) {
      // A draft whose file could not be read, and could not be set aside, keeps that file
      // as it is; what the user put into it meanwhile cannot be written.
      if (copy.fileKept && (copy.spec || copy.content || copy.recoveryContent)) {
        unsaved.push_back(copy.id);
      }
      if (!_isSafeDraftId(copy.id) || copy.fileKept) {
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
      if (!writer.write(folder + QLatin1Char('/') + copy.id + QStringLiteral(".json"),
                        QByteArray::fromStdString(SerializationManager::encodeLabelJson(file)))) {
        break;
      }
    }
  } catch (...) {
    failed = core::exceptionText(std::current_exception());
  }
  // A draft file that failed to write came before whatever failed here.
  if (auto writeFailure = writer.finish()) {
    failed = std::move(writeFailure);
  }
  if (failed) {
    outcome.error = std::move(*failed);
    return outcome;
  }
  try {
    // One flush of the folder for all draft files, before the index that lists them.
    files.syncFolder(folder);
    label_draft_file_system::writeAtomically(files, indexPath, indexBytes);
  } catch (...) {
    outcome.error = core::exceptionText(std::current_exception());
    return outcome;
  }
  if (!unsaved.isEmpty()) {
    outcome.error = QStringLiteral("the file of draft ") + unsaved.join(QStringLiteral(", ")) +
                    QStringLiteral(" could not be read and is kept as it is: its new edits are not saved");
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
