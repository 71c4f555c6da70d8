#include "mobile_label_editor/image/mobile_picture_file.h"

#include "mobile_label_editor/image/mobile_picker_cache.h"
#include "mobile_label_editor/image/mobile_picture_decode_budget.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QSet>

namespace {

// Picks are made on the main thread; pictures are also read by the canvas's decode
// workers.
QMutex &picksLock() {
  static QMutex lock;
  return lock;
}

QSet<QString> &picks() {
  static QSet<QString> set;
  return set;
}

// The file's real place: links resolved, so that a link inside a trusted folder cannot
// lead out of it. Empty for a file that does not exist.
QString realPath(const QString &path) {
  return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool isInside(const QString &file, const QString &folder) {
  if (folder.isEmpty()) {
    return false;
  }
  const QString base = realPath(folder);
  return !base.isEmpty() && file.startsWith(base + QLatin1Char('/')) && file.size() > base.size() + 1;
}

QStringList programFolders() {
  QStringList folders{phone_media_folders::images(), phone_media_folders::pdfs(),
                      mobile_picker_cache::root()};
  const QString documents = phone_documents_folder::path();
  if (!documents.isEmpty()) {
    folders << QDir(documents).filePath(QStringLiteral("label_drafts/media"));
  }
  return folders;
}

}  // namespace

namespace mobile_picture_file {

void rememberPicked(const QString &path) {
  const QString real = realPath(path);
  if (real.isEmpty()) {
    return;
  }
  QMutexLocker locked(&picksLock());
  picks().insert(real);
}

void forgetPicks() {
  QMutexLocker locked(&picksLock());
  picks().clear();
}

bool isReadablePlace(const QString &path) {
  const QString real = realPath(path);
  if (real.isEmpty()) {
    return false;
  }
  {
    QMutexLocker locked(&picksLock());
    if (picks().contains(real)) {
      return true;
    }
  }
  for (const QString &folder : programFolders()) {
    if (isInside(real, folder)) {
      return true;
    }
  }
  return false;
}

Read readPickedFile(const QString &path) {
  const QFileInfo info(path);
  // A device or a pipe has no end to read to.
  if (!info.isFile()) {
    return {std::nullopt, QStringLiteral("not a regular file: ") + path};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {std::nullopt, file.errorString()};
  }
  // Read one byte past the limit: a size the file system does not know (as in /proc)
  // is still bounded.
  QByteArray bytes = file.read(kMaxPictureFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    return {std::nullopt, file.errorString()};
  }
  if (bytes.size() > kMaxPictureFileBytes) {
    return {std::nullopt, QStringLiteral("file too large: more than %1 bytes").arg(kMaxPictureFileBytes)};
  }
  return {std::move(bytes), {}};
}

bool decodesAsPicture(const QByteArray &bytes) {
  if (bytes.isEmpty()) {
    return false;
  }
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) {
    return false;
  }
  QImageReader reader(&buffer);
  if (!reader.canRead() || !mobilePictureFitsDecodeBudget(reader)) {
    return false;
  }
  return !reader.read().isNull();
}

Read readPicture(const QString &path) {
  if (!isReadablePlace(path)) {
    return {std::nullopt, QStringLiteral("not a picture the program keeps or the user picked: ") + path};
  }
  Read read = readPickedFile(path);
  if (read.bytes && !decodesAsPicture(*read.bytes)) {
    return {std::nullopt, QStringLiteral("not a picture: ") + path};
  }
  return read;
}

}  // namespace mobile_picture_file
