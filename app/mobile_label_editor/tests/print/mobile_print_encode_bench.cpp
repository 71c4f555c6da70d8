// The phone's print encoders on a 2400 x 3600 label (a 4 x 6 inch label at 600 dpi)
// against their floors: a plain 1-bit pack with one comparison per pixel (F), and zlib
// level 6 of the packed rows (Z6).
#include "mobile_label_editor/print/mobile_image_binarization.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "label_editor/services/monochrome_pack.h"
#include "testing/bench_timing.h"

#include <QImage>
#include <QPainter>

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// Text, bars and a grey half-transparent box: every branch of the grey rule is taken.
QImage encodeBenchLabel() {
  // Four bytes a pixel, so each row is 9600 bytes with no padding; the row arithmetic in the test
  // counts on that.
  QImage image(2400, 3600, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRect(100, 100, 2200, 600), Qt::white);
  // Bars 3 to 5 pixels wide on a 14 pixel pitch: at x = 200, 200 / 14 = 14 and 14 % 3 + 3 gives 5.
  // Transparent gaps of at least 9 pixels stay between them.
  for (int x = 200; x < 2200; x += 14)
    painter.fillRect(QRect(x, 900, (x / 14) % 3 + 3, 900), Qt::black);
  QFont font;
  font.setPixelSize(120);
  painter.setFont(font);
  for (int line = 0; line < 10; ++line)
    painter.drawText(QPointF(150, 2000 + line * 150),
                     QStringLiteral("Label line %1 ABCDEFGHIJ 0123456789").arg(line));
  // Painted over the opaque white band, so the blend leaves opaque grey near 135, just above the
  // threshold of 127. Partly transparent pixels come from the antialiased glyph edges on the
  // transparent ground.
  painter.fillRect(QRect(300, 300, 1500, 300), QColor(0, 0, 0, 120));
  return image;
}

}  // namespace

TEST(MobilePrintEncodeBench, EncodersStayNearTheirFloors) {
  const QImage label = encodeBenchLabel();
  // Built once outside the timed work, so that both encoders are measured from the same ready
  // bytes.
  const QVariantMap message = mobile_print_preview_adapter::workerMessage(label);
  const QByteArray rgbaBytes = message.value(QStringLiteral("rgba")).toByteArray();
  const auto *rgba = reinterpret_cast<const uchar *>(rgbaBytes.constData());
  const int w = label.width(), h = label.height();
  // Rounded up to whole bytes: 2400 pixels take 300, and 3600 rows make 1,080,000 bytes.
  const size_t rowBytes = size_t((w + 7) / 8);
  std::vector<uchar> packed(rowBytes * size_t(h));
  // compressBound is zlib's worst case for this input, so compress2 cannot run out of room.
  std::vector<uchar> compressed(compressBound(uLong(packed.size())));

  // Tests the red byte alone. It shares packRow with greyPack, so the ratio of the two shows the
  // cost of the pixel rule and not of the packing.
  const auto plainPack = [&] {
    for (int y = 0; y < h; ++y)
      monochrome_pack::packRow(rgba + qsizetype(y) * w * 4, w, packed.data() + rowBytes * size_t(y),
                               [](const uchar *p) { return p[0] > 127; });
    testing_support::keepResult(packed.data());
  };
  // Each row starts with a fresh WhiteOnWhiteRun, so no remembered answer crosses a row end. The
  // output goes to the same buffer that plainPack overwrites.
  const auto greyPack = [&] {
    for (int y = 0; y < h; ++y)
      monochrome_pack::packRow(rgba + qsizetype(y) * w * 4, w, packed.data() + rowBytes * size_t(y),
                               mobile_image_binarization::WhiteOnWhiteRun());
    testing_support::keepResult(packed.data());
  };
  std::vector<uchar> greyRows;  // the rows Z6 deflates are the label's own, packed once
  const auto deflate6 = [&] {
    // Set again on each call, since compress2 takes the capacity here and leaves the compressed
    // length in its place.
    uLongf size = uLongf(compressed.size());
    compress2(compressed.data(), &size, greyRows.data(), uLong(greyRows.size()), 6);
    testing_support::keepResult(compressed.data());
  };
  // Has to run, and its rows be copied, before the timing starts: plainPack later fills the same
  // buffer by the red byte alone, which would give zlib other rows to deflate.
  greyPack();
  greyRows = packed;
  // The order of this list fixes the indexes below: t[0] is F, t[1] is Z6, t[2] the grey pack,
  // t[3] the PCX and t[4] the PNG.
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({
      plainPack,
      deflate6,
      greyPack,
      [&] { testing_support::keepResult(mobile_print_preview_adapter::pcxFromRgba(message).constData()); },
      [&] {
        testing_support::keepResult(mobile_print_preview_adapter::binaryPngFromRgba(message).constData());
      },
  });
  // The medians of the rounds' own ratios: load falls on every part of a round.
  const double greyRatio = testing_support::pairedRatio(t[2], t[0]);
  const double pcxRatio = testing_support::pairedRatio(t[3], t[0]);
  // A PNG needs both the packing and the deflating, so it is held against the two floors together.
  const double pngRatio = testing_support::pairedRatio(t[4], t[0], t[1]);
  std::printf("floor F (plain 1-bit pack) %.2f ms, Z6 (zlib level 6 of the rows) %.2f ms\n", t[0].medianMs(),
              t[1].medianMs());
  std::printf("grey-on-white pack %.2f ms = %.2f x F (target 2)\n", t[2].medianMs(), greyRatio);
  std::printf("pcxFromRgba %.2f ms = %.2f x F (target 2)\n", t[3].medianMs(), pcxRatio);
  std::printf("binaryPngFromRgba %.2f ms = %.2f x (F + Z6) (target 1.25)\n", t[4].medianMs(), pngRatio);
  testing_support::reportSpeedBound({.name = "MobilePrintEncodeBench: grey-on-white pack against F",
                                     .figure = t[2].medianMs(),
                                     .floor = t[0].medianMs(),
                                     .bound = 2.0,
                                     .ratio = greyRatio});
  testing_support::reportSpeedBound({.name = "MobilePrintEncodeBench: pcxFromRgba against F",
                                     .figure = t[3].medianMs(),
                                     .floor = t[0].medianMs(),
                                     .bound = 2.0,
                                     .ratio = pcxRatio});
  // The floor reported is the sum of two medians while the ratio is paired by round, so figure
  // divided by floor may differ a little from the ratio.
  testing_support::reportSpeedBound({.name = "MobilePrintEncodeBench: binaryPngFromRgba against F + Z6",
                                     .figure = t[4].medianMs(),
                                     .floor = t[0].medianMs() + t[1].medianMs(),
                                     .bound = 1.25,
                                     .ratio = pngRatio});
}
