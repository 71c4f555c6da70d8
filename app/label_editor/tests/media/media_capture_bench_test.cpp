// The print capture of a 4 x 6 inch image element at 600 dpi from a 6000 x 4000 JPEG
// costs at most 1.3 times its floor: the decode at the target size, the dithering and
// the 1-bit PNG alone.
#include "label_editor/services/image_processing_service.h"
#include "media/media_fixture.h"
#include "testing/bench_timing.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdio>

namespace media_capture_bench_test {

// The timed rounds of the capture and its floor, after one warm pair.
constexpr int kCaptureRounds = 5;

class MediaCaptureBench : public MediaFixture {};

TEST_F(MediaCaptureBench, TheCaptureCostsAtMostItsFloorAndAThird) {
  // A photograph-like picture: smooth gradients with a fine pattern, so the JPEG is of
  // a usual size and the dithering has work on every pixel.
  QImage photo(6000, 4000, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x)
      row[x] = qRgb((x / 24) & 0xFF, (y / 16) & 0xFF, ((x ^ y) & 0x3F) + 96);
  }
  const QByteArray jpeg = mediaFileBytes(photo, "JPEG");
  photo = QImage();
  ASSERT_FALSE(jpeg.isEmpty());
  // 4 x 6 inches.
  MediaWidgetController *m = addMedia("bench", 101.6, 152.4, QString::fromLatin1(jpeg.toBase64()), 0, 0);
  const double pixelRatio = 1.0 / ((25.4 / 600) * canvas_units::perMm);
  const QSize target(qRound(m->width() * pixelRatio), qRound(m->height() * pixelRatio));
  ASSERT_EQ(target, QSize(2400, 3600));

  QByteArray captured;
  QByteArray floorBytes;
  const auto capture = [&] { captured = m->getWidgetAreaImage(pixelRatio, CaptureImageFormat::png, true); };
  const auto floor = [&] {
    QByteArray copy = jpeg;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(target);
    const QImage decoded = reader.read();
    const std::optional<QImage> binary = ImageProcessingService::ditherToBinaryImage(decoded);
    floorBytes = binary ? ImageProcessingService::encodeMonochromePng(*binary) : QByteArray();
  };
  // In turns after one warm pair; the median of the rounds' own ratios is judged.
  const testing_support::PairedTiming timed = testing_support::timePaired(capture, floor, 0, kCaptureRounds);
  ASSERT_FALSE(captured.isEmpty());
  EXPECT_EQ(QImage::fromData(captured).size(), target);
  // The same work gives the same picture.
  EXPECT_EQ(QImage::fromData(captured), QImage::fromData(floorBytes));
  std::printf("capture %.1f ms, floor %.1f ms (medians), ratio %.2f (median of %d rounds)\n",
              timed.subjectMs(), timed.floorMs(), timed.ratioMedian, kCaptureRounds);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "MediaCaptureBench: 600 dpi print capture against decode + dither + PNG", timed, 1.3));
}

}  // namespace media_capture_bench_test
