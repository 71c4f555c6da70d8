#pragma once

#include <QImage>

#include <cstddef>

// Memory for the print path's large pixel buffers, kept for reuse once released. A
// 4 x 6 in label at 600 dpi is 34 MB of RGBA; the heap hands buffers that large back
// to the system when they are freed, and where the system charges for every first
// touch of a page (virtual machines especially) filling a fresh one costs many times
// the pixel work itself. A print run converts label after label of one size, so the
// last few released buffers are kept and handed out again.
namespace pixel_buffer_pool {

// A block of at least `bytes` bytes, contents unspecified; null when there is no
// memory to be had. Its memory goes back to the pool when the block ends.
class Block {
 public:
  explicit Block(std::size_t bytes);
  ~Block();
  Block(const Block &) = delete;
  Block &operator=(const Block &) = delete;

  void *data() const { return data_; }
  bool isNull() const { return data_ == nullptr; }

 private:
  void *data_ = nullptr;
  std::size_t capacity_ = 0;
};

// A w x h image of a 32-bit format over pool memory, contents unspecified; null when
// it cannot be had. The last copy of the image gives the memory back.
QImage image(int width, int height, QImage::Format format);

// The bytes the pool holds for reuse, and letting all of them go (for tests).
std::size_t _cachedBytes();
void _clear();

}  // namespace pixel_buffer_pool
