/*
 * Writes bytes to be shared into one folder that only the owner can open. writeFile asks path()
 * for the folder on each call, so an override set meanwhile takes effect at once, then looks for a
 * free name and writes through QSaveFile, which keeps a failed write from leaving a partial file
 * under the final name.
 */
#include "mobile_label_editor/mobile_share_folder.h"

#include "core/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// Holds the override for the whole process; path() and setPathForTesting share it without a lock.
QString &shareFolderOverride() {
  static QString folder;
  return folder;
}

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int kMaxNameAttempts = 1000;
}  // namespace

namespace mobile_share_folder {

QString path() {
  if (!shareFolderOverride().isEmpty()) {
    return shareFolderOverride();
  }
  const QString cache = core::appQtCacheFolder();
  return cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("share"));
}

void setPathForTesting(const QString &folder) {
  shareFolderOverride() = folder;
}

std::optional<QString> writeFile(const QString &prefix, const QString &fileName, const QByteArray &bytes) {
  const QString folder = path();
  if (folder.isEmpty() || !QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerFolder)) {
    return std::nullopt;
  }
  const QDir dir(folder);
  // With prefix "a_" and file name "b.png" the names tried are a_b.png, a_2_b.png, a_3_b.png and
  // so on; the result is none once 1000 are taken.
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    const QString name =
        attempt == 1 ? prefix + fileName : prefix + QString::number(attempt) + QLatin1Char('_') + fileName;
    const QString target = dir.filePath(name);
    if (QFileInfo::exists(target)) {
      continue;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
      return std::nullopt;
    }
    // The temporary file is the owner's only, and so the file it becomes.
    file.setPermissions(kOwnerFile);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
      return std::nullopt;
    }
    QFile::setPermissions(target, kOwnerFile);
    return target;
  }
  return std::nullopt;
}

}  // namespace mobile_share_folder
