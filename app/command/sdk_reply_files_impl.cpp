#include "command/sdk_reply_files_impl.h"

#include "command/cmd_files.h"
#include "core/app_folders.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/aes.h"
#include "link/download_target.h"
#include "link/globals.h"
#include "transport/printer_error_db.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace download_path {

namespace {

bool isInside(const QString &canonicalFolder, const QString &canonicalPath) {
  const QString base =
      canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder : canonicalFolder + QLatin1Char('/');
  return canonicalPath.startsWith(base);
}

// The deepest existing ancestor of path (path itself when it exists).
QString deepestExisting(QString path) {
  while (!QFileInfo::exists(path)) {
    const QString up = QFileInfo(path).path();
    if (up == path) {
      break;
    }
    path = up;
  }
  return path;
}

}  // namespace

std::optional<QString> resolveInside(const QString &folder, const QString &printerName) {
  QString name = printerName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The printer names files from the root of its area: one leading "/" is usual.
  if (name.startsWith(QLatin1Char('/'))) {
    name.remove(0, 1);
  }
  while (name.contains(QStringLiteral("//"))) {
    name.replace(QStringLiteral("//"), QStringLiteral("/"));
  }
  if (name.isEmpty() || name.endsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('/')) ||
      QDir::isAbsolutePath(name) || (name.size() >= 2 && name[1] == QLatin1Char(':'))) {
    return std::nullopt;
  }
  const QStringList parts = name.split(QLatin1Char('/'));
  for (const QString &part : parts) {
    if (part == QStringLiteral("..") || part.contains(QChar(0))) {
      return std::nullopt;
    }
  }
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  if (canonicalFolder.isEmpty()) {
    return std::nullopt;
  }
  const QString path = QDir::cleanPath(canonicalFolder + QLatin1Char('/') + name);
  if (!isInside(canonicalFolder, path)) {
    return std::nullopt;
  }
  // A link inside the folder must not carry the file elsewhere.
  const QString existing = QFileInfo(deepestExisting(path)).canonicalFilePath();
  if (existing != canonicalFolder && !isInside(canonicalFolder, existing)) {
    return std::nullopt;
  }
  return path;
}

}  // namespace download_path

SdkReplyFilesImpl::SdkReplyFilesImpl(SigDbSink sigDbSink) : _sigDbSink(std::move(sigDbSink)) {}

bool SdkReplyFilesImpl::decodeDownloadFileJson(const ByteSlice &bytes, const QString &name) {
  if (sdk_func::downloadFileType == 8) {
    if (!_sigDbSink) {
      sdk_func::error(QStringLiteral("sig.db received but nothing keeps it"));
      return false;
    }
    return _sigDbSink(bytes.toByteArray());
  }
  const QString chosen = sdk_func::commandDownloadFolder.value_or(sdk_func::downloadFolder);
  // No folder chosen: the program's working folder (its state folder), never the
  // folder it was started from.
  const QString folder =
      !chosen.isEmpty()
          ? chosen
          : (globals::workingDirectory.isEmpty() ? core::appStateFolder() : globals::workingDirectory);
  if (!QDir().mkpath(folder)) {
    sdk_func::error(QStringLiteral("download folder cannot be made: ") + folder);
    return false;
  }
  const std::optional<QString> path = download_path::resolveInside(folder, name);
  if (!path) {
    sdk_func::error(QStringLiteral("download refused: the printer's file name leaves the folder: ") + name);
    return false;
  }
  const QString parent = QFileInfo(*path).path();
  if (!QDir().mkpath(parent)) {
    sdk_func::error(QStringLiteral("download folder cannot be made: ") + parent);
    return false;
  }
  // Made folders may meet a link created meanwhile: check the place once more.
  if (!download_path::resolveInside(folder, name)) {
    sdk_func::error(QStringLiteral("download refused: the printer's file name leaves the folder: ") + name);
    return false;
  }
  QSaveFile file(*path);
  // A label format is kept on the computer encrypted.
  const QByteArray content =
      sdk_func::downloadFileType == 6 ? aes::encryptAesChunk(bytes.toByteArray()) : QByteArray();
  const QByteArrayView out = sdk_func::downloadFileType == 6 ? QByteArrayView(content) : bytes.view();
  if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), out.size()) != out.size() ||
      !file.commit()) {
    sdk_func::error(QStringLiteral("download cannot be written: ") + *path, file.errorString());
    return false;
  }
  return true;
}

QCoro::Task<void> SdkReplyFilesImpl::saveImageToLocal(QByteArray bytes) {
  const QString folder = _documentsFolder.isEmpty() ? core::userDocumentsFolder() : _documentsFolder;
  const QString path = folder + QStringLiteral("/tecis.bmp");
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
    sdk_func::printConsole(QStringLiteral("Image saved successfully to: ") + path);
  } else {
    sdk_func::printConsole(QStringLiteral("Error saving image: ") + file.errorString());
  }
  co_return;
}

void registerSdkReplyFiles() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<SdkReplyFiles>()) {
    return;
  }
  locator.put<SdkReplyFiles>(
      std::make_unique<SdkReplyFilesImpl>([](const QByteArray &bytes) {
        auto *database = core::ServiceLocator::instance().tryFind<DatabaseController>();
        if (!database) {
          sdk_func::error(QStringLiteral("sig.db received but no DatabaseController keeps it"));
          return false;
        }
        database->updateSigDBData(bytes);
        return true;
      }),
      {}, true);
  DatabaseController::setFileDownload(
      [](QString name, int fileType) -> QCoro::Task<bool> { return sdk_func::fileDownload(fileType, name); });
}
