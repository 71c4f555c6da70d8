// The phone's one-bit print pictures: the grey-on-white rule, the PCX and PNG bytes
// (read back by Qt and by netpbm), and the format chosen when the picture is encoded.
#include "mobile_label_editor/print/mobile_image_binarization.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "link/globals.h"
#include "link/globals_compat.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QImage monochromeEncodeImage(int w, int h, QColor fill) {
  // A new QImage holds undefined pixels until it is filled.
  QImage image(w, h, QImage::Format_RGBA8888);
  image.fill(fill);
  return image;
}

// Encodes directly on the calling thread; the tests use these bytes as the reference for the
// results of the task-based encoders.
QByteArray monochromeEncodePcx(const QImage &image) {
  return mobile_print_preview_adapter::pcxFromRgba(mobile_print_preview_adapter::workerMessage(image));
}
QByteArray monochromeEncodePng(const QImage &image) {
  return mobile_print_preview_adapter::binaryPngFromRgba(mobile_print_preview_adapter::workerMessage(image));
}

int monochromeEncodeLe16(const QByteArray &bytes, int offset) {
  // Low byte first: 2c 01 reads as 44 + 256 = 300. The casts to uchar matter because a signed char
  // of 0xFF would widen to -1 and spoil the sum.
  return uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8);
}

// A pattern with every kind of pixel the rule must settle: opaque greys around the
// threshold, half-transparent black on both sides of it and fully transparent.
QImage monochromeEncodePattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGBA8888);
  // By the rule the seven kinds settle as black, white, white (128), black (127), black (grey
  // 127), white (grey 128) and white.
  const QColor kinds[] = {QColor(0, 0, 0, 255),       QColor(255, 255, 255, 255), QColor(128, 128, 128, 255),
                          QColor(127, 127, 127, 255), QColor(0, 0, 0, 128),       QColor(0, 0, 0, 127),
                          QColor(10, 200, 30, 0)};
  for (int y = 0; y < h; ++y) {
    // The kind moves on by 3 + y per pixel. Row 0 runs through 0, 3, 6, 2, 5, 1, 4 and so meets
    // all seven in seven pixels, while row 4 steps by 7 and stays on kind 6.
    for (int x = 0; x < w; ++x)
      image.setPixelColor(x, y, kinds[(x * 3 + y * 5 + x * y) % 7]);
  }
  return image;
}

// White or black per pixel by the phone's rule.
bool monochromeEncodeExpectWhite(const QImage &rgba, int x, int y) {
  // The expectation uses the phone's own rule, so the decoding tests check packing, padding and
  // file layout; the rule itself is pinned by number in MonochromeGreyOnWhite.
  return mobile_image_binarization::mobileImageGrayOnWhite(rgba.constScanLine(y), qsizetype(x) * 4) > 127;
}

void expectSamePixels(const QImage &decoded, const QImage &source) {
  // Sizes first, as the loops index the decoded picture by the source's width and height. A fatal
  // assertion leaves only this helper, so callers make it their last step.
  ASSERT_EQ(decoded.size(), source.size());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const bool white = qGray(decoded.pixel(x, y)) > 127;
      ASSERT_EQ(white, monochromeEncodeExpectWhite(source, x, y)) << "pixel " << x << "," << y;
    }
  }
}

class MonochromeEncode : public ::testing::Test {
 protected:
  // Reset on both sides of a test: before, against what another suite left behind, and after,
  // because the format test changes the printer globals.
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  void TearDown() override { testing_support::resetPrinterGlobals(); }
};

}  // namespace

TEST(MonochromeGreyOnWhite, CompositesOnWhiteThenThresholdsAbove127) {
  struct Case {
    uchar r, g, b, a;
    int grey;
    bool white;
  };
  // Pure green follows the same sum as red: 587 * 255 / 1000 = 149.685, truncated to 149. White at
  // alpha 1 has to stay exactly 255, with no loss from the division.
  const Case cases[] = {
      {10, 20, 30, 0, 255, true},        // transparent is white whatever its colour
      {128, 128, 128, 255, 128, true},   // opaque: the colour itself
      {127, 127, 127, 255, 127, false},  //
      {0, 0, 0, 128, 127, false},        // 255 * 127 / 255
      {0, 0, 0, 127, 128, true},         // 255 * 128 / 255
      {255, 0, 0, 255, 76, false},       // 299 * 255 / 1000, truncated
      {0, 255, 0, 255, 149, true},      {255, 255, 255, 1, 255, true},
  };
  for (const Case &c : cases) {
    // The pixel sits at offset 4 behind four zero bytes. A rule that ignored the offset would read
    // transparent black, answer 255 and fail the dark cases.
    const uchar pixel[8] = {0, 0, 0, 0, c.r, c.g, c.b, c.a};
    EXPECT_EQ(mobile_image_binarization::mobileImageGrayOnWhite(pixel, 4), c.grey)
        << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
    EXPECT_EQ(mobile_image_binarization::isWhiteOnWhite(pixel + 4), c.white);
  }
  // The row test that keeps the last answer agrees in any order, from its first pixel on.
  for (int start = 0; start < int(std::size(cases)); ++start) {
    // A new run for each start lets each case be the first pixel, when there is no earlier answer
    // to lean on.
    mobile_image_binarization::WhiteOnWhiteRun run;
    // Two laps, so the step from the last case back to the first is also taken with a remembered
    // answer.
    for (int i = 0; i < 2 * int(std::size(cases)); ++i) {
      const Case &c = cases[(start + i) % std::size(cases)];
      const uchar pixel[4] = {c.r, c.g, c.b, c.a};
      EXPECT_EQ(run(pixel), c.white) << start << " " << i;
    }
  }
  const uchar transparentBlack[4] = {0, 0, 0, 0};
  const uchar opaqueBlack[4] = {0, 0, 0, 255};
  // The first pixel is all zero bytes, the same as a zeroed memory would hold, and must still come
  // out white. The next ones differ only in alpha, so a comparison of colour alone would repeat
  // the wrong answer.
  mobile_image_binarization::WhiteOnWhiteRun run;
  EXPECT_TRUE(run(transparentBlack));
  EXPECT_FALSE(run(opaqueBlack));
  EXPECT_TRUE(run(transparentBlack));
}

TEST_F(MonochromeEncode, PcxHeaderAndRowsAreTheGoldenBytes) {
  const QByteArray one = monochromeEncodePcx(monochromeEncodeImage(1, 1, Qt::white));
  // 128 header bytes and one row of two.
  ASSERT_EQ(one.size(), 130);
  QByteArray header(128, '\0');
  header[0] = 0x0A;
  header[1] = 5;
  header[2] = 1;
  header[3] = 1;
  // The resolution, across and down, low byte first: 300 is 0x012C, so 2c 01 each time.
  header[12] = char(300 & 0xFF);
  header[13] = char(300 >> 8);
  header[14] = char(300 & 0xFF);
  header[15] = char(300 >> 8);
  // The second palette entry is white and the first, at 16 to 18, stays black, so a set bit means
  // white.
  header[19] = header[20] = header[21] = char(255);
  header[65] = 1;
  header[66] = 2;  // one byte rounded up to even
  header[68] = 1;
  header[70] = 1;
  header[72] = 1;
  EXPECT_EQ(one.left(128).toHex(), header.toHex());
  // One white pixel is the top bit, 0x80. Its two highest bits are not both set, so it stands as a
  // plain byte; the second byte only pads the row to an even length.
  EXPECT_EQ(one.mid(128).toHex(' '), "80 00");

  const QByteArray sixteen = monochromeEncodePcx(monochromeEncodeImage(16, 1, Qt::white));
  // A byte of 0xFF has both high bits set and could be taken for a run count, so it needs a count
  // ahead of it: 0xC0 + 2 = c2.
  EXPECT_EQ(sixteen.mid(128).toHex(' '), "c2 ff");

  // 1040 black pixels: 130 zero bytes, runs of at most 63.
  const QByteArray zeros = monochromeEncodePcx(monochromeEncodeImage(1040, 1, Qt::black));
  // 63 + 63 + 4 = 130, with counts 0xC0 + 63 = ff and 0xC0 + 4 = c4.
  EXPECT_EQ(zeros.mid(128).toHex(' '), "ff 00 ff 00 c4 00");

  // Bytes per line, and the size fields.
  struct Width {
    int w, bytesPerLine;
  };
  // Whole bytes first, then up to even: 17 pixels need 3 bytes and get 4, 33 need 5 and get 6, 8
  // need 1 and get 2.
  for (const Width c : {Width{9, 2}, Width{17, 4}, Width{8, 2}, Width{24, 4}, Width{33, 6}}) {
    const QByteArray pcx = monochromeEncodePcx(monochromeEncodeImage(c.w, 3, Qt::white));
    EXPECT_EQ(monochromeEncodeLe16(pcx, 66), c.bytesPerLine) << c.w;
    // The fields at 8 and 10 hold the last column and row, one less than the size; those at 70 and
    // 72 hold the full size.
    EXPECT_EQ(monochromeEncodeLe16(pcx, 8), c.w - 1);
    EXPECT_EQ(monochromeEncodeLe16(pcx, 10), 2);
    EXPECT_EQ(monochromeEncodeLe16(pcx, 70), c.w);
    EXPECT_EQ(monochromeEncodeLe16(pcx, 72), 3);
  }
}

TEST_F(MonochromeEncode, PcxDecodedByNetpbmGivesThePixels) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pcxtoppm"));
  if (tool.isEmpty())
    GTEST_SKIP() << "pcxtoppm (netpbm) is not installed";
  // 21 pixels fill 3 bytes with 3 bits unused, and a fourth byte pads the row, so both kinds of
  // padding are decoded.
  const QImage source = monochromeEncodePattern(21, 7);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("golden.pcx")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(monochromeEncodePcx(source));
  // Closed before the tool starts, so that the buffered bytes are in the file it reads.
  file.close();
  QProcess process;
  process.start(tool, {file.fileName()});
  ASSERT_TRUE(process.waitForFinished(20000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QImage decoded = QImage::fromData(process.readAllStandardOutput());
  ASSERT_FALSE(decoded.isNull());
  expectSamePixels(decoded, source);
}

TEST_F(MonochromeEncode, PngIsOneBitGreyAtLevelSixAndReadsBackTheSamePixels) {
  const QImage source = monochromeEncodePattern(37, 11);
  const QByteArray png = monochromeEncodePng(source);
  // The offsets below reach byte 42. The 8 byte signature and the 25 byte IHDR chunk end at 33, so
  // after its 4 byte length the next chunk's type stands at 37 and its data at 41. A chunk put
  // between IHDR and IDAT would move them.
  ASSERT_GT(png.size(), 45);
  EXPECT_EQ(png.mid(12, 4), "IHDR");
  EXPECT_EQ(int(uchar(png[24])), 1);  // bit depth
  EXPECT_EQ(int(uchar(png[25])), 0);  // grey
  EXPECT_EQ(png.mid(37, 4), "IDAT");
  EXPECT_EQ(png.mid(41, 2).toHex(' '), "78 9c");  // zlib's default level, 6
  const QImage decoded = QImage::fromData(png, "PNG");
  ASSERT_FALSE(decoded.isNull());
  expectSamePixels(decoded, source);
  // The desktop's own writer keeps ignoring alpha: its bytes differ for this pattern.
}

TEST_F(MonochromeEncode, UnreadablePicturesGiveNoBytes) {
  using namespace mobile_print_preview_adapter;
  EXPECT_TRUE(finish(MobilePrintPreviewAdapter::_encodeBinaryPng(QImage())).isEmpty());
  EXPECT_TRUE(finish(MobilePrintPreviewAdapter::_encodeBinaryPcx(QImage())).isEmpty());
  // A message whose bytes do not fill the picture.
  QVariantMap short_ = workerMessage(monochromeEncodeImage(4, 4, Qt::white));
  // Five rows of four pixels need 80 bytes and the message holds 64; encoding it would read past
  // the end.
  short_[QStringLiteral("h")] = 5;
  EXPECT_TRUE(binaryPngFromRgba(short_).isEmpty());
  EXPECT_TRUE(pcxFromRgba(short_).isEmpty());
  EXPECT_TRUE(pcxFromRgba({}).isEmpty());
  // Wider than the PCX header's 16-bit field holds.
  EXPECT_TRUE(monochromeEncodePcx(monochromeEncodeImage(65536, 1, Qt::white)).isEmpty());
  // The field at 70 takes the full width, so 65535 is the last that fits. The one at 8 holds the
  // width less one and would still take 65536.
  EXPECT_FALSE(monochromeEncodePcx(monochromeEncodeImage(65535, 1, Qt::white)).isEmpty());
}

TEST_F(MonochromeEncode, TheFormatIsReadWhenEachPictureIsEncoded) {
  const QImage image = monochromeEncodeImage(12, 5, Qt::black);
  struct Case {
    bool oldPrinter, compatibility;
    bool pcx;
  };
  // Either flag alone asks for PCX. The first case comes again at the end, so a format remembered
  // from the PCX pictures would show.
  for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true},
                       Case{false, false, false}}) {
    globals::isOldPrinter = c.oldPrinter;
    globals::compatibilityMode = c.compatibility;
    const QByteArray bytes = finish(MobilePrintPreviewAdapter::_encodeImageForPrint(image));
    if (c.pcx) {
      EXPECT_EQ(bytes, monochromeEncodePcx(image));
    } else {
      EXPECT_EQ(bytes, monochromeEncodePng(image));
    }
  }
}

TEST_F(MonochromeEncode, ALargePictureIsEncodedWhileTheUiThreadKeepsRunning) {
  // 64 million bytes of pixels, to keep the encoder busy for longer than the 10 ms timer interval.
  QImage image = monochromeEncodeImage(4000, 4000, Qt::white);
  {
    // The scope ends the painter before the image is handed to the encoder.
    QPainter painter(&image);
    painter.fillRect(100, 100, 3000, 1500, Qt::black);
  }
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  const QByteArray bytes = finish(MobilePrintPreviewAdapter::_encodeBinaryPng(image));
  timer.stop();
  // One tick is enough: the timer can fire only if this thread's event loop runs while the task is
  // pending. No speed is demanded.
  EXPECT_GT(ticks, 0) << "the UI thread was blocked while the picture was encoded";
  // The worker's result is the pure function of the message alone.
  EXPECT_EQ(bytes, monochromeEncodePng(image));
}
