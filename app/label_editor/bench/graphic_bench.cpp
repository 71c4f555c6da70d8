// One run of the print-graphic conversions on a 4 x 6 in label at 600 dpi (2400 x 3600
// RGBA), beside the floor of the work: F, a plain 1-bit pack of the RGBA bytes (one
// comparison per pixel), and Z9, zlib level 9 of the same packed rows. Every figure,
// floors and conversions alike, is the median of the same number of warm calls taken
// in turns in this one process (testing_support::timeAlike), each call's result
// released before the next as a print run does; the first call is printed beside it.
// Prints each time and its ratio to the floor it is measured against.
#include "label_editor/services/image_processing_service.h"
#include "testing/bench_timing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

QImage benchLabel() {
  QImage image(2400, 3600, QImage::Format_RGBA8888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 24));
  painter.drawRoundedRect(QRectF(40, 40, 2320, 3520), 60, 60);
  QFont font(QStringLiteral("Noto Sans"));
  font.setPixelSize(140);
  painter.setFont(font);
  for (int i = 0; i < 8; ++i)
    painter.drawText(QPointF(160, 400 + i * 220), QStringLiteral("Label line %1 0123456789 ABCDEFG").arg(i));
  for (int x = 160, i = 0; x < 2240; ++i) {
    const int w = 6 + (i * 7) % 19;
    painter.fillRect(QRect(x, 2300, w, 900), Qt::black);
    x += w + 8 + (i * 5) % 13;
  }
  painter.fillRect(QRect(1400, 3300, 800, 160), QColor(120, 120, 120));
  painter.end();
  return image;
}

// The floor: one comparison per pixel into packed bits, filter byte 0 per row.
std::vector<uchar> benchPack(const QImage &image) {
  const int w = image.width();
  const int rowBytes = (w + 7) / 8;
  std::vector<uchar> out(size_t(rowBytes + 1) * size_t(image.height()), 0);
  for (int y = 0; y < image.height(); ++y) {
    const uchar *in = image.constScanLine(y);
    uchar *row = out.data() + size_t(rowBytes + 1) * size_t(y) + 1;
    for (int x = 0; x < w; ++x)
      if (in[4 * x] > 127)
        row[x >> 3] |= uchar(0x80u >> (x & 7));
  }
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage label = benchLabel();

  // The floor's output is allocated afresh on each call, as the conversions' images are.
  const std::vector<uchar> packed = benchPack(label);
  uLongf zSize = compressBound(uLong(packed.size()));
  std::vector<uchar> z(zSize);
  bool ok = true;
  qsizetype pngBytes = 0, pcxBytes = 0;
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({
      [&] { testing_support::keepResult(benchPack(label).data()); },
      [&] {
        zSize = compressBound(uLong(packed.size()));
        compress2(z.data(), &zSize, packed.data(), uLong(packed.size()), 9);
      },
      [&] { ok = ImageProcessingService::thresholdToBinaryImage(label).has_value() && ok; },
      [&] { pngBytes = ImageProcessingService::encodeMonochromePng(label).size(); },
      [&] { pcxBytes = ImageProcessingService::encodePcx(label, true).size(); },
      [&] { ok = ImageProcessingService::ditherToBinaryImage(label).has_value() && ok; },
  });
  const auto &f = t[0], &z9 = t[1], &threshold = t[2], &png = t[3], &pcx = t[4], &dither = t[5];
  const double floorMs = f.medianMs();

  std::printf(
      "graphic_bench: median of %d warm calls each after %d warm-ups, in turns; first call beside it\n",
      testing_support::kAlikeRuns, testing_support::kAlikeWarmUps);
  std::printf("F (1-bit pack: one comparison per pixel into packed rows) %.1f ms, first call %.1f ms\n",
              floorMs, f.firstMs());
  std::printf("Z9 (zlib level 9 of the packed rows) %.1f ms, %lu bytes\n", z9.medianMs(),
              (unsigned long)zSize);
  std::printf("thresholdToBinaryImage %.1f ms = %.2f x F (target 2.5); first call %.1f ms\n",
              threshold.medianMs(), threshold.medianMs() / floorMs, threshold.firstMs());
  std::printf("encodeMonochromePng    %.1f ms = %.2f x (F + Z9) (target 1.25), %lld bytes\n", png.medianMs(),
              png.medianMs() / (floorMs + z9.medianMs()), (long long)pngBytes);
  std::printf("encodePcx monochrome   %.1f ms = %.2f x F (target 2.5), %lld bytes\n", pcx.medianMs(),
              pcx.medianMs() / floorMs, (long long)pcxBytes);
  std::printf("ditherToBinaryImage    %.1f ms = %.2f x F (target 20); first call %.1f ms\n",
              dither.medianMs(), dither.medianMs() / floorMs, dither.firstMs());
  using testing_support::reportSpeedBound;
  reportSpeedBound({.name = "graphic_bench: thresholdToBinaryImage against F",
                    .figure = threshold.medianMs(),
                    .floor = floorMs,
                    .bound = 2.5,
                    .ratio = testing_support::pairedRatio(threshold, f)});
  reportSpeedBound({.name = "graphic_bench: encodeMonochromePng against F + Z9",
                    .figure = png.medianMs(),
                    .floor = floorMs + z9.medianMs(),
                    .bound = 1.25,
                    .ratio = testing_support::pairedRatio(png, f, z9)});
  reportSpeedBound({.name = "graphic_bench: encodePcx monochrome against F",
                    .figure = pcx.medianMs(),
                    .floor = floorMs,
                    .bound = 2.5,
                    .ratio = testing_support::pairedRatio(pcx, f)});
  reportSpeedBound({.name = "graphic_bench: ditherToBinaryImage against F",
                    .figure = dither.medianMs(),
                    .floor = floorMs,
                    .bound = 20,
                    .ratio = testing_support::pairedRatio(dither, f)});
  return ok && pngBytes > 0 && pcxBytes > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
