/*
 * Fetches a remote picture or video, or copies a local file, to a path the user picks, and reports
 * the outcome through one notice. In saveMediaToFile the reply's signals stream the body into a
 * side file while the coroutine waits for the finish. A shared Transfer carries status, byte count
 * and failure flags from those signals back to the coroutine, which judges them in a fixed order.
 * The side file is renamed over the target only after the size, time, status, close and content
 * checks have passed.
 */
#include "assistant_pages/omi_media_save.h"

#include "assistant/download_progress.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "http_read/bounded_reply.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_toast.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <qcoro/qcorosignal.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace omi_media_displays {

namespace {

// The file the body is written to beside the chosen one: it replaces the chosen file
// only once complete and of the kind asked for, and is removed on every other ending.
class SideFile {
 public:
  // The side file sits in the target's own directory, so the rename in commit stays on one
  // filesystem. For "/a/cat.jpg" its name looks like "/a/cat.jpg.k3TzQw.part".
  explicit SideFile(const QString &target)
      : _target(target), _file(target + QStringLiteral(".XXXXXX.part")) {}
  ~SideFile() { discard(); }

  bool open() { return _file.open(); }
  QString errorString() const { return _file.errorString(); }
  // A short write counts as a failure as well as an error (-1); an empty chunk succeeds, as 0
  // equals 0.
  bool write(const QByteArray &bytes) { return _file.write(bytes) == bytes.size(); }
  // Closes the file and tells whether everything reached the disk.
  bool close() {
    // Buffered bytes may reach the file only at this flush, so a full disk can show up here
    // although each write succeeded. The error check after close also catches a failure of the
    // closing itself.
    const bool flushed = _file.flush();
    _file.close();
    return flushed && _file.error() == QFileDevice::NoError;
  }
  QString path() const { return _file.fileName(); }
  // Moves the side file over the chosen one (a file there is replaced).
  bool commit() {
    // QTemporaryFile creates its file for the owner alone, and a rename keeps the mode, so the
    // saved file would otherwise be unreadable to others.
    _file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target, and the error_code overload reports
    // a failed rename instead of throwing.
    std::filesystem::rename(std::filesystem::path(_file.fileName().toStdString()),
                            std::filesystem::path(_target.toStdString()), error);
    if (error) {
      sdk_func::error(QStringLiteral("[OmiMediaSave] cannot write ") + _target + QStringLiteral(": ") +
                      QString::fromStdString(error.message()));
      return false;
    }
    // The side name is gone after the rename; with auto-removal off, discard and the
    // QTemporaryFile destructor both leave it alone.
    _file.setAutoRemove(false);
    return true;
  }
  void discard() {
    // An empty name means the file was never created, so there is nothing to remove.
    if (_file.autoRemove() && !_file.fileName().isEmpty()) {
      _file.remove();
    }
  }

 private:
  QString _target;
  QTemporaryFile _file;
};

// What the reply's signals find while the body streams into the side file.
struct Transfer {
  // Null until takeBody has seen a 200.
  std::unique_ptr<SideFile> file;
  // Stays 0 until a status is read; still 0 at the end means that no HTTP answer came.
  int status = 0;
  bool writeFailed = false;
  bool stalled = false;
  qint64 received = 0;
  core::TimerId stallTimer = 0;
};

QString failText(int status) {
  return i18n::tr(QStringLiteral("downloadFail")) + QStringLiteral(" (") + QString::number(status) +
         QLatin1Char(')');
}

// Whether the saved bytes are of the kind the user saves: a picture's header names a
// format and a size (its pixels are not decoded, so a picture too large to show here is
// still one), a video's container is one the platform knows as a video.
bool isOfKind(const QString &path, OmiSavedMedia kind) {
  if (kind == OmiSavedMedia::image) {
    QImageReader reader(path);
    // The side file's name ends in ".part", so the format has to come from the bytes.
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
  }
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
  return type.name().startsWith(QLatin1String("video/"));
}

}  // namespace

QString suggestedFileName(const QUrl &url, OmiSavedMedia kind, qint64 nowMs) {
  // Split before decoding: an encoded "/" belongs to its segment.
  const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!segments.isEmpty()) {
    QString name = QUrl::fromPercentEncoding(segments.last().toUtf8());
    // The path "/x/a%2Fb.png" yields the segment "a%2Fb.png", which decodes to "a/b.png" and
    // becomes "a_b.png", so no separator reaches the dialog.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
  }
  // Reached when the path is empty or holds only slashes; at nowMs 1700 a picture becomes
  // "image_1700.jpg".
  return kind == OmiSavedMedia::image ? QStringLiteral("image_%1.jpg").arg(nowMs)
                                      : QStringLiteral("video_%1.mp4").arg(nowMs);
}

// The parameters are taken by value because the coroutine's frame must still own them after it has
// been suspended.
QCoro::Task<void> saveMediaToFile(QString url, OmiSavedMedia kind) {
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid()) {
    OmiNotify::error(i18n::tr(QStringLiteral("downloadFail")), address.errorString());
    co_return;
  }
  auto asking =
      ui_widgets::DesktopFileDialog::getSaveLocation(suggestedFileName(address, kind, core::clock().nowMs()));
  const std::optional<QString> path = co_await std::move(asking);
  if (!path || path->isEmpty()) {
    OmiNotify::info(QStringLiteral("已取消"), QStringLiteral("未选择保存路径"));
    co_return;
  }
  const bool isVideo = kind == OmiSavedMedia::video;
  const std::shared_ptr<OmiTaskNotify> notice = OmiTaskNotify::start(
      i18n::tr(isVideo ? QStringLiteral("downloadingVideo") : QStringLiteral("downloadingImage")));

  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  http_read::markAddressFromOutside(request);
  const qint64 cap = isVideo ? kMaxSavedVideoBytes : kMaxSavedPictureBytes;
  const std::shared_ptr<http_read::BoundedReply> bounded = http_read::get(
      manager, request, cap, http_read::Deadline::forTransfer(kSaveStallMs, cap, kLeastSaveBytesPerSecond));
  QNetworkReply *reply = bounded->reply();
  QPointer<QNetworkReply> guarded(reply);
  auto transfer = std::make_shared<Transfer>();
  auto throttle =
      std::make_shared<DownloadProgressThrottle>([notice](const DownloadProgressSnapshot &snapshot) {
        notice->progress(snapshot.label(), snapshot.fraction());
      });
  // Each call replaces the timer before it, so only a full silence fires it: with data at 0 s and
  // at 50 s, it fires at 110 s.
  const auto armStallTimer = [transfer, guarded] {
    core::clock().cancel(transfer->stallTimer);
    transfer->stallTimer = core::clock().callAfter(kSaveStallMs, guarded, [transfer, guarded] {
      if (guarded && guarded->isRunning()) {
        // Set before the abort, because abort emits finished and the waiting coroutine then reads
        // this flag. The writeFailed flag below follows the same order.
        transfer->stalled = true;
        guarded->abort();
      }
    });
  };
  // Writes what the reply holds to the side file, opened at the first byte of a 200.
  const auto takeBody = [reply, bounded, transfer, throttle, isVideo, path] {
    // After a failed write or a passed cap, later chunks are ignored, including the last call the
    // coroutine makes itself.
    if (transfer->writeFailed || bounded->tooLarge()) {
      return;
    }
    if (!transfer->file) {
      transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      // Any answer but a 200 is aborted before a side file exists, so the body of a 404 never
      // touches the disk.
      if (transfer->status != 200) {
        reply->abort();
        return;
      }
      transfer->file = std::make_unique<SideFile>(*path);
      if (!transfer->file->open()) {
        sdk_func::error(QStringLiteral("[OmiMediaSave] cannot write ") + *path + QStringLiteral(": ") +
                        transfer->file->errorString());
        transfer->writeFailed = true;
        reply->abort();
        return;
      }
    }
    const QByteArray chunk = bounded->take();
    if (!transfer->file->write(chunk)) {
      transfer->writeFailed = true;
      reply->abort();
      return;
    }
    transfer->received += chunk.size();
    if (isVideo) {
      // A missing Content-Length converts to 0 and is handed on as -1, not as a total of zero.
      const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
      throttle->report(transfer->received, length > 0 ? length : -1);
    }
  };
  // Armed before the first byte, so a server that accepts the request and stays silent is given up
  // too.
  armStallTimer();
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [takeBody, armStallTimer] {
    armStallTimer();
    takeBody();
  });
  // A reply that has already finished does not emit finished again, and waiting for it would never
  // end.
  if (!reply->isFinished()) {
    co_await qCoro(reply, &QNetworkReply::finished);
  }
  core::clock().cancel(transfer->stallTimer);
  if (transfer->status == 0 || transfer->status == 200) {
    // What arrived with the end of the answer (an empty body never wrote a chunk).
    takeBody();
  }
  if (transfer->status == 0) {
    transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  }
  // The cap and the time limit are judged before the general failure, so that the user gets the
  // specific reason.
  if (bounded->tooLarge()) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] refused: ") +
                    http_read::tooLargeText(bounded->maxBytes()));
    notice->fail(i18n::tr(QStringLiteral("answerTooLarge")));
    co_return;
  }
  if (bounded->timedOut()) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] given up: ") + bounded->timedOutText() +
                    QStringLiteral(", ") + QString::number(transfer->received) +
                    QStringLiteral(" bytes from ") + url);
    notice->fail(i18n::tr(isVideo ? QStringLiteral("videoSaveTookTooLong")
                                  : QStringLiteral("pictureSaveTookTooLong")));
    co_return;
  }
  // Qt also sets a reply error for statuses such as 404. Such an error counts here only with a
  // 200, so a 404 goes on to failText and shows its number, while a status of 0 gets the general
  // text.
  const bool transferFailed = transfer->stalled || transfer->writeFailed ||
                              (reply->error() != QNetworkReply::NoError && transfer->status == 200) ||
                              transfer->status == 0;
  if (!transferFailed && transfer->status != 200) {
    notice->fail(failText(transfer->status));
    co_return;
  }
  // The file is closed only when the transfer went well, and before isOfKind opens it by path, so
  // that buffered bytes are there to be read.
  if (transferFailed || !transfer->file || !transfer->file->close()) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] download failed: ") +
                    (transfer->stalled ? QStringLiteral("no data for 60 s") : reply->errorString()));
    notice->fail(i18n::tr(QStringLiteral("downloadFail")));
    co_return;
  }
  // A web page sent with status 200 ends here, with the user's existing file still untouched.
  if (!isOfKind(transfer->file->path(), kind)) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] refused: the answer is not ") +
                    (isVideo ? QStringLiteral("a video") : QStringLiteral("a picture")) +
                    QStringLiteral(", ") + QString::number(transfer->received) +
                    QStringLiteral(" bytes from ") + url);
    notice->fail(i18n::tr(isVideo ? QStringLiteral("savedNotVideo") : QStringLiteral("savedNotPicture")));
    co_return;
  }
  if (isVideo) {
    throttle->complete();
  }
  if (!transfer->file->commit()) {
    notice->fail(i18n::tr(QStringLiteral("downloadFail")));
  } else {
    notice->success(i18n::tr(QStringLiteral("downloadSuccess")));
  }
}

// QSaveFile plays the part of the side file here: it writes to a temporary file and replaces the
// target in commit.
QCoro::Task<void> saveLocalFileCopy(QString path, OmiSavedMedia kind) {
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(QFileInfo(path).fileName());
  const std::optional<QString> target = co_await std::move(asking);
  if (!target || target->isEmpty()) {
    OmiNotify::info(QStringLiteral("已取消"), QStringLiteral("未选择保存路径"));
    co_return;
  }
  const bool isVideo = kind == OmiSavedMedia::video;
  const std::shared_ptr<OmiTaskNotify> notice = OmiTaskNotify::start(
      i18n::tr(isVideo ? QStringLiteral("downloadingVideo") : QStringLiteral("downloadingImage")));
  QFile source(path);
  QSaveFile copy(*target);
  bool copied = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly);
  while (copied && !source.atEnd()) {
    // Reading 1 MiB at a time (1 << 20 bytes) keeps memory use flat for large videos.
    const QByteArray chunk = source.read(1 << 20);
    copied = source.error() == QFileDevice::NoError && copy.write(chunk) == chunk.size();
  }
  if (!copied || !copy.commit()) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] copy failed: ") + path + QStringLiteral(" -> ") + *target +
                    QStringLiteral(": ") +
                    (source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString()));
    // Comes after the log line, because cancelling an open QSaveFile sets an error of its own over
    // the real one.
    copy.cancelWriting();
    notice->fail(i18n::tr(QStringLiteral("downloadFail")));
    co_return;
  }
  notice->success(i18n::tr(QStringLiteral("downloadSuccess")));
}

}  // namespace omi_media_displays
