#include "label_editor/utils/label_editor_interpret_file.h"

#include <QHash>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace label_file_write_queue {

// The completion of one scheduled write: later writes of the path wait on it.
class WriteCompletion {
 public:
  void finish() {
    _done = true;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(_waiters);
    for (std::coroutine_handle<> waiter : waiters)
      waiter.resume();
  }

  struct Awaiter {
    std::shared_ptr<WriteCompletion> completion;
    bool await_ready() const noexcept { return completion->_done; }
    void await_suspend(std::coroutine_handle<> handle) { completion->_waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };
  static Awaiter wait(std::shared_ptr<WriteCompletion> completion) { return Awaiter{std::move(completion)}; }

 private:
  bool _done = false;
  std::vector<std::coroutine_handle<>> _waiters;
};

QHash<QString, std::shared_ptr<WriteCompletion>> &lastWrites() {
  static QHash<QString, std::shared_ptr<WriteCompletion>> writes;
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
  using label_file_write_queue::WriteCompletion;
  auto &writes = label_file_write_queue::lastWrites();
  std::shared_ptr<WriteCompletion> previous = writes.value(path);
  auto mine = std::make_shared<WriteCompletion>();
  writes.insert(path, mine);
  if (previous)
    co_await WriteCompletion::wait(previous);
  std::exception_ptr failure;
  try {
    auto task = action();
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  // The chain goes on whatever this write's outcome; the error is this caller's.
  mine->finish();
  if (failure)
    std::rethrow_exception(failure);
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
