// Pictures on the canvas as they print: the decode size, the decode itself and the
// black-and-white preview.

#include "label_editor/services/image_processing_service.h"
#include "mobile_label_editor_pages/rendering/mobile_image_widget.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage greyRamp() {
  QImage ramp(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int v = (y * 4 + x) * 17;
      ramp.setPixel(x, y, qRgb(v, v, v));
    }
  }
  return ramp;
}

}  // namespace

TEST(MobileImageWidget, DecodesAtFourTimesTheScreenSizeWithinLimits) {
  const struct {
    double w, h, scale;
    QSize want;
  } cases[] = {
      {30, 20, 10, {1200, 800}}, {30, 20, 20, {2048, 1600}}, {2, 2, 5, {64, 64}},
      {20.01, 20, 1, {81, 80}},  {0, -5, 8, {64, 64}},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(mobile_image_widget::decodeTargetSize(k.w, k.h, k.scale), k.want) << k.w << "x" << k.h;
  }
  // Scaled exactly to the target, proportions not kept.
  QImage source(100, 50, QImage::Format_ARGB32);
  source.fill(Qt::red);
  const auto decoded = mobile_image_widget::decodeScaled(png(source), QSize(64, 200));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), QSize(64, 200));
  EXPECT_FALSE(mobile_image_widget::decodeScaled(QByteArray("not a picture"), QSize(64, 64)));
  EXPECT_FALSE(mobile_image_widget::decodeScaled(QByteArray(), QSize(64, 64)));
}

TEST(MobileImageWidget, BinaryAndDitherAreTheServiceOnTheFlattenedPicture) {
  const QImage ramp = greyRamp();
  const QImage binary = mobile_image_widget::buildBlackWhitePreview(ramp, false, 0);
  const QImage dither = mobile_image_widget::buildBlackWhitePreview(ramp, false, 1);
  EXPECT_EQ(binary, *ImageProcessingService::thresholdToBinaryImage(ramp));
  EXPECT_EQ(dither, *ImageProcessingService::ditherToBinaryImage(ramp));
  EXPECT_NE(binary, dither);
  // Inverted: the service on 255 − value.
  QImage inverted = ramp;
  inverted.invertPixels(QImage::InvertRgb);
  EXPECT_EQ(mobile_image_widget::buildBlackWhitePreview(ramp, true, 0),
            *ImageProcessingService::thresholdToBinaryImage(inverted));
}

TEST(MobileImageWidget, TransparentPartsShowWhiteAlsoInverted) {
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  clear.setPixel(0, 0, qRgba(0, 0, 0, 255));
  for (const bool invert : {false, true}) {
    for (const int mode : {0, 1}) {
      const QImage shown = mobile_image_widget::buildBlackWhitePreview(clear, invert, mode);
      EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::white)) << invert << mode;
      EXPECT_EQ(qGray(shown.pixel(0, 0)) > 128, invert) << invert << mode;
    }
  }
}
