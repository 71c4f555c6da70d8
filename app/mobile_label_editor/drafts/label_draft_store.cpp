/*
 * Keeps the label drafts in memory and writes them to disk behind the editor's back. The snapshot
 * setters change the current draft's record, put a new immutable snapshot in place, signal
 * draftsChanged and start the flush timer; the timer or flushNow then queues a flush, and flushes
 * run one after another. Thumbnail files are deleted directly, by path, and just inside their own
 * folder. onInit has to run to start the restore, which instance does for the shared store.
 */
#include "mobile_label_editor/drafts/label_draft_store.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/services/serialization_manager.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
using Json = nlohmann::ordered_json;

LabelDraftRecord::Snapshot sharedSnapshot(Json snapshot) {
  return std::make_shared<const Json>(std::move(snapshot));
}

bool hasKey(const Json &map, const char *key) {
  return map.is_object() && map.contains(key);
}

// The snapshot with its "labelName" set to name: a new value, the old one stays as
// others hold it. Without the key it is added only when asked.
LabelDraftRecord::Snapshot withLabelName(const LabelDraftRecord::Snapshot &snapshot, const QString &name,
                                         bool addWhenAbsent) {
  // A null or non-object snapshot comes back as it is, so a rename never creates a label format.
  if (!snapshot || !snapshot->is_object() || (!addWhenAbsent && !snapshot->contains("labelName"))) {
    return snapshot;
  }
  Json copy = *snapshot;
  copy["labelName"] = name.toStdString();
  return sharedSnapshot(std::move(copy));
}

// A deep copy through encoding, as a duplicate must share nothing with its source.
LabelDraftRecord::Snapshot deepCopied(const LabelDraftRecord::Snapshot &snapshot) {
  if (!snapshot) {
    return nullptr;
  }
  return sharedSnapshot(SerializationManager::deepCopyJsonMap(*snapshot));
}
}  // namespace

InMemoryLabelDraftStore::InMemoryLabelDraftStore(QObject *parent)
    : QObject(parent), _files(LabelDraftFileSystem::disk()) {
  _flushTimer.setSingleShot(true);
  _flushTimer.setInterval(kFlushDelayMs);
  // A QCoro task starts at the call and runs on after its returned handle is dropped.
  connect(&_flushTimer, &core::Timer::timeout, this, [this] {
    // Nobody waits for the delayed write; its failure shows in lastPersistError.
    _queueFlush();
  });
}

InMemoryLabelDraftStore::~InMemoryLabelDraftStore() = default;

InMemoryLabelDraftStore &InMemoryLabelDraftStore::instance() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *store = locator.tryFind<InMemoryLabelDraftStore>()) {
    return *store;
  }
  // Registered before onInit, so that an instance call during the restore finds this store and
  // makes no second one.
  auto &store = locator.put(std::make_unique<InMemoryLabelDraftStore>(), {}, /*permanent=*/true);
  store.onInit();
  return store;
}

void InMemoryLabelDraftStore::onInit() {
  if (_restoreStarted) {
    return;
  }
  _restoreStarted = true;
  _restoreFromDisk();
}

void InMemoryLabelDraftStore::onClose() {
  _flushTimer.stop();
}

void InMemoryLabelDraftStore::setFileSystem(std::shared_ptr<LabelDraftFileSystem> files) {
  _files = files ? std::move(files) : LabelDraftFileSystem::disk();
}

// The pointer is borrowed: the list owns the record, and deleting the draft can end it. Adding
// drafts does not move it, as the list holds pointers.
LabelDraftRecord *InMemoryLabelDraftStore::findRecord(const QString &id) {
  const auto found = std::find_if(_drafts.begin(), _drafts.end(), [&](const auto &r) { return r->id == id; });
  return found == _drafts.end() ? nullptr : found->get();
}

const LabelDraftRecord *InMemoryLabelDraftStore::draft(const QString &id) const {
  return const_cast<InMemoryLabelDraftStore *>(this)->findRecord(id);
}

const LabelDraftRecord *InMemoryLabelDraftStore::currentDraft() const {
  return _currentDraftId.isEmpty() ? nullptr : draft(_currentDraftId);
}

LabelDraftRecord *InMemoryLabelDraftStore::mutableCurrentDraft() {
  return _currentDraftId.isEmpty() ? nullptr : findRecord(_currentDraftId);
}

void InMemoryLabelDraftStore::setCurrentId(const QString &id) {
  // Set even when id is current already; clearing the id does not undo it.
  if (!id.isEmpty()) {
    _currentDraftChosen = true;
  }
  if (_currentDraftId != id) {
    _currentDraftId = id;
    emit currentDraftIdChanged();
  }
}

void InMemoryLabelDraftStore::setLastPersistError(std::optional<QString> error) {
  if (_lastPersistError != error) {
    _lastPersistError = std::move(error);
    emit lastPersistErrorChanged();
  }
}

void InMemoryLabelDraftStore::save() {
  emit draftsChanged();
  _scheduleFlush();
}

// Copies the records, but their snapshots are shared, so no JSON is copied. Newest first; drafts
// with equal updatedAt keep the order they have in _drafts.
std::vector<LabelDraftRecord> InMemoryLabelDraftStore::draftList() const {
  std::vector<LabelDraftRecord> list;
  list.reserve(_drafts.size());
  for (const auto &record : _drafts) {
    list.push_back(*record);
  }
  std::stable_sort(list.begin(), list.end(), [](const LabelDraftRecord &a, const LabelDraftRecord &b) {
    return a.updatedAt > b.updatedAt;
  });
  return list;
}

QString InMemoryLabelDraftStore::_newDraftId() const {
  qint64 stamp = core::clock().nowUs();
  const auto taken = [this](const QString &id) { return draft(id) != nullptr; };
  // Two drafts made in the same microsecond must not share an id: with draft_1000 and draft_1001
  // held, stamp 1000 ends as draft_1002.
  while (taken(QStringLiteral("draft_%1").arg(stamp))) {
    ++stamp;
  }
  return QStringLiteral("draft_%1").arg(stamp);
}

QString InMemoryLabelDraftStore::createNewDraft() {
  auto record = std::make_shared<LabelDraftRecord>();
  record->id = _newDraftId();
  record->updatedAt = core::clock().nowUs();
  const QString id = record->id;
  _drafts.push_back(std::move(record));
  // Until commitCurrentDraft takes it out, deleteCurrentIfUncommitted may delete the draft.
  _uncommittedDraftIds.insert(id);
  // The list is announced before the current id, so a listener to currentDraftIdChanged already
  // finds the draft in it.
  emit draftsChanged();
  setCurrentId(id);
  _scheduleFlush();
  return id;
}

void InMemoryLabelDraftStore::setCurrentDraft(const QString &id) {
  if (!draft(id)) {
    return;
  }
  setCurrentId(id);
  // The index on disk records the current draft.
  _scheduleFlush();
}

// An unknown id gets an empty record, which does not count as uncommitted; an empty id just clears
// the current draft.
void InMemoryLabelDraftStore::openDraft(const QString &id) {
  if (!id.isEmpty() && !draft(id)) {
    auto record = std::make_shared<LabelDraftRecord>();
    record->id = id;
    record->updatedAt = core::clock().nowUs();
    _drafts.push_back(std::move(record));
    emit draftsChanged();
  }
  setCurrentId(id);
}

void InMemoryLabelDraftStore::renameDraft(const QString &id, const QString &newName) {
  LabelDraftRecord *record = findRecord(id);
  if (!record) {
    return;
  }
  // Normalised before the comparison, so a name that normalises to the held one changes nothing. A
  // rename leaves updatedAt alone, and with it the draft's place in the list.
  const QString name = MobileLabelNamePolicy::normalize(newName);
  if (name == record->name) {
    return;
  }
  record->name = name;
  record->spec = withLabelName(record->spec, name, /*addWhenAbsent=*/true);
  record->content = withLabelName(record->content, name, /*addWhenAbsent=*/false);
  // Reopening the draft resumes the recovery snapshot, whose next commit would bring
  // the old name back.
  record->recoveryContent = withLabelName(record->recoveryContent, name, /*addWhenAbsent=*/false);
  save();
}

std::shared_ptr<LabelDraftRecord> InMemoryLabelDraftStore::removeRecord(const QString &id) {
  const auto found = std::find_if(_drafts.begin(), _drafts.end(), [&](const auto &r) { return r->id == id; });
  if (found == _drafts.end()) {
    return nullptr;
  }
  // Held here because id may be a reference into this very record, as in deleteDraft(record->id):
  // without it the erase could free the string that is read below.
  auto record = *found;
  const std::size_t position = std::size_t(found - _drafts.begin());
  _drafts.erase(found);
  // The first _restoredCount entries are counted as a block, and new drafts are appended behind
  // it. With a count of 3, removing position 1 leaves 2, removing position 3 leaves 3.
  if (position < _restoredCount) {
    --_restoredCount;
  }
  _uncommittedDraftIds.remove(id);
  return record;
}

void InMemoryLabelDraftStore::deleteDraft(const QString &id) {
  const auto removed = removeRecord(id);
  if (removed) {
    emit draftsChanged();
    if (_currentDraftId == id) {
      setCurrentId({});
    }
    // The draft's file and media go with the orphan clean-up of the next write.
    _deleteThumbFile(removed->thumbPath);
  }
  _scheduleFlush();
}

// The current id is cleared once, after the loop; until then currentDraft finds no record for a
// deleted id and gives null.
void InMemoryLabelDraftStore::deleteDrafts(const QList<QString> &ids) {
  bool removedCurrent = false;
  for (const QString &id : ids) {
    const auto removed = removeRecord(id);
    emit draftsChanged();
    if (!removed) {
      continue;
    }
    removedCurrent = removedCurrent || _currentDraftId == id;
    _deleteThumbFile(removed->thumbPath);
  }
  if (removedCurrent) {
    setCurrentId({});
  }
  emit draftsChanged();
  _scheduleFlush();
}

QString InMemoryLabelDraftStore::_uniqueCopyName(const QString &name) const {
  QString base = name.trimmed();
  if (base.isEmpty()) {
    base = i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel"));
  }
  const QString stem = base + QLatin1Char(' ') + i18n::tr(QStringLiteral("mobileLabelEditorCopySuffix"));
  const auto taken = [this](const QString &candidate) {
    return std::any_of(_drafts.begin(), _drafts.end(), [&](const auto &r) { return r->name == candidate; });
  };
  QString candidate = stem;
  // Counts from 2 and adds no space: if the suffix reads "copy", "Box" gives "Box copy", then "Box
  // copy2", then "Box copy3". The drafts can take just so many names, so the loop ends.
  for (int k = 2; taken(candidate); ++k) {
    candidate = stem + QString::number(k);
  }
  return candidate;
}

std::optional<QString> InMemoryLabelDraftStore::duplicateDraft(const QString &id) {
  const LabelDraftRecord *source = findRecord(id);
  if (!source) {
    return std::nullopt;
  }
  auto copy = std::make_shared<LabelDraftRecord>();
  copy->id = _newDraftId();
  copy->name = _uniqueCopyName(source->name);
  copy->updatedAt = core::clock().nowUs();
  // The duplicate shows the last committed state: no recovery snapshot.
  copy->spec = withLabelName(deepCopied(source->spec), copy->name, /*addWhenAbsent=*/true);
  copy->content = withLabelName(deepCopied(source->content), copy->name, /*addWhenAbsent=*/false);
  // A source with just a recovery snapshot still counts as entered, though the duplicate then has
  // no content.
  copy->hasEnteredContentEditor =
      source->hasEnteredContentEditor || source->content != nullptr || source->recoveryContent != nullptr;
  copy->hasEverHadMeaningfulContent = source->hasEverHadMeaningfulContent;
  // Taken before the move empties copy and before draftsChanged, whose listeners might delete the
  // source.
  const QString newId = copy->id;
  const auto sourceThumb = source->thumbPath;
  _drafts.push_back(std::move(copy));
  emit draftsChanged();
  _scheduleFlush();
  // Not awaited: the duplicate is listed at once, its thumbnail follows.
  _copyThumbFile(sourceThumb, newId);
  return newId;
}

QList<QString> InMemoryLabelDraftStore::duplicateDrafts(const QList<QString> &ids) {
  QList<QString> made;
  // Each copy is in the list before the next name is chosen, so an id given twice yields two
  // names; unknown ids are skipped.
  for (const QString &id : ids) {
    if (const auto newId = duplicateDraft(id)) {
      made.push_back(*newId);
    }
  }
  return made;
}

void InMemoryLabelDraftStore::saveSpecSnapshot(Json spec) {
  LabelDraftRecord *record = mutableCurrentDraft();
  if (!record) {
    return;
  }
  // The name is normalised inside the snapshot before the comparison below: the stored spec went
  // through the same step, so storing the same input again compares equal.
  if (hasKey(spec, "labelName")) {
    record->name = MobileLabelNamePolicy::normalize(spec["labelName"]);
    spec["labelName"] = record->name.toStdString();
  }
  // Stored again as it is (the setup page stores it on every way into the editor): no change.
  if (!record->spec || *record->spec != spec) {
    record->updatedAt = core::clock().nowUs();
  }
  record->spec = sharedSnapshot(std::move(spec));
  save();
}

void InMemoryLabelDraftStore::saveContentSnapshot(Json snapshot) {
  LabelDraftRecord *record = mutableCurrentDraft();
  if (!record) {
    return;
  }
  // Has to be worked out before the snapshot is moved and the old content replaced. It decides
  // about the thumbnail and updatedAt; the snapshot is stored either way.
  const bool changed = !MobileDraftSnapshotPolicy::snapshotsEquivalent(record->content.get(), &snapshot);
  std::optional<QString> oldThumb;
  if (changed) {
    // The thumbnail no longer shows the label.
    oldThumb = std::exchange(record->thumbPath, std::nullopt);
  }
  record->hasEverHadMeaningfulContent =
      record->hasEverHadMeaningfulContent || MobileDraftContentPolicy::hasMeaningfulContent(&snapshot);
  if (hasKey(snapshot, "labelName")) {
    record->name = MobileLabelNamePolicy::normalize(snapshot["labelName"]);
    snapshot["labelName"] = record->name.toStdString();
  }
  record->content = sharedSnapshot(std::move(snapshot));
  // contentSnapshot prefers the recovery snapshot, so a leftover one would hide the content just
  // committed.
  record->recoveryContent = nullptr;
  record->hasEnteredContentEditor = true;
  if (changed) {
    record->updatedAt = core::clock().nowUs();
  }
  save();
  // Deleted after save, when listeners to draftsChanged no longer find the path in the record.
  if (changed) {
    _deleteThumbFile(oldThumb);
  }
}

void InMemoryLabelDraftStore::saveRecoverySnapshot(Json snapshot) {
  LabelDraftRecord *record = mutableCurrentDraft();
  if (!record) {
    return;
  }
  // Leaves the name, updatedAt, the thumbnail and hasEverHadMeaningfulContent alone: a recovery
  // snapshot is no commit and does not move the draft in the list.
  record->recoveryContent = sharedSnapshot(std::move(snapshot));
  record->hasEnteredContentEditor = true;
  save();
}

void InMemoryLabelDraftStore::clearContentSnapshot() {
  LabelDraftRecord *record = mutableCurrentDraft();
  if (!record) {
    return;
  }
  const auto oldThumb = std::exchange(record->thumbPath, std::nullopt);
  // hasEverHadMeaningfulContent is not reset, so once it is set
  // deleteCurrentIfNeverSavedMeaningful keeps the draft even with its content cleared.
  record->content = nullptr;
  record->recoveryContent = nullptr;
  record->hasEnteredContentEditor = false;
  record->updatedAt = core::clock().nowUs();
  save();
  _deleteThumbFile(oldThumb);
}

void InMemoryLabelDraftStore::clearRecoverySnapshot() {
  LabelDraftRecord *record = mutableCurrentDraft();
  if (!record || !record->recoveryContent) {
    return;
  }
  record->recoveryContent = nullptr;
  save();
}

void InMemoryLabelDraftStore::commitCurrentDraft() {
  _uncommittedDraftIds.remove(_currentDraftId);
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::specSnapshot() const {
  const LabelDraftRecord *record = currentDraft();
  return record ? record->spec : nullptr;
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::contentSnapshot() const {
  const LabelDraftRecord *record = currentDraft();
  if (!record) {
    return nullptr;
  }
  // Uncommitted work comes first; committedContentSnapshot gives the content without it.
  return record->recoveryContent ? record->recoveryContent : record->content;
}

InMemoryLabelDraftStore::Snapshot InMemoryLabelDraftStore::committedContentSnapshot() const {
  const LabelDraftRecord *record = currentDraft();
  return record ? record->content : nullptr;
}

bool InMemoryLabelDraftStore::hasRecoverySnapshot() const {
  const LabelDraftRecord *record = currentDraft();
  return record && record->recoveryContent;
}

void InMemoryLabelDraftStore::markContentEditorEntered() {
  LabelDraftRecord *record = mutableCurrentDraft();
  // Just the first entry moves updatedAt; later visits leave the list order as it is.
  if (!record || record->hasEnteredContentEditor) {
    return;
  }
  record->hasEnteredContentEditor = true;
  record->updatedAt = core::clock().nowUs();
  save();
}

void InMemoryLabelDraftStore::deleteCurrentIfEmpty() {
  const LabelDraftRecord *record = currentDraft();
  if (record && !record->spec && !record->content) {
    deleteDraft(record->id);
  }
}

bool InMemoryLabelDraftStore::deleteCurrentIfUncommitted() {
  const LabelDraftRecord *record = currentDraft();
  if (!record || !_uncommittedDraftIds.contains(record->id)) {
    return false;
  }
  deleteDraft(record->id);
  return true;
}

// snapshot is the caller's state and need not be stored yet; the policy weighs it together with
// the flag. deleteCurrentIfNeverSavedMeaningful goes by the flag alone.
bool InMemoryLabelDraftStore::deleteCurrentIfNeverMeaningful(const Json *snapshot) {
  const LabelDraftRecord *record = currentDraft();
  if (!record ||
      !MobileDraftContentPolicy::shouldDiscardOnExit(snapshot, record->hasEverHadMeaningfulContent)) {
    return false;
  }
  deleteDraft(record->id);
  return true;
}

bool InMemoryLabelDraftStore::deleteCurrentIfNeverSavedMeaningful() {
  const LabelDraftRecord *record = currentDraft();
  if (!record || record->hasEverHadMeaningfulContent) {
    return false;
  }
  deleteDraft(record->id);
  return true;
}

bool InMemoryLabelDraftStore::isThumbnailFile(const QString &path) const {
  // A stored path comes from the index on disk: only files of the thumbnails folder are
  // ever deleted or copied, whatever it names.
  const QString documents = phone_documents_folder::path();
  // Without this an empty documents path would make the folder "/label_draft_thumbs" at the root.
  if (documents.isEmpty()) {
    return false;
  }
  const QString folder = QDir::cleanPath(documents + QStringLiteral("/label_draft_thumbs"));
  // cleanPath resolves ".." by text first: "label_draft_thumbs/../thumb_1" becomes "thumb_1" one
  // folder up and is refused. Files in subfolders are refused too.
  const QFileInfo file(QDir::cleanPath(path));
  return file.path() == folder && file.fileName().startsWith(QStringLiteral("thumb_"));
}

void InMemoryLabelDraftStore::_deleteThumbFile(const std::optional<QString> &path) {
  if (!path || path->isEmpty() || !isThumbnailFile(*path)) {
    return;
  }
  try {
    _files->remove(*path);
  } catch (const LabelDraftFileError &) {
    // A thumbnail already gone is no failure.
  }
}

// Creates the folder on demand. Nothing comes back when there is no documents folder or the
// thumbnails folder could not be made; that file error is not passed on.
std::optional<QString> InMemoryLabelDraftStore::_thumbsDir() {
  const QString documents = phone_documents_folder::path();
  if (documents.isEmpty()) {
    return std::nullopt;
  }
  const QString folder = documents + QStringLiteral("/label_draft_thumbs");
  try {
    _files->makePath(folder);
  } catch (const LabelDraftFileError &) {
    return std::nullopt;
  }
  return folder;
}

void InMemoryLabelDraftStore::_scheduleFlush() {
  _flushTimer.start();
}

QCoro::Task<bool> InMemoryLabelDraftStore::flushNow() {
  // The delayed write is replaced by the one queued here.
  _flushTimer.stop();
  return _queueFlush();
}

QCoro::Task<bool> InMemoryLabelDraftStore::_queueFlush() {
  // One chain: each flush starts when the one before it has ended.
  const core::Completion previous = _flushChain;
  core::Completion mine;
  // Set before the first co_await, so a call made meanwhile waits for this flush: of A, B and C
  // called in a row, B waits for A and C for B.
  _flushChain = mine;
  QPointer<InMemoryLabelDraftStore> self(this);
  co_await previous;
  // The store may be destroyed during the wait; on this way out just locals are touched.
  if (!self) {
    mine.complete();
    co_return false;
  }
  try {
    auto flushing = _flushToDisk();
    const bool written = co_await flushing;
    mine.complete();
    co_return written;
  } catch (...) {
    // Completed on failure too, or the next flush in the chain would wait forever; the exception
    // goes on to whoever awaits the task.
    mine.complete();
    throw;
  }
}
