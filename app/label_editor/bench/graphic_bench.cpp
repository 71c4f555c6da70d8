// One run of the print-graphic conversions on a 4 x 6 in label at 600 dpi (2400 x 3600
// RGBA), beside the floor of the work: F, a plain 1-bit pack of the RGBA bytes (one
// comparison per pixel), and Z9, zlib level 9 of the same packed rows. Prints each
// time and its ratio to the floor it is measured against.
#include "label_editor/services/image_processing_service.h"

#include <QElapsedTimer>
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

template <class F>
double benchMs(F &&f) {
  QElapsedTimer timer;
  timer.start();
  f();
  return double(timer.nsecsElapsed()) / 1e6;
}

struct BenchRun {
  double firstMs = 0;
  double steadyMs = 0;
  bool ok = true;
};

// Three conversions of the label in a row, each result released before the next.
BenchRun benchPrintRun(std::optional<QImage> (*convert)(const QImage &), const QImage &label) {
  BenchRun result;
  for (int run = 0; run < 3; ++run) {
    std::optional<QImage> image;
    const double ms = benchMs([&] { image = convert(label); });
    (run == 0 ? result.firstMs : result.steadyMs) = ms;
    result.ok = result.ok && image.has_value();
  }
  return result;
}

}  // namespace

int main(int argc, char **argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage label = benchLabel();

  std::vector<uchar> packed;
  const double floorMs = benchMs([&] { packed = benchPack(label); });
  uLongf zSize = compressBound(uLong(packed.size()));
  std::vector<uchar> z(zSize);
  const double z9Ms = benchMs([&] { compress2(z.data(), &zSize, packed.data(), uLong(packed.size()), 9); });

  // A print run converts label after label: each conversion's result is released before
  // the next, as the print path does once the graphic is encoded. The first call also
  // pays for fresh memory; the steady state is the third.
  const BenchRun threshold = benchPrintRun(ImageProcessingService::thresholdToBinaryImage, label);
  QByteArray png;
  const double pngMs = benchMs([&] { png = ImageProcessingService::encodeMonochromePng(label); });
  QByteArray pcx;
  const double pcxMs = benchMs([&] { pcx = ImageProcessingService::encodePcx(label, true); });
  const BenchRun dither = benchPrintRun(ImageProcessingService::ditherToBinaryImage, label);

  std::printf("F (1-bit pack) %.1f ms, Z9 (zlib level 9) %.1f ms, %lu bytes\n", floorMs, z9Ms,
              (unsigned long)zSize);
  std::printf("thresholdToBinaryImage %.1f ms = %.2f x F (target 2.5); first call %.1f ms\n",
              threshold.steadyMs, threshold.steadyMs / floorMs, threshold.firstMs);
  std::printf("encodeMonochromePng    %.1f ms = %.2f x (F + Z9) (target 1.25), %lld bytes\n", pngMs,
              pngMs / (floorMs + z9Ms), (long long)png.size());
  std::printf("encodePcx monochrome   %.1f ms = %.2f x F (target 2.5), %lld bytes\n", pcxMs, pcxMs / floorMs,
              (long long)pcx.size());
  std::printf("ditherToBinaryImage    %.1f ms = %.2f x F (target 20); first call %.1f ms\n", dither.steadyMs,
              dither.steadyMs / floorMs, dither.firstMs);
  return threshold.ok && dither.ok && !png.isEmpty() && !pcx.isEmpty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
