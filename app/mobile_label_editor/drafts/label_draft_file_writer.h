#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class LabelDraftFileSystem;

// Writes files through a ".tmp" file and a rename, in the order they are handed over, on
// a thread of its own: the caller encodes the next draft while the disk flushes the one
// before. At most two files wait, so a failed write stops the caller soon after it.
class LabelDraftFileWriter {
 public:
  explicit LabelDraftFileWriter(LabelDraftFileSystem &files);
  ~LabelDraftFileWriter();
  LabelDraftFileWriter(const LabelDraftFileWriter &) = delete;
  LabelDraftFileWriter &operator=(const LabelDraftFileWriter &) = delete;

  // False once a write has failed: this file and every later one are not written.
  bool write(QString path, QByteArray bytes);
  // Waits until every file handed over is written; the first failure's text, if any.
  std::optional<QString> finish();

 private:
  void _run();

  LabelDraftFileSystem &_files;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<std::pair<QString, QByteArray>> _waiting;
  bool _closed = false;
  std::optional<QString> _error;
  std::thread _thread;
};
