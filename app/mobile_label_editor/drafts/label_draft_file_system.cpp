/*
 * Carries out the draft store's file operations on the POSIX disk and builds the replacement of a
 * whole file on top of them. Failed reads and changes leave as LabelDraftFileError, whether the
 * reason came from errno, QFile or std::error_code, while exists and kindOf turn a failure into an
 * answer. writeAtomically goes through the interface alone and depends on its order: content
 * flushed, then renamed, then the folder flushed.
 */
#include "mobile_label_editor/drafts/label_draft_file_system.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

QByteArray nativePath(const QString &path) {
  return QFile::encodeName(path);
}

// The caller passes errno in at once, because the string building here may change it.
[[noreturn]] void failWith(const char *what, const QString &path, int error) {
  throw LabelDraftFileError(std::string(what) + " " + path.toStdString() + ": " + std::strerror(error));
}

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  // Takes over the descriptor; a negative one from a failed open is allowed and is not closed.
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) {
      ::close(_fd);
    }
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return _fd; }
  // The close result: a delayed write error can show only here.
  int release() {
    const int result = ::close(_fd);
    // Cleared even when close failed: a second close of that number in the destructor could hit a
    // file another thread has opened since.
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

class DiskFileSystem final : public LabelDraftFileSystem {
 public:
  bool exists(const QString &path) override {
    struct stat info {};
    // A failed lstat of whatever kind, such as a folder that may not be searched, reads as nothing
    // there.
    return ::lstat(nativePath(path).constData(), &info) == 0;
  }

  EntryKind kindOf(const QString &path) override {
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0) {
      return EntryKind::other;
    }
    return S_ISLNK(info.st_mode)   ? EntryKind::link
           : S_ISREG(info.st_mode) ? EntryKind::file
           : S_ISDIR(info.st_mode) ? EntryKind::folder
                                   : EntryKind::other;
  }

  QByteArray readAll(const QString &path) override {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      throw LabelDraftFileError("cannot read " + path.toStdString() + ": " +
                                file.errorString().toStdString());
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so without this check a half-read file
    // would pass as whole.
    if (file.error() != QFileDevice::NoError) {
      throw LabelDraftFileError("cannot read " + path.toStdString() + ": " +
                                file.errorString().toStdString());
    }
    return bytes;
  }

  void writeSynced(const QString &path, const QByteArray &bytes) override {
    FileDescriptor fd(::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      failWith("cannot create", path, errno);
    }
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take part of the bytes: of 10000, a result of 4096 moves data on and leaves 5904
    // for the next turn. An interrupted call (EINTR) is repeated. Empty bytes skip the loop and
    // give an empty file.
    while (left > 0) {
      const ssize_t written = ::write(fd.get(), data, size_t(left));
      if (written < 0) {
        if (errno == EINTR) {
          continue;
        }
        failWith("cannot write", path, errno);
      }
      data += written;
      left -= written;
    }
    // Must succeed before writeAtomically renames the file, or a power cut could leave the final
    // name with missing content.
    if (::fsync(fd.get()) != 0) {
      failWith("cannot flush", path, errno);
    }
    if (fd.release() != 0) {
      failWith("cannot close", path, errno);
    }
  }

  void rename(const QString &from, const QString &to) override {
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0) {
      failWith("cannot rename to", to, errno);
    }
  }

  void remove(const QString &path) override {
    // Throws for a missing path too, unlike removeTree, where nothing to delete counts as done.
    if (::unlink(nativePath(path).constData()) != 0) {
      failWith("cannot delete", path, errno);
    }
  }

  void removeTree(const QString &path) override {
    std::error_code error;
    // remove_all looks at links with symlink_status: a link is removed, its target stays.
    fs::remove_all(fs::path(nativePath(path).toStdString()), error);
    if (error) {
      throw LabelDraftFileError("cannot delete " + path.toStdString() + ": " + error.message());
    }
  }

  void syncFolder(const QString &path) override {
    FileDescriptor fd(::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
      failWith("cannot open folder", path, errno);
    }
    // Some file systems cannot flush a folder; the rename stands all the same there.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
      failWith("cannot flush folder", path, errno);
    }
  }

  void makePath(const QString &path) override {
    std::error_code error;
    fs::create_directories(fs::path(nativePath(path).toStdString()), error);
    if (error) {
      throw LabelDraftFileError("cannot create folder " + path.toStdString() + ": " + error.message());
    }
  }

  std::vector<Entry> list(const QString &folder) override {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(fs::path(nativePath(folder).toStdString()), error);
    if (error) {
      throw LabelDraftFileError("cannot list " + folder.toStdString() + ": " + error.message());
    }
    // A failed increment sets error and jumps to the end, so the check after the loop turns a
    // partial listing into an exception.
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) {
        break;
      }
      Entry entry;
      entry.name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
      const auto status = it->symlink_status(error);
      if (error) {
        break;
      }
      entry.kind = fs::is_symlink(status)        ? EntryKind::link
                   : fs::is_regular_file(status) ? EntryKind::file
                   : fs::is_directory(status)    ? EntryKind::folder
                                                 : EntryKind::other;
      entries.push_back(std::move(entry));
    }
    if (error) {
      throw LabelDraftFileError("cannot list " + folder.toStdString() + ": " + error.message());
    }
    return entries;
  }
};

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".", so the result is never empty.
QString folderOf(const QString &path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) {
    return QStringLiteral(".");
  }
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}
}  // namespace

std::shared_ptr<LabelDraftFileSystem> LabelDraftFileSystem::disk() {
  // One instance for all callers and threads; it has no fields to guard.
  static const auto kDisk = std::make_shared<DiskFileSystem>();
  return kDisk;
}

namespace label_draft_file_system {

void writeAtomically(LabelDraftFileSystem &files, const QString &path, const QByteArray &bytes,
                     bool syncFolder) {
  // Next to the target, as rename(2) cannot cross file systems.
  const QString temporary = path + QStringLiteral(".tmp");
  files.writeSynced(temporary, bytes);
  try {
    files.rename(temporary, path);
  } catch (const LabelDraftFileError &) {
    // A platform that refuses to rename over a file: make room and try once more.
    if (files.exists(path)) {
      // From here until the second rename succeeds nothing lies at path, and the new content is in
      // the ".tmp" file.
      files.remove(path);
    }
    files.rename(temporary, path);
  }
  if (syncFolder) {
    files.syncFolder(folderOf(path));
  }
}

}  // namespace label_draft_file_system
