#include "assistant_pages/omi_media_save.h"

#include "assistant/download_progress.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_toast.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <qcoro/qcorosignal.h>

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <memory>

namespace omi_media_displays {

namespace {

// What the reply's signals find while the body streams into the save file.
struct Transfer {
  std::unique_ptr<QSaveFile> file;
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

}  // namespace

QString suggestedFileName(const QUrl &url, OmiSavedMedia kind, qint64 nowMs) {
  // Split before decoding: an encoded "/" belongs to its segment.
  const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!segments.isEmpty()) {
    QString name = QUrl::fromPercentEncoding(segments.last().toUtf8());
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
  }
  return kind == OmiSavedMedia::image ? QStringLiteral("image_%1.jpg").arg(nowMs)
                                      : QStringLiteral("video_%1.mp4").arg(nowMs);
}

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
  QNetworkReply *reply = manager.get(QNetworkRequest(address));
  QPointer<QNetworkReply> guarded(reply);
  auto transfer = std::make_shared<Transfer>();
  auto throttle =
      std::make_shared<DownloadProgressThrottle>([notice](const DownloadProgressSnapshot &snapshot) {
        notice->progress(snapshot.label(), snapshot.fraction());
      });
  const auto armStallTimer = [transfer, guarded] {
    core::clock().cancel(transfer->stallTimer);
    transfer->stallTimer = core::clock().callAfter(kSaveStallMs, guarded, [transfer, guarded] {
      if (guarded && guarded->isRunning()) {
        transfer->stalled = true;
        guarded->abort();
      }
    });
  };
  armStallTimer();
  QObject::connect(reply, &QNetworkReply::readyRead, reply,
                   [reply, transfer, throttle, isVideo, path, armStallTimer] {
                     armStallTimer();
                     if (!transfer->file) {
                       transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                       if (transfer->status != 200) {
                         reply->abort();
                         return;
                       }
                       // The body goes to a side file that replaces the chosen one only when complete.
                       transfer->file = std::make_unique<QSaveFile>(*path);
                       if (!transfer->file->open(QIODevice::WriteOnly)) {
                         sdk_func::error(QStringLiteral("[OmiMediaSave] cannot write ") + *path +
                                         QStringLiteral(": ") + transfer->file->errorString());
                         transfer->writeFailed = true;
                         reply->abort();
                         return;
                       }
                     }
                     const QByteArray chunk = reply->readAll();
                     if (transfer->file->write(chunk) != chunk.size()) {
                       transfer->writeFailed = true;
                       reply->abort();
                       return;
                     }
                     transfer->received += chunk.size();
                     if (isVideo) {
                       throttle->report(transfer->received,
                                        reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > 0
                                            ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                            : -1);
                     }
                   });
  if (!reply->isFinished()) {
    co_await qCoro(reply, &QNetworkReply::finished);
  }
  core::clock().cancel(transfer->stallTimer);
  if (transfer->status == 0) {
    transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  }
  const bool transferFailed = transfer->stalled || transfer->writeFailed ||
                              (reply->error() != QNetworkReply::NoError && transfer->status == 200) ||
                              transfer->status == 0;
  if (!transferFailed && transfer->status != 200) {
    notice->fail(failText(transfer->status));
    reply->deleteLater();
    co_return;
  }
  if (!transferFailed && !transfer->file) {
    // An empty body never wrote a chunk.
    transfer->file = std::make_unique<QSaveFile>(*path);
    transfer->writeFailed = !transfer->file->open(QIODevice::WriteOnly);
  }
  if (transferFailed || transfer->writeFailed) {
    if (transfer->file) {
      transfer->file->cancelWriting();
      transfer->file->commit();
    }
    sdk_func::error(QStringLiteral("[OmiMediaSave] download failed: ") +
                    (transfer->stalled ? QStringLiteral("no data for 60 s") : reply->errorString()));
    notice->fail(i18n::tr(QStringLiteral("downloadFail")));
    reply->deleteLater();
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
  reply->deleteLater();
}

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
    const QByteArray chunk = source.read(1 << 20);
    copied = source.error() == QFileDevice::NoError && copy.write(chunk) == chunk.size();
  }
  if (!copied || !copy.commit()) {
    sdk_func::error(QStringLiteral("[OmiMediaSave] copy failed: ") + path + QStringLiteral(" -> ") + *target +
                    QStringLiteral(": ") +
                    (source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString()));
    copy.cancelWriting();
    notice->fail(i18n::tr(QStringLiteral("downloadFail")));
    co_return;
  }
  notice->success(i18n::tr(QStringLiteral("downloadSuccess")));
}

}  // namespace omi_media_displays
