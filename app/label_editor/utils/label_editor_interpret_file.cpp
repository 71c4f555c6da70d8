#include "label_editor/utils/label_editor_interpret_file.h"

#include "label_editor/utils/task_chain.h"

#include <QHash>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace label_file_write_queue {

QHash<QString, std::shared_ptr<TaskChainLink>> &lastWrites() {
  static QHash<QString, std::shared_ptr<TaskChainLink>> writes;
  return writes;
}

label_editor_interpret_file::Writer &installedWriter() {
  static label_editor_interpret_file::Writer writer;
  return writer;
}

QCoro::Task<void> writeFileNow(QString path, QByteArray bytes) {
  label_editor_interpret_file::writeWholeFile(path, bytes);
  co_return;
}

}  // namespace label_file_write_queue

QCoro::Task<void> _PerFileWriteQueue::schedule(QString path, Action action) {
  auto &writes = label_file_write_queue::lastWrites();
  std::shared_ptr<TaskChainLink> previous = writes.value(path);
  auto mine = std::make_shared<TaskChainLink>();
  writes.insert(path, mine);
  auto task = TaskChainLink::runAfter(std::move(previous), std::move(mine), std::move(action));
  co_await std::move(task);
}

namespace label_editor_interpret_file {

void setWriter(Writer writer) {
  label_file_write_queue::installedWriter() = std::move(writer);
}

QCoro::Task<void> writeToFile(QString path, QString text) {
  QByteArray bytes = text.toUtf8();
  Writer writer = label_file_write_queue::installedWriter();
  if (!writer)
    writer = label_file_write_queue::writeFileNow;
  auto task = _PerFileWriteQueue::schedule(path, [writer, path, bytes]() { return writer(path, bytes); });
  co_await std::move(task);
}

namespace {
// The error of the file with the operating system's error number taken right after the
// failed call.
[[noreturn]] void throwWriteError(const QString &path, const QSaveFile &file, int osError) {
  throw LabelFileWriteError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString(),
                            osError, int(file.error()));
}
}  // namespace

void writeWholeFile(const QString &path, const QByteArray &bytes,
                    const std::function<void(qint64)> &progress) {
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    throwWriteError(path, file, errno);
  constexpr qint64 piece = 64 * 1024;
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 size = std::min(piece, bytes.size() - written);
    if (file.write(bytes.constData() + written, size) != size)
      throwWriteError(path, file, errno);
    written += size;
    if (progress)
      progress(written);
  }
  // On disk before the rename, so a crash cannot leave a renamed but empty file.
  if (!file.flush() || ::fsync(file.handle()) != 0 || !file.commit())
    throwWriteError(path, file, errno);
}

}  // namespace label_editor_interpret_file
