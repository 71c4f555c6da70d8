#pragma once

// The file operations of the draft store behind one interface, so that a test can make
// any step fail or hold it. The store calls it from its workers too: implementations
// must be safe to call from any thread.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// A failed file operation; the message names the path and the system's reason.
class LabelDraftFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LabelDraftFileSystem {
 public:
  enum class EntryKind { file, folder, link, other };
  struct Entry {
    QString name;
    EntryKind kind = EntryKind::other;
  };

  virtual ~LabelDraftFileSystem() = default;

  // The real disk (POSIX calls).
  static std::shared_ptr<LabelDraftFileSystem> disk();

  // Whether anything (a link counts, followed or not) is at path.
  virtual bool exists(const QString &path) = 0;
  // What is at path, a link not followed; other when nothing is.
  virtual EntryKind kindOf(const QString &path) = 0;
  virtual QByteArray readAll(const QString &path) = 0;
  // Creates or truncates the file (owner-only), writes all of bytes and flushes them
  // to the device before closing.
  virtual void writeSynced(const QString &path, const QByteArray &bytes) = 0;
  // rename(2): replaces an existing target in one step.
  virtual void rename(const QString &from, const QString &to) = 0;
  // Removes a file or a link (never its target).
  virtual void remove(const QString &path) = 0;
  // Removes a folder with everything in it; links inside or at path are removed, never
  // followed.
  virtual void removeTree(const QString &path) = 0;
  // Flushes a folder's entries (a rename in it) to the device.
  virtual void syncFolder(const QString &path) = 0;
  // Creates the folder with its parents when missing.
  virtual void makePath(const QString &path) = 0;
  // The folder's entries, links not followed, in listing order.
  virtual std::vector<Entry> list(const QString &folder) = 0;
};

namespace label_draft_file_system {

// Writes path + ".tmp", flushed to the device, and renames it over path; when that
// rename fails, deletes path and renames again. A failed write leaves the old file
// intact; a failed second rename leaves the new content in the ".tmp" file. Then the
// folder is flushed, unless the caller writes several files there and flushes it once
// after the last (syncFolder false). Throws LabelDraftFileError.
void writeAtomically(LabelDraftFileSystem &files, const QString &path, const QByteArray &bytes,
                     bool syncFolder = true);

}  // namespace label_draft_file_system
