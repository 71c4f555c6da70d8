#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

// A document file that could not be written; the text names the file's error. The
// operating system's error number (errno) and the file device's error kind are kept
// when known (0 otherwise), so callers can tell a missing permission from the rest.
class LabelFileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  LabelFileWriteError(const std::string &what, int osError, int fileError = 0)
      : std::runtime_error(what), _osError(osError), _fileError(fileError) {}

  int osError() const { return _osError; }
  // A QFileDevice::FileError value.
  int fileError() const { return _fileError; }

 private:
  int _osError = 0;
  int _fileError = 0;
};

// Writes of label document files. Writes of one path run one after another, in the
// order they were scheduled; a failed write reaches only its own caller.
namespace label_editor_interpret_file {

// Writes the text (UTF-8) whole: completes when it is on disk, throws
// LabelFileWriteError when it cannot be written (the old file then stays as it was).
QCoro::Task<void> writeToFile(QString path, QString text);

// The bytes to the path through a temporary file in the same folder, flushed and then
// renamed over the old file. progress (tests) is told the bytes written so far after
// each piece; a throw from it abandons the write. Throws LabelFileWriteError.
void writeWholeFile(const QString &path, const QByteArray &bytes,
                    const std::function<void(qint64 written)> &progress = {});

// What writeToFile runs for one write (tests put their own; an empty one puts the
// file writer back).
using Writer = std::function<QCoro::Task<void>(QString path, QByteArray bytes)>;
void setWriter(Writer writer);

}  // namespace label_editor_interpret_file

// The process-wide chain of writes per path (the path exactly as given).
class _PerFileWriteQueue {
 public:
  using Action = std::function<QCoro::Task<void>()>;
  // Runs the action after the last one scheduled under the path has finished, whether
  // it succeeded or failed; completes with the action's own outcome.
  static QCoro::Task<void> schedule(QString path, Action action);
};
