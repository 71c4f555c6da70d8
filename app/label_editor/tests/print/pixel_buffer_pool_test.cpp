// The print path's pixel buffer pool: large buffers come back for reuse, within the
// pool's bounds, and the black-and-white conversions give the same pixels on reused
// memory as on fresh.
#include "label_editor/services/pixel_buffer_pool.h"
#include "label_editor/services/image_processing_service.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kPoolMiB = std::size_t(1) << 20;

// The grey rule and the error diffusion written out plainly, one pixel at a time.
QImage poolReferenceDither(const QImage &rgba) {
  const int w = rgba.width();
  const int h = rgba.height();
  std::vector<qint16> v(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uchar *p = rgba.constScanLine(y) + 4 * x;
      const int g = ImageProcessingService::grey(p[0], p[1], p[2]);
      v[size_t(y) * w + x] = qint16(g <= 32 ? 0 : g >= 224 ? 255 : g);
    }
  QImage out(w, h, QImage::Format_RGBA8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = std::clamp<int>(v[size_t(y) * w + x], 0, 255);
      const int o = c >= 128 ? 255 : 0;
      out.setPixel(x, y, qRgba(o, o, o, 255));
      const int e = c - o;
      auto add = [&](int dx, int dy, int share) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && nx < w && ny < h)
          v[size_t(ny) * w + nx] = qint16(v[size_t(ny) * w + nx] + e * share / 16);
      };
      add(1, 0, 7);
      add(-1, 1, 3);
      add(0, 1, 5);
      add(1, 1, 1);
    }
  return out;
}

// Random greys with black and white runs, big enough for the pool (over 1 MiB of RGBA).
QImage poolNoisyImage(int w, int h, quint32 seed) {
  QImage image(w, h, QImage::Format_RGBA8888);
  QRandomGenerator random(seed);
  for (int y = 0; y < h; ++y) {
    uchar *p = image.scanLine(y);
    for (int x = 0; x < w; ++x, p += 4) {
      const quint32 r = random.generate();
      const int kind = int(r % 4);
      const uchar grey = kind == 0 ? 0 : kind == 1 ? 255 : uchar(r >> 8);
      p[0] = kind == 3 ? uchar(r >> 16) : grey;
      p[1] = grey;
      p[2] = uchar(kind == 3 ? r >> 24 : grey);
      p[3] = uchar(r >> 4);
    }
  }
  return image;
}

}  // namespace

TEST(PixelBufferPool, AReleasedLargeBlockIsHandedOutAgain) {
  pixel_buffer_pool::_clear();
  void *first = nullptr;
  {
    pixel_buffer_pool::Block block(8 * kPoolMiB);
    ASSERT_FALSE(block.isNull());
    first = block.data();
    std::memset(block.data(), 0x5A, 8 * kPoolMiB);
  }
  EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 8 * kPoolMiB);
  // A little smaller still fits; the pool does not hand out a block twice the size.
  {
    pixel_buffer_pool::Block again(7 * kPoolMiB);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 0u);
  }
  {
    pixel_buffer_pool::Block quarter(2 * kPoolMiB);
    EXPECT_NE(quarter.data(), first);
    EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 8 * kPoolMiB);
  }
  pixel_buffer_pool::_clear();
}

TEST(PixelBufferPool, KeepsAFewBlocksAndSmallOnesNotAtAll) {
  pixel_buffer_pool::_clear();
  { pixel_buffer_pool::Block small(kPoolMiB / 2); }
  EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 0u);
  {
    std::vector<std::unique_ptr<pixel_buffer_pool::Block>> blocks;
    for (int i = 0; i < 6; ++i)
      blocks.push_back(std::make_unique<pixel_buffer_pool::Block>(2 * kPoolMiB));
  }
  EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 4 * 2 * kPoolMiB);
  pixel_buffer_pool::_clear();
  // The byte bound: three 100 MiB blocks are more than the pool holds.
  {
    std::vector<std::unique_ptr<pixel_buffer_pool::Block>> blocks;
    for (int i = 0; i < 3; ++i)
      blocks.push_back(std::make_unique<pixel_buffer_pool::Block>(100 * kPoolMiB));
  }
  EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 2 * 100 * kPoolMiB);
  pixel_buffer_pool::_clear();
}

TEST(PixelBufferPool, AnImageGivesItsMemoryBackWithItsLastCopy) {
  pixel_buffer_pool::_clear();
  const QImage tiny = pixel_buffer_pool::image(10, 10, QImage::Format_RGBA8888);
  EXPECT_EQ(tiny.size(), QSize(10, 10));
  EXPECT_TRUE(pixel_buffer_pool::image(0, 10, QImage::Format_RGBA8888).isNull());
  {
    QImage image = pixel_buffer_pool::image(1000, 600, QImage::Format_RGBA8888);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.bytesPerLine(), 4000);
    const QImage copy = image;
    image = QImage();
    EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), 0u);
  }
  EXPECT_EQ(pixel_buffer_pool::_cachedBytes(), size_t(1000) * 600 * 4);
  pixel_buffer_pool::_clear();
}

TEST(PixelBufferPool, ConversionsOnReusedMemoryMatchThePlainRules) {
  pixel_buffer_pool::_clear();
  // Two different pictures one after the other: the second conversion runs on the memory
  // the first gave back, so every pixel must be written anew.
  for (const quint32 seed : {7u, 11u}) {
    const QImage image = poolNoisyImage(613, 509, seed);
    const std::optional<QImage> dithered = ImageProcessingService::ditherToBinaryImage(image);
    ASSERT_TRUE(dithered);
    const QImage expected = poolReferenceDither(image);
    std::optional<QImage> threshold = ImageProcessingService::thresholdToBinaryImage(image);
    ASSERT_TRUE(threshold);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(dithered->pixel(x, y), expected.pixel(x, y)) << seed << " at " << x << "," << y;
        const uchar *p = image.constScanLine(y) + 4 * x;
        const bool white = ImageProcessingService::grey(p[0], p[1], p[2]) > 127;
        ASSERT_EQ(threshold->pixel(x, y), white ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255))
            << seed << " at " << x << "," << y;
      }
  }
  pixel_buffer_pool::_clear();
}
