#include "label_editor/services/pixel_buffer_pool.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace pixel_buffer_pool {
namespace {

// Smaller buffers are cheap to get afresh and the heap keeps them anyway.
constexpr std::size_t kPooledMinimum = std::size_t(1) << 20;
// Enough for a label, its black-and-white copy and the dithering values at the largest
// label size, without holding on to more than a print run needs.
constexpr std::size_t kMaxCachedBlocks = 4;
constexpr std::size_t kMaxCachedBytes = std::size_t(256) << 20;

struct PooledBuffer {
  void *data;
  std::size_t capacity;
};

struct PixelBufferCache {
  std::mutex mutex;
  std::vector<PooledBuffer> buffers;  // oldest first
  std::size_t bytes = 0;
};

// Never destroyed: an image may give its memory back during the program's exit.
PixelBufferCache &pixelBufferCache() {
  static auto *cache = new PixelBufferCache;
  return *cache;
}

// The smallest kept buffer that holds `bytes` without wasting more than half of itself.
void *pixelBufferTake(std::size_t bytes, std::size_t &capacity) {
  PixelBufferCache &cache = pixelBufferCache();
  const std::lock_guard lock(cache.mutex);
  auto best = cache.buffers.end();
  for (auto it = cache.buffers.begin(); it != cache.buffers.end(); ++it) {
    if (it->capacity >= bytes && it->capacity / 2 <= bytes &&
        (best == cache.buffers.end() || it->capacity < best->capacity))
      best = it;
  }
  if (best == cache.buffers.end())
    return nullptr;
  void *data = best->data;
  capacity = best->capacity;
  cache.bytes -= best->capacity;
  cache.buffers.erase(best);
  return data;
}

void pixelBufferGiveBack(void *data, std::size_t capacity) {
  std::vector<void *> released;
  {
    PixelBufferCache &cache = pixelBufferCache();
    const std::lock_guard lock(cache.mutex);
    cache.buffers.push_back({data, capacity});
    cache.bytes += capacity;
    while (cache.buffers.size() > kMaxCachedBlocks || cache.bytes > kMaxCachedBytes) {
      released.push_back(cache.buffers.front().data);
      cache.bytes -= cache.buffers.front().capacity;
      cache.buffers.erase(cache.buffers.begin());
    }
  }
  for (void *p : released)
    std::free(p);
}

}  // namespace

Block::Block(std::size_t bytes) {
  if (bytes >= kPooledMinimum && (data_ = pixelBufferTake(bytes, capacity_)) != nullptr)
    return;
  data_ = std::malloc(std::max<std::size_t>(bytes, 1));
  capacity_ = data_ ? bytes : 0;
}

Block::~Block() {
  if (data_ && capacity_ >= kPooledMinimum)
    pixelBufferGiveBack(data_, capacity_);
  else
    std::free(data_);
}

QImage image(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0)
    return {};
  const std::size_t stride = std::size_t(width) * 4;
  if (stride > std::size_t(std::numeric_limits<qsizetype>::max()) / std::size_t(height))
    return {};
  const std::size_t bytes = stride * std::size_t(height);
  if (bytes < kPooledMinimum)
    return QImage(width, height, format);
  auto *block = new Block(bytes);
  if (block->isNull()) {
    delete block;
    return {};
  }
  QImage out(
      static_cast<uchar *>(block->data()), width, height, qsizetype(stride), format,
      [](void *info) { delete static_cast<Block *>(info); }, block);
  if (out.isNull())
    delete block;  // never adopted
  return out;
}

std::size_t _cachedBytes() {
  PixelBufferCache &cache = pixelBufferCache();
  const std::lock_guard lock(cache.mutex);
  return cache.bytes;
}

void _clear() {
  std::vector<PooledBuffer> released;
  {
    PixelBufferCache &cache = pixelBufferCache();
    const std::lock_guard lock(cache.mutex);
    released.swap(cache.buffers);
    cache.bytes = 0;
  }
  for (const PooledBuffer &buffer : released)
    std::free(buffer.data);
}

}  // namespace pixel_buffer_pool
