// The phone's download of the firmware packages into its firmware folder.
#include "mobile_settings/version_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_download_sink.h"
#include "firmware/firmware_integrity.h"
#include "firmware/firmware_network_stream.h"
#include "i18n/app_localization.h"
#include "mobile/foreground_keep_alive.h"
#include "mobile/phone_notices.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <stdexcept>

namespace {

void downloadConsole(const QString &text) {
  sdk_func::printConsole(text);
}

QString downloadTr(const QString &key) {
  return i18n::tr(key);
}

// How fetching one package ended.
struct Transfer {
  enum class Kind { ok, cancelled, timeout, status, tooLarge, error, disk };
  Kind kind = Kind::error;
  // Filled for Kind::status alone; other endings leave it at 0.
  int status = 0;
  QString message;
  // The byte count the finished file is checked against; without a value validateFile() is given
  // no size to compare.
  std::optional<qint64> expectedSize;

  QString describe() const {
    switch (kind) {
      case Kind::ok:
        return QStringLiteral("ok");
      case Kind::cancelled:
        return QStringLiteral("cancelled: ") + message;
      case Kind::timeout:
        return QStringLiteral("timeout: ") + message;
      case Kind::status:
        return QStringLiteral("status ") + QString::number(status);
      case Kind::tooLarge:
      case Kind::error:
      case Kind::disk:
        return message;
    }
    return message;
  }
};

// What the user is told when a package did not arrive, in the interface language.
QString failureNotice(const Transfer &transfer) {
  const QString failed = downloadTr(QStringLiteral("downloadFailedTips")) + QStringLiteral(": ");
  switch (transfer.kind) {
    case Transfer::Kind::tooLarge:
      return downloadTr(QStringLiteral("answerTooLarge"));
    case Transfer::Kind::timeout:
      return failed + downloadTr(QStringLiteral("firmwareDownloadReasonTooSlow"));
    case Transfer::Kind::status:
      return failed + downloadTr(QStringLiteral("firmwareDownloadReasonStatus"))
                          .replace(QStringLiteral("{status}"), QString::number(transfer.status));
    case Transfer::Kind::disk:
      return failed + downloadTr(QStringLiteral("firmwareDownloadReasonDisk"));
    // The download run does not ask for a notice on ok or cancelled, so in practice the connection
    // reason below stands for Kind::error.
    case Transfer::Kind::ok:
    case Transfer::Kind::cancelled:
    case Transfer::Kind::error:
      break;
  }
  return failed + downloadTr(QStringLiteral("firmwareDownloadReasonConnection"));
}

Transfer diskFailure(const QString &path, const QFile &file) {
  Transfer result;
  result.kind = Transfer::Kind::disk;
  result.message = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
  return result;
}

// Other 3xx codes, such as 304, are not followed and end as Kind::status.
bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// QUrl::port() gives -1 when the address names no port, so an address with its default port
// written out does not match the same one without it.
bool sameOrigin(const QUrl &a, const QUrl &b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

// Missing, negative or partly numeric values give none: "", "-5" and "12a" all do, while " 12 "
// gives 12.
std::optional<qint64> headerNumber(const QByteArray &value) {
  bool ok = false;
  const qint64 number = value.trimmed().toLongLong(&ok);
  return ok && number >= 0 ? std::optional(number) : std::nullopt;
}

// Fetches address into the file partPath: a redirect is followed only to the same
// scheme, host and port; the head must come within the head limit, and no silence
// while the body arrives may last longer than the gap limit.
QCoro::Task<Transfer> fetchToFile(QString address, QString partPath,
                                  std::shared_ptr<VersionController::DownloadCancelToken> token,
                                  std::function<void(qint64, qint64)> progress) {
  // Declared outside the loop so that it outlives the stream of every turn.
  QNetworkAccessManager network;
  QUrl url(address, QUrl::StrictMode);
  Transfer result;
  // Each turn makes one request. An accepted redirect is what starts another turn; everything else
  // leaves through co_return.
  for (int redirects = 0;; ++redirects) {
    // Catches a cancel that came while no transfer was hooked to the token, for example during the
    // check of the previous package.
    if (token->isCancelled()) {
      result.kind = Transfer::Kind::cancelled;
      result.message = QStringLiteral("Operation canceled");
      co_return result;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The body is taken as it comes: a "content-encoding" only turns the size check off.
    request.setRawHeader("Accept-Encoding", "identity");
    NetworkPackageStream stream(
        http_read::get(network, request, firmware_download_policy::kMaxPackageBytes,
                       firmware_download_policy::packageDeadline(VersionController::kDownloadHeadLimitMs)),
        VersionController::kDownloadGapLimitMs);
    // Set anew for each request, so a followed redirect gets the full head limit again.
    stream.setDeadlineMs(core::clock().nowMs() + VersionController::kDownloadHeadLimitMs);
    // The hook refers to a local of this turn, so it must not outlive the stream.
    token->abortTransfer = [&stream] { stream.abort(); };
    // Declared after the stream and therefore destroyed before it: on return, on continue or on an
    // exception the token loses its hook while the stream still exists.
    struct Unhook {
      std::shared_ptr<VersionController::DownloadCancelToken> token;
      ~Unhook() { token->abortTransfer = nullptr; }
    } unhook{token};

    QString error;
    auto head = stream.awaitStatus(&error);
    const std::optional<int> status = co_await std::move(head);
    // Asked before the status, because a cancel aborts the stream and would otherwise be reported
    // as a connection error.
    if (token->isCancelled()) {
      result.kind = Transfer::Kind::cancelled;
      result.message = error.isEmpty() ? QStringLiteral("Operation canceled") : error;
      co_return result;
    }
    if (!status) {
      result.kind = error == QLatin1String("timeout") ? Transfer::Kind::timeout : Transfer::Kind::error;
      result.message = error;
      co_return result;
    }
    if (isRedirect(*status)) {
      // Location may be relative: "/fw/b.bin" keeps the scheme, host and port of the current
      // address.
      const QUrl next = url.resolved(QUrl(QString::fromUtf8(stream.rawHeader("Location")), QUrl::StrictMode));
      // The count starts at 0, so exactly kMaxDownloadRedirects hops can be followed. The new
      // address must also pass the host rule that the first one passed. A redirect refused here
      // falls through to the status test and ends as Kind::status with its 3xx code.
      if (redirects < VersionController::kMaxDownloadRedirects && next.isValid() && sameOrigin(url, next) &&
          firmware_download_policy::isTrustedFirmwareHost(next.toString())) {
        url = next;
        continue;
      }
      downloadConsole(QStringLiteral("Redirect not followed: ") + next.toString());
    }
    if (*status < 200 || *status >= 300) {
      result.kind = Transfer::Kind::status;
      result.status = *status;
      result.message = QStringLiteral("status ") + QString::number(*status);
      co_return result;
    }
    // The head has arrived, so its limit is lifted; a long body may then take its time as long as
    // the gap limit given to the stream holds.
    stream.clearDeadline();
    const std::optional<qint64> length = headerNumber(stream.rawHeader("Content-Length"));
    // With an encoding present, the length is still used for the progress total below but not for
    // checking the file.
    if (stream.rawHeader("Content-Encoding").trimmed().isEmpty()) {
      result.expectedSize = length;
    }
    const qint64 total = length.value_or(-1);

    QFile part(partPath);
    // Opened after the status has been accepted, so a refused answer creates no part file.
    // Truncating drops whatever an earlier attempt left under this name.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      co_return diskFailure(partPath, part);
    }
    qint64 received = 0;
    for (;;) {
      auto reading = stream.next();
      const FirmwareStreamChunk chunk = co_await std::move(reading);
      if (token->isCancelled()) {
        result.kind = Transfer::Kind::cancelled;
        result.message = chunk.error.isEmpty() ? QStringLiteral("Operation canceled") : chunk.error;
        co_return result;
      }
      if (!chunk.error.isEmpty()) {
        // The size limit is asked of the stream first, since its error text alone would make it an
        // ordinary error.
        result.kind = stream.tooLarge()                         ? Transfer::Kind::tooLarge
                      : chunk.error == QLatin1String("timeout") ? Transfer::Kind::timeout
                                                                : Transfer::Kind::error;
        result.message = chunk.error;
        co_return result;
      }
      if (chunk.end) {
        break;
      }
      // A write that fails or takes fewer bytes than given counts as a disk failure; going on
      // would leave a gap in the file.
      if (part.write(chunk.bytes) != chunk.bytes.size()) {
        co_return diskFailure(partPath, part);
      }
      received += chunk.bytes.size();
      progress(received, total);
    }
    // QFile buffers its writes, so a full disk may show up only here. Flushing before the result
    // becomes ok turns that into a disk failure.
    if (!part.flush()) {
      co_return diskFailure(partPath, part);
    }
    part.close();
    result.kind = Transfer::Kind::ok;
    co_return result;
  }
}

}  // namespace

void VersionController::DownloadCancelToken::cancel() {
  // Set before the abort, because aborting may resume the waiting fetch, which reads this flag to
  // tell a cancel from a network error.
  _cancelled = true;
  if (abortTransfer) {
    abortTransfer();
  }
}

QString VersionController::formatSpeed(double bytesPerSecond) {
  if (bytesPerSecond < 1024) {
    return QString::number(bytesPerSecond, 'f', 1) + QStringLiteral(" B/s");
  }
  if (bytesPerSecond >= 1048576) {
    return QString::number(bytesPerSecond / 1048576, 'f', 1) + QStringLiteral(" MB/s");
  }
  return QString::number(bytesPerSecond / 1024, 'f', 1) + QStringLiteral(" KB/s");
}

void VersionController::_reportDownloadProgress(int index, int count, qint64 received, qint64 total) {
  // Without a known length no fraction can be formed; progress and speed stay as they are and
  // listeners are not notified.
  if (total == -1 || total <= 0 || count <= 0) {
    return;
  }
  // Each package has an equal share whatever its size: the second of four (index 1), half
  // received, gives (1 + 0.5) / 4 = 0.375.
  firmwareDownloadProgress = (index + double(received) / double(total)) / count;
  const qint64 now = core::clock().nowMs();
  const qint64 elapsed = now - _lastSpeedTime;
  // Speed is measured over windows longer than 500 ms to keep it from jumping with each chunk.
  // 300000 bytes in 600 ms give 500000 bytes per second, shown as "488.3 KB/s". Between windows
  // the last text stays.
  if (elapsed > 500 && received > _lastSpeedBytes) {
    firmwareDownloadSpeed = formatSpeed(double(received - _lastSpeedBytes) / double(elapsed) * 1000.0);
    _lastSpeedBytes = received;
    _lastSpeedTime = now;
  }
  notify();
}

// Removes part files left in the folder by earlier runs. Failures are logged and not passed on, so
// a leftover that cannot be deleted does not stop the download. Subfolders are not entered, and
// symbolic links are left alone.
QCoro::Task<> VersionController::_cleanupStalePartFiles(QString folder) {
  try {
    const QDir dir(folder);
    if (!dir.exists()) {
      throw std::runtime_error(("no folder " + folder).toStdString());
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
      if (!entry.isFile() || entry.isSymLink() || !entry.filePath().endsWith(QLatin1String(".part"))) {
        continue;
      }
      if (QFile::remove(entry.filePath())) {
        downloadConsole(QStringLiteral("Deleted stale part file: ") + entry.filePath());
      } else {
        downloadConsole(QStringLiteral("Failed to delete stale part file: ") + entry.filePath());
      }
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[VersionController/_cleanupStalePartFiles] 遍历固件目录失败: ") +
                    QString::fromUtf8(e.what()) + QStringLiteral("\n"));
  }
  co_return;
}

// Wraps the real run in the keep-alive, so the notice text and the protection cover the whole run,
// including its early returns.
QCoro::Task<bool> VersionController::downloadFirmwarePackages(bool silent) {
  auto inner = _downloadFirmwarePackagesInner(silent);
  auto kept = ForegroundKeepAlive::run(std::move(inner), downloadTr(QStringLiteral("downloadingFirmware")),
                                       QString());
  co_return co_await std::move(kept);
}

QCoro::Task<bool> VersionController::_downloadFirmwarePackagesInner(bool silent) {
  // An empty list counts as success. It is tested before the running flag, so it answers true even
  // while that flag is set.
  if (_latestFirmwarePackages->empty()) {
    downloadConsole(QStringLiteral("No firmware packages to download."));
    if (!silent) {
      if (const QString refused = refusedFirmwareOfferNotice(); !refused.isEmpty()) {
        phoneNotices().showError(refused);
      } else {
        phoneNotices().showInfo(downloadTr(QStringLiteral("DEF_LANG_NO_UPDATES_AVAILABLE")));
      }
    }
    co_return true;
  }
  if (isDownloadingFirmware) {
    downloadConsole(QStringLiteral("Firmware download already in progress, skip."));
    co_return false;
  }
  // The controller may be destroyed during any co_await below. After each one, self is tested
  // before a member is touched, and a vanished controller ends the run with false.
  QPointer<VersionController> self(this);
  auto token = std::make_shared<DownloadCancelToken>();
  // The member lets a cancel reach this run, while the local copy keeps the token alive should the
  // member be reset meanwhile.
  _downloadCancelToken = token;
  isDownloadingFirmware = true;
  firmwareDownloadProgress = 0;
  firmwareDownloadSpeed.clear();
  downloadingFileName.clear();
  _lastSpeedBytes = 0;
  _lastSpeedTime = core::clock().nowMs();
  notify();
  // Every ending but success: the run's flags cleared.
  const auto endRun = [this, token] {
    // The progress value is left alone here; a caller that wants it back at 0 sets it before
    // calling, so that the notify() below publishes both.
    isDownloadingFirmware = false;
    firmwareDownloadSpeed.clear();
    downloadingFileName.clear();
    // Clears the member if it still holds this run's token; a token put there by someone else
    // stays.
    if (_downloadCancelToken == token) {
      _downloadCancelToken.reset();
    }
    notify();
  };

  try {
    const QString folder = firmwareFolder();
    if (!QDir().mkpath(folder)) {
      throw std::runtime_error(("cannot create the folder " + folder).toStdString());
    }
    // Swept before the first fetch of this run, while the running flag keeps a second run on this
    // controller from having a part file open.
    auto cleaning = _cleanupStalePartFiles(folder);
    co_await std::move(cleaning);
    if (!self) {
      co_return false;
    }

    // The size is read again on each turn because the loop body awaits, and the list is a member
    // that others can reach in the meantime.
    for (int i = 0; i < int(_latestFirmwarePackages->size()); ++i) {
      // The reference is used up to the first co_await of the turn and not after it, so a change
      // of the list during a wait cannot leave it dangling in use.
      Json &record = (*_latestFirmwarePackages)[std::size_t(i)];
      const QString address = record.contains("serverUrl") && record["serverUrl"].is_string()
                                  ? QString::fromStdString(record["serverUrl"].get<std::string>())
                                  : QString();
      const QString recordedName =
          record.contains("originalFileName") && record["originalFileName"].is_string()
              ? QString::fromStdString(record["originalFileName"].get<std::string>())
              : QString();
      // The record's address and name are checked again: a package may only come from
      // a trusted host and land inside the firmware folder.
      const QString fileName = firmware_download_sink::firmwareFileNameFromUrl(address);
      if (address.isEmpty() || !firmware_download_policy::isTrustedFirmwareHost(address) ||
          fileName.isEmpty() || fileName != recordedName) {
        downloadConsole(QStringLiteral("Warning: ") +
                        (record.contains("componentType") && record["componentType"].is_string()
                             ? QString::fromStdString(record["componentType"].get<std::string>())
                             : recordedName) +
                        QStringLiteral(" has no usable Url (") + address + QStringLiteral("), skipped"));
        continue;
      }
      const QString path = QDir(folder).filePath(fileName);
      // Written before the file is fetched or checked, so a localPath in the record does not prove
      // that the package is there.
      record["localPath"] = path.toStdString();

      downloadingFileName = fileName;
      // Received bytes count from zero for each package. With the previous package's mark left in
      // place, no speed would show until this one had grown past it.
      _lastSpeedBytes = 0;
      _lastSpeedTime = core::clock().nowMs();
      notify();
      downloadConsole(QStringLiteral("Attempting to download ") + fileName + QStringLiteral(" from ") +
                      address + QStringLiteral(" to ") + path);
      const bool bzip2 = FirmwareIntegrity::expectsBzip2(fileName);

      if (QFileInfo::exists(path)) {
        // No answer from the server exists yet, so there is no expected size and the content check
        // decides alone.
        auto checking = FirmwareIntegrity::validateFile(path, bzip2, std::nullopt);
        const std::optional<QString> verdict = co_await std::move(checking);
        if (!self) {
          co_return false;
        }
        if (!verdict) {
          downloadConsole(QStringLiteral("File ") + fileName + QStringLiteral(" already exists at ") + path +
                          QStringLiteral(" and passed integrity check. Skipping download."));
          continue;
        }
        sdk_func::error(QStringLiteral("[VersionController/downloadFirmwarePackages] 本地固件包校验失败(") +
                        *verdict + QStringLiteral(")，删除后重新下载: ") + path);
        // A failure is merely logged, since the fetch writes to the part path; the replacing step
        // further down tries again and does stop the run.
        if (!QFile::remove(path)) {
          downloadConsole(QStringLiteral("Failed to delete ") + path);
        }
      }

      const QString part = firmware_download_policy::partPath(path);
      const int count = int(_latestFirmwarePackages->size());
      // Captures the guarded pointer and copies of the numbers, because the callback lives in the
      // fetch and can be called after the controller is gone.
      auto fetching = fetchToFile(address, part, token, [self, i, count](qint64 received, qint64 total) {
        if (self) {
          self->_reportDownloadProgress(i, count, received, total);
        }
      });
      const Transfer transfer = co_await std::move(fetching);
      if (!self) {
        co_return false;
      }
      // Cleared after every transfer, good or bad, so that no old speed is shown while the file is
      // being checked.
      firmwareDownloadSpeed.clear();
      notify();

      if (transfer.kind != Transfer::Kind::ok) {
        // What came of a package that did not arrive whole is no package.
        if (QFileInfo::exists(part) && !QFile::remove(part)) {
          downloadConsole(QStringLiteral("Failed to delete ") + part);
        }
        // A cancel is the user's own doing and is told as information; the other endings are shown
        // as errors.
        if (transfer.kind == Transfer::Kind::cancelled) {
          downloadConsole(QStringLiteral("Download canceled: ") + transfer.message);
          if (!silent) {
            phoneNotices().showInfo(downloadTr(QStringLiteral("updateCanceledTips")));
          }
        } else {
          downloadConsole(QStringLiteral("Download failed: ") + transfer.describe());
          if (!silent) {
            if (transfer.kind == Transfer::Kind::timeout) {
              sdk_func::info(QStringLiteral("下载超时"));
            } else if (transfer.kind == Transfer::Kind::status) {
              sdk_func::info(QStringLiteral("下载失败 ") + QString::number(transfer.status));
            } else if (transfer.kind != Transfer::Kind::tooLarge) {
              sdk_func::info(QStringLiteral("下载失败: ") + transfer.message);
            }
            // The flow's progress notice gives way to what happened.
            phoneNotices().showError(failureNotice(transfer));
          }
        }
        endRun();
        co_return false;
      }

      // The check runs on the part file, so what gets the final name has already passed it. The
      // expected size reveals a body that ended early.
      auto checking = FirmwareIntegrity::validateFile(part, bzip2, transfer.expectedSize);
      const std::optional<QString> verdict = co_await std::move(checking);
      if (!self) {
        co_return false;
      }
      if (verdict) {
        sdk_func::error(QStringLiteral("[VersionController/downloadFirmwarePackages] 固件包校验失败(") +
                        *verdict + QStringLiteral(")，放弃本次下载: ") + fileName + QStringLiteral(", url=") +
                        address);
        if (!QFile::remove(part)) {
          downloadConsole(QStringLiteral("Failed to delete ") + part);
        }
        // Every byte had arrived, so the bar may stand near its end; it goes back to 0 before
        // endRun() notifies.
        firmwareDownloadProgress = 0;
        endRun();
        if (!silent) {
          phoneNotices().showError(downloadTr(QStringLiteral("downloadFailedTips")) + QStringLiteral(": ") +
                                   downloadTr(QStringLiteral("firmwareDownloadReasonDamaged")));
        }
        co_return false;
      }
      // QFile::rename() does not overwrite an existing file, so an old package must go first; if
      // it cannot, the run ends in the handler below.
      if (QFileInfo::exists(path) && !QFile::remove(path)) {
        throw std::runtime_error(("cannot replace " + path).toStdString());
      }
      if (!QFile::rename(part, path)) {
        throw std::runtime_error(("cannot rename " + part + " to " + path).toStdString());
      }
      downloadConsole(QStringLiteral("Successfully downloaded and verified ") + fileName);
    }
  } catch (const std::exception &e) {
    // Tested before endRun(), which works on this and would touch a destroyed controller.
    if (!self) {
      co_return false;
    }
    const QString text = QString::fromUtf8(e.what());
    downloadConsole(QStringLiteral("An unexpected error occurred during download: ") + text);
    endRun();
    if (!silent) {
      // What escapes here is the folder's (making it, replacing or renaming a package):
      // said in the user's words, the system's message stays in the console.
      phoneNotices().showError(downloadTr(QStringLiteral("downloadFailedTips")) + QStringLiteral(": ") +
                               downloadTr(QStringLiteral("firmwareDownloadReasonDisk")));
    }
    co_return false;
  }

  // Success does not go through endRun(): progress has to be 1 before the single notify(), so
  // listeners see the finished state in one step.
  isDownloadingFirmware = false;
  downloadingFileName.clear();
  // Set outright, because packages that were already present or had no known length reported no
  // progress of their own.
  firmwareDownloadProgress = 1;
  if (_downloadCancelToken == token) {
    _downloadCancelToken.reset();
  }
  notify();
  if (!silent) {
    phoneNotices().showSuccess(downloadTr(QStringLiteral("firmwareDownloadSuccessReadyToUpdate ")));
  }
  co_return true;
}
