#include "assistant/omi_picture_loader.h"

#include "cloud/http_exchange.h"
#include "http_read/bounded_reply.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QNetworkRequest>
#include <QUrl>

namespace omi_picture_loader {

namespace {

QString cacheKey(const QString &url, QSize limit) {
  return QStringLiteral("%1x%2|").arg(limit.width()).arg(limit.height()) + url;
}

// Decoded pictures, costed in KiB, at most 96 MiB of them.
QCache<QString, QImage> &cache() {
  static QCache<QString, QImage> pictures(96 * 1024);
  return pictures;
}

bool isWebAddress(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

OmiPictureResult failed(OmiMediaFailure failure) {
  OmiPictureResult result;
  result.failure = std::move(failure);
  return result;
}

}  // namespace

QString tooLargeToDecode(QImageReader &reader) {
  const int limitMb = QImageReader::allocationLimit();
  const QSize own = reader.size();
  if (limitMb <= 0 || !own.isValid()) {
    return {};
  }
  const QImage::Format format = reader.imageFormat();
  const int bits =
      format == QImage::Format_Invalid ? 32 : std::max(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
  const double bytes = double(own.width()) * double(own.height()) * bits / 8;
  if (bytes <= double(limitMb) * 1024 * 1024) {
    return {};
  }
  return QStringLiteral("a picture of %1 x %2 pixels is larger than the decoder's limit of %3 MB")
      .arg(own.width())
      .arg(own.height())
      .arg(limitMb);
}

QSize decodeSize(QSize original, QSize limit) {
  if (!original.isValid() || limit.isEmpty() ||
      (original.width() <= limit.width() && original.height() <= limit.height())) {
    return original;
  }
  return original.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage cached(const QString &url, QSize limit) {
  const QImage *image = cache().object(cacheKey(url, limit));
  return image ? *image : QImage();
}

void evict(const QString &url, QSize limit) {
  cache().remove(cacheKey(url, limit));
}

QCoro::Task<OmiPictureResult> load(QString url, QSize limit) {
  if (const QImage hit = cached(url, limit); !hit.isNull()) {
    co_return OmiPictureResult{hit, std::nullopt};
  }
  const QUrl address(url);
  if (!isWebAddress(address)) {
    OmiMediaFailure refused;
    refused.text = QStringLiteral("unsupported picture address");
    co_return failed(refused);
  }
  QNetworkRequest request(address);
  http_read::markAddressFromOutside(request);
  auto fetching = cloud::exchange("GET", request, {}, nullptr, kPictureTimeoutMs, kMaxPictureBytes);
  const cloud::HttpOutcome outcome = co_await std::move(fetching);
  if (outcome.failure != cloud::HttpOutcome::Failure::None || outcome.status < 200 || outcome.status > 299) {
    co_return failed(OmiMediaFailure::fromHttp(outcome));
  }
  QBuffer buffer;
  buffer.setData(outcome.body);
  buffer.open(QIODevice::ReadOnly);
  // The reader's allocation limit stays on: a small body may announce a huge picture.
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize original = reader.size();
  const QSize target = decodeSize(original, limit);
  if (target.isValid() && target != original) {
    reader.setScaledSize(target);
  }
  // Told from the header before the pixels: a sound picture too large to decode is not
  // taken for a broken one when its decoding fails; it is named as too large, and can
  // still be saved.
  const QString tooLarge = tooLargeToDecode(reader);
  QImage image = reader.read();
  if (image.isNull()) {
    co_return failed(tooLarge.isEmpty() ? OmiMediaFailure::undecodable()
                                        : OmiMediaFailure::tooLargeToShow(tooLarge));
  }
  cache().insert(cacheKey(url, limit), new QImage(image),
                 int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
  co_return OmiPictureResult{image, std::nullopt};
}

}  // namespace omi_picture_loader
