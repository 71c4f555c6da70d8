// The drafts' thumbnails: one PNG per draft in the thumbnails folder, written and copied
// on workers. A draft deleted while its file is written never gets it: the file goes.

#include "core/clock.h"
#include "core/exception_text.h"
#include "core/logger.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_store.h"

#include <qcoro/qcorofuture.h>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

namespace {
// The error's text, or none when the work succeeded.
using ThumbnailOutcome = std::optional<QString>;
}  // namespace

std::shared_ptr<LabelDraftRecord> InMemoryLabelDraftStore::sharedRecord(const QString &id) const {
  for (const auto &record : _drafts) {
    if (record->id == id) {
      return record;
    }
  }
  return nullptr;
}

QCoro::Task<bool> InMemoryLabelDraftStore::saveThumbnail(QString id, QByteArray png) {
  QPointer<InMemoryLabelDraftStore> self(this);
  const auto record = sharedRecord(id);
  if (!record) {
    co_return false;
  }
  const auto folder = _thumbsDir();
  // The same record, not a draft made again under the id meanwhile.
  if (!folder || sharedRecord(id) != record) {
    co_return false;
  }
  const QString path = *folder + QStringLiteral("/thumb_") + id + QLatin1Char('_') +
                       QString::number(core::clock().nowUs()) + QStringLiteral(".png");
  const auto files = _files;
  QFuture<ThumbnailOutcome> writing = QtConcurrent::run([files, path, png]() -> ThumbnailOutcome {
    try {
      label_draft_file_system::writeAtomically(*files, path, png);
      return std::nullopt;
    } catch (...) {
      return core::exceptionText(std::current_exception());
    }
  });
  const ThumbnailOutcome error = co_await writing;
  if (!self) {
    co_return false;
  }
  if (error) {
    Logger::error(QStringLiteral("[InMemoryLabelDraftStore/saveThumbnail] id=") + id +
                  QStringLiteral(" 写入失败: ") + *error);
    co_return false;
  }
  if (sharedRecord(id) != record) {
    _deleteThumbFile(path);
    co_return false;
  }
  const auto old = std::exchange(record->thumbPath, path);
  save();
  if (old && *old != path) {
    _deleteThumbFile(old);
  }
  co_return true;
}

void InMemoryLabelDraftStore::clearThumbnail(const QString &id) {
  LabelDraftRecord *record = findRecord(id);
  if (!record || !record->thumbPath) {
    return;
  }
  const auto old = std::exchange(record->thumbPath, std::nullopt);
  save();
  _deleteThumbFile(old);
}

QCoro::Task<> InMemoryLabelDraftStore::_copyThumbFile(std::optional<QString> sourcePath, QString newId) {
  if (!sourcePath || sourcePath->isEmpty() || !isThumbnailFile(*sourcePath) || !_files->exists(*sourcePath)) {
    co_return;
  }
  const auto folder = _thumbsDir();
  if (!folder) {
    co_return;
  }
  QPointer<InMemoryLabelDraftStore> self(this);
  if (_thumbCopies++ == 0) {
    _thumbCopiesDone = core::Completion();
  }
  const QString target = *folder + QStringLiteral("/thumb_") + newId + QLatin1Char('_') +
                         QString::number(core::clock().nowMs()) + QStringLiteral(".png");
  const auto files = _files;
  const QString source = *sourcePath;
  QFuture<bool> copying = QtConcurrent::run([files, source, target] {
    try {
      label_draft_file_system::writeAtomically(*files, target, files->readAll(source));
      return true;
    } catch (...) {
      // A copy that fails leaves the duplicate without a thumbnail.
      return false;
    }
  });
  const bool copied = co_await copying;
  if (!self) {
    co_return;
  }
  if (copied) {
    if (LabelDraftRecord *record = findRecord(newId)) {
      record->thumbPath = target;
      save();
    } else {
      // The duplicate went while its thumbnail was copied.
      _deleteThumbFile(target);
    }
  }
  if (--_thumbCopies == 0) {
    _thumbCopiesDone.complete();
  }
}

QCoro::Task<> InMemoryLabelDraftStore::whenRestored() {
  const core::Completion restored = _restoreCompleter;
  co_await restored;
}

QCoro::Task<> InMemoryLabelDraftStore::writesDone() {
  QPointer<InMemoryLabelDraftStore> self(this);
  // A copy that ends may schedule nothing, but a flush that ends may be followed by a
  // copy's save and so on: wait until both are idle at once.
  while (self) {
    const core::Completion flushes = _flushChain;
    const core::Completion copies = _thumbCopiesDone;
    co_await flushes;
    co_await copies;
    if (!self || (flushes.sameAs(_flushChain) && copies.sameAs(_thumbCopiesDone))) {
      break;
    }
  }
}
