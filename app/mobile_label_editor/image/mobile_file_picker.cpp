/*
 * Holds the installed picker and the default behaviour built on pickFile, the one operation a
 * concrete picker must supply. The picking defaults await pickFile and wrap its path, while saving
 * and replacing are declined until overridden.
 */
#include "mobile_label_editor/image/mobile_file_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
std::shared_ptr<MobileFilePicker> &installedPicker() {
  static std::shared_ptr<MobileFilePicker> picker;
  return picker;
}
}  // namespace

std::shared_ptr<MobileFilePicker> MobileFilePicker::current() {
  return installedPicker();
}

void MobileFilePicker::setCurrent(std::shared_ptr<MobileFilePicker> picker) {
  installedPicker() = std::move(picker);
}

QStringList MobileFilePicker::imageExtensions() {
  QStringList extensions;
  for (const QByteArray &format : QImageReader::supportedImageFormats()) {
    extensions.append(QString::fromLatin1(format).toLower());
  }
  // Lowercasing can make two format names equal, so duplicates are removed afterwards.
  extensions.removeDuplicates();
  return extensions;
}

QCoro::Task<std::optional<QString>> MobileFilePicker::pickImage() {
  return pickFile(imageExtensions());
}

QCoro::Task<std::optional<MobilePickedFile>> MobileFilePicker::pickDataFile(QStringList extensions) {
  const std::optional<QString> path = co_await pickFile(std::move(extensions));
  // An empty path is treated like a cancelled pick.
  if (!path || path->isEmpty()) {
    co_return std::nullopt;
  }
  // The bytes stay empty here; the file is not read, and the caller gets its path.
  co_return MobilePickedFile{QFileInfo(*path).fileName(), *path, {}};
}

namespace {
QByteArray readPickedBytes(const QString &path, qint64 maxBytes) {
  QFile file(path);
  // A negative maxBytes means no limit. Failure and excess size both give empty bytes, the same
  // result as an empty file.
  if (!file.open(QIODevice::ReadOnly) || (maxBytes >= 0 && file.size() > maxBytes)) {
    return {};
  }
  return file.readAll();
}
}  // namespace

QCoro::Task<std::optional<QList<MobilePickedFile>>> MobileFilePicker::pickFiles(QStringList extensions,
                                                                                qint64 maxBytes) {
  const std::optional<QString> path = co_await pickFile(std::move(extensions));
  if (!path || path->isEmpty()) {
    co_return std::nullopt;
  }
  // The name and path are returned even when the bytes were not read.
  co_return QList<MobilePickedFile>{{QFileInfo(*path).fileName(), *path, readPickedBytes(*path, maxBytes)}};
}

QCoro::Task<std::optional<QString>> MobileFilePicker::saveFile(QString, QString, QStringList) {
  co_return std::nullopt;
}

QCoro::Task<bool> MobileFilePicker::confirmReplace(QString) {
  co_return false;
}
