/*
 * Cuts a picture to a shape's crop rectangle, given as fractions of its size, and hands out the
 * bytes to show. getDisplayBytes answers the stored bytes when there is nothing to crop, then the
 * cached crop if its key still matches, and otherwise calls cropImageBytes, which decodes, cuts
 * and writes a PNG. On failure cropImageBytes returns its input; a QByteArray copy shares its
 * data, so getDisplayBytes tells a failure from a real crop by comparing data pointers. A failed
 * crop is therefore not cached and is tried again on the next call.
 */
#include "mobile_label_editor/image/mobile_picture_decode_budget.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {
// Picture bytes come from documents and snapshots: a header may declare any size, so
// a picture is decoded only when its declared pixels fit this budget.
constexpr qint64 kMaxDecodedPictureBytes = 256LL * 1024 * 1024;
// At 4 bytes a pixel the budget holds 67,108,864 pixels, exactly 8192 x 8192.
constexpr qint64 kMaxPicturePixels = kMaxDecodedPictureBytes / 4;

}  // namespace

bool mobilePictureFitsDecodeBudget(const QImageReader &reader) {
  const QSize declared = reader.size();
  // A format that does not declare its size up front is refused, since its cost cannot be known
  // before decoding.
  if (!declared.isValid()) {
    return false;
  }
  const qint64 pixels = qint64(declared.width()) * declared.height();
  // Pixels are decoded at 32 bits at least; deeper formats (16 bits a channel) cost more.
  const qint64 bytesPerPixel =
      std::max<qint64>(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
  // The pixel limit is tested first, which also keeps the product after it far from overflow. At 8
  // bytes a pixel the second test allows half as many pixels, 33,554,432.
  return pixels <= kMaxPicturePixels && pixels * bytesPerPixel <= kMaxDecodedPictureBytes;
}

namespace {

bool isNothingToCrop(const std::optional<QRectF> &crop) {
  if (!crop) {
    return true;
  }
  const QRectF &r = *crop;
  if (r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0) {
    return true;
  }
  // Negated comparisons, so that a NaN side counts as nothing to crop too.
  return !(r.width() > 0) || !(r.height() > 0);
}

// A clamp that reports a bound below its floor instead of answering it.
bool clampInto(qint64 value, qint64 low, qint64 high, qint64 &out) {
  // std::clamp is undefined when its bounds are reversed. This happens for a crop starting at the
  // far edge: x = 100 in a picture 100 wide leaves high = 0 below low = 1.
  if (high < low) {
    return false;
  }
  out = std::clamp(value, low, high);
  return true;
}

// fraction x size in whole pixels, halves away from zero (std::round); false for a
// value that is not finite or lies far outside any picture.
bool roundedPixels(double fraction, qint64 size, qint64 &out) {
  const double pixels = std::round(fraction * double(size));
  // Must come before the cast: turning a NaN or an out-of-range double into an integer is
  // undefined.
  if (!std::isfinite(pixels) || std::abs(pixels) > 1e15) {
    return false;
  }
  out = static_cast<qint64>(pixels);
  return true;
}

void logCropError(const QString &error) {
  qDebug().noquote() << QStringLiteral("MobileShape.cropImageBytes error: ") + error;
}
}  // namespace

QByteArray MobileShape::cropImageBytes(const QByteArray &bytes, const std::optional<QRectF> &cropRect) {
  if (bytes.isEmpty() || isNothingToCrop(cropRect)) {
    return bytes;
  }
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) {
    return bytes;
  }
  if (!mobilePictureFitsDecodeBudget(reader)) {
    return bytes;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    logCropError(reader.errorString());
    return bytes;
  }

  const qint64 pixelsWide = image.width();
  const qint64 pixelsHigh = image.height();
  const QRectF &crop = *cropRect;
  qint64 x = 0;
  qint64 y = 0;
  qint64 w = 0;
  qint64 h = 0;
  // The order matters: x and y are rounded and tested before they set the room left for w and h.
  // With left 0.5 and width 0.6 in a picture 100 wide, x = 50 and w = 60, which is cut to the 50
  // pixels that remain; a width rounding to 0 becomes 1.
  if (!roundedPixels(crop.left(), pixelsWide, x) || !roundedPixels(crop.top(), pixelsHigh, y) ||
      !roundedPixels(crop.width(), pixelsWide, w) || !roundedPixels(crop.height(), pixelsHigh, h) || x < 0 ||
      y < 0 || !clampInto(w, 1, pixelsWide - x, w) || !clampInto(h, 1, pixelsHigh - y, h)) {
    logCropError(QStringLiteral("crop (%1, %2, %3, %4) lies outside the %5 x %6 picture")
                     .arg(crop.left())
                     .arg(crop.top())
                     .arg(crop.width())
                     .arg(crop.height())
                     .arg(pixelsWide)
                     .arg(pixelsHigh));
    return bytes;
  }

  const QImage part = image.copy(int(x), int(y), int(w), int(h));
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  QImageWriter writer(&out, "png");
  if (part.isNull() || !writer.write(part)) {
    logCropError(part.isNull() ? QStringLiteral("the crop could not be copied") : writer.errorString());
    return bytes;
  }
  return png;
}

std::optional<QByteArray> MobileShape::getDisplayBytes() const {
  if (!imageBytes || imageBytes->isEmpty()) {
    return imageBytes;
  }
  if (isNothingToCrop(cropRect)) {
    return imageBytes;
  }
  const QRectF &crop = *cropRect;
  // 17 significant digits tell any two different doubles apart. The picture enters the key by its
  // byte count alone, so replacing it with bytes of the same length needs invalidateCropCache.
  const QString key = QStringLiteral("%1_%2_%3_%4_%5")
                          .arg(crop.left(), 0, 'g', 17)
                          .arg(crop.top(), 0, 'g', 17)
                          .arg(crop.width(), 0, 'g', 17)
                          .arg(crop.height(), 0, 'g', 17)
                          .arg(imageBytes->size());
  if (cropCacheKey && *cropCacheKey == key && croppedImageBytes) {
    return croppedImageBytes;
  }
  QByteArray result = cropImageBytes(*imageBytes, cropRect);
  if (result.constData() != imageBytes->constData()) {
    croppedImageBytes = result;
    cropCacheKey = key;
  }
  return result;
}

void MobileShape::invalidateCropCache() {
  croppedImageBytes.reset();
  cropCacheKey.reset();
}
