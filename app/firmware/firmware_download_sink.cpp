/*
 * Saves a package from a response stream into a folder, under the name its address gives. The body
 * goes to a partial file, which is validated, renamed to the final name and only then followed by
 * the removal of superseded packages. Each failure on the way returns a FirmwareSaveResult with a
 * short reason, and once the partial file has been opened, those exits also remove it. The order
 * matters: older packages stay until the new one is in place.
 */
#include "firmware/firmware_download_sink.h"

#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_integrity.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_version_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

FirmwareSaveResult downloadSinkFailure(DownloadOutcome outcome, const QString &reason) {
  return FirmwareSaveResult{outcome, reason, std::nullopt, {}};
}

// Flushes and closes the partial file and removes it, ignoring errors.
void downloadSinkDiscard(QFile &file) {
  // Closed before the removal, since Windows does not normally delete a file that is still open.
  if (file.isOpen()) {
    file.flush();
    file.close();
  }
  QFile::remove(file.fileName());
}

QString downloadSinkSystemMessage(const std::error_code &error) {
  return QString::fromLocal8Bit(error.message().c_str());
}

}  // namespace

QString downloadOutcomeText(DownloadOutcome outcome) {
  switch (outcome) {
    case DownloadOutcome::ok:
      return QStringLiteral("DownloadOutcome.ok");
    case DownloadOutcome::cancelled:
      return QStringLiteral("DownloadOutcome.cancelled");
    case DownloadOutcome::failed:
      return QStringLiteral("DownloadOutcome.failed");
    case DownloadOutcome::untrustedSource:
      return QStringLiteral("DownloadOutcome.untrustedSource");
  }
  return {};
}

QString FirmwareSaveResult::toString() const {
  const QString orNull = QStringLiteral("null");
  // Keeps what follows the dot: "DownloadOutcome.ok" is shown as "ok".
  return QStringLiteral("FirmwareSaveResult(") + downloadOutcomeText(outcome).section(QLatin1Char('.'), 1) +
         QStringLiteral(", reason=") + reason.value_or(orNull) + QStringLiteral(", saved=") +
         saved.value_or(orNull) + QStringLiteral(", deleted=[") + deleted.join(QStringLiteral(", ")) +
         QStringLiteral("])");
}

namespace firmware_download_sink {

QString firmwareFileNameFromUrl(const QString &address) {
  const QUrl url(address);
  const QString path = url.path(QUrl::FullyDecoded);
  if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
    return {};
  }
  // The raw path's last segment, decoded on its own, so that an encoded "/" or "\"
  // still shows as part of the name and is refused.
  const QString rawPath = url.path(QUrl::FullyEncoded);
  // Splitting before decoding matters: a last segment "a%2Fb.bz2" decodes to "a/b.bz2" and is
  // refused, whereas splitting the decoded path would yield "b.bz2" and accept it.
  const QString rawSegment = rawPath.section(QLatin1Char('/'), -1);
  const QString segment = QUrl::fromPercentEncoding(rawSegment.toUtf8());
  if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") ||
      segment.contains(QLatin1Char('/')) || segment.contains(QLatin1Char('\\'))) {
    return {};
  }
  return segment;
}

// Calls log without testing it, so the caller must pass a callable function.
QStringList deleteSupersededPackages(const QString &folder, const SaveLog &log, const QString &newName) {
  const auto fresh = firmware_package_naming::parseFirmwarePackage(newName);
  // Without a parsed name there is no component or version to compare with, so nothing is deleted.
  if (!fresh) {
    log(QStringLiteral("新包文件名无法解析，跳过旧包清理: ") + newName);
    return {};
  }
  const QDir dir(folder);
  if (!dir.exists()) {
    return {};
  }
  QStringList deleted;
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString &name : names) {
    // The new package has its own component and an equal version, so it would otherwise be deleted
    // here.
    if (name == newName) {
      continue;
    }
    const auto other = firmware_package_naming::parseFirmwarePackage(name);
    if (!other || other->componentKey != fresh->componentKey) {
      continue;
    }
    // Only a strictly newer package is kept; one of equal version under another file name is
    // removed.
    if (firmware_version_compare::compareFirmwareVersions(fresh->version, other->version) < 0) {
      log(QStringLiteral("本地已有更新版本，保留: ") + name);
      continue;
    }
    QFile file(dir.filePath(name));
    // A file that cannot be removed is logged and left out of the answer, and the loop goes on.
    if (file.remove()) {
      deleted.append(name);
    } else {
      log(QStringLiteral("删除旧包失败: ") + name + QStringLiteral(" (") + file.errorString() +
          QStringLiteral(")"));
    }
  }
  return deleted;
}

// The stream is held by reference and must outlive the task. The other arguments are taken by
// value, so they stay valid in the coroutine while it is suspended.
QCoro::Task<FirmwareSaveResult> saveFirmwarePackageStream(FirmwarePackageStream &stream,
                                                          std::optional<qint64> contentLength,
                                                          std::function<bool()> isCancelled, SaveLog log,
                                                          SaveProgress progress, int statusCode,
                                                          QString folder, QString address) {
  // Address, status and file name are checked before the disk is touched, so these refusals leave
  // an earlier partial file as it was.
  if (!firmware_download_policy::isTrustedFirmwareHost(address)) {
    const QUrl url(address, QUrl::StrictMode);
    const QString host = url.isValid() && !url.host().isEmpty() ? url.host() : address;
    co_return downloadSinkFailure(DownloadOutcome::untrustedSource,
                                  QStringLiteral("untrusted-host(") + host + QStringLiteral(")"));
  }
  if (statusCode != 200) {
    co_return downloadSinkFailure(DownloadOutcome::failed, QStringLiteral("http-%1").arg(statusCode));
  }
  const QString fileName = firmwareFileNameFromUrl(address);
  if (fileName.isEmpty()) {
    co_return downloadSinkFailure(DownloadOutcome::failed, QStringLiteral("empty-file-name"));
  }
  const QString finalPath = QDir(folder).filePath(fileName);
  // Lies in the same folder as the final file, so the closing rename stays within one directory.
  const QString partialPath = firmware_download_policy::partPath(finalPath);

  if (!QDir().mkpath(folder)) {
    co_return downloadSinkFailure(
        DownloadOutcome::failed,
        QStringLiteral("prepare-failed(cannot create folder ") + folder + QStringLiteral(")"));
  }
  QFile file(partialPath);
  // A leftover of an earlier download is dropped, not resumed.
  if (file.exists() && !file.remove()) {
    co_return downloadSinkFailure(DownloadOutcome::failed, QStringLiteral("prepare-failed(") +
                                                               file.errorString() + QStringLiteral(")"));
  }
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const QString error = file.errorString();
    downloadSinkDiscard(file);
    co_return downloadSinkFailure(DownloadOutcome::failed,
                                  QStringLiteral("stream-error(") + error + QStringLiteral(")"));
  }

  qint64 received = 0;
  for (;;) {
    FirmwareStreamChunk chunk = co_await stream.next();
    // An error wins over any bytes in the same chunk, which are not written.
    if (!chunk.error.isEmpty()) {
      downloadSinkDiscard(file);
      co_return downloadSinkFailure(DownloadOutcome::failed,
                                    QStringLiteral("stream-error(") + chunk.error + QStringLiteral(")"));
    }
    // A bare end leaves the loop before the cancel check, so a cancel arriving after the last
    // bytes no longer stops the save.
    if (chunk.bytes.isEmpty() && chunk.end) {
      break;
    }
    // Asked once per chunk, so a cancel takes effect only when next() has returned; the chunk just
    // read is dropped.
    if (isCancelled && isCancelled()) {
      downloadSinkDiscard(file);
      co_return downloadSinkFailure(DownloadOutcome::cancelled, QStringLiteral("cancelled"));
    }
    if (!chunk.bytes.isEmpty()) {
      // A short write, as on a full disk, counts as a failure too.
      if (file.write(chunk.bytes) != chunk.bytes.size()) {
        const QString error = file.errorString();
        downloadSinkDiscard(file);
        co_return downloadSinkFailure(DownloadOutcome::failed,
                                      QStringLiteral("stream-error(") + error + QStringLiteral(")"));
      }
      received += chunk.bytes.size();
      if (progress) {
        // Reports the total so far, not the size of this chunk; the content length may be absent.
        progress(received, contentLength);
      }
    }
    if (chunk.end) {
      break;
    }
  }
  // QFile buffers its writes, so a write error may show only now.
  if (!file.flush()) {
    const QString error = file.errorString();
    downloadSinkDiscard(file);
    co_return downloadSinkFailure(DownloadOutcome::failed,
                                  QStringLiteral("stream-error(") + error + QStringLiteral(")"));
  }
  // The validation opens the file again by its path and must see all of it, and Windows may refuse
  // to rename an open file.
  file.close();

  // The expected format comes from fileName, because the partial path ends in ".part" and would
  // never look like bzip2.
  auto validation =
      FirmwareIntegrity::validateFile(partialPath, FirmwareIntegrity::expectsBzip2(fileName), contentLength);
  const std::optional<QString> rejected = co_await std::move(validation);
  if (rejected) {
    QFile::remove(partialPath);
    co_return downloadSinkFailure(DownloadOutcome::failed, *rejected);
  }

  std::error_code renameError;
  // Replaces an existing package of the same name, which QFile::rename would refuse to do. The
  // UTF-16 strings keep names outside ASCII intact on Windows.
  std::filesystem::rename(std::filesystem::path(partialPath.toStdU16String()),
                          std::filesystem::path(finalPath.toStdU16String()), renameError);
  if (renameError) {
    QFile::remove(partialPath);
    co_return downloadSinkFailure(
        DownloadOutcome::failed,
        QStringLiteral("rename-failed(") + downloadSinkSystemMessage(renameError) + QStringLiteral(")"));
  }
  // Stands in for an absent log, as calling an empty std::function throws.
  const SaveLog quiet = log ? log : SaveLog([](const QString &) {});
  // The save counts as ok even when some older packages could not be removed.
  co_return FirmwareSaveResult{DownloadOutcome::ok, std::nullopt, finalPath,
                               deleteSupersededPackages(folder, quiet, fileName)};
}

}  // namespace firmware_download_sink
