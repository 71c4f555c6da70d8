/*
 * Checks how a picture's bytes are cropped and how a shape caches the result. A crop is a
 * rectangle in fractions of the picture's size; cropImageBytes turns it into pixels and answers
 * with a PNG, or with the very buffer it was given when there is nothing to crop or the crop
 * fails. getDisplayBytes adds a cache with a key, filled only by a successful crop. The tests
 * compare buffer addresses to tell a shared or cached result from a new one, and build PNG headers
 * by hand to declare sizes no test could hold in memory.
 */
#include "mobile_label_editor/mobile_shape.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace {
QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

// Every pixel tells where it came from.
QImage coordinatePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each channel holds 8 bits, so positions stay distinct only up to 128 columns and 64 rows.
      // The largest picture used here, 100 x 50, reaches 198 and 196.
      image.setPixel(x, y, qRgb(x * 2, y * 4, 128));
    }
  }
  return image;
}

// QRectF stores a width and height, so a right edge left of the left one gives a negative width;
// the tests use that as an empty crop.
QRectF edges(double left, double top, double right, double bottom) {
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The development console, as the crop writes to it.
class DebugLines {
 public:
  DebugLines() {
    _lines().clear();
    // Qt takes a plain function pointer, so the lambda can capture nothing and the lines live in a
    // static list. That list is shared, hence the clearing above, and only one object should be
    // active at a time.
    _previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { _lines().append(message); });
  }
  ~DebugLines() { qInstallMessageHandler(_previous); }
  QStringList lines() const { return _lines(); }

 private:
  static QStringList &_lines() {
    static QStringList lines;
    return lines;
  }
  QtMessageHandler _previous;
};

// Builds one chunk with a correct checksum, so that a reader does not reject the header before it
// gets to the declared size.
QByteArray pngChunk(const char *type, const QByteArray &data) {
  const QByteArray body = QByteArray(type, 4) + data;
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : body) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit) {
      // Subtracting the lowest bit from zero gives all ones or all zeros, which applies the
      // polynomial only when the bit shifted out was 1.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  char length[4];
  char crcBytes[4];
  // The length counts the data alone, while the checksum covers the type as well.
  qToBigEndian(quint32(data.size()), length);
  qToBigEndian(crc ^ 0xFFFFFFFFu, crcBytes);
  return QByteArray(length, 4) + body + QByteArray(crcBytes, 4);
}

// A small PNG whose header declares a picture of the given size: its few bytes of
// pixel data end long before the rows do.
QByteArray pngHeaderDeclaring(quint32 width, quint32 height) {
  char size[8];
  qToBigEndian(width, size);
  qToBigEndian(height, size + 4);
  // The lengths are given explicitly because these bytes contain zeros, at which a plain C string
  // would end.
  const QByteArray ihdr = QByteArray(size, 8) + QByteArray("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  // qCompress puts four bytes of length before the zlib stream; PNG expects the bare stream, so
  // mid(4) drops them.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
         pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", {});
}

MobileShape pictureShape(const QByteArray &bytes, std::optional<QRectF> crop) {
  MobileShape shape(MobileShapeType::image, 10, 10, 20, 10);
  shape.imageBytes = bytes;
  shape.cropRect = crop;
  return shape;
}
}  // namespace

TEST(MobileShapeCrop, CutsTheRectangleOutOfAPngPixelForPixel) {
  const QByteArray png = encoded(coordinatePicture(100, 50), "png");
  const QByteArray cropped = MobileShape::cropImageBytes(png, edges(0.1, 0.2, 0.6, 0.7));
  QImage result;
  ASSERT_TRUE(result.loadFromData(cropped, "PNG"));
  ASSERT_EQ(result.size(), QSize(50, 25));
  for (const QPoint p : {QPoint(0, 0), QPoint(49, 24), QPoint(17, 3)}) {
    // The crop starts at 0.1 x 100 = 10 and 0.2 x 50 = 10, so the result's last pixel (49, 24)
    // must show the colour of (59, 34).
    EXPECT_EQ(result.pixel(p), qRgb((p.x() + 10) * 2, (p.y() + 10) * 4, 128)) << p.x() << "," << p.y();
  }
}

TEST(MobileShapeCrop, CutsAJpegIntoAPng) {
  const QByteArray jpeg = encoded(coordinatePicture(100, 50), "jpeg");
  const QByteArray cropped = MobileShape::cropImageBytes(jpeg, edges(0.1, 0.2, 0.6, 0.7));
  EXPECT_TRUE(cropped.startsWith("\x89PNG"));
  // JPEG is lossy, so only the size is compared here and not the colours.
  EXPECT_EQ(QImage::fromData(cropped).size(), QSize(50, 25));
}

TEST(MobileShapeCrop, RoundsHalvesAwayFromZeroAndClampsToThePicture) {
  const QByteArray png = encoded(coordinatePicture(10, 10), "png");
  // 0.25 x 10 = 2.5 rounds to 3; the width is clamped to what is left of the picture.
  const QImage result = QImage::fromData(MobileShape::cropImageBytes(png, edges(0.25, 0.05, 1.5, 0.06)));
  // Left of 3 leaves 10 - 3 = 7 columns. The height of 0.01 x 10 = 0.1 still gives one full row,
  // and the top edge, 0.5, rounds to row 1.
  ASSERT_EQ(result.size(), QSize(7, 1));
  EXPECT_EQ(result.pixel(0, 0), qRgb(3 * 2, 1 * 4, 128));
}

TEST(MobileShapeCrop, NothingToCropGivesTheSameBuffer) {
  const QByteArray png = encoded(coordinatePicture(20, 20), "png");
  for (const std::optional<QRectF> &crop :
       {std::optional<QRectF>(), std::optional<QRectF>(QRectF()),
        std::optional<QRectF>(edges(0.2, 0.1, 0.2, 0.9)), std::optional<QRectF>(edges(0.5, 0.5, 0.4, 0.9))}) {
    // Equal addresses mean that the implicitly shared buffer was handed back without copying or
    // encoding again.
    EXPECT_EQ(MobileShape::cropImageBytes(png, crop).constData(), png.constData());
    MobileShape shape = pictureShape(png, crop);
    EXPECT_EQ(shape.getDisplayBytes()->constData(), png.constData());
    EXPECT_FALSE(shape.cropCacheKey);
  }
  EXPECT_TRUE(MobileShape::cropImageBytes(QByteArray(), edges(0, 0, 0.5, 0.5)).isEmpty());
}

TEST(MobileShapeCrop, ACropOutsideThePictureIsReportedAndLeavesItUncropped) {
  const QByteArray png = encoded(coordinatePicture(100, 50), "png");
  DebugLines debug;
  // A left edge of 1 is column 100, one past the last. Unlike a right edge of 1.5, which is
  // clamped, this leaves no column to cut.
  const QByteArray result = MobileShape::cropImageBytes(png, edges(1, 0, 1.5, 1));
  EXPECT_EQ(result.constData(), png.constData());
  ASSERT_EQ(debug.lines().size(), 1);
  EXPECT_TRUE(debug.lines().first().startsWith(QStringLiteral("MobileShape.cropImageBytes error: ")));

  // Edges no picture has (a stored crop is outside input) are errors too, never UB.
  const double inf = std::numeric_limits<double>::infinity();
  for (const QRectF &crop :
       {edges(-0.5, 0, 0.5, 1), edges(0, 0, inf, 1), edges(0, -inf, 1, 1), edges(1e300, 0, 2e300, 1)}) {
    EXPECT_EQ(MobileShape::cropImageBytes(png, crop).constData(), png.constData());
  }
  // One line from the first crop and one from each of the four above.
  EXPECT_EQ(debug.lines().size(), 5);
}

TEST(MobileShapeCrop, DisplayBytesAreCachedUntilInvalidated) {
  MobileShape shape = pictureShape(encoded(coordinatePicture(100, 50), "png"), edges(0.1, 0.2, 0.6, 0.7));
  const QByteArray first = *shape.getDisplayBytes();
  EXPECT_EQ(QImage::fromData(first).size(), QSize(50, 25));
  // The same address as before shows that the second call did not crop again.
  EXPECT_EQ(shape.getDisplayBytes()->constData(), first.constData());
  ASSERT_TRUE(shape.cropCacheKey);
  EXPECT_TRUE(shape.cropCacheKey->endsWith(QStringLiteral("_%1").arg(shape.imageBytes->size())));

  shape.invalidateCropCache();
  EXPECT_FALSE(shape.croppedImageBytes);
  const QByteArray again = *shape.getDisplayBytes();
  // The variable first still holds the old buffer, so its address cannot be reused and a different
  // one proves a new crop.
  EXPECT_NE(again.constData(), first.constData());
  EXPECT_EQ(again, first);

  // Another crop is another key.
  shape.cropRect = edges(0, 0, 0.5, 0.5);
  EXPECT_EQ(QImage::fromData(*shape.getDisplayBytes()).size(), QSize(50, 25));
  // This crop is 50 x 25 as well, so only the address tells that the old result was not served.
  EXPECT_NE(shape.getDisplayBytes()->constData(), again.constData());
}

TEST(MobileShapeCrop, BytesThatAreNoPictureAreReturnedAndNothingIsCached) {
  const QByteArray garbage("not a picture at all", 20);
  MobileShape shape = pictureShape(garbage, edges(0.1, 0.1, 0.9, 0.9));
  EXPECT_EQ(shape.getDisplayBytes()->constData(), garbage.constData());
  EXPECT_EQ(shape.getDisplayBytes()->constData(), garbage.constData());
  // A failed crop leaves no trace in the cache, so a later call starts from the picture's own
  // bytes again.
  EXPECT_FALSE(shape.croppedImageBytes);
  EXPECT_FALSE(shape.cropCacheKey);

  MobileShape empty = pictureShape(QByteArray(), edges(0.1, 0.1, 0.9, 0.9));
  // Empty bytes are still a value: the result is present but has no content.
  ASSERT_TRUE(empty.getDisplayBytes());
  EXPECT_TRUE(empty.getDisplayBytes()->isEmpty());
  EXPECT_FALSE(pictureShape(QByteArray(), {}).getDisplayBytes()->size());
}

TEST(MobileShapeCrop, APictureDeclaringMorePixelsThanTheBudgetIsNeverDecoded) {
  // Qt's own limit is lifted, so only the crop's budget stands between the header and
  // the allocation: an attempt to decode would fail on the missing data and log it.
  const int qtLimit = QImageReader::allocationLimit();
  // The limit is in megabytes. 9000 x 9000 pixels at four bytes each take 324 million bytes, which
  // Qt would now allow.
  QImageReader::setAllocationLimit(2048);
  DebugLines debug;
  for (const auto &[width, height] : {std::pair{9000u, 9000u}, {100000u, 100000u}}) {
    const QByteArray header = pngHeaderDeclaring(width, height);
    QBuffer device;
    device.setData(header);
    device.open(QIODevice::ReadOnly);
    // Proves that the handmade header is readable and its size known without decoding; otherwise
    // the picture could be turned down for a mere format error.
    ASSERT_EQ(QImageReader(&device).size(), QSize(int(width), int(height)));
    MobileShape shape = pictureShape(header, edges(0.1, 0.1, 0.9, 0.9));
    EXPECT_EQ(shape.getDisplayBytes()->constData(), header.constData());
    EXPECT_FALSE(shape.cropCacheKey);
  }
  EXPECT_TRUE(debug.lines().isEmpty()) << qPrintable(debug.lines().join('\n'));
  // The limit applies to the whole process, so the later tests need the old one back.
  QImageReader::setAllocationLimit(qtLimit);
}
