/*
 * Works out where picker copies and kept media live, and tests whether a path belongs to the
 * picker cache. Everything in the cache part starts from root, so an override set through setRoot
 * moves the folders and the contains test together. An empty root means there is no cache: no
 * folders are listed or made, and contains answers false.
 */
#include "mobile_label_editor/image/mobile_picker_cache.h"

#include "core/app_folders.h"
#include "mobile_label_editor/phone_documents_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString &rootOverride() {
  static QString folder;
  return folder;
}

QString canonicalOrClean(const QString &path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so such a path is only made
  // absolute and cleaned.
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void makeOwnerOnly(const QString &folder) {
  // On a folder the execute permission is what allows entering it, so the owner needs it too.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
}  // namespace

namespace mobile_picker_cache {

QString root() {
  if (!rootOverride().isEmpty()) {
    return rootOverride();
  }
  const QString data = core::appDataFolder();
  return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("picker_cache"));
}

void setRoot(const QString &folder) {
  rootOverride() = folder;
}

QStringList folders() {
  const QString base = root();
  if (base.isEmpty()) {
    return {};
  }
  const QDir dir(base);
  return {dir.filePath(QStringLiteral("file_picker")), dir.filePath(QStringLiteral("FilePicker"))};
}

QStringList ensureFolders() {
  const QString base = root();
  if (base.isEmpty() || !QDir().mkpath(base)) {
    return {};
  }
  makeOwnerOnly(base);
  const QStringList made = folders();
  for (const QString &folder : made) {
    QDir().mkpath(folder);
    makeOwnerOnly(folder);
  }
  return made;
}

bool contains(const QString &path) {
  const QString base = root();
  if (base.isEmpty() || path.isEmpty()) {
    return false;
  }
  const QString inside = canonicalOrClean(base);
  const QString file = canonicalOrClean(path);
  // The added slash keeps a sibling such as "picker_cache2" from matching "picker_cache", and the
  // root itself does not count as inside.
  return file.startsWith(inside + QLatin1Char('/')) && file.size() > inside.size() + 1;
}

}  // namespace mobile_picker_cache

namespace phone_media_folders {

QString images() {
  const QString base = phone_documents_folder::path();
  // Without a documents folder the result stays empty instead of becoming a path relative to the
  // working directory.
  return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("label_editor_images"));
}

QString pdfs() {
  const QString base = phone_documents_folder::path();
  return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("label_editor_pdfs"));
}

}  // namespace phone_media_folders
