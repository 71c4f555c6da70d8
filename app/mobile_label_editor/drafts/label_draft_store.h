#pragma once

// The phone editor's drafts: every label the user makes, kept in memory for the screens
// and written to the documents folder 500 ms after the last change, one write at a time
// and never before the restore at start has finished, so that drafts survive restarts
// and crashes. Snapshots are shared immutable maps: a caller copies only what it changes.

// Qt headers come before <coroutine> (via core/clock.h): moc cannot parse <concepts> alone.
#include "core/clock.h"
#include "core/completion.h"
#include "core/json_fwd.h"
#include "core/timer.h"
#include "mobile_label_editor/drafts/label_draft_record.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class LabelDraftFileSystem;

class InMemoryLabelDraftStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentDraftId READ currentDraftId NOTIFY currentDraftIdChanged)

 public:
  using Snapshot = LabelDraftRecord::Snapshot;
  using Draft = LabelDraftRecord;
  // Takes the place of the files (tests of the editor): writes every draft; false or an
  // exception is a failed write.
  using Writer = std::function<QCoro::Task<bool>(const std::map<QString, Draft> &drafts)>;

  static constexpr qint64 kFlushDelayMs = 500;

  explicit InMemoryLabelDraftStore(QObject *parent = nullptr);
  ~InMemoryLabelDraftStore() override;

  // The registered store; one is made, registered for good and started when there is none.
  static InMemoryLabelDraftStore &instance();
  // Starts the restore from disk without waiting for it.
  void onInit();
  // Cancels a pending delayed write.
  void onClose();

  // Before onInit: the files the store works on (the disk unless told).
  void setFileSystem(std::shared_ptr<LabelDraftFileSystem> files);
  void setWriter(Writer writer) { _writer = std::move(writer); }

  QString createNewDraft();
  void setCurrentDraft(const QString &id);
  // Makes the draft of a known id current, inserting an empty one when it is new;
  // schedules no write (tests and tools that need a draft to edit).
  void openDraft(const QString &id);
  const QString &currentDraftId() const { return _currentDraftId; }
  const LabelDraftRecord *currentDraft() const;
  const LabelDraftRecord *draft(const QString &id) const;
  // Newest updatedAt first.
  std::vector<LabelDraftRecord> draftList() const;

  void renameDraft(const QString &id, const QString &newName);
  void deleteDraft(const QString &id);
  void deleteDrafts(const QList<QString> &ids);
  // The copy's id, or none for an unknown id.
  std::optional<QString> duplicateDraft(const QString &id);
  QList<QString> duplicateDrafts(const QList<QString> &ids);

  // Each does nothing without a current draft.
  void saveSpecSnapshot(nlohmann::ordered_json spec);
  // Commits the content: drops the recovery snapshot, and the thumbnail when the
  // content differs from the last committed one.
  void saveContentSnapshot(nlohmann::ordered_json snapshot);
  void saveRecoverySnapshot(nlohmann::ordered_json snapshot);
  void clearContentSnapshot();
  void clearRecoverySnapshot();
  // Memory only: the current draft is no longer dropped as uncommitted.
  void commitCurrentDraft();

  Snapshot specSnapshot() const;
  // The recovery snapshot when there is one, else the committed content.
  Snapshot contentSnapshot() const;
  Snapshot committedContentSnapshot() const;
  bool hasRecoverySnapshot() const;
  void markContentEditorEntered();

  // Stores the draft's thumbnail PNG as a new file; false (and a log line) when it could
  // not be written or the draft went away meanwhile.
  QCoro::Task<bool> saveThumbnail(QString id, QByteArray png);
  // Forgets and deletes the draft's thumbnail.
  void clearThumbnail(const QString &id);

  // Deletions on leaving a screen, of the current draft only.
  // Neither a label format nor committed content (a recovery snapshot does not count).
  void deleteCurrentIfEmpty();
  bool deleteCurrentIfUncommitted();
  bool deleteCurrentIfNeverMeaningful(const nlohmann::ordered_json *snapshot);
  bool deleteCurrentIfNeverSavedMeaningful();

  // Writes everything now, after any write under way; true when it was all written.
  QCoro::Task<bool> flushNow();
  // Ends when every flush queued and every thumbnail copy started so far have ended.
  QCoro::Task<> writesDone();
  const std::optional<QString> &lastPersistError() const { return _lastPersistError; }
  bool isWritePending() const { return _flushTimer.isActive(); }
  bool isRestoreFinished() const { return _restoreFinished; }
  // Ends when the restore started by onInit has finished.
  QCoro::Task<> whenRestored();
  // False in conservative mode: stray files on disk are kept for the rest of the run.
  bool isRestoreComplete() const { return _restoreComplete; }
  // True once after a restore that found the index unreadable and set it aside (the
  // drafts whose files are intact are listed all the same): the list tells the user.
  bool takeIndexSetAsideNotice();

  static bool _isSafeDraftId(const QString &id);
  // Not empty, and neither "/", "\" nor "..": a name inside its media folder.
  static bool _draftMediaNameIsSafe(const QString &name);

 signals:
  void currentDraftIdChanged();
  // After every change of the drafts, records changed in place included.
  void draftsChanged();
  void lastPersistErrorChanged();

 private:
  struct DraftPersistenceSnapshot;
  struct FlushResult;

  LabelDraftRecord *findRecord(const QString &id);
  LabelDraftRecord *mutableCurrentDraft();
  void setCurrentId(const QString &id);
  void setLastPersistError(std::optional<QString> error);
  // Signals the refresh and schedules the delayed write.
  void save();
  std::shared_ptr<LabelDraftRecord> removeRecord(const QString &id);
  std::shared_ptr<LabelDraftRecord> sharedRecord(const QString &id) const;
  std::vector<DraftPersistenceSnapshot> persistenceSnapshots() const;

  QString _newDraftId() const;
  QString _uniqueCopyName(const QString &name) const;
  bool isThumbnailFile(const QString &path) const;
  void _deleteThumbFile(const std::optional<QString> &path);
  QCoro::Task<> _copyThumbFile(std::optional<QString> sourcePath, QString newId);
  std::optional<QString> _thumbsDir();
  void _scheduleFlush();
  QCoro::Task<bool> _queueFlush();

  // The files (defined in label_draft_store_files.cpp).
  void _ensurePersistPath();
  QCoro::Task<bool> _flushToDisk();
  QCoro::Task<bool> _writeWithWriter();
  QCoro::Task<> _restoreFromDisk();
  QCoro::Task<> _restoreIndex();
  void _quarantineCorruptIndex(const QString &path);
  // The drafts whose files are intact, found without an index (it was unreadable).
  QCoro::Task<> _restoreUnindexedDrafts();
  // Renames an unreadable draft file, and the media folders its snapshots name, out of
  // the way; the new path, or none when the file could not be moved.
  std::optional<QString> _setAsideUnreadableDraft(const QString &id, const QString &file);
  struct DraftFileContents;
  QCoro::Task<DraftFileContents> _readDraftFile(QString id, QString file);
  void _evaluateRestoreCompleteness();
  QCoro::Task<Snapshot> _hydrateContentMedia(QString key, Snapshot snapshot);
  // The media half (label_draft_store_media.cpp); run on workers. Values kept inline
  // because they are not Base64 are added to inlineKept.
  static nlohmann::ordered_json _externalizeContentMedia(LabelDraftFileSystem &files,
                                                         const QString &draftsDir, const QString &key,
                                                         const nlohmann::ordered_json &snapshot,
                                                         QStringList &inlineKept);
  static nlohmann::ordered_json _externalizeDraftMediaJob(LabelDraftFileSystem &files,
                                                          const nlohmann::ordered_json &content,
                                                          const QString &mediaPath, QStringList &inlineKept);
  static nlohmann::ordered_json _hydrateDraftMediaJob(LabelDraftFileSystem &files,
                                                      const nlohmann::ordered_json &content,
                                                      const QString &mediaPath);
  static bool _hasMediaReferences(const nlohmann::ordered_json &content);
  static std::optional<nlohmann::ordered_json> _normalizedSnapshot(const nlohmann::ordered_json *value);
  static FlushResult writeDraftFiles(LabelDraftFileSystem &files, const QString &folder,
                                     const QString &indexPath,
                                     const std::vector<DraftPersistenceSnapshot> &copies,
                                     const QByteArray &indexBytes);
  static void _deleteOrphanedDraftStorage(LabelDraftFileSystem &files, const QString &folder,
                                          const QSet<QString> &ids, const QSet<QString> &keep);

  // Restored drafts first in index order, then those made in this run.
  std::vector<std::shared_ptr<LabelDraftRecord>> _drafts;
  QString _currentDraftId;
  // Set once any operation chose a current draft: the restore then keeps that choice.
  bool _currentDraftChosen = false;
  QSet<QString> _uncommittedDraftIds;
  // Drafts of the index that never held an edit: not listed, and their files are no
  // orphans that make the restore conservative (the next clean-up removes them).
  QSet<QString> _unlistedEmptyDraftIds;
  std::optional<QString> _lastPersistError;
  core::Timer _flushTimer;
  core::Completion _flushChain = core::Completion::completed();

  std::shared_ptr<LabelDraftFileSystem> _files;
  Writer _writer;
  std::optional<QString> _draftsDirPath;
  std::optional<QString> _indexPath;
  bool _restoreStarted = false;
  bool _restoreFinished = false;
  bool _restoreComplete = true;
  bool _indexSetAsideNotice = false;
  core::Completion _restoreCompleter;
  // Where the restore inserts its next record.
  std::size_t _restoredCount = 0;
  // Thumbnail copies under way, and the completion of the moment they all end.
  int _thumbCopies = 0;
  core::Completion _thumbCopiesDone = core::Completion::completed();
  // Media values kept inline, logged once each.
  QSet<QString> _reportedInlineMedia;
};
