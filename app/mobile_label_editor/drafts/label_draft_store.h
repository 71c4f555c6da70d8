#pragma once

// The phone editor's drafts, kept in memory; the files they are written to (and the
// RFID passwords' encryption there) belong to a writer plugged in by the drafts side.
// Snapshots are shared immutable values: a caller copies only the map it changes.

#include "core/json_fwd.h"
#include "core/timer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class InMemoryLabelDraftStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentDraftId READ currentDraftId NOTIFY currentDraftIdChanged)

 public:
  using Snapshot = std::shared_ptr<const nlohmann::ordered_json>;

  struct Draft {
    QString id;
    Snapshot contentSnapshot;
    Snapshot recoverySnapshot;
    Snapshot specSnapshot;
    // Set when the draft has been opened in the editor once.
    bool enteredEditor = false;
  };
  // Writes every draft; false or an exception is a failed write.
  using Writer = std::function<QCoro::Task<bool>(const std::map<QString, Draft> &drafts)>;

  static constexpr qint64 kWriteDelayMs = 500;

  explicit InMemoryLabelDraftStore(QObject *parent = nullptr);
  ~InMemoryLabelDraftStore() override;

  // The registered store; one is made and registered for good when there is none.
  static InMemoryLabelDraftStore &instance();

  void setWriter(Writer writer) { _writer = std::move(writer); }

  // Makes the draft of an id current, creating it when it is new; "" leaves no
  // draft current.
  void openDraft(const QString &id);
  const QString &currentDraftId() const { return _currentDraftId; }
  const Draft *currentDraft() const;

  // The recovery snapshot when there is one, else the committed content.
  Snapshot contentSnapshot() const;
  Snapshot committedContentSnapshot() const;
  bool hasRecoverySnapshot() const;
  Snapshot specSnapshot() const;

  // Each does nothing without a current draft, and schedules a write.
  void saveRecoverySnapshot(const nlohmann::ordered_json &snapshot);
  // Committing the content drops the recovery snapshot.
  void saveContentSnapshot(const nlohmann::ordered_json &snapshot);
  void saveSpecSnapshot(const nlohmann::ordered_json &snapshot);
  void clearRecoverySnapshot();

  // Writes now (a pending delayed write is folded in); true when the writer succeeded
  // or there is no writer.
  QCoro::Task<bool> flushNow();
  bool isWritePending() const { return _writeTimer.isActive(); }

 signals:
  void currentDraftIdChanged();
  // The drafts list or a draft's snapshots changed.
  void draftsChanged();

 private:
  Draft *mutableCurrentDraft();
  QCoro::Task<> writeInBackground();
  void changed();

  std::map<QString, Draft> _drafts;
  QString _currentDraftId;
  Writer _writer;
  core::Timer _writeTimer;
};
