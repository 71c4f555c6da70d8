#pragma once
// OBuffer: a block of bytes or UTF-16 units on the C heap that its owner frees.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

template <class T>
class OBuffer {
 public:
  OBuffer() = default;
  explicit OBuffer(std::uint32_t count) { Resize(count); }
  ~OBuffer() { std::free(data_); }
  OBuffer(const OBuffer &) = delete;
  OBuffer &operator=(const OBuffer &) = delete;
  OBuffer(OBuffer &&other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  OBuffer &operator=(OBuffer &&other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }

  T *Data() { return data_; }
  const T *Data() const { return data_; }
  std::uint32_t Count() const { return count_; }

  // Reallocates the block to exactly count elements; false (buffer unchanged) when the
  // heap refuses. New elements are not initialised.
  bool Resize(std::uint32_t count) {
    if (count == count_ && (data_ != nullptr || count == 0)) {
      return true;
    }
    // A block of size 0 still gets an address, so Data() is never null once sized.
    void *block = std::realloc(data_, count == 0 ? 1 : std::size_t(count) * sizeof(T));
    if (block == nullptr) {
      return false;
    }
    data_ = static_cast<T *>(block);
    count_ = count;
    return true;
  }

  // Resize that reports a refusal of the heap as std::bad_alloc.
  void ResizeOrThrow(std::uint32_t count) {
    if (!Resize(count)) {
      throw std::bad_alloc();
    }
  }

 private:
  T *data_ = nullptr;
  std::uint32_t count_ = 0;
};
