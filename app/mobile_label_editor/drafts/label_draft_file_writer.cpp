/*
 * Hands files from a caller to one writing thread through a bounded queue. One mutex guards the
 * queue, the closed flag and the error, and one condition variable wakes both sides. finish
 * belongs after the last write: it closes the queue, lets the thread drain it and returns the
 * error.
 */
#include "mobile_label_editor/drafts/label_draft_file_writer.h"

#include "core/exception_text.h"
#include "mobile_label_editor/drafts/label_draft_file_system.h"

namespace {
// The file being written is not counted: with one on the disk and two waiting, a fourth write
// blocks.
constexpr size_t kMostWaiting = 2;
}

// _thread is declared last, so all that _run uses exists before it starts.
LabelDraftFileWriter::LabelDraftFileWriter(LabelDraftFileSystem &files)
    : _files(files), _thread([this] { _run(); }) {}

LabelDraftFileWriter::~LabelDraftFileWriter() {
  finish();
}

bool LabelDraftFileWriter::write(QString path, QByteArray bytes) {
  std::unique_lock lock(_mutex);
  _changed.wait(lock, [this] { return _error || _waiting.size() < kMostWaiting; });
  if (_error) {
    return false;
  }
  _waiting.emplace_back(std::move(path), std::move(bytes));
  _changed.notify_all();
  return true;
}

std::optional<QString> LabelDraftFileWriter::finish() {
  {
    std::unique_lock lock(_mutex);
    _closed = true;
    _changed.notify_all();
  }
  if (_thread.joinable()) {
    _thread.join();
  }
  // The thread has ended, so _error is read without the lock.
  return _error;
}

void LabelDraftFileWriter::_run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [this] { return _closed || !_waiting.empty(); });
    if (_waiting.empty()) {
      return;
    }
    auto [path, bytes] = std::move(_waiting.front());
    _waiting.pop_front();
    lock.unlock();
    std::optional<QString> failure;
    try {
      label_draft_file_system::writeAtomically(_files, path, bytes, /*syncFolder=*/false);
    } catch (...) {
      failure = core::exceptionText(std::current_exception());
    }
    lock.lock();
    if (failure) {
      // What waits behind a failed file is not written: the flush stops at the first failure.
      _error = std::move(failure);
      _waiting.clear();
      _changed.notify_all();
      return;
    }
    _changed.notify_all();
  }
}
