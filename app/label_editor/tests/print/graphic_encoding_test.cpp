// Print graphics: the grey rule, thresholding and dithering, rotation and mirroring,
// the 1-bit PNG and the PCX encoders (read back by Qt and by netpbm), the envelope
// and the graphic names.
#include "label_editor/services/image_command_encoder.h"
#include "label_editor/services/image_processing_service.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The fill covers alpha too, so the transparent black case of the threshold test really reaches
// the code with alpha 0.
QImage graphicUniform(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGBA8888);
  image.fill(colour);
  return image;
}

// A small drawing of odd width: a frame, a diagonal, grey and coloured patches.
QImage graphicFixture() {
  // 37 is neither even nor a multiple of 8, so the encoders have to pad: a 1-bit row needs 5 bytes
  // with 3 spare bits, which PCX widens to 6, and an 8-bit PCX plane row becomes 38.
  QImage image(37, 21, QImage::Format_RGBA8888);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(0, 0, 36, 20);
  painter.drawLine(2, 2, 34, 18);
  // The two greys lie on either side of the threshold: 127 must come out black and 128 white, so
  // an error of one in the rule shows up in each round trip.
  painter.fillRect(5, 10, 6, 6, QColor(127, 127, 127));
  painter.fillRect(20, 3, 6, 6, QColor(128, 128, 128));
  // Red has a grey value of 76, so it turns black in the 1-bit outputs, while the colour PCX must
  // bring it back unchanged. It also makes a swapped plane order visible.
  painter.fillRect(28, 12, 5, 5, QColor(255, 0, 0));
  // Ends painting before the image is handed back, so no painter is still active on it when it is
  // returned.
  painter.end();
  return image;
}

// The same cut as the encoders are expected to use, applied to source and output alike. Alpha
// plays no part, so pictures decoded without an alpha channel can be compared too.
bool graphicIsWhite(QRgb pixel) {
  return ImageProcessingService::grey(qRed(pixel), qGreen(pixel), qBlue(pixel)) > 127;
}

// The grey value is weighted by channel, not averaged: full red gives 76 and is black, full green
// passes 127 and is white. Transparent black stays black, because transparency does not count as
// white paper.
TEST(GraphicGreyRule, ThresholdsAtOneHundredTwentyEight) {
  const struct {
    QColor colour;
    bool white;
  } cases[] = {{QColor(127, 127, 127), false},
               {QColor(128, 128, 128), true},
               {QColor(255, 0, 0), false},
               {QColor(0, 255, 0), true},
               {QColor(0, 0, 0, 0), false}};
  EXPECT_EQ(ImageProcessingService::grey(255, 0, 0), 76);
  for (const auto &c : cases) {
    const std::optional<QImage> out =
        ImageProcessingService::thresholdToBinaryImage(graphicUniform(3, 2, c.colour));
    ASSERT_TRUE(out);
    // The whole pixel is compared, alpha included, so the result must be opaque even where the
    // input had alpha 0.
    EXPECT_EQ(out->pixel(1, 1), c.white ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255))
        << c.colour.name().toStdString();
  }
  // A null image yields no result instead of an empty picture, so callers have to test the
  // optional.
  EXPECT_FALSE(ImageProcessingService::thresholdToBinaryImage(QImage()));
}

// Greys near the ends are pulled to 0 or 255 before diffusion, so they leave no error to pass on.
// Without that, the 20 left over at each pixel would add up across the 16 x 16 area until single
// dots turned white, and 230 would get black specks in the same way.
TEST(GraphicDithering, PreClampsNearBlackAndNearWhite) {
  for (const auto &[value, white] : {std::pair{20, false}, std::pair{230, true}}) {
    const std::optional<QImage> out =
        ImageProcessingService::ditherToBinaryImage(graphicUniform(16, 16, QColor(value, value, value)));
    ASSERT_TRUE(out);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(graphicIsWhite(out->pixel(x, y)), white) << value << " at " << x << "," << y;
  }
}

// Grey 100 lies between the clamped ends, so it enters the diffusion unchanged. Each share is cut
// towards zero (100 * 7 / 16 = 43.75 gives 43), and shares that would fall outside the picture are
// dropped. Pixels must be visited row by row from the left, since (1,0) turns white only through
// the 43 it gets from (0,0).
TEST(GraphicDithering, MidGreyDiffusesItsError) {
  // Grey 100 on a 2 x 2: (0,0) black, error 100: right +43, below-left none, below +31,
  // below-right +6. So (1,0) = 143 white, error -112: below-left (0,1) -21, below (1,1)
  // -35. (0,1) = 100 + 31 - 21 = 110 black, error 110: right +48. (1,1) = 100 + 6 - 35 +
  // 48 = 119 black.
  const std::optional<QImage> out =
      ImageProcessingService::ditherToBinaryImage(graphicUniform(2, 2, QColor(100, 100, 100)));
  ASSERT_TRUE(out);
  EXPECT_FALSE(graphicIsWhite(out->pixel(0, 0)));
  EXPECT_TRUE(graphicIsWhite(out->pixel(1, 0)));
  EXPECT_FALSE(graphicIsWhite(out->pixel(0, 1)));
  EXPECT_FALSE(graphicIsWhite(out->pixel(1, 1)));
}

// The sizes fit |w cos| + |h sin| rounded up, and likewise for the height. At 90 degrees the
// cosine is about 6e-17 rather than 0, so the width is a hair over 40 and becomes 41, while the
// same trace vanishes in the rounding of 100. At 270 degrees the trace is three times larger and
// tips 100 to 101 as well.
TEST(GraphicTransforms, RotationCanvasFromTheDoubleSinesAndCosines) {
  const QImage image = graphicUniform(100, 40, Qt::black);
  const struct {
    double degrees;
    QSize size;
  } cases[] = {{45, {99, 99}}, {90, {41, 100}}, {180, {100, 41}}, {270, {41, 101}}};
  for (const auto &c : cases)
    EXPECT_EQ(ImageProcessingService::rotateDegrees(image, c.degrees).size(), c.size) << c.degrees;
  // The extra pixel of the quarter turn is white.
  const QImage quarter = ImageProcessingService::rotateDegrees(image, 90);
  // The spare column may fall on either side, so one white edge is enough. The middle column must
  // still be black.
  EXPECT_TRUE(graphicIsWhite(quarter.pixel(0, 50)) || graphicIsWhite(quarter.pixel(40, 50)));
  EXPECT_FALSE(graphicIsWhite(quarter.pixel(20, 50)));
  // Comparing the data pointers shows that a turn by 0 shares the pixels of the input and makes no
  // copy.
  EXPECT_EQ(ImageProcessingService::rotateDegrees(image, 0).constBits(), image.constBits());
}

TEST(GraphicTransforms, MirrorWithoutFlagsIsTheSameImage) {
  const QImage image = graphicFixture();
  EXPECT_EQ(ImageProcessingService::mirror(image, false, false).constBits(), image.constBits());
  const QImage flipped = ImageProcessingService::mirror(image, true, false);
  EXPECT_EQ(flipped.size(), image.size());
  // Both pixels belong to the black frame, so this holds even for an unflipped picture.
  EXPECT_EQ(flipped.pixel(0, 5), image.pixel(36, 5));
  // This is the pair that proves the flip: column 30 maps to 36 - 30 = 6, and the source has red
  // at (30,13) but grey 127 at (6,13).
  EXPECT_EQ(flipped.pixel(30, 13), image.pixel(6, 13));
}

TEST(GraphicPng, OneBitGreyReadsBackAsTheThresholdedPixels) {
  const QImage source = graphicFixture();
  const QByteArray png = ImageProcessingService::encodeMonochromePng(source);
  // The PNG signature takes 8 bytes and the IHDR chunk 25, so anything up to 33 bytes would hold
  // no pixel data. The check also keeps the fixed offsets below in range.
  ASSERT_GT(png.size(), 33);
  EXPECT_EQ(png.mid(12, 4), "IHDR");
  EXPECT_EQ(int(uchar(png[24])), 1);  // bit depth
  EXPECT_EQ(int(uchar(png[25])), 0);  // grey scale
  const QImage decoded = QImage::fromData(png, "PNG");
  ASSERT_EQ(decoded.size(), source.size());
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      ASSERT_EQ(graphicIsWhite(decoded.pixel(x, y)), graphicIsWhite(source.pixel(x, y))) << x << "," << y;
  // With nothing to encode the result is an empty array, not a PNG without pixels.
  EXPECT_TRUE(ImageProcessingService::encodeMonochromePng(QImage()).isEmpty());
}

// A row is padded to an even number of bytes. In monochrome 9 px need 2 bytes and 17 px need 3,
// stored as 4. In colour each plane has one byte per pixel, so 11 px become 12 while 10 stay 10.
TEST(GraphicPcx, BytesPerLineAndHeader) {
  const struct {
    int width;
    bool monochrome;
    int bytesPerLine;
  } cases[] = {{9, true, 2}, {10, false, 10}, {11, false, 12}, {17, true, 4}};
  for (const auto &c : cases) {
    const QByteArray pcx =
        ImageProcessingService::encodePcx(graphicUniform(c.width, 3, Qt::white), c.monochrome);
    // A PCX header is 128 bytes long, so this guards every fixed offset read below.
    ASSERT_GE(pcx.size(), 128);
    const auto u16 = [&pcx](int at) { return qFromLittleEndian<quint16>(pcx.constData() + at); };
    EXPECT_EQ(u16(66), c.bytesPerLine) << c.width;
    EXPECT_EQ(int(uchar(pcx[0])), 10);
    EXPECT_EQ(int(uchar(pcx[1])), 5);
    EXPECT_EQ(int(uchar(pcx[2])), 1);
    EXPECT_EQ(int(uchar(pcx[3])), c.monochrome ? 1 : 8);
    // The header stores the last column and row, not the size: 3 rows give 2 here, while the plain
    // width and height follow at 70 and 72.
    EXPECT_EQ(u16(8), c.width - 1);
    EXPECT_EQ(u16(10), 2);
    EXPECT_EQ(u16(12), 300);
    EXPECT_EQ(u16(14), 300);
    EXPECT_EQ(int(uchar(pcx[65])), c.monochrome ? 1 : 3);
    EXPECT_EQ(u16(68), 1);
    EXPECT_EQ(u16(70), c.width);
    EXPECT_EQ(u16(72), 3);
    // Bytes 19 to 21 are the second palette entry. In monochrome it is white, so a set bit means
    // white; the colour form leaves it zero.
    EXPECT_EQ(pcx.mid(19, 3), c.monochrome ? QByteArray(3, char(255)) : QByteArray(3, 0));
    EXPECT_EQ(pcx.mid(74, 54), QByteArray(54, 0));
  }
  // 11 px colour: every plane of a white row is 11 x 0xFF then the 0 pad byte.
  const QByteArray pcx = ImageProcessingService::encodePcx(graphicUniform(11, 1, Qt::white), false);
  // 0xCB is 0xC0 plus a count of 11. The pad byte 0 is a run of its own and, being below 0xC0, is
  // written without a count. The group repeats once for each of the three planes.
  EXPECT_EQ(pcx.mid(128), QByteArray::fromHex("cbff00cbff00cbff00"));
}

TEST(GraphicPcx, RunLengthEncoding) {
  // A count byte is 0xC0 plus at most 63, so 100 equal bytes split into 63 (ff) and 37 (e5). A
  // single byte is written bare, unless it is 0xC0 or more: c5 alone would be read as a count and
  // therefore becomes c1c5. With 64 sevens, the run of 63 leaves one bare 07.
  const struct {
    QByteArray line;
    QByteArray encoded;
  } cases[] = {{QByteArray(100, char(0xFF)), QByteArray::fromHex("ffffe5ff")},
               {QByteArray::fromHex("41c542"), QByteArray::fromHex("41c1c542")},
               {QByteArray::fromHex("41"), QByteArray::fromHex("41")},
               {QByteArray::fromHex("0000"), QByteArray::fromHex("c200")},
               {QByteArray(63, 7) + QByteArray(1, 7), QByteArray::fromHex("ff0707")}};
  for (const auto &c : cases) {
    QByteArray out;
    ImageProcessingService::_rleEncodePcxLine(reinterpret_cast<const uchar *>(c.line.constData()),
                                              int(c.line.size()), out);
    EXPECT_EQ(out.toHex(), c.encoded.toHex());
  }
}

// Decodes a PCX with netpbm's pcxtoppm (plain PPM out).
QImage graphicPcxToImage(const QByteArray &pcx) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("g.pcx"));
  QFile file(in);
  file.open(QIODevice::WriteOnly);
  file.write(pcx);
  // Closing flushes the bytes to disk; the converter opens the file by name and would otherwise
  // see a short or empty one.
  file.close();
  QProcess process;
  process.start(QStringLiteral("pcxtoppm"), {in});
  process.waitForFinished(20000);
  // If the tool fails or prints nothing, the image is null, and the size checks in the calling
  // test report it.
  return QImage::fromData(process.readAllStandardOutput(), "PPM");
}

TEST(GraphicPcx, NetpbmReadsTheSamePixels) {
  // The converter is an outside program, so a machine without it skips this test rather than
  // failing it.
  if (QStandardPaths::findExecutable(QStringLiteral("pcxtoppm")).isEmpty())
    GTEST_SKIP() << "pcxtoppm (netpbm) is not installed: scripts/install-deps installs it";
  const QImage source = graphicFixture();
  const QImage mono = graphicPcxToImage(ImageProcessingService::encodePcx(source, true));
  const QImage colour = graphicPcxToImage(ImageProcessingService::encodePcx(source, false));
  // Sizes are checked first because the loops read all three pictures with the bounds of the
  // source.
  ASSERT_EQ(mono.size(), source.size());
  ASSERT_EQ(colour.size(), source.size());
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      ASSERT_EQ(graphicIsWhite(mono.pixel(x, y)), graphicIsWhite(source.pixel(x, y))) << x << "," << y;
      // Colour must survive exactly, not just by threshold. Alpha is forced on both sides since
      // PPM carries none.
      ASSERT_EQ(colour.pixel(x, y) | 0xFF000000u, source.pixel(x, y) | 0xFF000000u) << x << "," << y;
    }
  }
}

// After the G come two digits of column, three of element and two of part, in base 36: 12 is
// written 00C. Negative numbers count as 0. 46656 is 36 cubed, one more than three digits hold,
// and comes out as 000, so such an element shares its name with element 0.
TEST(GraphicNames, BaseThirtySixFields) {
  EXPECT_EQ(ImageCommandEncoder::imageName(1, 12, 0), "G0100C00");
  EXPECT_EQ(ImageCommandEncoder::imageName(0, 0, 1), "G0000001");
  EXPECT_EQ(ImageCommandEncoder::imageName(0, 46656, 0), "G0000000");
  EXPECT_EQ(ImageCommandEncoder::imageName(-3, -1, -7), "G0000000");
  EXPECT_EQ(ImageCommandEncoder::imageName(35, 46655, 1295), "G0ZZZZZZ");
  EXPECT_EQ(ImageCommandEncoder::_base36Fixed(37, 2), "11");
}

TEST(GraphicEnvelope, DeleteStorePrint) {
  // The length is given explicitly because the data starts with a zero byte, which would end a
  // plain string. The CR LF inside shows that graphic bytes pass through unaltered.
  const QByteArray graphic("\x00\r\n\x01", 4);
  // The old graphic is deleted, the new one stored and then printed, all under one name. The 4 is
  // the byte count, which separates the binary data from the command text after it.
  EXPECT_EQ(ImageCommandEncoder::buildEnvelope(graphic, "G0000500", "12", "-3"),
            QByteArray("GK\"G0000500\"\r\nGM\"G0000500\"4\r\n") + graphic + "\r\nGG12,-3,\"G0000500\"\r\n");
}

}  // namespace
