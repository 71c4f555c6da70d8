#pragma once
// The library's growable arrays of raw elements: OBaseArray stores elements of N bytes
// bitwise (new slots are zero bytes, the empty value of every element type used, and
// removed slots are dropped without clean-up); OTypedArray gives the storage its type;
// OPointerArray adds the deletion of the objects its elements point to.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

template <std::size_t N>
class OBaseArray {
 public:
  OBaseArray() = default;
  virtual ~OBaseArray() { std::free(storage_); }
  OBaseArray(const OBaseArray &) = delete;
  OBaseArray &operator=(const OBaseArray &) = delete;

  int GetSize() const { return size_; }
  int GetCapacity() const { return capacity_; }
  int GetGrowBy() const { return growBy_; }

  // Sets the number of elements; growBy (when not -1) becomes the growth step, 0 the
  // automatic one. A refused allocation leaves the array as it was.
  void SetSize(int count, int growBy = -1) {
    if (growBy != -1) {
      growBy_ = growBy;
    }
    if (count < 0) {
      return;
    }
    if (count == 0) {
      std::free(storage_);
      storage_ = nullptr;
      size_ = 0;
      capacity_ = 0;
      return;
    }
    if (storage_ == nullptr) {
      storage_ = static_cast<unsigned char *>(std::calloc(static_cast<std::size_t>(count), N));
      size_ = storage_ != nullptr ? count : 0;
      capacity_ = size_;
      return;
    }
    if (count <= capacity_) {
      if (count > size_) {
        std::memset(storage_ + std::size_t(size_) * N, 0, std::size_t(count - size_) * N);
      }
      size_ = count;
      return;
    }
    const int capacity = GrownCapacity(count);
    void *block = std::realloc(storage_, std::size_t(capacity) * N);
    if (block == nullptr) {
      return;
    }
    storage_ = static_cast<unsigned char *>(block);
    std::memset(storage_ + std::size_t(size_) * N, 0, std::size_t(count - size_) * N);
    capacity_ = capacity;
    size_ = count;
  }

  // Opens count zero-filled slots at index; an index at or past the end only resizes
  // the array to index + count.
  void InsertAt(int index, int count) {
    if (index < 0 || count <= 0) {
      return;
    }
    if (index >= size_) {
      SetSize(index + count);
      return;
    }
    const int old = size_;
    SetSize(old + count);
    if (size_ != old + count) {
      return;
    }
    unsigned char *at = storage_ + std::size_t(index) * N;
    std::memmove(at + std::size_t(count) * N, at, std::size_t(old - index) * N);
    std::memset(at, 0, std::size_t(count) * N);
  }

  // Drops the slot at index (no clean-up) and moves the elements behind it down.
  void RemoveAt(int index) {
    if (index < 0 || index >= size_) {
      return;
    }
    unsigned char *at = storage_ + std::size_t(index) * N;
    std::memmove(at, at + N, std::size_t(size_ - index - 1) * N);
    --size_;
  }

  // The growth rule shared with OStringArray.
  static int GrowthCapacity(int requested, int size, int capacity, int growBy) {
    const int step = growBy != 0 ? growBy : std::clamp(size / 8, 4, 1024);
    return std::max(requested, capacity + step);
  }

 protected:
  int GrownCapacity(int requested) const { return GrowthCapacity(requested, size_, capacity_, growBy_); }

  unsigned char *storage_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
  int growBy_ = 0;
};

template <class T>
class OTypedArray : public OBaseArray<sizeof(T)> {
  using Base = OBaseArray<sizeof(T)>;

 public:
  T *GetData() { return reinterpret_cast<T *>(this->storage_); }
  const T *GetData() const { return reinterpret_cast<const T *>(this->storage_); }
  T &operator[](int index) { return GetData()[index]; }
  const T &operator[](int index) const { return GetData()[index]; }

  // Appends a copy of value; its index, or -1 when the array could not grow.
  int Add(const T &value) {
    const int index = this->size_;
    Base::SetSize(index + 1);
    if (this->size_ != index + 1) {
      return -1;
    }
    Store(index, value);
    return index;
  }

  // Opens count slots at index and gives each a copy of value (its own reference, for
  // counted types).
  void InsertAt(int index, int count, const T &value) {
    const T copy(value);
    const int old = this->size_;
    Base::InsertAt(index, count);
    if (this->size_ == old) {
      return;
    }
    for (int i = index; i < index + count; ++i) {
      Store(i, copy);
    }
  }
  using Base::InsertAt;

 private:
  // The slot holds zero bytes, the empty value; the copy is made in place.
  void Store(int index, const T &value) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      GetData()[index] = value;
    } else {
      std::construct_at(GetData() + index, value);
    }
  }
};

// Array of pointers to objects that DeleteAll deletes; the destructor only frees the
// storage, so the owner calls DeleteAll first.
template <class P>
class OPointerArray : public OTypedArray<void *> {
  static_assert(std::is_pointer_v<P>);
  using Object = std::remove_pointer_t<P>;

 public:
  P Get(int index) const { return static_cast<P>(GetData()[index]); }
  int Add(P object) { return OTypedArray<void *>::Add(static_cast<void *>(object)); }

  void DeleteAll() {
    for (int i = 0; i < size_; ++i) {
      delete static_cast<P>(GetData()[i]);
    }
    std::free(storage_);
    storage_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }
};
